#include "components/orders/order_info_actions.h"
#include "components/tables/sub_order_list_dialog.h"
#include "common/decimal.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/orders/order_list_dialog.h"
#include "components/orders/order_right_gate.h"
#include "components/orders/refund_order_dialog.h"
#include "components/shared/public_confirm_dialog.h"
#include "controller/orders/order_controller.h"
#include "controller/orders/order_table_hooks.h"
#include "controller/orders/refund_order_builder.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace {
enum class Look { outlined, red, primary, dark };

QPushButton* actionButton(const QString& text, Look look, QWidget* parent)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("orderAction"));
    b->setFont(MyThemeData::font(Scale::w(22), 500));
    b->setMinimumSize(Scale::wi(120), Scale::wi(56));
    b->setCursor(Qt::PointingHandCursor);
    QString fill, color = QStringLiteral("white"), border = QStringLiteral("none");
    switch (look) {
    case Look::outlined:
        fill = QStringLiteral("white");
        color = QStringLiteral("#424242");
        border = QStringLiteral("1px solid #757575");
        break;
    case Look::red: fill = QStringLiteral("#BA5050"); break;
    case Look::primary: fill = cssColor(theme.primary); break;
    case Look::dark: fill = QStringLiteral("#424242"); break;
    }
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: %4px; padding: 0 %5px; }")
                         .arg(fill, color, border)
                         .arg(Scale::wi(6))
                         .arg(Scale::wi(16)));
    return b;
}

bool isStatus(const OrderEntity& o, const char* s) { return o.status == QLatin1String(s); }
} // namespace

QStringList OrderInfoActions::buttonsFor(const OrderEntity& o)
{
    QStringList out;
    if (o.tableId && !o.tableId->isEmpty())
        out << QStringLiteral("子单");
    if (isStatus(o, "unpaid"))
        out << QStringLiteral("结算");
    if (isStatus(o, "opening")) {
        out << QStringLiteral("点单");
        if (o.payAmount.toDouble() > 0)
            out << QStringLiteral("结算");
        if (!o.predateOrderId || o.predateOrderId->isEmpty())
            out << QStringLiteral("撤单");
    }
    if (isStatus(o, "closed") || isStatus(o, "refund"))
        out << QStringLiteral("重打收银") << QStringLiteral("重打出品");
    if (isStatus(o, "closed") && !RefundOrderBuilder::isFullyRefunded(o))
        out << QStringLiteral("退单");
    return out;
}

OrderInfoActions::OrderInfoActions(OrderEntity order, QWidget* parent) : QWidget(parent), m_order(std::move(order))
{
    setObjectName(QStringLiteral("orderActions"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, Scale::wi(8), 0, 0);
    row->setSpacing(Scale::wi(12));
    row->addStretch(1);
    const QStringList buttons = buttonsFor(m_order);
    bool firstPay = isStatus(m_order, "unpaid");
    for (const QString& t : buttons) {
        QPushButton* b = nullptr;
        if (t == QStringLiteral("子单")) {
            b = actionButton(t, Look::outlined, this);
            connect(b, &QPushButton::clicked, this, [this] { subOrders(); });
        } else if (t == QStringLiteral("结算")) {
            b = actionButton(t, firstPay ? Look::red : Look::dark, this);
            connect(b, &QPushButton::clicked, this, [this] { pay(); });
        } else if (t == QStringLiteral("点单")) {
            b = actionButton(t, Look::primary, this);
            connect(b, &QPushButton::clicked, this, [this] { orderMore(); });
        } else if (t == QStringLiteral("撤单")) {
            b = actionButton(t, Look::red, this);
            connect(b, &QPushButton::clicked, this, [this] { cancel(); });
        } else if (t == QStringLiteral("重打收银")) {
            b = actionButton(t, Look::outlined, this);
            connect(b, &QPushButton::clicked, this, [this] {
                if (auto* c = OrderController::find())
                    c->reprintReceipt(m_order);
            });
        } else if (t == QStringLiteral("重打出品")) {
            b = actionButton(t, Look::outlined, this);
            connect(b, &QPushButton::clicked, this, [this] {
                if (auto* c = OrderController::find())
                    c->reprintKitchen(m_order);
            });
        } else if (t == QStringLiteral("退单")) {
            b = actionButton(t, Look::red, this);
            connect(b, &QPushButton::clicked, this, [this] { refund(); });
        }
        if (b) {
            b->setProperty("action", t);
            row->addWidget(b);
        }
    }
    setVisible(!buttons.isEmpty());
}

QPushButton* OrderInfoActions::button(const QString& text) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void OrderInfoActions::subOrders()
{
    QPointer<OrderInfoActions> self(this);
    spawn([](QPointer<OrderInfoActions> self, QString id) -> QCoro::Task<void> {
        auto* c = OrderController::find();
        if (!c)
            co_return;
        auto read = c->getSubOrderAllListByMasterId(id);
        std::vector<OrderEntity> subs = co_await std::move(read);
        if (!self)
            co_return;
        if (subs.empty()) {
            ToastUtils::toastInfo(QStringLiteral("没有子单"));
            co_return;
        }
        subOrderListDialog(self->window(), subs);
    }(self, m_order.id),
          "sub-orders");
}

void OrderInfoActions::pay()
{
    spawn([](QString id) -> QCoro::Task<void> {
        auto* c = OrderController::find();
        if (!c)
            co_return;
        auto read = c->getInfoById(id);
        const std::optional<OrderEntity> order = co_await std::move(read);
        if (!order) {
            ToastUtils::toastError(QStringLiteral("订单信息异常"));
            co_return;
        }
        if (auto* nav = Navigator::find())
            nav->push(QStringLiteral("/order/payment"), QVariant::fromValue(QString::fromStdString(order->toJson().dump())));
    }(m_order.id),
          "paying an order");
}

void OrderInfoActions::orderMore()
{
    auto* tables = OrderTableHooks::find();
    if (!tables)
        return;
    if (const auto table = tables->tableById(m_order.tableId.value_or(QString())))
        spawn(tables->createSubOrder(*table), "a new batch for the table");
}

void OrderInfoActions::cancel()
{
    QPointer<OrderInfoActions> self(this);
    spawn([](QPointer<OrderInfoActions> self, OrderEntity order) -> QCoro::Task<void> {
        auto ask = publicConfirmDialog(self.data(), QStringLiteral("确认取消订单吗？"));
        const std::optional<bool> yes = co_await std::move(ask);
        if (!self)
            co_return;
        // The right is asked whatever the answer.
        auto gate = orderRightGate(self.data(), OrderController::rightCancel);
        if (!co_await std::move(gate))
            co_return;
        Decimal paid;
        for (const auto& p : order.paymentList)
            paid += Decimal::fromDouble(p.amount ? p.amount->toDouble() : 0);
        if (paid.sign() > 0) {
            ToastUtils::toastInfo(QStringLiteral("已有支付记录，不允许撤单"));
            co_return;
        }
        if (yes != true)
            co_return;
        if (auto* c = OrderController::find()) {
            auto t = c->cancelOrder(order);
            co_await std::move(t);
        }
    }(self, m_order),
          "cancelling an order");
}

void OrderInfoActions::refund()
{
    QPointer<OrderInfoActions> self(this);
    spawn([](QPointer<OrderInfoActions> self, OrderEntity order) -> QCoro::Task<void> {
        auto gate = orderRightGate(self.data(), OrderController::rightRefund);
        if (!co_await std::move(gate) || !self)
            co_return;
        QWidget* window = self->window();
        spawn(refundOrderDialog(window, order), "refund dialog");
    }(self, m_order),
          "refund");
}
