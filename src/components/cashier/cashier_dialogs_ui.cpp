/*
 * Connects the cashier controller's dialog interface to the free functions that show the dialogs.
 * Most calls look up the page that is up at that moment, pass it as the parent, move their
 * arguments on and return the dialog's own task. The lock screen and the payment dialog also get
 * callbacks, which adapt the controller's unlock and the caller's plain function to what those
 * dialogs expect.
 */
#include "components/cashier/cashier_dialogs_ui.h"
#include "common/navigator.h"
#include "components/cashier/goods_price_dialog.h"
#include "components/cashier/goods_service_user_dialog.h"
#include "components/cashier/lock_screen_dialog.h"
#include "components/cashier/order_remark_dialog.h"
#include "components/cashier/poster_order_list_dialog.h"
#include "components/cashier/select_sales_clerk_dialog.h"
#include "components/cashier/select_service_clerk_dialog.h"
#include "components/cashier/update_order_no_dialog.h"
#include "components/checkout/scan_code_pay_dialog.h"
#include "components/goods/add_goods_dialog.h"
#include "components/shared/keypad/number_keyboard_dialog.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/sign_in/auth_check_password_dialog.h"
#include "components/tables/save_sub_order_to_table_dialog.h"
#include "controller/cashier/main_controller.h"
#include "utils/toast_utils.h"
#include <QPointer>

namespace {
// Turns a plain callback into the task a PayCallback returns. Both parameters are taken by value,
// so the coroutine frame owns them and does not depend on the caller's variables.
QCoro::Task<void> reportPaid(std::function<void(OrderEntityPaymentList)> onPaid, OrderEntityPaymentList row)
{
    // Calling an empty std::function would throw, so a caller without a callback is passed over.
    if (onPaid)
        onPaid(std::move(row));
    co_return;
}
} // namespace

QWidget* CashierDialogsUi::currentPage()
{
    // The result is null without a navigator, and also when its current page is not a widget; the
    // dialogs then get a null parent.
    Navigator* nav = Navigator::find();
    return nav ? qobject_cast<QWidget*>(nav->currentPage()) : nullptr;
}

// Each returns the dialog's task directly: nothing is awaited on a braced argument list here.
QCoro::Task<void> CashierDialogsUi::lockScreenDialog()
{
    // The password is checked by the cashier controller that is up when it is typed.
    return ::lockScreenDialog(currentPage(), [](const QString& typed) {
        // Found anew at each attempt, so the dialog holds no pointer to a controller that may be
        // replaced while the screen is locked. With no controller the password is refused.
        MainController* c = MainController::find();
        return c && c->unlock(typed);
    });
}

QCoro::Task<std::optional<OrderEntity>> CashierDialogsUi::posterOrderListDialog(std::vector<OrderEntity> orders)
{
    // The leading :: selects the free function; without it the name would resolve to this member,
    // here and in the other methods that share a dialog's name.
    return ::posterOrderListDialog(currentPage(), std::move(orders));
}

QCoro::Task<std::optional<QString>> CashierDialogsUi::updateOrderNoDialog() { return ::updateOrderNoDialog(currentPage()); }

QCoro::Task<std::optional<GoodsCartEntity>> CashierDialogsUi::goodsPriceDialog(GoodsCartEntity line)
{
    return ::goodsPriceDialog(currentPage(), std::move(line));
}

QCoro::Task<std::optional<std::vector<SalesClerkEntity>>> CashierDialogsUi::selectSalesClerkDialog() { return ::selectSalesClerkDialog(currentPage()); }

QCoro::Task<std::optional<SalesClerkEntity>> CashierDialogsUi::selectServiceClerkDialog() { return ::selectServiceClerkDialog(currentPage()); }

QCoro::Task<GoodsCartEntity> CashierDialogsUi::goodsServiceUserDialog(GoodsCartEntity line)
{
    return ::goodsServiceUserDialog(currentPage(), std::move(line));
}

QCoro::Task<std::optional<QString>> CashierDialogsUi::orderRemarkDialog(QString remark) { return ::orderRemarkDialog(currentPage(), std::move(remark)); }

QCoro::Task<std::optional<double>> CashierDialogsUi::numberKeyboardDialog(QString title, std::optional<double> defaultValue)
{
    return ::numberKeyboardDialog(currentPage(), title, defaultValue);
}

QCoro::Task<std::optional<bool>> CashierDialogsUi::confirmDialog(QString message, QString title, QString confirmText, QString cancelText)
{
    // The three texts have the same type, so filling them by field name keeps title, confirm and
    // cancel from being swapped unnoticed.
    ConfirmTexts texts;
    texts.title = std::move(title);
    texts.confirmText = std::move(confirmText);
    texts.cancelText = std::move(cancelText);
    return publicConfirmDialog(currentPage(), message, std::move(texts));
}

QCoro::Task<bool> CashierDialogsUi::authCheckPasswordDialog() { return ::authCheckPasswordDialog(currentPage()); }

QCoro::Task<void> CashierDialogsUi::addGoodsDialog(std::optional<GoodsInfoEntity> goods) { return ::addGoodsDialog(currentPage(), std::move(goods)); }

QCoro::Task<void> CashierDialogsUi::scanCodePayDialog(OrderEntityPaymentList payment, std::function<void(OrderEntityPaymentList)> onPaid, bool isOnlinePay)
{
    // onPaid is captured by copy, because the dialog may report a payment after this function has
    // returned.
    PayCallback callback = [onPaid](OrderEntityPaymentList row) { return reportPaid(onPaid, std::move(row)); };
    return ::scanCodePayDialog(std::move(payment), std::move(callback), isOnlinePay);
}

QCoro::Task<std::optional<OrderEntity>> CashierDialogsUi::saveSubOrderToTableDialog(OrderEntity subOrder)
{
    return ::saveSubOrderToTableDialog(currentPage(), std::move(subOrder));
}
