// Adding goods to the current order: the dialog a goods needs, which line a goods joins, promotion
// lines, sell-out limits and time-span rules, against a real local database.
#include "controller/cashier_test_env.h"
#include "sql/service/goods_sku_sql_service.h"
#include <QDateTime>
#include <functional>

namespace {
// Builds one scripted answer of the SKU dialog. The add-on total is a flat 2.0 whenever a recipe
// is passed, whatever it holds, so a SKU at 10 with add-ons comes to 12 per line.
GoodsSkuChoice skuChoice(const QString& id, const QString& goodsId, double price, std::optional<std::vector<GoodsCartRecipe>> recipe = std::nullopt)
{
    GoodsSkuChoice c;
    c.sku = GoodsInfoSkuList::fromJson(Json{{"id", id.toStdString()}, {"productId", goodsId.toStdString()}, {"salePrice", price}});
    // The next line tests c.recipe, not the parameter, because the parameter has been moved from
    // by then.
    c.recipe = std::move(recipe);
    c.totalRecipePrice = c.recipe ? 2.0 : 0.0;
    return c;
}

std::vector<GoodsCartRecipe> spicy()
{
    return {GoodsCartRecipe::fromJson(Json{{"name", "微辣"}, {"number", 1}})};
}

// A weight dialog that puts w on the scale (and a fresh id, as the real one does).
std::function<GoodsCartEntity(GoodsCartEntity)> weigh(double w)
{
    // w is captured by value, since the returned function runs after weigh has returned.
    return [w](GoodsCartEntity l) {
        l.number = w;
        l.id = Utils::uuid();
        return l;
    };
}

// One row of the table below. A null script leaves the dialogs without answers, which is how the
// cancelled spec dialog and the set meal with nothing chosen are played.
struct AddCase {
    const char* name;
    Json goods;
    // Scripts the dialogs and the order before the additions.
    std::function<void(FakeGoodsChoiceDialogs&, MainController&)> script;
    int additions;
    // Newest line first. In these rows lines marked "goods" or "sku" gather repeats, while each
    // "new" line stands alone.
    QStringList lines;  // describeCart after the additions
    QStringList toasts; // besides none
    QString promotionId = QString();
};
} // namespace

class CashierAddingGoodsTest : public CashierTestEnv {};

