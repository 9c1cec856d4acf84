#include "components/orders/net_order_info.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/orders/order_right_gate.h"
#include "components/orders/order_view_parts.h"
#include "components/orders/refunded_stamp.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/tables/reservation_no_row.h"
#include "controller/orders/order_controller.h"
#include "controller/orders/refund_order_builder.h"
#include "model/enums.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include "utils/yuan_text.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace OrderViewParts;

namespace {
bool waits(const OrderEntity& o) { return o.status == QLatin1String("closed") && o.isHandle == 0 && o.refundAmount == 0; }
} // namespace

QStringList NetOrderInfo::buttonsFor(const OrderEntity& o)
{
    QStringList out;
    if (waits(o))
        out << QStringLiteral("退单");
    if (o.status == QLatin1String("closed") || o.status == QLatin1String("refund"))
        out << QStringLiteral("打印订单");
    if (waits(o))
        out << QStringLiteral("接单");
    return out;
}

NetOrderInfo::NetOrderInfo(OrderEntity order, QWidget* parent) : QWidget(parent), m_order(std::move(order))
{
    setObjectName(QStringLiteral("netOrderInfo"));
    const ThemeData theme = MyThemeData::lightThemeData();
    const OrderEntity& o = m_order;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Scale::wi(24), Scale::wi(16), Scale::wi(24), Scale::wi(16));
    auto* head = new QHBoxLayout();
    head->addWidget(text(Utils::getEnumDesc<OrderSendType>(o.sendType).value_or(QStringLiteral("Error")), this, 28, kDark, 600));
    head->addStretch(1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("netOrderInfoClose"));
    m_close->setIcon(QIcon(Utils::cashFontIcon(0xE715, Qt::white, Scale::w(22))));
    m_close->setIconSize(QSize(Scale::wi(22), Scale::wi(22)));
    m_close->setFixedSize(Scale::wi(44), Scale::wi(44));
    m_close->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }").arg(cssColor(theme.primary)).arg(Scale::wi(22)));
    connect(m_close, &QToolButton::clicked, this, [] {
        if (auto* c = OrderController::find())
            c->setNetOrderInfo(OrderEntity());
    });
    head->addWidget(m_close);
    col->addLayout(head);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(0, 0, Scale::wi(8), 0);
    b->setSpacing(Scale::wi(8));
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    auto* info = new QWidget(body);
    auto* infoCol = new QVBoxLayout(info);
    infoCol->setContentsMargins(0, 0, 0, 0);
    auto line = [&](const QString& t) { infoCol->addWidget(text(t, info)); };
    line(QStringLiteral("创建时间：") + timeText(o.createdAt.value_or(0)));
    if (o.paidTime)
        line(QStringLiteral("结算时间：") + timeText(*o.paidTime));
    line(QStringLiteral("终端：") + (o.terminalSnap ? o.terminalSnap->name.value_or(QString()) : QString()));
    if (o.memberSnap)
        line(QStringLiteral("会员：") + o.memberSnap->name.value_or(QString()) + QLatin1Char(' ') + o.memberSnap->telephone.value_or(QString()));
    if (o.tableId)
        line(QStringLiteral("房台：") + (o.tableParty ? o.tableParty->tableName.value_or(QString()) : QString()));
    if (o.predateOrderId && !o.predateOrderId->isEmpty())
        infoCol->addWidget(reservationNoRow(*o.predateOrderId, 22, kDark, info));
    line(QStringLiteral("流水号：#") + o.serialNo);
    if (!o.remark.isEmpty())
        line(QStringLiteral("备注：") + o.remark);
    b->addWidget(info);
    if (RefundOrderBuilder::isFullyRefunded(o)) {
        auto* stamp = new RefundedStamp(info, 34);
        stamp->move(Scale::wi(380), 0);
    }
    if (o.status != QLatin1String("refund")) {
        b->addWidget(rule(body));
        if (o.discountAmount != 0)
            b->addLayout(pair(body, QStringLiteral("优惠: "), YuanText::full(o.discountAmount), kRed));
        b->addLayout(pair(body, QStringLiteral("应付: "), YuanText::full(o.payAmount.toDouble()), kDark, 700));
    }
    if (o.paymentList.empty())
        b->addWidget(text(QStringLiteral("未支付"), body, 22, theme.grey));
    for (const auto& p : o.paymentList)
        b->addLayout(pair(body, p.payName.value_or(QString()) + QLatin1Char(':'), money(p.amount ? p.amount->toDouble() : 0), kDark, 700));
    if (o.refundAmount != 0)
        b->addLayout(pair(body, QStringLiteral("退款: "), YuanText::full(o.refundAmount), kRed));
    b->addWidget(rule(body));
    b->addLayout(pair(body, QStringLiteral("商品条目"), QStringLiteral("%1项").arg(o.cartList.size()), kDark, 600));
    b->addLayout(lineHeads({QStringLiteral("商品"), QStringLiteral("数量"), QStringLiteral("价格"), QStringLiteral("小计")}, body));
    const bool refundOrder = o.status == QLatin1String("refund");
    for (const GoodsCartEntity& l : o.cartList) {
        auto* grid = lineGrid();
        grid->addLayout(lineNameCell(text(l.name, body), l, body), 0, 0);
        // The quantity, price and subtotal cells are the online order's own, not the saved
        // order's (OrderInfo::buildLine): the refund in brackets beside the quantity, the price
        // and subtotal in the short yuan form, and no discount or guide lines under the line.
        QString qty;
        if (!refundOrder && l.number > 0)
            qty = Utils::endInteger(l.number, 3);
        if (refundOrder)
            qty = Utils::endInteger(l.refundNumber, 3);
        auto* qtyRow = new QHBoxLayout();
        qtyRow->addStretch(1);
        qtyRow->addWidget(text(qty, body));
        if (!refundOrder && l.refundNumber < 0)
            qtyRow->addWidget(text(QStringLiteral("(") + Utils::endInteger(l.refundNumber, 3) + QStringLiteral(")"), body, 20, kRed));
        grid->addLayout(qtyRow, 0, 1);
        grid->addWidget(text(YuanText::shortForm(l.salePrice), body), 0, 2, Qt::AlignRight);
        const Decimal left = Decimal::fromDouble(l.number) + Decimal::fromDouble(l.refundNumber);
        auto* sub = new QHBoxLayout();
        sub->addStretch(1);
        if ((!left.isZero() && l.totalPrice != 0) || (l.number == 0 && l.refundNumber < 0 && l.totalPrice == 0))
            sub->addWidget(text(QStringLiteral("¥") + YuanText::shortForm(l.totalPrice), body));
        if (left.isZero())
            sub->addWidget(text(QStringLiteral("已退"), body, 18, kRed));
        if (left.sign() > 0 && l.totalPrice == 0)
            sub->addWidget(text(QStringLiteral("赠送"), body, 18, kRed));
        grid->addLayout(sub, 0, 3);
        b->addLayout(grid);
        lineGroupDishes(b, l, body);
        b->addLayout(lineMarks(l, body));
    }
    if (o.addressSnap) {
        b->addWidget(rule(body));
        b->addWidget(text(QStringLiteral("姓名：") + o.addressSnap->name.value_or(QString()), body));
        b->addWidget(text(QStringLiteral("电话：") + o.addressSnap->telephone.value_or(QString()), body));
        if (o.addressSnap->detail && !o.addressSnap->detail->isEmpty())
            b->addWidget(text(QStringLiteral("地址：") + *o.addressSnap->detail, body));
    }
    b->addStretch(1);

    auto* bar = new QHBoxLayout();
    bar->addStretch(1);
    for (const QString& t : buttonsFor(o)) {
        auto* button = new QPushButton(t, this);
        button->setObjectName(QStringLiteral("netOrderAction"));
        button->setFont(MyThemeData::font(Scale::w(22), 500));
        button->setMinimumSize(Scale::wi(140), Scale::wi(56));
        QString style;
        if (t == QStringLiteral("退单"))
            style = QStringLiteral("background: #BA5050; color: white; border: none;");
        else if (t == QStringLiteral("接单"))
            style = QStringLiteral("background: %1; color: white; border: none;").arg(cssColor(theme.primary));
        else
            style = QStringLiteral("background: white; color: #424242; border: 1px solid #9E9E9E;");
        button->setStyleSheet(QStringLiteral("QPushButton { %1 border-radius: %2px; }").arg(style).arg(Scale::wi(6)));
        connect(button, &QPushButton::clicked, this, [this, t] {
            if (t == QStringLiteral("退单"))
                refuse();
            else if (t == QStringLiteral("接单"))
                accept();
            else
                print();
        });
        bar->addWidget(button);
    }
    col->addLayout(bar);
}

