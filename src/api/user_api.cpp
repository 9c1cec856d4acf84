/*
 * Signs staff in and changes their password. As in the master-data calls, constant rows describe
 * each request and its conversion, and ApiCall::run carries them out. The shop list, the shop
 * binding and the merchant login use the temporary token, while the cashier's details and the
 * password change use the sign-in token. Only the shop list request carries a signature.
 */
#include "api/user_api.h"
#include "api/api_call.h"
#include "utils/http/rsa_utils.h"
#include "utils/utils.h"

namespace {
using M = MethodType;
using D = DataKind;
using K = TokenKind;

const ApiRow<Json> kGetShopList{
    {M::post, "/netty/cashier/login/get-shop-list", "店员登陆", K::temporary, D::any, Report::errorToast},
    &ApiConvert::raw};
// D::textOrNull lets a null reply through as well as a text, so an empty optional need not mean
// that the request failed.
const ApiRow<std::optional<QString>> kBindShopInfoByToken{
    {M::post, "/netty/cashier/login/fill-shop-info/{}", "token 绑定店铺", K::temporary, D::textOrNull,
     Report::errorToastTextLoggedOtherMapped},
    &ApiConvert::optionalText};
const ApiRow<std::optional<CashierInfoEntity>> kGetCashierInfo{
    {M::get, "/netty/cashier/login/get-by-token", "店员信息", K::signIn, D::object, Report::errorToast},
    &ApiConvert::entity<CashierInfoEntity>};
const ApiRow<bool> kUpdatePassword{
    {M::patch, "/netty/cashier/login/{}", "修改店员登录密码", K::signIn, D::number, Report::errorToast},
    &ApiConvert::positive};
const ApiRow<std::optional<SellerInfoEntity>> kLogin{
    {M::post, "/netty/cashier/login/device-login", "用户登陆", K::temporary, D::object, Report::errorToast},
    &ApiConvert::entity<SellerInfoEntity>};
} // namespace

// Builds the signed body apart from the sending. It may throw, so a caller has to be ready for
// that, as getShopList is.
Json user_api::shopListBody(const QString& account, const QString& password, const QString& macId)
{
    // The hash is computed once and used both in the signed text and in the "password" field, so
    // the two agree.
    const QString pwd = Utils::md5(password);
    // The three fields in this order, values as they are (no URL encoding).
    const QString digest = Utils::md5(QStringLiteral("account=") + account + QStringLiteral("&macId=") + macId +
                                      QStringLiteral("&password=") + pwd);
    // What gets encrypted is the digest's text, so the signature covers all three fields without
    // containing them.
    const QString sign = RsaUtils::encryptWithBackendKey(digest.toLatin1());
    return Json{{"account", account.toStdString()}, {"password", pwd.toStdString()},
                {"macId", macId.toStdString()}, {"sign", sign.toStdString()}};
}

QCoro::Task<Json> user_api::getShopList(QString account, QString password, QString macId)
{
    ApiArgs args;
    // The body is built outside ApiCall::run, so an exception from hashing or encryption is turned
    // into this row's failure result here, and no request is sent.
    try {
        args.body = shopListBody(account, password, macId);
    } catch (const std::exception& e) {
        co_return ApiCall::failed(kGetShopList, QString::fromUtf8(e.what()));
    }
    co_return co_await ApiCall::run(kGetShopList, std::move(args));
}

QCoro::Task<std::optional<QString>> user_api::bindShopInfoByToken(QString shopId)
{
    return ApiCall::run(kBindShopInfoByToken, {.params = {shopId}});
}

QCoro::Task<std::optional<CashierInfoEntity>> user_api::getCashierInfo()
{
    return ApiCall::run(kGetCashierInfo, {});
}

QCoro::Task<bool> user_api::updatePassword(QString cashierId, QString password)
{
    // The new password is sent as its MD5, the same form shopListBody uses. A device record
    // without "id" gives an empty "macId" instead of an exception.
    Json body{{"password", Utils::md5(password).toStdString()},
              {"macId", Utils::getDeviceInfo().value("id", std::string())}};
    return ApiCall::run(kUpdatePassword, {.params = {cashierId}, .body = std::move(body)});
}

QCoro::Task<std::optional<SellerInfoEntity>> user_api::login(QString account, QString password)
{
    // The merchant login predates the signed check: the backend wants the password itself
    // (over the connection only; it is masked in every trace) and a fixed device field.
    Json body{{"account", account.toStdString()}, {"password", password.toStdString()}, {"macId", "123"}};
    return ApiCall::run(kLogin, {.body = std::move(body)});
}
