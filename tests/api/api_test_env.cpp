#include "api/api_test_env.h"
#include "utils/http/http_utils.h"
#include "utils/http/rsa_utils.h"
#include "utils/utils.h"

void ApiTestEnv::signIn()
{
    const QString account = QStringLiteral("13800000000"), macId = QStringLiteral("test-mac-1");
    const QString pwd = Utils::md5(QStringLiteral("123456"));
    const QString sign = RsaUtils::encryptWithBackendKey(
        Utils::md5(QStringLiteral("account=%1&macId=%2&password=%3").arg(account, macId, pwd)).toLatin1());
    RequestArgs a;
    a.data = {{"account", account.toStdString()}, {"password", pwd.toStdString()}, {"macId", macId.toStdString()}, {"sign", sign.toStdString()}};
    const Json shops = runTask(HttpUtils::request(QStringLiteral("/netty/cashier/login/get-shop-list"), MethodType::post, QStringLiteral("店员登陆"), a));
    PreferenceUtils::instance().saveString(PreferencesKey::temporaryToken, QString::fromStdString(shops["token"].get<std::string>()));
    const Json token = runTask(HttpUtils::request(QStringLiteral("/netty/cashier/login/fill-shop-info/s1001"), MethodType::post, QStringLiteral("token 绑定店铺")));
    PreferenceUtils::instance().saveString(PreferencesKey::token, QString::fromStdString(token.get<std::string>()));
}
