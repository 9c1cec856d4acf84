/*
 * Shows the figures of one settled order and starts a reprint or a refund for it. setOrder() keeps
 * a copy of the order and fills the labels, and print() and refund() work on that copy, so it has
 * to be called before either is of use. Received and change are added up from the payment rows.
 * The close mark only calls the owner's callback; the card neither hides nor clears itself.
 */
#include "components/cashier/up_order_card.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/orders/refund_order_dialog.h"
#include "components/shared/kv_glyph.h"
#include "controller/cashier/main_controller.h"
#include "service/printer/printer_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Adds the rows up in Decimal and converts to double only at the end. A row without a received
// amount counts as 0: rows of 50, none and 20.5 give 70.5, and an empty list gives 0.
double UpOrderCard::receivedOf(const OrderEntity& order)
{
    Decimal sum;
    for (const OrderEntityPaymentList& p : order.paymentList)
        sum += Decimal::fromDouble(p.received ? p.received->toDouble() : 0.0);
    return sum.toDouble();
}

// A row counts only when its payType is exactly "cash"; a missing type reads as an empty string
// and is skipped. A cash row with change 20 beside another type's row with change 5 gives 20.
double UpOrderCard::cashChangeOf(const OrderEntity& order)
{
    Decimal sum;
    for (const OrderEntityPaymentList& p : order.paymentList)
        if (p.payType.value_or(QString()) == QLatin1String("cash"))
            sum += Decimal::fromDouble(p.changeFee ? p.changeFee->toDouble() : 0.0);
    return sum.toDouble();
}

