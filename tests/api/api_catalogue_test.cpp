// Every backend call against the stand-in backend: the method, path, token, body and query that
// reach the server, and a result of the right type read from its real reply.
#include "api/api_test_env.h"
#include "api/goods_api.h"
#include "api/member_api.h"
#include "api/order_api.h"
#include "api/store_api.h"
#include "api/system_api.h"
#include "api/user_api.h"
#include "utils/utils.h"
#include <QTemporaryFile>
#include <functional>

namespace {
// Compares top-level keys only: each key of subset must be present in actual with a fully equal
// value, nested parts included, and further keys in actual are ignored. A row can therefore name
// just the fields it cares about. The test for presence comes first because reading a missing key
// of a const Json is not allowed.
bool contains(const Json& actual, const Json& subset)
{
    // Null is the default of a row's body and query and means that nothing is expected. It passes
    // before actual is looked at, so such a row accepts a request with an empty body or a form.
    if (subset.is_null())
        return true;
    for (auto it = subset.begin(); it != subset.end(); ++it)
        if (!actual.contains(it.key()) || actual[it.key()] != it.value())
            return false;
    return true;
}

// Cancelling needs an id that only the server can give, so the reservation is made and cancelled
// within one row. It uses a table of its own, because the reservation of the addTableSubscribe row
// is taken up by tableSubscribeOpen. Both requests are recorded, and the row's cancel path picks
// out the second.
QCoro::Task<bool> addThenCancelReservation()
{
    const Json reservation{{"tableId", "rt02"}, {"tableName", "A02"}, {"theDay", "2030-05-01"}, {"accurateTime", 1903948200000LL}, {"persons", 4}, {"name", "陈先生"}, {"telephone", "13900000001"}};
    auto id = co_await store_api::addTableSubscribe(TableSubscribeEntity::fromJson(reservation));
    // If adding gave no id, the cancel call goes out with an empty one, and the row's check of the
    // result decides.
    co_return co_await store_api::cancelTableSubscribe(id.value_or(QString()));
}

// One backend call with what the server should have received and how to judge the reply. The last
// two fields have defaults, so a row may stop after ok; a row that checks only the query has to
// put an empty Json() in the place of the body.
struct Row {
    const char* fn;
    const char* method;
    // Written without the "/web-netty" prefix, which the comparison adds. Percent-encoding stays
    // visible, so an id with a slash appears as "pay%2F1".
    QString path;    // as the server received it
    // 'S' is compared with token(), and any other letter with temporaryToken().
    char token;      // 'S' sign-in, 'T' temporary
    // A function rather than a task, because the table is built before the first row runs. The
    // request starts only when the loop reaches its row, which lets a later row use a value that
    // an earlier one stored.
    std::function<QCoro::Task<Json>()> call;
    // Gets the summarized reply, not the raw one. It may also store a value for a later row, as
    // the reservation row does.
    std::function<bool(const Json&)> ok;
    Json body = Json();  // keys the body must hold
    Json query = Json(); // keys the query must hold
};
} // namespace

using ApiCatalogueTest = ApiTestEnv;

