// What each call makes of the data of a successful reply: the JSON type it needs, how it reads
// it, and which odd values are failures (logged) and which are plain answers.
#include "api/api_test_env.h"
#include "api/goods_api.h"
#include "api/member_api.h"
#include "api/order_api.h"
#include "api/store_api.h"
#include "api/system_api.h"
#include <functional>

using ApiDataTest = ApiTestEnv;

namespace {
// One row of the table: the data of a successful reply and what the call must make of it. An empty
// optional appears in the result as null.
struct DataCase {
    const char* name;
    QString path;
    // Makes the task instead of holding it, because a QCoro task starts running as soon as it is
    // created. The request must not leave before replyData() has set its answer.
    std::function<QCoro::Task<Json>()> call;
    Json data;    // the reply's data
    Json result;  // what the caller gets
    bool logged;  // a failure was logged
};
} // namespace

TEST_F(ApiDataTest, RepliesAreReadByTheirType)
{
    signIn();
    // The seconds are expected as text: "60" gives 60 and "abc" gives 0 without a log entry, while
    // the bare number 60 is the wrong type, so it gives 0 and is logged.
    auto authCode = [] { return summarize(system_api::getAuthCode(QStringLiteral("13800000000"))); };
    // Judged by presence, not by value: null and the empty text mean false, but 0 and "0" both
    // mean true.
    auto regedit = [] { return summarize(system_api::shopRegedit(Json::object())); };
    // Judged as a count above zero: 1 and 2.5 give true, 0 and -1 give false, and the text "1" is
    // a logged failure.
    auto bindName = [] { return summarize(store_api::bindTerminalName(macId(), QStringLiteral("前台"))); };
    auto openCard = [] { return summarize(system_api::openMemberCardById(QStringLiteral("ct01"), Json::object())); };
    // Null counts as success here, unlike in the sign-up above, while the empty text still means
    // false.
    auto batchIn = [] { return summarize(goods_api::goodsBatchInStock(GoodsInOutStockEntity::fromJson({{"type", "other"}}))); };
    auto addCustomer = [] { return summarize(system_api::addCustomer(CustomerInfoEntity())); };
    auto balance = [] { return summarize(member_api::getMemberBalanceById(QStringLiteral("mb5001"))); };
    auto reserve = [] { return summarize(store_api::addTableSubscribe(TableSubscribeEntity::fromJson({{"tableId", "rt01"}}))); };
    auto stock = [] { return summarize(system_api::getGoodsStockBySkuId(QStringLiteral("rs011"))); };
    // By id, a null reply is a logged failure; by number, in the next helper, the same null is a
    // plain answer. The result is null both times, so only the log tells them apart.
    auto byId = [] { return summarize(order_api::getOrderIInfoById(QStringLiteral("or0001"))); };
    auto byNo = [] { return summarize(order_api::getInfoByOrderNo(QStringLiteral("1"))); };
    auto token = [] { return summarize(system_api::getClerkLoginToken()); };
    auto customer = [] { return summarize(system_api::getShopCustomerByTelephone(QStringLiteral("13700000001"))); };
    auto checkCode = [] { return summarize(system_api::checkVerifyPayCode(QStringLiteral("mb5001"), Json::object())); };
    // A path ending in * is matched by its prefix, so the ids a call appends need not be repeated
    // here.
    const QString sms = QStringLiteral("/netty/sms/send/*"), shop = QStringLiteral("/netty/shop/info"),
                  device = QStringLiteral("/netty/shop-device/update-name-by-macId/*"),
                  card = QStringLiteral("/netty/merchant-card-template/free-go-buy/*"),
                  in = QStringLiteral("/netty/product-stock-detail/batch-in/*"), cust = QStringLiteral("/netty/shop-familiarize"),
                  bal = QStringLiteral("/netty/merchant/user/get-balance-by-id/*"),
                  sub = QStringLiteral("/netty/cashier/table-subscribe/table/*"), stk = QStringLiteral("/netty/product/product-info/get-stock"),
                  oid = QStringLiteral("/netty/cashier/order-info/get-by-id/*"), ono = QStringLiteral("/netty/cashier/order-info/get-by-order-no/*"),
                  tok = QStringLiteral("/netty/shop/info/transfer-manage"), ctel = QStringLiteral("/netty/shop-familiarize/get-by-telephone/*"),
                  chk = QStringLiteral("/netty/verify-pay-sms/check/*");
    const std::vector<DataCase> cases = {
        {"seconds as text", sms, authCode, "60", 60, false},
        {"seconds text that is no number", sms, authCode, "abc", 0, false},
        {"seconds as a number", sms, authCode, 60, 0, true},
        {"sign-up answered with the empty text", shop, regedit, "", false, false},
        {"sign-up answered with null", shop, regedit, nullptr, false, false},
        {"sign-up answered with \"0\"", shop, regedit, "0", true, false},
        {"sign-up answered with 0", shop, regedit, 0, true, false},
        {"count 1", device, bindName, 1, true, false},
        {"count 2.5", device, bindName, 2.5, true, false},
        {"count 0", device, bindName, 0, false, false},
        {"count -1", device, bindName, -1, false, false},
        {"count as text", device, bindName, "1", false, true},
        {"confirm code 0", chk, checkCode, 0, false, false},
        {"card id", card, openCard, "mc1", true, false},
        {"card map", card, openCard, Json{{"id", "mc1"}}, true, false},
        {"card empty text", card, openCard, "", false, false},
        {"card empty list", card, openCard, Json::array(), false, false},
        {"card answered true", card, openCard, true, false, true},
        {"card answered with a number", card, openCard, 5, false, true},
        {"stock-in answered with null", in, batchIn, nullptr, true, false},
        {"stock-in answered with 0", in, batchIn, 0, true, false},
        {"stock-in answered with the empty text", in, batchIn, "", false, false},
        {"customer added, data null", cust, addCustomer, nullptr, true, false},
        {"customer answered with the empty text", cust, addCustomer, "", false, false},
        {"balance as a whole number", bal, balance, 100, 100.0, false},
        {"balance as a real", bal, balance, 88.5, 88.5, false},
        {"balance as text", bal, balance, "88.5", 0.0, true},
        {"reservation id", sub, reserve, "ts1", "ts1", false},
        {"reservation null", sub, reserve, nullptr, nullptr, false},
        {"reservation id as a number", sub, reserve, 5, nullptr, true},
        {"stock map", stk, stock, Json{{"rs011", 3.0}}, Json{{"rs011", 3.0}}, false},
        {"stock null", stk, stock, nullptr, nullptr, false},
        {"stock as a list", stk, stock, Json::array({3}), nullptr, true},
        {"order by id, null", oid, byId, nullptr, nullptr, true},
        {"order by number, null", ono, byNo, nullptr, nullptr, false},
        {"back-office token, null data", tok, token, nullptr, nullptr, true},
        {"no customer with the number", ctel, customer, nullptr, nullptr, true},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log file keeps growing through the rows, so each row looks only at the text added
        // after this point.
        const QString before = logText();
        replyData(c.path, c.data);
        // Json equality compares numbers by value, so 100 equals 100.0, but it keeps other types
        // apart: neither false nor null equals 0. A yes-or-no call that gave back a number would
        // fail here.
        EXPECT_EQ(runTask(c.call()), c.result);
        EXPECT_EQ(logText().size() > before.size(), c.logged) << logText().mid(before.size()).toStdString();
        // Toasts are not cleared between rows, so one raised by an earlier row would show here
        // too. A wrong type is logged but not shown to the cashier.
        EXPECT_TRUE(toasts().toasts.isEmpty());
    }
}

