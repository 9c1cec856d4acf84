#pragma once
// Signs the demo manager in at the stand-in backend the way the sign-in page does (the signed
// account check, then the shop) and stores both tokens. For test programs that link the
// backend link (kv_api and above).
#include "common/json.h"
#include "support/test_env.h"
#include "utils/http/http_utils.h"
#include "utils/http/rsa_utils.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"

inline void signInAtBackend(const QString& macId, const QString& shopId = QStringLiteral("s1001"))
{
    const QString account = QStringLiteral("13800000000");
    const QString pwd = Utils::md5(QStringLiteral("123456"));
    const QString sign = RsaUtils::encryptWithBackendKey(
        Utils::md5(QStringLiteral("account=%1&macId=%2&password=%3").arg(account, macId, pwd)).toLatin1());
    RequestArgs a;
    a.data = {{"account", toStd(account)}, {"password", toStd(pwd)}, {"macId", toStd(macId)}, {"sign", toStd(sign)}};
    auto& prefs = PreferenceUtils::instance();
    const Json shops = runTask(HttpUtils::request(QStringLiteral("/netty/cashier/login/get-shop-list"), MethodType::post,
                                                  QStringLiteral("店员登陆"), a));
    prefs.saveString(PreferencesKey::temporaryToken, toQ(shops["token"].get<std::string>()));
    const Json token = runTask(HttpUtils::request(QStringLiteral("/netty/cashier/login/fill-shop-info/") + shopId, MethodType::post,
                                                  QStringLiteral("token 绑定店铺")));
    prefs.saveString(PreferencesKey::token, toQ(token.get<std::string>()));
}
