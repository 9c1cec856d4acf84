/*
 * Gathers the backend calls that belong to no single subject: authorisation and registration,
 * version check, log and database uploads, verification codes, member cards, payment status and
 * customers on account. Rows describe the requests, and small local converters cover replies whose
 * success or value needs its own reading. The functions build the query, JSON body or multipart
 * form and pass it to ApiCall::run. Adding a customer also has a variant that runs exchange and
 * finish itself, so it can return the reason for a refusal.
 */
#include "api/system_api.h"
#include "model/http_error_code.h"
#include "api/api_call.h"
#include "common/app_info.h"
#include "model/base/json_convert.h"
#include "utils/utils.h"

namespace {
using M = MethodType;
using D = DataKind;
using K = TokenKind;
using Cards = std::vector<MemberCardInfoEntity>;
using Entries = std::vector<CustomerAccountDetailEntity>;

// The seconds to wait, sent as a text; a text that is no number gives 0.
void secondsText(const Json& d, qint64& out)
{
    // Goes through a QString because ApiConvert::text writes one, while parseInt takes a standard
    // string. "60" becomes 60.
    QString s;
    ApiConvert::text(d, s);
    out = kvjson::parseInt(s.toStdString()).value_or(0);
}
// Anything but null and the empty text.
void notNullOrEmpty(const Json& d, bool& out) { out = !d.is_null() && !(d.is_string() && d.get_ref<const std::string&>().empty()); }
// A non-empty text, list or map; any other value is no answer to this call.
void notEmptyValue(const Json& d, bool& out)
{
    // A number, a boolean or null throws, so a reply of the wrong kind is not mistaken for an
    // empty one that gives false. The quoted value is cut to 80 bytes to keep the message short.
    if (!d.is_string() && !d.is_array() && !d.is_object())
        throw ApiDataError("data should be a text, list or map, got " + kvjson::valueText(d).substr(0, 80));
    // Json::empty() is false for every string, even "", hence the second test. [] and "" give
    // false; {"a": 1} and "ok" give true.
    out = !d.empty() && !(d.is_string() && d.get_ref<const std::string&>().empty());
}
// Takes the token out of the reply object. value() returns the null default for a missing key, so
// a missing and a null token both leave out untouched.
void tokenOf(const Json& d, std::optional<QString>& out)
{
    const Json t = d.value("token", Json());
    if (t.is_null())
        return;
    QString s;
    ApiConvert::text(t, s);
    out = s;
}

const ApiRow<bool> kAuthCheckPassword{
    {M::patch, "/netty/cashier/login/verify-auth-code", "验证店员授权密码", K::signIn, D::number, Report::errorToastTextLogged},
    &ApiConvert::positive};
// This row and the next two ask for the temporary token; the other rows here use the sign-in
// token.
const ApiRow<qint64> kGetAuthCode{
    {M::post, "/netty/sms/send/{}", "手机验证码", K::temporary, D::text, Report::errorToastTextMapped},
    &secondsText};
// Any shape is admitted, and only null and "" count as failure; a number or an object in the reply
// means success.
const ApiRow<bool> kShopRegedit{
    {M::post, "/netty/shop/info", "注删商家", K::temporary, D::any, Report::errorToastTextMapped},
    &notNullOrEmpty};
const ApiRow<std::optional<UpdateVersionInfoEntity>> kGetNewVersion{
    {M::get, "/netty/app-version/get-last-version", "新版信息", K::temporary, D::objectOrNull, Report::envelopeQuiet},
    &ApiConvert::entity<UpdateVersionInfoEntity>};
const ApiRow<std::optional<QString>> kGetClerkLoginToken{
    {M::get, "/netty/shop/info/transfer-manage", "获取系统后台登陆token", K::signIn, D::object, Report::silent},
    &tokenOf};

// This row serves the logger's own uploader. Keep Report::nothing: a report that logged an error
// could set off another upload, and so on.
const ApiRow<qint64> kUploadErrorInfo{
    {M::post, "/netty/error-log/save", "上报错误信息", K::signIn, D::integer, Report::nothing, CallKind::background},
    &ApiConvert::integer, 1};
const ApiRow<qint64> kUploadLogFile{
    {M::post, "/netty/store-client/oss/upload-error-file", "上传日志文件", K::signIn, D::integer, Report::silentTextMapped},
    &ApiConvert::integer, 1};
// Keeps a reply of 0 apart from no reply: the first gives an optional holding 0, the second an
// empty one.
void optionalInteger(const Json& d, std::optional<qint64>& out)
{
    qint64 v = 0;
    ApiConvert::integer(d, v);
    out = v;
}
// Same request as kUploadLogFile with an optional result, for a caller that must know whether the
// file arrived. It has to stay below the row whose meta it reads.
const ApiRow<std::optional<qint64>> kSendLogFile{kUploadLogFile.meta, &optionalInteger};
const ApiRow<Json> kUploadSqliteDataFile{
    {M::post, "/netty/shop-cashier-log/upload", "上传数据库文件", K::signIn, D::any, Report::silentTextMapped, CallKind::background},
    &ApiConvert::raw};

const ApiRow<qint64> kSendMemberRegVerifyCode{
    {M::post, "/netty/merchant/user/send-register/{}", "发送支付验证码", K::signIn, D::integer, Report::silentTextMapped},
    &ApiConvert::integer};
const ApiRow<Cards> kGetMemberCardAllList{
    {M::get, "/netty/merchant-card-template/get-list", "店铺会员卡片", K::signIn, D::array, Report::errorToastTextLogged},
    &ApiConvert::list<MemberCardInfoEntity>};
const ApiRow<bool> kOpenMemberCardById{
    {M::post, "/netty/merchant-card-template/free-go-buy/{}", "店铺会员开卡", K::signIn, D::any, Report::errorToastTextLogged},
    &notEmptyValue};

// The second {} stands in the query part of the path, so both ids travel as path parameters and
// the call sets no query of its own.
const ApiRow<std::optional<PayStatusEntity>> kSearchPayStatus{
    {M::get, "/netty/wx-pay/query-scan-pay/{}?orderId={}", "重新查询支付状态", K::signIn, D::object, Report::envelopeTextOnly},
    &ApiConvert::entity<PayStatusEntity>};
const ApiRow<qint64> kSendVerifyPayCode{
    {M::post, "/netty/verify-pay-sms/send/{}", "发送支付验证码", K::signIn, D::integer, Report::silentTextMapped},
    &ApiConvert::integer};
const ApiRow<bool> kCheckVerifyPayCode{
    {M::post, "/netty/verify-pay-sms/check/{}", "支付验证码比对", K::signIn, D::number, Report::silentTextMapped},
    &ApiConvert::positive};
const ApiRow<std::optional<CouponInfoEntity>> kGetCouponByCode{
    {M::get, "/netty/merchant/coupon/get-by-code/{}", "实物优惠券", K::signIn, D::object, Report::errorToastTextLogged},
    &ApiConvert::entity<CouponInfoEntity>};

const ApiRow<Json> kGetGoodsStockBySkuIds{
    {M::get, "/netty/product/product-info/get-stock", "查询商品库存", K::signIn, D::objectOrNull, Report::silent},
    &ApiConvert::raw};

const ApiRow<Entries> kGetCustomerAccountList{
    {M::get, "/netty/order-familiarize/page/{}/size/20", "挂帐客户明细", K::signIn, D::object, Report::errorToast},
    &ApiConvert::pageList<CustomerAccountDetailEntity>};
const ApiRow<std::optional<CustomerInfoEntity>> kGetShopCustomerByTelephone{
    {M::get, "/netty/shop-familiarize/get-by-telephone/{}", "通过手机号查询挂帐客户", K::signIn, D::object, Report::silent},
    &ApiConvert::entity<CustomerInfoEntity>};
const ApiRow<bool> kAddCustomer{
    {M::post, "/netty/shop-familiarize", "添加挂帐客户", K::signIn, D::any, Report::silent},
    &ApiConvert::notEmptyText};
const ApiRow<bool> kCreateCustomerSettleOrder{
    {M::patch, "/netty/order-familiarize/log/batch-to-pay", "挂帐客户结算", K::signIn, D::number, Report::silent},
    &ApiConvert::positive};
} // namespace