// The labels for the number and the figures stay empty until setOrder() runs. The controller may
// be null, in which case refund() does nothing; otherwise it must outlive the card, which holds a
// plain pointer.
UpOrderCard::UpOrderCard(MainController* controller, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onDismiss(std::move(onDismiss))
{
    setObjectName(QStringLiteral("upOrderCard"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(Scale::w(24));
    shadow->setOffset(0, Scale::h(4));
    shadow->setColor(QColor(0, 0, 0, 50));
    // The widget takes ownership of the effect. The shadow follows the rounded shape because
    // paintEvent() leaves the corners unpainted.
    setGraphicsEffect(shadow);
    auto* col = new QVBoxLayout(this);
    // Narrow margins: the three figures and the two buttons share the cart column's width.
    col->setContentsMargins(Scale::wi(16), Scale::hi(16), Scale::wi(16), Scale::hi(20));
    col->setSpacing(Scale::hi(12));
    auto* title = new QHBoxLayout();
    auto* t = new QLabel(QStringLiteral("上一单"), this);
    t->setFont(MyThemeData::font(Scale::sp(26), 700, QStringLiteral("AimamaPuHuiTi")));
    title->addWidget(t);
    m_no = new ElidedLabel(QString(), this);
    m_no->setObjectName(QStringLiteral("upOrderNo"));
    m_no->setFont(MyThemeData::font(Scale::sp(22), 400, QStringLiteral("DIN")));
    m_no->setStyleSheet(QStringLiteral("color: #757575;"));
    // With the Ignored policy the length of the number does not count towards the card's width.
    // The label takes what the title and the close mark leave over.
    m_no->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->addWidget(m_no, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("upOrderClose"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setIcon(QIcon(Utils::cashFontIcon(KvGlyph::close, QColor(0xFF9E9E9E), Scale::w(20))));
    close->setIconSize(QSize(Scale::wi(20), Scale::wi(20)));
    close->setFixedSize(Scale::wi(40), Scale::wi(40));
    close->setStyleSheet(QStringLiteral("QToolButton { background: #F2F2F2; border: none; border-radius: %1px; }").arg(Scale::wi(20)));
    // Calling an empty std::function throws, so a card built without a callback has a close mark
    // that does nothing.
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_onDismiss)
            m_onDismiss();
    });
    m_close = close;
    title->addWidget(close);
    col->addLayout(title);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    col->addWidget(rule);
    auto* body = new QHBoxLayout();
    auto* figures = new QVBoxLayout();
    figures->setSpacing(Scale::hi(8));
    // Goes over the addresses of the three members, because the loop itself creates the labels and
    // stores them. Their object names can be set only afterwards.
    for (QLabel** l : {&m_pay, &m_received, &m_change}) {
        *l = new QLabel(this);
        (*l)->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
        figures->addWidget(*l);
    }
    m_pay->setObjectName(QStringLiteral("upOrderPay"));
    m_received->setObjectName(QStringLiteral("upOrderReceived"));
    m_change->setObjectName(QStringLiteral("upOrderChange"));
    body->addLayout(figures, 1);
    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(Scale::hi(12));
    // The radius of 26 is half the buttons' fixed height of 52, which makes the ends fully round.
    const QString pill = QStringLiteral("QPushButton { color: #187EAD; background: white; border: 1px solid #187EAD; border-radius: %1px; padding: 0 %2px; }")
                             .arg(Scale::hi(26))
                             .arg(Scale::wi(12));
    m_print = new QPushButton(QStringLiteral("打印小票"), this);
    m_print->setObjectName(QStringLiteral("upOrderPrint"));
    m_refund = new QPushButton(QStringLiteral("退款退单"), this);
    m_refund->setObjectName(QStringLiteral("upOrderRefund"));
    for (QPushButton* b : {m_print, m_refund}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(Scale::hi(52));
        b->setFont(MyThemeData::font(Scale::sp(22), 400, QStringLiteral("AimamaPuHuiTi")));
        b->setStyleSheet(pill);
        buttons->addWidget(b);
    }
    body->addLayout(buttons);
    col->addLayout(body);
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    // A click handler cannot await, so the task that refund() returns is given to spawn() to run
    // by itself.
    connect(m_refund, &QPushButton::clicked, this, [this] { spawn(refund(), "last order refund"); });
}

// May be called again to replace the order. The figures are worked out here once, so later changes
// to the caller's order do not show until the next call.
void UpOrderCard::setOrder(const OrderEntity& order)
{
    m_order = order;
    m_no->setFullText(order.orderNo);
    m_pay->setText(QStringLiteral("应收金额: ") + Utils::formatMoneyBySystem(order.payAmount.toDouble()));
    m_received->setText(QStringLiteral("实收金额: ") + Utils::formatMoneyBySystem(receivedOf(order)));
    m_change->setText(QStringLiteral("商家找零: ") + Utils::formatMoneyBySystem(cashChangeOf(order)));
}

void UpOrderCard::print()
{
    PrinterService* printers = PrinterService::to();
    // The null test must stand first, as hasCashPrinter() is called through the same pointer.
    if (!printers || !printers->hasCashPrinter()) {
        ToastUtils::toastInfo(QStringLiteral("您还没有添加打印设备"));
        return;
    }
    // Queued: the toast does not wait for the printer.
    printers->addCashPrintTask(m_order);
    ToastUtils::toastInfo(QStringLiteral("打印指令已发送"));
}

QCoro::Task<void> UpOrderCard::refund()
{
    if (!m_controller)
        co_return;
    // The card can be destroyed while the authorisation is pending, for example when its owner
    // drops it. After that wait its members may be reached only through self.
    QPointer<UpOrderCard> self(this);
    auto ask = m_controller->authorise(QStringLiteral("refund"));
    const bool allowed = co_await std::move(ask);
    // A refusal and a vanished card both end here quietly, before self is dereferenced.
    if (!allowed || !self)
        co_return;
    // The orders page's refund dialog, over this window.
    auto shown = refundOrderDialog(self->window(), self->m_order);
    // No member is touched after this wait, so self needs no second test.
    co_await std::move(shown);
}

// Fills only the rounded rectangle, so whatever lies behind the card shows at its corners.
void UpOrderCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), Scale::w(12), Scale::w(12));
    p.fillPath(path, Qt::white);
}
