/*
 * Copies the signed-in clerk's record from the cashier screen when the page opens, and sends
 * password changes to the backend. The member method only supplies that clerk's id; the static one
 * does the work and so needs no controller instance.
 */
#include "controller/sign_in/clerk_setting_controller.h"
#include "api/user_api.h"
#include "controller/cashier/main_controller.h"
#include "utils/toast_utils.h"

void ClerkSettingController::onInit()
{
    // Without a cashier screen the record keeps its default values.
    if (auto* main = MainController::find())
        cashierInfoEntity = main->state.cashierInfo.get();
}

QCoro::Task<bool> ClerkSettingController::updateClerkLoginPassword(QString password)
{
    auto change = changePassword(cashierInfoEntity.id.value_or(QString()), password);
    co_return co_await std::move(change);
}

QCoro::Task<bool> ClerkSettingController::changePassword(QString cashierId, QString password)
{
    ToastUtils::showLoading();
    auto call = user_api::updatePassword(cashierId, password);
    const bool ok = co_await std::move(call);
    ToastUtils::dismiss();
    if (ok)
        ToastUtils::toastSuccess(QStringLiteral("修改密码成功"));
    co_return ok;
}