QCoro::Task<bool> system_api::authCheckPassword(QString code, QString password)
{
    // The MD5 of the password goes out under "authCode". Callers pass the password as typed; one
    // hashed beforehand would be hashed twice and not match.
    Json body{{"code", code.toStdString()}, {"authCode", Utils::md5(password).toStdString()}};
    return ApiCall::run(kAuthCheckPassword, {.body = std::move(body)});
}

QCoro::Task<qint64> system_api::getAuthCode(QString telephone)
{
    return ApiCall::run(kGetAuthCode, {.params = {telephone}});
}

QCoro::Task<bool> system_api::shopRegedit(Json form) { return ApiCall::run(kShopRegedit, {.body = std::move(form)}); }

QCoro::Task<std::optional<UpdateVersionInfoEntity>> system_api::getNewVersion()
{
    // The platform is fixed, and the version is the running program's own, so callers have nothing
    // to supply.
    Json query{{"appOs", "Windows"}, {"version", AppInfo::version.toStdString()}};
    return ApiCall::run(kGetNewVersion, {.query = std::move(query)});
}

QCoro::Task<std::optional<QString>> system_api::getClerkLoginToken() { return ApiCall::run(kGetClerkLoginToken, {}); }

QCoro::Task<qint64> system_api::uploadErrorInfo(Json event) { return ApiCall::run(kUploadErrorInfo, {.body = std::move(event)}); }