// Runs each row in an environment of its own by calling SetUp and TearDown inside the loop. These
// calls come on top of the pair gtest makes around the test body, so the fixture has to bear being
// set up twice in a row.
TEST_F(CashierAddingGoodsTest, EachGoodsTypeBecomesTheRightLines)
{
    // The SKU ids L and S must match those the scripted dialog answers carry, as the expected
    // lines are named by them.
    const Json specGoods = {{"id", "g2"}, {"name", "柠檬茶"}, {"typeEnum", "sku"},
                            {"skuSnap", {{{"name", "杯型"}, {"value", "大杯,小杯"}}}},
                            {"skuList", {{{"id", "L"}, {"salePrice", 12.0}, {"specSnap", "大杯"}}, {{"id", "S"}, {"salePrice", 9.0}, {"specSnap", "小杯"}}}}};
    // No skuList here: storeGoods then gives the goods a single SKU whose id is the goods id plus
    // "-s", hence g3-s in the expected lines.
    const Json recipeGoods = {{"id", "g3"}, {"name", "酸菜鱼"}, {"recipeInfoMap", {{{"id", "r1"}, {"content", {"a1"}}}}}};
    const Json weighed = {{"id", "g4"}, {"name", "苹果"}, {"typeEnum", "weight"}, {"unitName", "千克"}};
    const std::vector<AddCase> cases = {
        {"a plain goods tapped three times is one line", {{"id", "g1"}, {"name", "米饭"}}, nullptr, 3, {"g1-s goods x3"}, {}},
        {"spec goods large, small, large: one line per SKU", specGoods,
         [](FakeGoodsChoiceDialogs& d, MainController&) {
             // The third answer joins the first line, which goes to x2 but keeps its place behind
             // S instead of moving to the front.
             d.sku = {skuChoice("L", "g2", 12), skuChoice("S", "g2", 9), skuChoice("L", "g2", 12)};
         },
         3, {"S sku x1", "L sku x2"}, {}},
        {"the same add-ons chosen twice are two lines", recipeGoods,
         [](FakeGoodsChoiceDialogs& d, MainController&) { d.sku = {skuChoice("g3-s", "g3", 10, spicy()), skuChoice("g3-s", "g3", 10, spicy())}; },
         2, {"g3-s new x1", "g3-s new x1"}, {}},
        {"a cancelled spec dialog adds nothing", specGoods, nullptr, 1, {}, {}},
        {"weighed twice is two lines", weighed,
         [](FakeGoodsChoiceDialogs& d, MainController&) { d.weight = {weigh(0.5), weigh(1.25)}; }, 2, {"g4-s new x1.25", "g4-s new x0.5"}, {}},
        {"a weight of 0 adds nothing", weighed, [](FakeGoodsChoiceDialogs& d, MainController&) { d.weight = {weigh(0)}; }, 1, {}, {}},
        {"two SKUs in a take-away order", specGoods,
         [](FakeGoodsChoiceDialogs& d, MainController& c) {
             d.sku = {skuChoice("L", "g2", 12), skuChoice("S", "g2", 9)};
             // Written straight into the order before it has lines, so both additions already meet
             // a take-away order.
             c.state.actionOrder.update([](OrderEntity& o) { o.sendType = QStringLiteral("takeaway"); });
         },
         2, {"S sku x1", "L sku x1"}, {}},
        {"a goods without SKUs", {{"id", "g5"}, {"name", "坏数据"}, {"skuList", Json::array()}}, nullptr, 1, {}, {"error: 商品格式错误"}},
        {"a set meal with nothing chosen adds nothing", {{"id", "g6"}, {"name", "双人餐"}, {"typeEnum", "group"}}, nullptr, 1, {}, {}},
        {"a set meal is a line of its own each time", {{"id", "g6"}, {"name", "双人餐"}, {"typeEnum", "group"}},
         [](FakeGoodsChoiceDialogs& d, MainController&) {
             const auto dish = GoodsInfoGroupSnapGoods::fromJson(Json{{"id", "d1"}, {"name", "可乐"}, {"number", 1}});
             // One inner list per addition. The two meals hold the same dish and still must not
             // merge.
             d.group = {{dish}, {dish}};
         },
         2, {"g6-s new x1", "g6-s new x1"}, {}},
        {"sale units: the unit's SKU is the line",
         {{"id", "g7"}, {"name", "天然水"}, {"isMulUnit", 1},
          {"skuList", {{{"id", "bottle"}, {"salePrice", 2.0}, {"skuUnitName", "瓶"}}, {{"id", "case"}, {"salePrice", 24.0}, {"skuUnitName", "箱"}, {"skuUnitRatio", 12}}}}},
         [](FakeGoodsChoiceDialogs& d, MainController&) {
             // The answer is the case, whose ratio is 12. The line counts one case, not twelve
             // bottles.
             d.unit = {GoodsInfoSkuList::fromJson(Json{{"id", "case"}, {"productId", "g7"}, {"salePrice", 24.0}, {"skuUnitName", "箱"}, {"skuUnitRatio", 12}})};
         },
         1, {"case sku x1"}, {}},
    };
    for (const AddCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        SetUp();
        // A goods without SKUs cannot be stored: it reaches the till only as a broken record.
        const GoodsInfoEntity g = tc.goods.contains("skuList") && tc.goods.at("skuList").empty() ? goods(tc.goods) : storeGoods(tc.goods);
        MainController& c = start();
        // Drops whatever start showed, so the comparison below sees just the toasts of the
        // additions.
        toasts().toasts.clear();
        // Runs after start because a script may change the controller's order, and before the loop
        // because the additions use up the dialog answers.
        if (tc.script)
            tc.script(*goodsDialogs, c);
        for (int i = 0; i < tc.additions; ++i)
            runTask(c.addOrderByGoods(g));
        EXPECT_EQ(describeCart(c, tc.promotionId), tc.lines);
        QStringList shown = toasts().toasts;
        EXPECT_EQ(shown, tc.toasts);
        if (!tc.lines.isEmpty()) {
            // The newest or merged line is the current one.
            EXPECT_EQ(c.state.actionGoods.get().id, c.state.actionOrder.get().actionOrderGoods);
        }
        TearDown();
    }
}