// The rows run in table order against one backend, and the order is part of the test: the deposit
// abandoned near the end was created a few rows before, and the reservation opened comes from the
// row just above it. Moving or removing a row can break those that follow.
TEST_F(ApiCatalogueTest, EveryCallReachesItsEndpointAndReadsTheReply)
{
    signIn();
    // Passwords travel in two forms. getShopList and updatePassword take the plain text and their
    // bodies must hold this hash, so the hashing happens inside the call; shopRegedit and
    // addMember are handed the hash; the body of login holds the password as typed.
    const QString pwd = Utils::md5(QStringLiteral("123456"));
    const std::string md5 = pwd.toStdString();
    // The caller chooses a deposit's id, so it is fixed here and can stand in the paths of both
    // the create row and the abandon row. A reservation's id, by contrast, comes from the server.
    const QString depositId = Utils::uuid();
    // Sixty days back. The LL suffix is needed because 60 * 86400000 is 5184000000, more than a
    // 32-bit int holds. The hand-over rows end their range at since plus 61 days, which is one day
    // after now, so entries made today fall inside it.
    const qint64 since = clock().nowMs() - 60LL * 86400000;
    // Empty until the addTableSubscribe row has run. The rows capture it by reference, since a
    // copy taken while the table is built would stay empty.
    QString reservationId;
    // Qt replaces the X's with random characters and deletes the file when the object is
    // destroyed, so the object has to live until the loop is over.
    QTemporaryFile logFile(dataDir() + QStringLiteral("/20260101XXXXXX.log"));
    ASSERT_TRUE(logFile.open());
    logFile.write("a log line\n");
    // The upload is given only the file's name, so text still in this object's buffer would be
    // absent from what it reads.
    logFile.flush();
    // the database upload takes an SQLite file (the stand-in checks its header)
    QTemporaryFile dbFile(dataDir() + QStringLiteral("/cash_dataXXXXXX"));
    ASSERT_TRUE(dbFile.open());
    // The length is given because the header ends in a zero byte: without it QByteArray would stop
    // there and hold 15 bytes instead of 16. With the 100 zero bytes the file is 116 bytes long.
    dbFile.write(QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\0'));
    dbFile.flush();
    // The demo history is dated back from today, so its order numbers change with the day.
    QString firstOrderNo;
    // The order is found by its fixed id, and its number is then used to ask for it again: the
    // getInfoByOrderNo row must get this same id back.
    for (const Json& o : backend().get(QStringLiteral("data/s1001/orders")))
        if (o.value("id", std::string()) == "or0001")
            firstOrderNo = QString::fromStdString(o.value("orderNo", std::string()));
    // With an empty number the row's path would end in "/" and be taken for a prefix, which would
    // weaken its check, so the test stops here instead.
    ASSERT_FALSE(firstOrderNo.isEmpty());
    // The type is checked first because value() throws on anything but an object. A missing id
    // reads as null and does not match. The inner lambda keeps the bare pointer, so id must be a
    // string literal or live as long as the rows.
    auto isId = [](const char* id) { return [id](const Json& r) { return r.is_object() && r.value("id", Json()) == id; }; };
    // Only the JSON boolean passes. A reply of 1 is a number and does not equal true, which is why
    // the rows of such calls compare with 1 themselves.
    auto isTrue = [](const Json& r) { return r == true; };
    // An empty list fails, so these rows need matching data in the backend and not just a
    // well-formed reply.
    auto nonEmptyList = [](const Json& r) { return r.is_array() && !r.empty(); };
    // The list may be empty here; only the shape of the page is checked.
    auto pageWithList = [](const Json& r) { return r.is_object() && r.contains("list"); };

    // Paths and expected bodies are worked out now, while the calls wait for the loop. A path can
    // therefore contain only values known at this point, such as macId() and depositId. The two
    // reservation paths end in "/" because their ids do not exist yet.
    const std::vector<Row> rows = {
        // sign-in, shop, terminal, system
        {"user_api.getShopList", "POST", "/netty/cashier/login/get-shop-list", 'T',
         [] { return summarize(user_api::getShopList(QStringLiteral("13800000000"), QStringLiteral("123456"), macId())); },
         [](const Json& r) { return r["token"].is_string() && r["shopList"].size() == 2; },
         {{"account", "13800000000"}, {"password", md5}, {"macId", macId().toStdString()}}},
        {"user_api.bindShopInfoByToken", "POST", "/netty/cashier/login/fill-shop-info/s1001", 'T',
         [] { return summarize(user_api::bindShopInfoByToken(QStringLiteral("s1001"))); }, [](const Json& r) { return r.is_string(); }},
        {"user_api.getCashierInfo", "GET", "/netty/cashier/login/get-by-token", 'S',
         [] { return summarize(user_api::getCashierInfo()); }, [](const Json& r) { return r["employeeSnap"]["code"] == "001"; }},
        {"user_api.updatePassword", "PATCH", "/netty/cashier/login/c1001", 'S',
         [] { return summarize(user_api::updatePassword(QStringLiteral("c1001"), QStringLiteral("123456"))); }, isTrue,
         {{"password", md5}, {"macId", Utils::getDeviceInfo()["id"]}}},
        {"user_api.login", "POST", "/netty/cashier/login/device-login", 'T',
         [] { return summarize(user_api::login(QStringLiteral("13800000000"), QStringLiteral("123456"))); },
         [](const Json& r) { return r["sellerName"].is_string(); }, {{"password", "123456"}, {"macId", "123"}}},
        {"system_api.authCheckPassword", "PATCH", "/netty/cashier/login/verify-auth-code", 'S',
         [] { return summarize(system_api::authCheckPassword(QStringLiteral("001"), QStringLiteral("888888"))); }, isTrue,
         {{"code", "001"}, {"authCode", Utils::md5(QStringLiteral("888888")).toStdString()}}},
        {"store_api.info", "GET", "/netty/cashier/login/get-shop-by-token", 'S', [] { return summarize(store_api::info()); }, isId("s1001")},
        {"store_api.bindTerminalName", "PATCH", "/netty/shop-device/update-name-by-macId/" + macId(), 'S',
         [] { return summarize(store_api::bindTerminalName(macId(), QStringLiteral(" 前台 1 "))); }, isTrue, {{"name", " 前台 1 "}}},
        {"system_api.getAuthCode", "POST", "/netty/sms/send/13811112222", 'T',
         [] { return summarize(system_api::getAuthCode(QStringLiteral("13811112222"))); }, [](const Json& r) { return r == 60; }},
        {"system_api.shopRegedit", "POST", "/netty/shop/info", 'T',
         [pwd] {
             // The telephone is the one the getAuthCode row above asked a code for, so change both
             // together. The row compares only the account and the register type.
             return summarize(system_api::shopRegedit({{"password", pwd.toStdString()}, {"shopName", "新店"}, {"account", "13811112222"},
                                                       {"registerType", "market"}, {"verifyCode", "123456"}}));
         },
         isTrue, {{"account", "13811112222"}, {"registerType", "market"}}},
        {"system_api.getNewVersion", "GET", "/netty/app-version/get-last-version", 'T',
         [] { return summarize(system_api::getNewVersion()); }, [](const Json& r) { return r.is_null(); }, Json(),
         {{"appOs", "Windows"}, {"version", "3.0.0"}}},
        {"system_api.getClerkLoginToken", "GET", "/netty/shop/info/transfer-manage", 'S',
         [] { return summarize(system_api::getClerkLoginToken()); }, [](const Json& r) { return r.is_string(); }},
        {"system_api.uploadErrorInfo", "POST", "/netty/error-log/save", 'S',
         [] { return summarize(system_api::uploadErrorInfo({{"appVersion", "3.0.0"}, {"errorInfo", "{}"}, {"phoneSystem", "Windows"}})); },
         [](const Json& r) { return r == 1; }, {{"phoneSystem", "Windows"}}},
        {"system_api.uploadLogFile", "POST", "/netty/store-client/oss/upload-error-file", 'S',
         [&] { return summarize(system_api::uploadLogFile(logFile.fileName())); }, [](const Json& r) { return r == 1; }},
        {"system_api.uploadSqliteDataFile", "POST", "/netty/shop-cashier-log/upload", 'S',
         [&] { return summarize(system_api::uploadSqliteDataFile(dbFile.fileName())); }, [](const Json& r) { return r == 1; }},
        // members, cards, wallets
        {"member_api.searchMemberByTelephone", "GET", "/netty/merchant/user/get-by-telephone/13900000001", 'S',
         [] { return summarize(member_api::searchMemberByTelephone(QStringLiteral("13900000001"))); }, isId("mb5001")},
        {"member_api.searchMemberById", "GET", "/netty/merchant/user/get-by-id/mb5002", 'S',
         [] { return summarize(member_api::searchMemberById(QStringLiteral("mb5002"))); }, isId("mb5002")},
        {"member_api.searchMemberByCardNumber", "GET", "/netty/merchant/user/get-by-cipher-card/880001", 'S',
         [] { return summarize(member_api::searchMemberByCardNumber(QStringLiteral("880001"))); }, isId("mb5001")},
        {"member_api.getMemberList", "GET", "/netty/merchant/user/page/1/size/10", 'S',
         [] { return summarize(member_api::getMemberList(1, 10, {{"searchWord", "1390000000"}})); }, nonEmptyList, Json(),
         {{"searchWord", "1390000000"}}},
        {"member_api.getMemberBalanceAndScore", "GET", "/netty/merchant/user/get-info-by-id/mb5001", 'S',
         [] { return summarize(member_api::getMemberBalanceAndScore(QStringLiteral("mb5001"), MemberBalanceEntity::fromJson({{"payAmount", 12.5}}))); },
         [](const Json& r) { return r["balance"] == 500.0 && r["score"] == 1200; }, Json(),
         {{"payAmount", "12.5"}, {"balance", "0.0"}, {"score", "0"}}},
        {"member_api.getMemberBalanceById", "GET", "/netty/merchant/user/get-balance-by-id/mb5001", 'S',
         [] { return summarize(member_api::getMemberBalanceById(QStringLiteral("mb5001"))); }, [](const Json& r) { return r == 500.0; }},
        {"member_api.getMemberWalletRecordList", "GET", "/netty/merchant/user/deposit/detail/page/1/size/10", 'S',
         [] { return summarize(member_api::getMemberWalletRecordList(1, {{"memberId", "mb5001"}})); }, nonEmptyList, Json(),
         {{"memberId", "mb5001"}}},
        {"member_api.getMemberCardWalletRecordList", "GET", "/netty/merchant-card-change-detail/page/1/size/10", 'S',
         [] { return summarize(member_api::getMemberCardWalletRecordList(1, {{"perquisiteId", "nothing"}})); },
         [](const Json& r) { return r.is_array(); }, Json(), {{"perquisiteId", "nothing"}}},
        {"system_api.sendMemberRegVerifyCode", "POST", "/netty/merchant/user/send-register/13911112222", 'S',
         [] { return summarize(system_api::sendMemberRegVerifyCode(QStringLiteral("13911112222"))); }, [](const Json& r) { return r == 60; }},
        {"member_api.addMember", "POST", "/netty/merchant/user/add-by-telephone", 'S',
         [pwd] {
             // Uses the telephone of the sendMemberRegVerifyCode row just before it. Several
             // fields are passed as null to show that the call copes with unset ones; what becomes
             // of them in the body is not checked.
             return summarize(member_api::addMember({{"telephone", "13911112222"}, {"name", "新会员"}, {"birthday", nullptr}, {"code", nullptr},
                                                     {"sex", 1}, {"levelConsume", nullptr}, {"smsCode", "123456"}, {"password", pwd.toStdString()}}));
         },
         [](const Json& r) { return r.is_string() && !r.get<std::string>().empty(); }, {{"telephone", "13911112222"}, {"smsCode", "123456"}}},
        {"system_api.getMemberCardAllList", "GET", "/netty/merchant-card-template/get-list", 'S',
         [] { return summarize(system_api::getMemberCardAllList()); }, nonEmptyList},
        {"system_api.openMemberCardById", "POST", "/netty/merchant-card-template/free-go-buy/ct01", 'S',
         [] {
             // The card template's id goes into the path, and the member with a nested snapshot
             // goes into the arguments. Only memberId is compared, so a change in the snapshot
             // would go unnoticed by this row.
             return summarize(system_api::openMemberCardById(QStringLiteral("ct01"), {{"memberId", "mb5003"},
                 {"memberSnap", {{"id", "mb5003"}, {"name", "周杰"}, {"telephone", "13900000003"}, {"sex", 1}, {"integral", 0}, {"walletAmount", 0.0}}}}));
         },
         isTrue, {{"memberId", "mb5003"}}},
        // orders, hand-over, payment checks, coupons
        {"order_api.getInfoByTableId", "GET", "/netty/cashier/order-info/get-using-order-by-table/rt03", 'S',
         [] { return summarize(order_api::getInfoByTableId(QStringLiteral("rt03"))); }, [](const Json& r) { return r["tableId"] == "rt03"; }},
        {"order_api.getOrderIInfoById", "GET", "/netty/cashier/order-info/get-by-id/or0001", 'S',
         [] { return summarize(order_api::getOrderIInfoById(QStringLiteral("or0001"))); }, isId("or0001")},
        {"order_api.getInfoByOrderNo", "GET", QStringLiteral("/netty/cashier/order-info/get-by-order-no/") + firstOrderNo, 'S',
         [firstOrderNo] { return summarize(order_api::getInfoByOrderNo(firstOrderNo)); }, isId("or0001")},
        {"order_api.getOrderList", "GET", "/netty/cashier/order-info/page/1/size/20", 'S',
         [since] { return summarize(order_api::getOrderList(1, {{"geCreatedAt", since}})); }, nonEmptyList, Json(),
         {{"geCreatedAt", std::to_string(since)}}},
        {"order_api.getCashierAllList", "GET", "/netty/cashier/login/get-list", 'S',
         [] { return summarize(order_api::getCashierAllList()); }, nonEmptyList},
        {"order_api.getHandoverList", "GET", "/netty/shop-handover/page/1/size/20", 'S',
         [since] { return summarize(order_api::getHandoverList(1, {{"geCreatedAt", since}, {"ltCreatedAt", since + 61LL * 86400000}, {"cashierId", nullptr}})); },
         [](const Json& r) { return r["list"].is_array() && r.contains("total"); }, Json(), {{"geCreatedAt", std::to_string(since)}}},
        {"order_api.getHandoverTotalAmount", "GET", "/netty/shop-handover/sum", 'S',
         [since] { return summarize(order_api::getHandoverTotalAmount({{"geCreatedAt", since}, {"ltCreatedAt", since + 61LL * 86400000}})); },
         [](const Json& r) { return r.is_object(); }},
        {"system_api.searchPayStatus", "GET", "/netty/wx-pay/query-scan-pay/pay%2F1", 'S',
         [] { return summarize(system_api::searchPayStatus(QStringLiteral("pay/1"), QStringLiteral("o&1"))); },
         [](const Json& r) { return r["status"] == "payError"; }, Json(), {{"orderId", "o&1"}}},
        {"system_api.sendVerifyPayCode", "POST", "/netty/verify-pay-sms/send/mb5001", 'S',
         [] { return summarize(system_api::sendVerifyPayCode(QStringLiteral("mb5001"), QStringLiteral("13900000001"))); },
         [](const Json& r) { return r == 60; }, {{"telephone", "13900000001"}}},
        {"system_api.checkVerifyPayCode", "POST", "/netty/verify-pay-sms/check/mb5001", 'S',
         [] {
             // The member's id is in the path and the rest in the body. payAmount is compared as
             // the number 1.5, unlike amounts in a query, which arrive as text.
             return summarize(system_api::checkVerifyPayCode(QStringLiteral("mb5001"),
                 {{"smsCode", "123456"}, {"orderId", "o1"}, {"payAmount", 1.5}, {"terminalId", "t1"}}));
         },
         isTrue, {{"smsCode", "123456"}, {"payAmount", 1.5}}},
        {"system_api.getCouponByCode", "GET", "/netty/merchant/coupon/get-by-code/QH88000001", 'S',
         [] { return summarize(system_api::getCouponByCode(QStringLiteral("QH88000001"))); }, [](const Json& r) { return r["title"].is_string(); }},
        // goods and stock
        {"goods_api.getGoodsInfoByCode", "GET", "/netty/product/product-info/trace-code/2900001000017", 'S',
         [] { return summarize(goods_api::getGoodsInfoByCode(QStringLiteral("2900001000017"))); }, [](const Json& r) { return r["name"].is_string(); }},
        {"goods_api.getGoodsStockList", "GET", "/netty/product/product-sku/page/1/size/10", 'S',
         [] { return summarize(goods_api::getGoodsStockList(1, {{"isStock", 1}, {"isExtendUnit", 0}})); }, pageWithList, Json(),
         {{"isStock", "1"}, {"isExtendUnit", "0"}}},
        {"goods_api.getGoodsStockDistributionList", "GET", "/netty/product-purchase-map/page/1/size/10", 'S',
         [] { return summarize(goods_api::getGoodsStockDistributionList({{"skuId", "rs011"}})); }, pageWithList, Json(), {{"skuId", "rs011"}}},
        {"goods_api.getGoodsStockBySkuId", "GET", "/netty/product/product-info/get-stock/rs011", 'S',
         [] { return summarize(goods_api::getGoodsStockBySkuId(QStringLiteral("rs011"))); }, [](const Json& r) { return r.is_number(); }},
        {"system_api.getGoodsStockBySkuId", "GET", "/netty/product/product-info/get-stock", 'S',
         [] { return summarize(system_api::getGoodsStockBySkuId(QStringLiteral("rs011,rs021"))); },
         [](const Json& r) { return r.is_object() && r["rs011"].is_number(); }, Json(), {{"ids", "rs011,rs021"}}},
        {"goods_api.goodsBatchInStock", "POST", "/netty/product-stock-detail/batch-in/other", 'S',
         [] {
             // The type appears twice, as the last part of the path and in the body, and both are
             // checked. Json::array is spelled out because nested braces alone can be read as an
             // object instead of a list with one entry.
             return summarize(goods_api::goodsBatchInStock(GoodsInOutStockEntity::fromJson(
                 {{"type", "other"}, {"list", Json::array({{{"skuId", "rs011"}, {"productId", "rg01"}, {"number", 2}}})}})));
         },
         isTrue, {{"type", "other"}}},
        {"goods_api.goodsBatchOutStock", "POST", "/netty/product-stock-detail/batch-out/other-out", 'S',
         [] {
             // Takes 1 of the same SKU after the row above has put in 2, so the pair leaves the
             // stock one higher and does not depend on what was there at the start.
             return summarize(goods_api::goodsBatchOutStock(GoodsInOutStockEntity::fromJson(
                 {{"type", "other-out"}, {"list", Json::array({{{"skuId", "rs011"}, {"productId", "rg01"}, {"number", 1}}})}})));
         },
         isTrue, {{"type", "other-out"}}},
        {"goods_api.goodsStocktaking", "POST", "/netty/product-inventory/batch", 'S',
         [] { return summarize(goods_api::goodsStocktaking({GoodsStocktakingEntity::fromJson({{"skuId", "rs011"}, {"inventoryNumber", 5}})})); }, isTrue},
        // customers, deposits, reservations
        {"system_api.getCustomerAccountList", "GET", "/netty/order-familiarize/page/1/size/20", 'S',
         [] { return summarize(system_api::getCustomerAccountList(1, {{"familiarizeId", "rcu01"}})); }, nonEmptyList, Json(),
         {{"familiarizeId", "rcu01"}}},
        {"system_api.getShopCustomerByTelephone", "GET", "/netty/shop-familiarize/get-by-telephone/13700000001", 'S',
         [] { return summarize(system_api::getShopCustomerByTelephone(QStringLiteral("13700000001"))); }, isId("rcu01")},
        {"system_api.addCustomer", "POST", "/netty/shop-familiarize", 'S',
         [] { return summarize(system_api::addCustomer(CustomerInfoEntity::fromJson({{"name", "新客户"}, {"telephone", "13700000099"}, {"type", "O"}}))); },
         isTrue, {{"telephone", "13700000099"}}},
        {"system_api.createCustomerSettleOrder", "PATCH", "/netty/order-familiarize/log/batch-to-pay", 'S',
         [] { return summarize(system_api::createCustomerSettleOrder({QStringLiteral("rce01")}, QStringLiteral("rcu01"))); }, isTrue,
         {{"ids", {"rce01"}}, {"familiarizeId", "rcu01"}}},
        {"store_api.getDepositRecordList", "GET", "/netty/user-stockpile-record/page/1/size/20", 'S',
         [] { return summarize(store_api::getDepositRecordList(1, {{"status", 0}, {"memberId", "mb5001"}})); }, nonEmptyList, Json(),
         {{"status", "0"}, {"memberId", "mb5001"}}},
        {"store_api.createDepositInfo", "POST", "/netty/user-stockpile-record/store-in/" + depositId, 'S',
         [depositId] {
             // The id has to match the one in the path, and the abandon row further down uses this
             // same deposit.
             return summarize(store_api::createDepositInfo(DepositInfoEntity::fromJson({{"id", depositId.toStdString()}, {"shopId", "s1001"}, {"memberId", "mb5001"}, {"storeMonth", 3},
                 {"productList", Json::array({{{"name", "桂花米酒"}, {"productId", "rg32"}, {"skuId", "rs321"}, {"number", 1}, {"typeEnum", "normal"}}})}})));
         },
         isTrue, {{"id", depositId.toStdString()}}},
        {"store_api.getDepositInfoByCode", "GET", "/netty/user-stockpile-record/get-effect-by/600001", 'S',
         [] { return summarize(store_api::getDepositInfoByCode(QStringLiteral("600001"))); }, isId("rdp01")},
        {"store_api.verifyDepositInfoById", "PATCH", "/netty/user-stockpile-record/store-out/rdp01", 'S',
         [] { return summarize(store_api::verifyDepositInfoById(QStringLiteral("rdp01"))); }, isTrue},
        {"store_api.updateDepositAbandon", "PATCH", "/netty/user-stockpile-record/abandon-out/" + depositId, 'S',
         [depositId] { return summarize(store_api::updateDepositAbandon(depositId)); }, isTrue},
        {"store_api.addTableSubscribe", "POST", "/netty/cashier/table-subscribe/table/rt01", 'S',
         [] { return summarize(store_api::addTableSubscribe(TableSubscribeEntity::fromJson({{"tableId", "rt01"}, {"tableName", "A01"}, {"theDay", "2030-05-01"}, {"accurateTime", 1903948200000LL}, {"persons", 4}, {"name", "陈先生"}, {"telephone", "13900000001"}}))); },
         [&reservationId](const Json& r) {
             // Keeps the server's id for the tableSubscribeOpen row. This works because ok runs
             // right after the call and before the next row starts. A reply that is not text
             // leaves the id empty, which fails this row.
             reservationId = r.is_string() ? QString::fromStdString(r.get<std::string>()) : QString();
             return !reservationId.isEmpty();
         },
         {{"tableId", "rt01"}, {"persons", 4}}},
        {"store_api.tableSubscribeOpen", "PATCH", "/netty/cashier/table-subscribe/effect/", 'S',
         [&reservationId] { return summarize(store_api::tableSubscribeOpen(reservationId)); }, isTrue},
        {"store_api.cancelTableSubscribe", "PATCH", "/netty/cashier/table-subscribe/cancel/", 'S',
         [] { return summarize(addThenCancelReservation()); }, isTrue},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.fn);
        // Comes before the call, so that the lookup below concerns this row's request. Data made
        // by earlier rows must outlast it, or the reservation and the deposit could not be used
        // again.
        backend().post(QStringLiteral("clear"));
        // Only here is the request made; runTask waits for the coroutine and hands back its
        // result.
        const Json result = runTask(row.call());
        // A wrong reply is noted without stopping, so the checks of the request below still run
        // and show what was sent.
        EXPECT_TRUE(row.ok(result)) << result.dump();
        // A path ending in "/" names a prefix (the id is the server's own).
        const QString p = row.path.endsWith(QLatin1Char('/')) ? row.path + QLatin1Char('*') : row.path;
        const Json call = lastCall(p);
        // Stops the whole test and not just this row, because the lines below read fields of the
        // recorded call.
        ASSERT_TRUE(call.is_object()) << "no call of " << p.toStdString();
        EXPECT_EQ(call["method"], row.method);
        // For a prefix path the lookup has already matched as much as can be known. The other
        // paths are compared in full, with the "/web-netty" prefix that the server sees.
        if (!row.path.endsWith(QLatin1Char('/')))
            EXPECT_EQ(call["path"], "/web-netty" + row.path.toStdString());
        // The same value is expected of every row, even though the version query names Windows as
        // its appOs.
        EXPECT_EQ(call["headers"]["device"], "android");
        // A missing header becomes an empty text, so the comparison fails with a readable message
        // instead of an exception.
        const QString auth = QString::fromStdString(call["headers"].value("authorization", std::string()));
        EXPECT_EQ(auth, QStringLiteral("Bearer ") + (row.token == 'S' ? token() : temporaryToken()));
        EXPECT_TRUE(contains(call["body"], row.body)) << call["body"].dump();
        // Query values arrive as text whatever type the caller passed: the payAmount of 12.5 has
        // to be listed as "12.5" and isStock as "1".
        EXPECT_TRUE(contains(call["query"], row.query)) << call["query"].dump();
        // A call that succeeds must not raise a toast. The loop itself does not empty the list, so
        // a toast from one row may be reported again by later ones; the first row that fails here
        // is the one to look at.
        EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join(QLatin1Char('|')).toStdString();
    }
}

