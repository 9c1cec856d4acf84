/*
 * Lays out one member charge record for reading and can send it to the receipt printer. Everything
 * is built once in the constructor from the panel's own copy, so another record needs another
 * panel. The order number and the print button stay in place while the details scroll between
 * them. Absent values show as empty text or zero, except the remark, whose line is left out.
 */
#include "components/charge_order_info.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/member_view_parts.h"
#include "service/printer/printer_service.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace P = MemberViewParts;

namespace {
// The thickness follows from the colour: the default grey gives 1 pixel, any other string 2. The
// comparison is by exact text, and QColor::name() returns lower-case hex, so the rule under the
// heading is 2 pixels thick.
QWidget* rule(QWidget* parent, const QString& color = QStringLiteral("#E0E0E0"))
{
    auto* r = new QWidget(parent);
    r->setFixedHeight(color == QLatin1String("#E0E0E0") ? 1 : 2);
    r->setStyleSheet(QStringLiteral("background: %1;").arg(color));
    return r;
}
} // namespace

// The record is moved into m_record first, so the body must read m_record and not the emptied
// parameter.
ChargeOrderInfo::ChargeOrderInfo(MemberChargeRecordEntity record, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_record(std::move(record))
{
    setObjectName(QStringLiteral("chargeOrderInfo"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector by object name keeps the white from being applied to the child widgets, so it must
    // match the name set above.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#chargeOrderInfo { background: white; }"));
    const QString cur = CashConfigHolder::current().currency;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(24), Scale::hi(20), Scale::wi(24), Scale::hi(20));
    auto* head = new QHBoxLayout();
    QLabel* no = P::label(m_record.orderNo.value_or(QString()), 30, QStringLiteral("#333333"), this, 700);
    head->addWidget(no, 1);
    m_close = new QPushButton(QStringLiteral("✕"), this);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setFixedSize(Scale::wi(48), Scale::wi(48));
    m_close->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; border: none; border-radius: %1px; font-size: %2px; }")
                               .arg(Scale::wi(24))
                               .arg(Scale::spi(22)));
    // The callback is moved into the handler, which keeps it as long as the connection lasts;
    // onClose must not be used after this point. An empty callback makes the click do nothing.
    connect(m_close, &QPushButton::clicked, this, [f = std::move(onClose)] {
        if (f)
            f();
    });
    head->addWidget(m_close);
    col->addLayout(head);
    col->addWidget(rule(this, MyThemeData::lightThemeData().primaryDark.name()));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body take the width of the scroll area instead of staying at its own size hint.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* bc = new QVBoxLayout(body);
    bc->setSpacing(Scale::hi(10));
    // Each call appends one label, so the order of the calls below is the order on screen. The
    // lambda captures locals by reference and must not outlive the constructor.
    auto line = [&](const QString& t) { bc->addWidget(P::label(t, 22, QStringLiteral("#616161"), body)); };
    // Two things can be absent, the snapshot and the code within it; either way the caption stands
    // with nothing after it. The terminal and member lines work alike.
    line(QStringLiteral("收银员：") + (m_record.cashierSnap ? m_record.cashierSnap->code.value_or(QString()) : QString()));
    // createdAt counts milliseconds since the epoch and is shown in the machine's local time.
    line(QStringLiteral("创建时间：") + QDateTime::fromMSecsSinceEpoch(m_record.createdAt.value_or(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    line(QStringLiteral("终端：") + (m_record.terminalSnap ? m_record.terminalSnap->name.value_or(QString()) : QString()));
    if (m_record.remark && !m_record.remark->isEmpty())
        line(QStringLiteral("备注：") + *m_record.remark);
    bc->addWidget(rule(body));
    const auto& m = m_record.memberSnap;
    line(QStringLiteral("会员名称: ") + (m ? m->name.value_or(QString()) : QString()));
    line(QStringLiteral("会员手机: ") + (m ? m->telephone.value_or(QString()) : QString()));
    line(QStringLiteral("实际到帐: ") + Utils::formatMoneyBySystem(m_record.amount.value_or(0)));
    line(QStringLiteral("应付: ") + cur + Utils::formatMoneyBySystem(m_record.payAmount.value_or(0)));
    bc->addWidget(rule(body));
    // One line for each payment row, in list order; a row without an amount shows zero, and an
    // empty list adds nothing below the rule.
    for (const OrderEntityPaymentList& p : m_record.paymentList)
        line(p.payName.value_or(QString()) + QStringLiteral(": ") + cur + Utils::formatMoneyBySystem(p.amount ? p.amount->toDouble() : 0));
    // Takes up the spare height, so a short record stays at the top instead of spreading out.
    bc->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    m_print = new QPushButton(QStringLiteral("打印订单"), this);
    m_print->setObjectName(QStringLiteral("print"));
    m_print->setMinimumHeight(Scale::hi(64));
    // The first arg() fills both places marked %1, which gives text and border the same colour.
    m_print->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %1; border-radius: %2px; font-size: %3px; }")
                               .arg(MyThemeData::lightThemeData().primary.name())
                               .arg(Scale::hi(8))
                               .arg(Scale::spi(24)));
    // The printer is looked up at each click, so one added after the panel was opened is found.
    connect(m_print, &QPushButton::clicked, this, [this] {
        PrinterService* printer = PrinterService::to();
        if (!printer || !printer->hasCashPrinter()) {
            ToastUtils::toastInfo(QStringLiteral("您还没有添加打印设备"));
            return;
        }
        printer->addCashPrintTask(m_record);
    });
    col->addWidget(m_print);
}

// The search goes through all descendants, so the lines inside the scroll area are included. The
// captions of the close and print buttons are not, as those are not labels.
QStringList ChargeOrderInfo::texts() const
{
    QStringList out;
    for (QLabel* l : findChildren<QLabel*>())
        out << l->text();
    return out;
}