// A single member's cards come from "perquisiteList" when it lists any.
TEST_F(ApiDataTest, MemberCardsFromPerquisites)
{
    signIn();
    const QString path = QStringLiteral("/netty/merchant/user/get-by-telephone/*");
    // Builds a member whose cardList holds c1, adds perquisiteList unless the argument is null,
    // and returns the card ids in the order read. Null thus stands for a missing key, not for a
    // key holding null.
    auto cardIds = [&](Json perquisites) {
        Json m{{"id", "m1"}, {"cardList", Json::array({{{"id", "c1"}}})}};
        if (!perquisites.is_null())
            m["perquisiteList"] = perquisites;
        replyData(path, m);
        const auto member = runTask(member_api::searchMemberByTelephone(QStringLiteral("13900000001")));
        QStringList ids;
        for (const auto& c : member.value().cardList)
            ids << c.id.value_or(QString());
        return ids;
    };
    EXPECT_EQ(cardIds(Json()), QStringList{QStringLiteral("c1")});
    // An empty list counts as not given, so c1 from cardList is used again.
    EXPECT_EQ(cardIds(Json::array()), QStringList{QStringLiteral("c1")});
    // A filled list replaces cardList altogether: c1 is gone, and p2 stays before p1, so nothing
    // is sorted.
    EXPECT_EQ(cardIds(Json::array({{{"id", "p2"}}, {{"id", "p1"}}})), (QStringList{QStringLiteral("p2"), QStringLiteral("p1")}));

    replyData(path, nullptr); // no such member: nothing to say
    EXPECT_FALSE(runTask(member_api::searchMemberByTelephone(QStringLiteral("13900000009"))).has_value());
    EXPECT_TRUE(toasts().toasts.isEmpty());
}