// The uploads go out as multipart forms with the file under its own name.
TEST_F(ApiCatalogueTest, UploadsSendTheFileAndItsName)
{
    // Each test has a fixture object of its own, so the sign-in is needed again.
    signIn();
    const QString path = dataDir() + QStringLiteral("/20260101.log");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // More than 65536 bytes, so a file cut off at 64 KiB would show in the size compared below.
    f.write(QByteArray(70000, 'x'));
    // Closing writes out what is still buffered, so the upload finds the complete file under its
    // name.
    f.close();
    EXPECT_EQ(runTask(system_api::uploadLogFile(path)), 1);
    // The whole form is compared, including the order of its parts: the file first, then its name.
    // The path passed in is absolute, yet both parts must carry only the last component, so no
    // local directory is sent.
    EXPECT_EQ(lastCall(QStringLiteral("/netty/store-client/oss/upload-error-file"))["body"],
              Json::parse(R"([{"name":"file","filename":"20260101.log","contentType":"application/octet-stream","size":70000},
                              {"name":"name","value":"20260101.log"}])"));
    const QString db = dataDir() + QStringLiteral("/cash_data.copy");
    QFile d(db);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    // As above, the length keeps the header's final zero byte. The file has 16 + 4096 = 4112
    // bytes.
    d.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\0'));
    d.close();
    EXPECT_EQ(runTask(system_api::uploadSqliteDataFile(db)), Json(1));
    // Index 1 is the part after the file. Its value is the fixed word "database", whereas the log
    // upload sends the file's own name there. The extra parentheses are needed because the macro
    // would otherwise split its arguments at the commas between the braces.
    EXPECT_EQ(lastCall(QStringLiteral("/netty/shop-cashier-log/upload"))["body"][1], (Json{{"name", "name"}, {"value", "database"}}));

    // A file that cannot be read is a failure of the call, not of the till.
    EXPECT_EQ(runTask(system_api::uploadLogFile(dataDir() + QStringLiteral("/missing.log"))), 1);
    // The result is 1 for the missing file as well, so it cannot show whether anything was sent.
    // The count can: the single request is the one for the readable log, and the failed read never
    // reached the server.
    EXPECT_TRUE(calls(QStringLiteral("/netty/store-client/oss/upload-error-file")).size() == 1);
}
