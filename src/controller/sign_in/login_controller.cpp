/*
 * Signs a merchant account in and hands over to the clerk sign-in. validateAndSave copies the
 * typed texts into the state, and getToken sends what the state holds; without that copy it would
 * send the presets loaded by the constructor.
 */
#include "controller/sign_in/login_controller.h"
#include "api/user_api.h"
#include "common/navigator.h"
#include "platform_service/install_settings.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>
#include <QRegularExpression>

LoginController::LoginController()
{
    const InstallSettings& s = InstallSettings::current();
    state.account = s.legacyAccount;
    state.password = s.legacyPassword;
}

std::optional<QString> LoginController::accountMessage(const QString& account)
{
    static const QRegularExpression re(QStringLiteral("^\\d{11}$"));
    if (!re.match(account).hasMatch())
        return QStringLiteral("请输入11位手机号码");
    return std::nullopt;
}

std::optional<QString> LoginController::passwordMessage(const QString& password)
{
    if (password.isEmpty())
        return QStringLiteral("密码格式不正确");
    return std::nullopt;
}

bool LoginController::validateAndSave(const QString& account, const QString& password)
{
    const auto a = accountMessage(account);
    const auto p = passwordMessage(password);
    // Both messages are rewritten on every check, so a corrected field loses its old one; an empty
    // string stands for no error.
    state.accountError = a.value_or(QString());
    state.passwordError = p.value_or(QString());
    if (a || p)
        return false;
    setAccount(account);
    setPassword(password);
    return true;
}

QCoro::Task<void> LoginController::getToken()
{
    QPointer<LoginController> self(this);
    ToastUtils::showLoading();
    auto call = user_api::login(state.account.get(), state.password.get());
    const std::optional<SellerInfoEntity> seller = co_await std::move(call);
    // The seller record is stored before the route opens, and neither happens when the login
    // failed or this controller is gone.
    if (self && seller) {
        PreferenceUtils::instance().saveMap(PreferencesKey::storeInfo, seller->toJson());
        if (auto* nav = Navigator::find())
            nav->push(QStringLiteral("/clerk/login"));
    }
    ToastUtils::dismiss();
}