QCoro::Task<qint64> system_api::uploadLogFile(QString path)
{
    // The file part and the "name" field carry the same file name, derived from the path.
    // sendLogFile builds an identical form, so change both together.
    FormData form;
    form.addFile(QStringLiteral("file"), path, Utils::getHttpFileName(path));
    form.addField(QStringLiteral("name"), Utils::getHttpFileName(path));
    return ApiCall::run(kUploadLogFile, {.form = std::move(form)});
}

QCoro::Task<std::optional<qint64>> system_api::sendLogFile(QString path)
{
    FormData form;
    form.addFile(QStringLiteral("file"), path, Utils::getHttpFileName(path));
    form.addField(QStringLiteral("name"), Utils::getHttpFileName(path));
    return ApiCall::run(kSendLogFile, {.form = std::move(form)});
}

QCoro::Task<Json> system_api::uploadSqliteDataFile(QString path)
{
    FormData form;
    form.addFile(QStringLiteral("file"), path, Utils::getHttpFileName(path));
    // "name" is the fixed text "database" here, unlike the log uploads; the real file name is sent
    // only with the file part.
    form.addField(QStringLiteral("name"), QStringLiteral("database"));
    return ApiCall::run(kUploadSqliteDataFile, {.form = std::move(form)});
}

QCoro::Task<qint64> system_api::sendMemberRegVerifyCode(QString telephone)
{
    return ApiCall::run(kSendMemberRegVerifyCode, {.params = {telephone}});
}

QCoro::Task<std::vector<MemberCardInfoEntity>> system_api::getMemberCardAllList()
{
    return ApiCall::run(kGetMemberCardAllList, {});
}

QCoro::Task<bool> system_api::openMemberCardById(QString cardId, Json body)
{
    return ApiCall::run(kOpenMemberCardById, {.params = {cardId}, .body = std::move(body)});
}