QPushButton* NetOrderInfo::button(const QString& t) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == t)
            return b;
    return nullptr;
}

QStringList NetOrderInfo::texts() const
{
    QStringList out;
    for (const QLabel* l : findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

void NetOrderInfo::accept()
{
    if (auto* c = OrderController::find())
        spawn(c->acceptNetOrder(m_order), "accepting an online order");
}

void NetOrderInfo::refuse()
{
    QPointer<NetOrderInfo> self(this);
    spawn([](QPointer<NetOrderInfo> self, OrderEntity order) -> QCoro::Task<void> {
        // The card may be rebuilt, and its window gone, while the question is open.
        QPointer<QWidget> window = self ? self->window() : nullptr;
        auto ask = publicConfirmDialog(window, QStringLiteral("确认退单吗? 该订单如果已支付,支付金额将原路退回!"));
        if (co_await std::move(ask) != true || !window)
            co_return;
        auto gate = orderRightGate(window, OrderController::rightRefund);
        if (!co_await std::move(gate))
            co_return;
        if (auto* c = OrderController::find()) {
            auto t = c->refundNetOrder(order);
            co_await std::move(t);
        }
    }(self, m_order),
          "refusing an online order");
}

void NetOrderInfo::print()
{
    if (auto* c = OrderController::find())
        c->reprintReceipt(m_order);
}
