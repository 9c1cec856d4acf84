// The calls of the full download against the stand-in backend's demo shop, and what each makes
// of replies that are wrong in type or shape.
#include "api/api_test_env.h"
#include "api/system_init_api.h"
#include "utils/utils.h"
#include <functional>

using SystemInitApiTest = ApiTestEnv;

namespace {
// Gives a list's length, or JSON null when the call gave no list, so a failed call stays apart
// from an empty list, which gives 0.
template <class T> Json countOf(const std::optional<std::vector<T>>& l) { return l ? Json(l->size()) : Json(); }
} // namespace

TEST_F(SystemInitApiTest, EveryKindOfTheDemoShopArrivesConverted)
{
    signIn();
    namespace api = system_api;
    const auto terminal = runTask(api::initTerminalData());
    ASSERT_TRUE(terminal.has_value());
    // The terminal's id is the MD5 of the machine id, the same value by which
    // DevicesOfOtherTillsAreLeftOut picks this till's devices.
    EXPECT_EQ(terminal->id, Utils::md5(macId()));

    const auto page1 = runTask(api::initGoodsDataByPage(1));
    ASSERT_TRUE(page1.has_value());
    EXPECT_EQ(page1->totalPage, 2);
    EXPECT_EQ(page1->list.size(), 20u);
    const auto page2 = runTask(api::initGoodsDataByPage(2));
    ASSERT_TRUE(page2.has_value());
    EXPECT_EQ(page2->list.size(), 17u);
    // One request per page asked for: the call does not go on to page 2 by itself, so a caller
    // needs totalPage to fetch all 20 + 17 = 37 goods.
    EXPECT_EQ(calls("/netty/merchant/init/product/page/*").size(), 2u);

    // Lists: every kind of the demo shop has rows.
    const std::vector<std::pair<const char*, std::function<Json()>>> lists = {
        {"unit", [] { return countOf(runTask(api::initGoodsUnitData())); }},
        {"category", [] { return countOf(runTask(api::initGoodsCategoryData())); }},
        {"productShowEvent", [] { return countOf(runTask(api::initGoodsTimeShow())); }},
        {"payType", [] { return countOf(runTask(api::initPayTypeData())); }},
        {"reckonRules", [] { return countOf(runTask(api::initTableReckonRules())); }},
        {"memberLevel", [] { return countOf(runTask(api::initMemberLevelConfigData())); }},
        {"memberChargeConfig", [] { return countOf(runTask(api::initMemberChargeConfigData())); }},
        {"shopGuide", [] { return countOf(runTask(api::initSalesClerkConfigData())); }},
        {"memberCardConfig", [] { return countOf(runTask(api::initMemberCardConfigData())); }},
        {"area", [] { return countOf(runTask(api::initShopAreaConfigData())); }},
        {"table", [] { return countOf(runTask(api::initShopTableConfigData())); }},
        {"productAugment", [] { return countOf(runTask(api::initGoodsAugmentData())); }},
        {"productRecipe", [] { return countOf(runTask(api::initGoodsRecipeData())); }},
        {"merchantCoupon", [] { return countOf(runTask(api::initShopCouponData())); }},
        {"salesPromotion", [] { return countOf(runTask(api::initSalesPromotionData())); }},
        {"labelTemplateConfig", [] { return countOf(runTask(api::initLabelTemplateData())); }},
    };
    // kind is both the last part of the request path and the label of a failure. Each fetch starts
    // only here, so lastCall reads the request that was just made.
    for (const auto& [kind, fetch] : lists) {
        const Json n = fetch();
        // A failed call gives null, for which get<int> would throw, so the type is tested first.
        EXPECT_TRUE(n.is_number() && n.get<int>() > 0) << kind << ": " << n.dump();
        const Json call = lastCall(QStringLiteral("/netty/merchant/init/") + kind);
        EXPECT_EQ(call.value("method", ""), "GET") << kind;
        EXPECT_EQ(call["headers"].value("authorization", ""), "Bearer " + token().toStdString()) << kind;
    }
    // Label templates: the element list decoded from its text.
    const auto labels = runTask(api::initLabelTemplateData());
    // Stops the test before front() is called on a missing or empty list.
    ASSERT_TRUE(labels && !labels->empty());
    EXPECT_FALSE(labels->front().content.empty());

    // Single records.
    EXPECT_TRUE(runTask(api::initPrinterConfigData()).has_value());
    const auto shop = runTask(api::initShopInfoData());
    ASSERT_TRUE(shop.has_value());
    EXPECT_EQ(shop->registerType, QStringLiteral("restaurant"));
    EXPECT_TRUE(runTask(api::initCashConfigData()).has_value());
    EXPECT_TRUE(runTask(api::initShopScoreConfigData()).has_value());
    // The queue rules come back as raw JSON and not as a typed record, so a key is looked up
    // directly; malformed tells a reply of the wrong shape from one without data.
    const RawInitReply rules = runTask(api::initQueueRulesConfigData());
    ASSERT_TRUE(rules.data.has_value());
    EXPECT_TRUE(rules.data->contains("startNo"));
    EXPECT_FALSE(rules.malformed);
    EXPECT_TRUE(runTask(api::initSubscribeConfigData()).data.has_value());
}