// An order has a serial number from the start, but gets its id, order number and status with its
// first goods and loses them with its last line.
TEST_F(CashierAddingGoodsTest, TheFirstGoodsGivesTheOrderItsIdentityAndTheLastLineTakesItAway)
{
    const GoodsInfoEntity g = storeGoods({{"id", "g1"}, {"name", "米饭"}});
    MainController& c = start();
    // Kept from before the addition, to show that gaining an identity does not draw a new serial
    // number.
    const QString serial = c.state.actionOrder.get().serialNo;
    EXPECT_TRUE(c.state.actionOrder.get().id.isEmpty());
    runTask(c.addOrderByGoods(g));
    const OrderEntity& o = c.state.actionOrder.get();
    EXPECT_FALSE(o.id.isEmpty());
    EXPECT_EQ(o.status, "init");
    EXPECT_EQ(o.orderNo.size(), 21);
    // The first 14 of the 21 characters are the time of the test clock, to the second; 7 more
    // follow.
    EXPECT_EQ(o.orderNo.left(14), clock().now().toString("yyyyMMddHHmmss"));
    EXPECT_EQ(o.createdAt, o.updatedAt);
    EXPECT_EQ(o.serialNo, serial);
    EXPECT_EQ(o.cashierId, "c1001");
    // 10.0 is the price a goods has when storeGoods is given none.
    EXPECT_EQ(o.payAmount.toDouble(), 10.0);

    c.delOrderByGoods(o.cartList.front().id);
    EXPECT_TRUE(c.state.actionOrder.get().id.isEmpty());
    EXPECT_TRUE(c.state.actionOrder.get().orderNo.isEmpty());
    EXPECT_TRUE(c.state.actionOrder.get().status.isEmpty());
    // The current line has to be emptied as well, or it would still name the deleted one.
    EXPECT_TRUE(c.state.actionGoods.get().id.isEmpty());
    EXPECT_EQ(toasts().toasts.last(), "info: 删除商品成功");
}

// Traced for 2 to 3: one piece is below the minimum and stays an ordinary line; the second turns
// that whole line into a promotion line of 2; the third fills it; the fourth is over the maximum
// and opens an ordinary line in front.
TEST_F(CashierAddingGoodsTest, PromotionLinesFollowTheirPerOrderBoundsInclusively)
{
    struct Bounds {
        const char* name;
        int min;
        int max;
        // Entry i is the cart after i + 1 additions.
        QStringList afterEach[4];
    };
    const std::vector<Bounds> cases = {
        {"from 2 to 3", 2, 3, {{"P sku x1"}, {"P promo x2"}, {"P promo x3"}, {"P sku x1", "P promo x3"}}},
        {"exactly 2", 2, 2, {{"P sku x1"}, {"P promo x2"}, {"P sku x1", "P promo x2"}, {"P sku x2", "P promo x2"}}},
        {"from 1", 1, 2, {{"P promo x1"}, {"P promo x2"}, {"P sku x1", "P promo x2"}, {"P sku x2", "P promo x2"}}},
    };
    for (const Bounds& b : cases) {
        SCOPED_TRACE(b.name);
        SetUp();
        // The period is wide enough that the date plays no part, leaving the two bounds to decide.
        storePromotion({{"id", "pr1"}, {"discountType", "productDiscount"}, {"minNumberPerOrder", b.min}, {"maxNumberPerOrder", b.max},
                        {"periodType", "date"}, {"startAt", 0}, {"expireAt", 4102444800000}});
        // strategyId ties the goods to the promotion and must equal its id.
        const GoodsInfoEntity g = storeGoods({{"id", "gp"}, {"name", "牛奶"}, {"strategyId", "pr1"}, {"skuList", {{{"id", "P"}, {"salePrice", 5.0}}}}});
        MainController& c = start();
        for (int i = 0; i < 4; ++i) {
            runTask(c.addOrderByGoods(g));
            EXPECT_EQ(describeCart(c, "pr1"), b.afterEach[i]) << "after addition " << i + 1;
        }
        TearDown();
    }
}

