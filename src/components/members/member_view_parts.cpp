/*
 * Builds the small widgets, texts and queries that the member screens have in common. The
 * functions keep no state: each makes its result from its arguments, the theme, the scale and, for
 * the order query, the clock. Widgets get fixed object names, which their style rules use as
 * selectors and by which they can be found. Larger pieces are put together from smaller ones, as
 * memberRow() does with headPicture(), label() and the text functions.
 */
#include "components/members/member_view_parts.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/orders/order_list_dialog.h"
#include "components/shared/network_image.h"
#include "components/shared/tap_row.h"
#include "components/shared/text_label.h"
#include "service/printer/printer_service.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
// Draws the picture into a transparent square through an elliptical clip, so the corners stay
// clear and the head is round. side is in pixels, already scaled by the caller.
QPixmap defaultHead(int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(pm.rect()));
    p.setClipPath(clip);
    QSvgRenderer(QStringLiteral(":/images/default_head.svg")).render(&p, QRectF(pm.rect()));
    return pm;
}
} // namespace

QLabel* MemberViewParts::label(const QString& text, double size, const QString& color, QWidget* parent, int weight)
{
    return textLabel(text, parent, size, color, weight);
}

QWidget* MemberViewParts::headPicture(const QString& url, double size, QWidget* parent)
{
    // The side is scaled once and used for both the default head and the image size, so the two
    // match exactly.
    const int side = Scale::wi(size);
    return new NetworkImage(url.isEmpty() ? QString() : Utils::resizeImg(url), defaultHead(side), QSize(side, side), parent);
}

QString MemberViewParts::nameText(const MemberInfoEntity& m)
{
    return m.name && !m.name->isEmpty() ? *m.name : QStringLiteral("未设置");
}

// Only an absent number gives the placeholder; one that is present but empty is returned empty,
// unlike in nameText().
QString MemberViewParts::phoneText(const MemberInfoEntity& m) { return m.telephone.value_or(QStringLiteral("未绑定")); }

// Every value other than 1 gives "女".
QString MemberViewParts::sexText(const MemberInfoEntity& m) { return m.sex == 1 ? QStringLiteral("男") : QStringLiteral("女"); }

QString MemberViewParts::dateText(const std::optional<qint64>& ms, bool zeroWhenAbsent)
{
    if (!ms && !zeroWhenAbsent)
        return QStringLiteral("-");
    // Formats in the local time zone: 86400000 ms is 1970-01-02 in UTC. A missing time reaches
    // this line only with zeroWhenAbsent set, and then counts as 0.
    return QDateTime::fromMSecsSinceEpoch(ms.value_or(0)).toString(QStringLiteral("yyyy-MM-dd"));
}