TEST_F(SystemInitApiTest, DevicesOfOtherTillsAreLeftOut)
{
    signIn();
    const std::string mine = Utils::md5(macId()).toStdString();
    // Only d3 names another till and is dropped. d1 has no deviceId and d4 a null one: both belong
    // to no till and stay, as does d2, whose deviceId equals the id passed in.
    replyData(QStringLiteral("/netty/merchant/init/device"),
              Json::array({{{"id", "d1"}, {"name", "shop's"}},
                           {{"id", "d2"}, {"name", "mine"}, {"deviceId", mine}},
                           {{"id", "d3"}, {"name", "other till's"}, {"deviceId", "0123456789abcdef"}},
                           {{"id", "d4"}, {"name", "null owner"}, {"deviceId", nullptr}}}));
    const auto devices = runTask(system_api::initShopDeviceData(QString::fromStdString(mine)));
    ASSERT_TRUE(devices.has_value());
    QStringList ids;
    // A device without an id would add an empty text and fail the comparison below.
    for (const auto& d : *devices)
        ids << d.id.value_or(QString());
    EXPECT_EQ(ids, (QStringList{"d1", "d2", "d4"}));

    // Without a terminal record the devices of this till are unknown: no request, a failure.
    const size_t before = calls(QStringLiteral("/netty/merchant/init/device")).size();
    EXPECT_FALSE(runTask(system_api::initShopDeviceData(QString())).has_value());
    // The first call already left a request in the record, so the count is compared with the one
    // taken before and not with 0.
    EXPECT_EQ(calls(QStringLiteral("/netty/merchant/init/device")).size(), before);
}

TEST_F(SystemInitApiTest, WrongRepliesGiveNothingAndOnlyTheChargeRulesShowIt)
{
    signIn();
    namespace api = system_api;
    struct Case {
        const char* name;
        QString path;
        Json data;
        std::function<bool()> failed; // the call gave nothing
    };
    const QString unit = QStringLiteral("/netty/merchant/init/unit");
    const QString goods = QStringLiteral("/netty/merchant/init/product/page/1");
    const QString label = QStringLiteral("/netty/merchant/init/labelTemplateConfig");
    const QString shop = QStringLiteral("/netty/merchant/init/single/shop");
    // These helpers make the call anew whenever they are invoked, so they see the reply set for
    // the current row; true means that the optional came back empty.
    auto unitFails = [] { return !runTask(api::initGoodsUnitData()).has_value(); };
    auto goodsFails = [] { return !runTask(api::initGoodsDataByPage(1)).has_value(); };
    auto labelFails = [] { return !runTask(api::initLabelTemplateData()).has_value(); };
    auto shopFails = [] { return !runTask(api::initShopInfoData()).has_value(); };
    // One bad part spoils the whole reply: in the third row the valid element u1 is not returned
    // alone when 3 follows it. A count sent as the text "2" is not converted, and a label's
    // content must be text that itself parses as JSON.
    const std::vector<Case> cases = {
        {"a list that is null", unit, nullptr, unitFails},
        {"a list that is a map", unit, Json::object(), unitFails},
        {"an element that is no map", unit, Json::array({{{"id", "u1"}}, 3}), unitFails},
        {"goods page without a count", goods, {{"list", Json::array()}}, goodsFails},
        {"goods page with a text count", goods, {{"list", Json::array()}, {"pages", "2"}}, goodsFails},
        {"label content already a list", label, Json::array({{{"id", "l1"}, {"content", Json::array()}}}), labelFails},
        {"label content missing", label, Json::array({{{"id", "l1"}}}), labelFails},
        {"label content no JSON", label, Json::array({{{"id", "l1"}, {"content", "[oops"}}}), labelFails},
        {"a record that is a list", shop, Json::array(), shopFails},
    };
    // Several rows share a path, so each reply is set right before the call that reads it.
    for (const Case& c : cases) {
        replyData(c.path, c.data);
        EXPECT_TRUE(c.failed()) << c.name;
    }
    // Looked at after all rows: none of these wrong replies may raise a message to the user.
    EXPECT_TRUE(toasts().toasts.isEmpty()) << toasts().toasts.join(", ").toStdString();
    // An empty list is an answer (the table is emptied), a list with its entries too.
    replyData(unit, Json::array());
    const auto empty = runTask(api::initGoodsUnitData());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    // A refusal: logged for every kind, shown only for the table charge rules.
    fault({{"path", "/netty/merchant/init/memberLevel"}, {"code", 500}});
    EXPECT_FALSE(runTask(api::initMemberLevelConfigData()).has_value());
    EXPECT_TRUE(toasts().toasts.isEmpty());
    fault({{"path", "/netty/merchant/init/reckonRules"}, {"code", 321}});
    EXPECT_FALSE(runTask(api::initTableReckonRules()).has_value());
    // Comparing the whole list shows that this is the only message, so the refusal of the member
    // levels before it added none.
    EXPECT_EQ(toasts().toasts, QStringList{QStringLiteral("error: 帐号或密码错误")});
    // The refused member levels showed nothing on screen, so the log is where that failure can be
    // found.
    EXPECT_TRUE(logText().contains(QStringLiteral("【初始化会员等级配置数据】")));

    // The raw kinds: null is "nothing stored", a value that is no map is malformed.
    const QString rules = QStringLiteral("/netty/merchant/init/single/shopQueueRules");
    replyData(rules, nullptr);
    RawInitReply r = runTask(api::initQueueRulesConfigData());
    EXPECT_FALSE(r.data.has_value());
    EXPECT_FALSE(r.malformed);
    // The reply is the JSON text "12", neither a number nor a map. data stays empty as it does for
    // null, so only malformed tells the two apart.
    replyData(rules, "12");
    r = runTask(api::initQueueRulesConfigData());
    EXPECT_FALSE(r.data.has_value());
    EXPECT_TRUE(r.malformed);
}
