/*
 * Signs a test in: fetches the shop list, stores its token as the temporary one, then binds shop
 * s1001 and stores the token that this returns.
 */
#include "api/api_test_env.h"
#include "api/user_api.h"

void ApiTestEnv::signIn()
{
    auto& prefs = PreferenceUtils::instance();
    const Json shops = runTask(user_api::getShopList(QStringLiteral("13800000000"), QStringLiteral("123456"), macId()));
    ASSERT_TRUE(shops.is_object());
    prefs.saveString(PreferencesKey::temporaryToken, QString::fromStdString(shops["token"].get<std::string>()));
    const auto token = runTask(user_api::bindShopInfoByToken(QStringLiteral("s1001")));
    ASSERT_TRUE(token.has_value());
    prefs.saveString(PreferencesKey::token, *token);
}