// Makes one tappable row, the picture at the left and two lines of text beside it. onTap is moved
// into the row, which then owns it.
QWidget* MemberViewParts::memberRow(const MemberInfoEntity& m, bool current, std::function<void()> onTap, QWidget* parent)
{
    auto* row = new TapRow(std::move(onTap), parent);
    row->setAttribute(Qt::WA_StyledBackground);
    row->setObjectName(QStringLiteral("memberRow"));
    const QColor tint = MyThemeData::lightThemeData().primary;
    // The alpha of 51 out of 255 tints the current row with 20 percent of the theme colour. The
    // rule names the row's object name, so the labels inside don't inherit its background or
    // border.
    row->setStyleSheet(current ? QStringLiteral("#memberRow { background: rgba(%1,%2,%3,51); border-bottom: 1px solid #EEEEEE; }")
                                     .arg(tint.red())
                                     .arg(tint.green())
                                     .arg(tint.blue())
                               : QStringLiteral("#memberRow { background: transparent; border-bottom: 1px solid #EEEEEE; }"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(Scale::wi(16), Scale::hi(12), Scale::wi(16), Scale::hi(12));
    h->setSpacing(Scale::wi(16));
    h->addWidget(headPicture(m.headImg, 80, row));
    auto* col = new QVBoxLayout();
    col->setSpacing(Scale::hi(6));
    auto* top = new QHBoxLayout();
    QLabel* name = label(nameText(m), 24, QStringLiteral("#333333"), row, 600);
    name->setObjectName(QStringLiteral("name"));
    name->setMaximumWidth(Scale::wi(200));
    // The name is measured in the label's own font and cut with an ellipsis at the same scaled
    // width as the label's maximum; otherwise a long name would be clipped in the middle of a
    // letter.
    name->setText(QFontMetrics(name->font()).elidedText(nameText(m), Qt::ElideRight, Scale::wi(200)));
    top->addWidget(name);
    QLabel* phone = label(phoneText(m), 22, QStringLiteral("#666666"), row);
    phone->setObjectName(QStringLiteral("phone"));
    top->addWidget(phone);
    top->addStretch(1);
    col->addLayout(top);
    auto* bottom = new QHBoxLayout();
    QLabel* balance = label(QStringLiteral("余额: ") + Utils::formatMoneyBySystem(m.amount), 20, QStringLiteral("#FF5722"), row);
    balance->setObjectName(QStringLiteral("balance"));
    bottom->addWidget(balance);
    bottom->addSpacing(Scale::wi(24));
    bottom->addWidget(label(QStringLiteral("积分: ") + QString::number(m.score), 20, QStringLiteral("#9E9E9E"), row));
    bottom->addStretch(1);
    col->addLayout(bottom);
    h->addLayout(col, 1);
    return row;
}

Json MemberViewParts::ordersQuery(const MemberInfoEntity& m)
{
    Json q = Json::object();
    q["memberId"] = m.id.value_or(QString()).toStdString();
    // 60 days are 5184000000 ms, more than a 32-bit int can hold, so the product starts from a
    // qint64. The lower bound moves with the clock at each call. A missing id would be sent as an
    // empty string, which openMemberOrders() prevents.
    q["geCreatedAt"] = Clock::current().nowMs() - qint64(60) * 24 * 3600 * 1000;
    return q;
}

void MemberViewParts::openMemberOrders(QWidget* context, const MemberInfoEntity& m)
{
    if (!m.id || m.id->isEmpty()) // no member, no query that would list every order
        return;
    orderListDialog(context, ordersQuery(m));
}

QVBoxLayout* MemberViewParts::recordPanelColumn(QWidget* panel, const QString& objectName)
{
    panel->setObjectName(objectName);
    // Lets a subclass of QWidget paint the background from its style sheet, which it would not do
    // by itself.
    panel->setAttribute(Qt::WA_StyledBackground);
    // objectName becomes part of the selector, so it must be a valid style sheet id; the selector
    // keeps the white background from spreading to child widgets.
    panel->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(objectName));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(Scale::wi(24), Scale::hi(20), Scale::wi(24), Scale::hi(20));
    return col;
}

// The caller creates the close button; here it gets its name, its click handler and its place
// after the title. The returned layout still has to be added to the panel's column.
QHBoxLayout* MemberViewParts::recordHeading(const QString& title, QPushButton* close, std::function<void()> onClose, QWidget* panel)
{
    auto* head = new QHBoxLayout();
    head->addWidget(label(title, 30, QStringLiteral("#333333"), panel, 700), 1);
    close->setObjectName(QStringLiteral("close"));
    // With the button as context, the connection ends when the button is destroyed. An empty
    // onClose makes the press do nothing.
    QObject::connect(close, &QPushButton::clicked, close, [f = std::move(onClose)] {
        if (f)
            f();
    });
    head->addWidget(close);
    return head;
}

QWidget* MemberViewParts::rule(QWidget* parent, bool strong)
{
    auto* r = new QWidget(parent);
    r->setFixedHeight(strong ? 2 : 1);
    r->setStyleSheet(QStringLiteral("background: %1;").arg(strong ? MyThemeData::lightThemeData().primaryDark.name() : QStringLiteral("#E0E0E0")));
    return r;
}

// Returns three lines, or four with a remark. createdAt is always formatted, so a 0 shows as the
// date of the epoch and not as a dash.
QStringList MemberViewParts::recordHeadLines(const QString& cashierCode, qint64 createdAt, const QString& terminalName, const QString& remark)
{
    QStringList out{QStringLiteral("收银员：") + cashierCode,
                    QStringLiteral("创建时间：") + QDateTime::fromMSecsSinceEpoch(createdAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                    QStringLiteral("终端：") + terminalName};
    if (!remark.isEmpty())
        out << QStringLiteral("备注：") + remark;
    return out;
}

// print must hold a function, as it is called without a test for an empty one.
QPushButton* MemberViewParts::printRecordButton(QWidget* parent, std::function<void(PrinterService&)> print)
{
    auto* b = new QPushButton(QStringLiteral("打印订单"), parent);
    b->setObjectName(QStringLiteral("print"));
    b->setMinimumHeight(Scale::hi(64));
    // %1 stands twice in the text and one arg() fills both places, so the caption and the border
    // share a colour.
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %1; border-radius: %2px; font-size: %3px; }")
                         .arg(MyThemeData::lightThemeData().primary.name())
                         .arg(Scale::hi(8))
                         .arg(Scale::spi(24)));
    QObject::connect(b, &QPushButton::clicked, b, [print = std::move(print)] {
        // The printer is looked up at each press and not when the button is made, so one added
        // while the panel is open is found.
        PrinterService* printer = PrinterService::to();
        if (!printer || !printer->hasCashPrinter()) {
            ToastUtils::toastInfo(QStringLiteral("您还没有添加打印设备"));
            return;
        }
        print(*printer);
    });
    return b;
}

QStringList MemberViewParts::labelTexts(const QWidget* w)
{
    QStringList out;
    // The search goes through all levels below w and takes hidden labels as well.
    for (const QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}