// Lines that differ in add-ons, set-meal dishes, price or the gift flag stay apart whatever
// makes their ids meet: a second copy of a promoted goods with other add-ons, a gift line whose
// take-away is cancelled beside a paid line of the SKU, an order switched back from take-away.
TEST_F(CashierAddingGoodsTest, LinesThatDifferAreNeverMerged)
{
    const std::vector<GoodsCartRecipe> mild = {GoodsCartRecipe::fromJson(Json{{"name", "不辣"}, {"number", 1}})};
    // Describes lines by what must keep them apart, leaving out their ids, which these scenarios
    // change. A missing and an empty recipe both read as "-".
    auto recipes = [](MainController& c) {
        QStringList r;
        for (const auto& l : cart(c))
            r << QStringLiteral("%1 x%2 %3 give%4").arg(l.skuId).arg(l.number).arg(l.recipe && !l.recipe->empty() ? *l.recipe->front().name : QStringLiteral("-")).arg(l.isGive);
        return r;
    };
    {
        SCOPED_TRACE("a promoted goods with other add-ons");
        storePromotion({{"id", "pr1"}, {"discountType", "productDiscount"}, {"minNumberPerOrder", 1}, {"maxNumberPerOrder", 9},
                        {"periodType", "date"}, {"startAt", 0}, {"expireAt", 4102444800000}});
        const GoodsInfoEntity tea = storeGoods({{"id", "gq"}, {"name", "奶茶"}, {"strategyId", "pr1"},
                                                {"recipeInfoMap", {{{"id", "r1"}, {"content", {"a1"}}}}}, {"skuList", {{{"id", "Q"}, {"salePrice", 10.0}}}}});
        MainController& c = start();
        // With a maximum of 9 both copies fit the promotion, so the add-ons alone keep them apart.
        goodsDialogs->sku = {skuChoice("Q", "gq", 10, spicy()), skuChoice("Q", "gq", 10, mild)};
        runTask(c.addOrderByGoods(tea));
        runTask(c.addOrderByGoods(tea));
        EXPECT_EQ(recipes(c), (QStringList{"Q x1 不辣 give0", "Q x1 微辣 give0"}));
        TearDown();
        // Gives the next block a fresh environment. The last block has no such pair, since gtest's
        // own TearDown closes it.
        SetUp();
    }
    {
        SCOPED_TRACE("a gift's take-away cancelled beside a paid line");
        const GoodsInfoEntity rice = storeGoods({{"id", "g1"}, {"name", "米饭"}, {"skuList", {{{"id", "g1-s"}, {"salePrice", 3.0}}}}});
        MainController& c = start();
        runTask(c.addOrderByGoods(rice));
        c.cancelGoodsTypeByInfo(cart(c).front()); // the paid line under the SKU's id
        runTask(c.addOrderByGoods(rice));         // a second line, given away
        // One answer for the manager's dialog, as giving a line away needs a right.
        dialogs->authorise = {true};
        runTask(c.goodsGiveByInfo(cart(c).front()));
        c.goodsTakeawayByInfo(cart(c).front());
        ASSERT_EQ(cart(c).front().isGive, 1);
        c.cancelGoodsTypeByInfo(cart(c).front()); // back to the SKU's id, beside the paid line
        EXPECT_EQ(recipes(c), (QStringList{"g1-s x1 - give1", "g1-s x1 - give0"}));
        // One paid rice at 3.0 plus a gift at 0. Had the lines merged, the gift would be charged
        // or the paid one lost.
        EXPECT_DOUBLE_EQ(c.state.actionOrder.get().payAmount.toDouble(), 3.0) << "the gift stays free";
        TearDown();
        SetUp();
    }
    {
        SCOPED_TRACE("a take-away order switched back to a normal one");
        const GoodsInfoEntity fish = storeGoods({{"id", "g3"}, {"name", "酸菜鱼"}, {"recipeInfoMap", {{{"id", "r1"}, {"content", {"a1"}}}}},
                                                 {"skuList", {{{"id", "g3-s"}, {"salePrice", 10.0}}}}});
        MainController& c = start();
        // Switched before any goods is added, so both lines are created as take-away lines and
        // change when the order is switched back.
        c.updateOrderSendType(true);
        goodsDialogs->sku = {skuChoice("g3-s", "g3", 10, spicy()), skuChoice("g3-s", "g3", 10, mild)};
        runTask(c.addOrderByGoods(fish));
        runTask(c.addOrderByGoods(fish));
        c.updateOrderSendType(false);
        EXPECT_EQ(recipes(c), (QStringList{"g3-s x1 不辣 give0", "g3-s x1 微辣 give0"}));
        // Two lines of 10 plus 2 for add-ons make 24.
        EXPECT_DOUBLE_EQ(c.state.actionOrder.get().payAmount.toDouble(), 24.0) << "both add-ons still charged";
    }
}