QCoro::Task<std::optional<PayStatusEntity>> system_api::searchPayStatus(QString paymentId, QString orderId)
{
    // Order matters: payment "P1" and order "O2" give ".../query-scan-pay/P1?orderId=O2". Both are
    // QString, so swapped arguments would still compile.
    return ApiCall::run(kSearchPayStatus, {.params = {paymentId, orderId}});
}

QCoro::Task<qint64> system_api::sendVerifyPayCode(QString memberId, QString telephone)
{
    // The member is named in the path and the telephone in the body. checkVerifyPayCode also names
    // the member in its path, so pass the same member id to both.
    return ApiCall::run(kSendVerifyPayCode, {.params = {memberId}, .body = Json{{"telephone", telephone.toStdString()}}});
}

QCoro::Task<bool> system_api::checkVerifyPayCode(QString memberId, Json body)
{
    return ApiCall::run(kCheckVerifyPayCode, {.params = {memberId}, .body = std::move(body)});
}

QCoro::Task<std::optional<CouponInfoEntity>> system_api::getCouponByCode(QString code)
{
    return ApiCall::run(kGetCouponByCode, {.params = {code}});
}

QCoro::Task<Json> system_api::getGoodsStockBySkuId(QString ids)
{
    // Several SKU ids travel in one text as the "ids" query value, whereas the goods_api call of
    // the same name puts a single id in the path.
    return ApiCall::run(kGetGoodsStockBySkuIds, {.query = Json{{"ids", ids.toStdString()}}});
}

QCoro::Task<std::vector<CustomerAccountDetailEntity>> system_api::getCustomerAccountList(int page, Json query)
{
    return ApiCall::run(kGetCustomerAccountList, {.params = {QString::number(page)}, .query = std::move(query)});
}

QCoro::Task<std::optional<CustomerInfoEntity>> system_api::getShopCustomerByTelephone(QString telephone)
{
    return ApiCall::run(kGetShopCustomerByTelephone, {.params = {telephone}});
}

QCoro::Task<bool> system_api::addCustomer(CustomerInfoEntity customer)
{
    return ApiCall::run(kAddCustomer, {.body = customer.toJson()});
}

QCoro::Task<std::optional<QString>> system_api::addCustomerRefusal(CustomerInfoEntity customer)
{
    // Sends the same request as addCustomer but returns what went wrong: an empty optional means
    // the customer was added, and a text is the reason to show. Testing the result as a success
    // flag would read it backwards.
    ApiArgs args{.body = customer.toJson()};
    auto call = ApiCall::exchange(kAddCustomer.meta, std::move(args));
    const ApiOutcome o = co_await std::move(call);
    const QString fallback = QStringLiteral("添加失败");
    // An envelope is reported and answered here, before finish, so an outcome takes only one of
    // the two ways. Its code is looked up as a text; a code without a message gives the fallback.
    if (o.envelope) {
        ApiCall::reportEnvelope(kAddCustomer.meta, *o.envelope);
        const QString reason = HttpErrorCode::getErrorMessage(QString::number(o.envelope->code));
        co_return reason.isEmpty() ? fallback : reason;
    }
    // Without an envelope, finish yields the row's bool. false covers a call that failed as well
    // as a reply the converter did not accept, and neither has a reason of its own, so the
    // fallback is returned.
    if (ApiCall::finish(kAddCustomer, o))
        co_return std::nullopt;
    co_return fallback;
}

QCoro::Task<bool> system_api::createCustomerSettleOrder(QStringList ids, QString familiarizeId)
{
    // Ids "A" and "B" with customer "F" give {"ids": ["A", "B"], "familiarizeId": "F"}. The
    // explicit array keeps an empty selection as [] rather than null.
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(id.toStdString());
    Json body{{"ids", std::move(list)}, {"familiarizeId", familiarizeId.toStdString()}};
    return ApiCall::run(kCreateCustomerSettleOrder, {.body = std::move(body)});
}