// Lists keep the entries read before a bad one; a page without "list" is a failure.
TEST_F(ApiDataTest, ListsAsFarAsTheyRead)
{
    signIn();
    const QString path = QStringLiteral("/netty/merchant/user/page/*");
    auto ids = [&](Json data) {
        replyData(path, std::move(data));
        QStringList r;
        for (const auto& m : runTask(member_api::getMemberList(1, 20, Json::object())))
            r << m.id.value_or(QString());
        return r;
    };
    QString before = logText();
    EXPECT_EQ(ids(Json{{"list", Json::array()}}), QStringList());
    EXPECT_EQ(logText(), before); // an empty page is no failure
    // Reading stops at the 5: a is kept, while b is lost although it is well formed.
    EXPECT_EQ(ids(Json{{"list", Json::array({{{"id", "a"}}, 5, {{"id", "b"}}})}}), QStringList{QStringLiteral("a")});
    EXPECT_GT(logText().size(), before.size());
    // Taken afresh, or the entry logged for the 5 would still be in the text searched below.
    before = logText();
    // Gives the same empty result as an empty page; the log entry naming "list" is what sets it
    // apart.
    EXPECT_EQ(ids(Json{{"total", 0}}), QStringList());
    EXPECT_TRUE(logText().mid(before.size()).contains(QStringLiteral("list")));
    EXPECT_TRUE(toasts().toasts.isEmpty());

    // Calls that never give null give zeros instead.
    replyData(QStringLiteral("/netty/shop-handover/sum"), nullptr);
    EXPECT_EQ(runTask(order_api::getHandoverTotalAmount(Json::object())).toJson(), HandoverWorkRecordEntity().toJson());
    fault({{"path", "/netty/merchant/user/get-info-by-id/*"}, {"code", 306}});
    EXPECT_EQ(runTask(member_api::getMemberBalanceAndScore(QStringLiteral("mb5001"), MemberBalanceEntity())).toJson(),
              MemberBalanceEntity().toJson());
    // Exactly one toast, for code 306; the null handover sum before it raised none.
    EXPECT_EQ(toasts().toasts, QStringList{QStringLiteral("info: 余额不足")});
}

// The three calls with the short connect time-out ride out a few dropped connections.
TEST_F(ApiDataTest, RetriedCallsRecoverFromDroppedConnections)
{
    signIn();
    struct Case {
        const char* fn;
        QString path;
        std::function<QCoro::Task<Json>()> call;
        std::function<bool(const Json&)> ok;
    };
    const std::vector<Case> cases = {
        {"order_api.getInfoByTableId", "/netty/cashier/order-info/get-using-order-by-table/rt03",
         [] { return summarize(order_api::getInfoByTableId(QStringLiteral("rt03"))); }, [](const Json& r) { return r["tableId"] == "rt03"; }},
        {"member_api.getMemberBalanceById", "/netty/merchant/user/get-balance-by-id/mb5001",
         [] { return summarize(member_api::getMemberBalanceById(QStringLiteral("mb5001"))); }, [](const Json& r) { return r == 500.0; }},
        {"member_api.getMemberBalanceAndScore", "/netty/merchant/user/get-info-by-id/mb5001",
         [] { return summarize(member_api::getMemberBalanceAndScore(QStringLiteral("mb5001"), MemberBalanceEntity())); },
         [](const Json& r) { return r["score"] == 1200; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fn);
        backend().post(QStringLiteral("clear"));
        // Two drops and then a normal answer, so the third attempt succeeds.
        fault({{"path", c.path.toStdString()}, {"drop", true}, {"times", 2}});
        const qint64 start = clock().nowMs();
        // The waits between attempts run on the virtual clock, which runVirtual() moves by 100 ms
        // at each tick of its 5 ms timer.
        EXPECT_TRUE(c.ok(runVirtual(c.call(), 100)));
        // Dropped attempts are recorded too: one first try and two retries make 3.
        EXPECT_EQ(calls(c.path).size(), 3u);
        // Two retries mean two waits. This is a lower bound, as the clock also moves while replies
        // are on their way.
        EXPECT_GE(clock().nowMs() - start, 2 * HttpUtils::retryDelayMs);
        EXPECT_TRUE(toasts().toasts.isEmpty());
    }
    // Dropped four times: given up, reported once, as the server out of reach.
    fault({{"path", "/netty/cashier/order-info/get-using-order-by-table/rt03"}, {"drop", true}, {"times", 0}});
    EXPECT_FALSE(runVirtual(order_api::getInfoByTableId(QStringLiteral("rt03")), 100).has_value());
    // The loop left no toast behind, so the exact list proves one report for the whole call, not
    // one per attempt.
    EXPECT_EQ(toasts().toasts, QStringList{QStringLiteral("error: 无法连接服务器，请检查网络")});
}