// The limit of 2 belongs to SKU L and is held against the sum of its lines, not against each line.
TEST_F(CashierAddingGoodsTest, SellOutLimitsCountEveryLineOfTheSku)
{
    storeGoods({{"id", "g2"}, {"name", "柠檬茶"}, {"typeEnum", "sku"},
                {"skuList", {{{"id", "L"}, {"salePrice", 12.0}, {"pauseNumber", 2.0}}, {{"id", "S"}, {"salePrice", 9.0}}}}});
    GoodsSqlService sql;
    // Dereferenced without a check because the goods was stored just above.
    const GoodsInfoEntity g = *runTask(sql.getInfoById("g2"));
    MainController& c = start();
    // The map is keyed by the goods id, although the limit was set on a SKU.
    ASSERT_EQ(c.state.checkGoodsMap.get().value("g2"), 2.0);
    goodsDialogs->sku = {skuChoice("L", "g2", 12), skuChoice("L", "g2", 12, spicy()), skuChoice("L", "g2", 12)};
    runTask(c.addOrderByGoods(g));
    runTask(c.addOrderByGoods(g)); // with add-ons: a line of its own, the same SKU
    EXPECT_EQ(describeCart(c), (QStringList{"L new x1", "L sku x1"}));
    // The lines already hold 1 + 1 = 2. Without the limit this plain L would join the older line
    // and make it x2.
    runTask(c.addOrderByGoods(g)); // a third of L
    EXPECT_EQ(describeCart(c), (QStringList{"L new x1", "L sku x1"}));
    EXPECT_EQ(toasts().toasts.last(), "info: 售罄产品最大数量限制");
    // The plus key and a typed quantity count the other line too.
    toasts().toasts.clear();
    runTask(c.onAddGoods(cart(c).back().id));
    EXPECT_EQ(toasts().toasts, QStringList{"info: 售罄产品最大数量限制"});
    // The typed 2 is the line's new quantity, not an increase: with the other line's 1 it would
    // make 3, so the line stays at 1.
    runTask(c.updateGoodsNumber(cart(c).back(), 2));
    EXPECT_EQ(describeCart(c), (QStringList{"L new x1", "L sku x1"}));
}

