/*
 * Lets a signed-in cashier who holds the right pass at once; otherwise the password dialog's
 * answer decides, and a null context gives false without asking.
 */
#include "components/orders/order_right_gate.h"
#include "components/sign_in/auth_check_password_dialog.h"
#include "controller/orders/order_cashier.h"
#include <QPointer>
#include <QWidget>

QCoro::Task<bool> orderRightGate(QWidget* context, QString right)
{
    const auto cashier = OrderCashier::find();
    if (cashier && cashier->clerkAuthCheck(right))
        co_return true;
    QPointer<QWidget> ctx(context);
    if (!ctx)
        co_return false;
    auto ask = authCheckPasswordDialog(ctx.data());
    co_return co_await std::move(ask);
}