TEST_F(CashierAddingGoodsTest, TimeSpanRulesHoldGoodsBackOutsideTheirHoursAndPriceThemInside)
{
    const QDate today = clock().now().date();
    // Noon lies inside 11:00 to 14:00 and outside 06:00 to 10:30, so one rule prices its goods
    // while the other holds its goods back.
    clock().setNow(QDateTime(today, QTime(12, 0)).toMSecsSinceEpoch());
    storeTimeSpan({{"id", "ts1"}, {"status", 1}, {"relationType", "product"}, {"periodType", "day"}, {"periodTime", {"11:00", "14:00"}},
                   {"relationSnap", {{{"id", "g1"}, {"spuCode", "SPU10001"}, {"salePrice", 8.8}}}}});
    storeTimeSpan({{"id", "ts2"}, {"status", 1}, {"relationType", "category"}, {"periodType", "day"}, {"periodTime", {"06:00", "10:30"}},
                   {"relationSnap", {{{"id", "c2"}}}}});
    const GoodsInfoEntity lunch = storeGoods({{"id", "g1"}, {"name", "套餐饭"}, {"spuCode", "SPU10001"}, {"categoryId", "c1"}});
    // The path c1.c2 has c2 as a segment, so the breakfast rule covers this goods.
    const GoodsInfoEntity breakfast = storeGoods({{"id", "g2"}, {"name", "豆浆"}, {"categoryId", "c1.c2"}});
    // c22 is not c2: a category id matches whole segments of the path.
    const GoodsInfoEntity other = storeGoods({{"id", "g3"}, {"name", "面条"}, {"categoryId", "c1.c22"}});
    MainController& c = start();
    runTask(c.addOrderByGoods(breakfast));
    EXPECT_EQ(toasts().toasts.last(), "info: 超过售卖时段");
    runTask(c.addOrderByGoods(other));
    runTask(c.addOrderByGoods(lunch));
    // Noodles and lunch went in; the breakfast goods did not.
    ASSERT_EQ(cart(c).size(), 2u);
    EXPECT_EQ(cart(c).front().salePrice, 8.8);
    // The original price is the rule's price too, not the one stored with the goods.
    EXPECT_EQ(cart(c).front().originPrice, 8.8);
    EXPECT_EQ(cart(c).back().productId, "g3");
}

// The price typed for one sale has to reach the SKU row, the goods' lowest price and the list on
// screen; if one were left out, they would disagree.
TEST_F(CashierAddingGoodsTest, ASeasonalPriceIsWrittenToTheCatalogueAndTheTile)
{
    const GoodsInfoEntity fish = storeGoods({{"id", "g9"}, {"name", "清蒸鲈鱼"}, {"typeEnum", "currentPrice"}});
    MainController& c = start();
    ASSERT_EQ(c.state.goodsList.get().size(), 1u);
    // A copy of the stored SKU, so it keeps the id g9-s by which the row below is looked up.
    GoodsInfoSkuList priced = fish.skuList.front();
    priced.salePrice = 68.5;
    goodsDialogs->seasonal = {priced};
    runTask(c.addOrderByGoods(fish));
    ASSERT_EQ(cart(c).size(), 1u);
    EXPECT_EQ(cart(c).front().salePrice, 68.5);
    EXPECT_EQ(rows("SELECT salePrice FROM goodsSku WHERE id = 'g9-s'")[0]["salePrice"], 68.5);
    EXPECT_EQ(rows("SELECT lowPrice FROM goods WHERE id = 'g9'")[0]["lowPrice"], 68.5);
    EXPECT_EQ(c.state.goodsList.get().front().lowPrice, 68.5);
}
