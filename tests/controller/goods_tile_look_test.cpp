// What a goods tile shows: badge, sell-out overlay, the placeholder goods, the promotion mark and
// the time-span bar of each tile kind.
#include "controller/cashier/goods_tile_look.h"
#include "support/test_env.h"

namespace {
using Kind = GoodsTileLook::Kind;
// The category path and the goods code both serve as keys in the time-span test, and 28 is the
// price shown when no time-span price replaces it.
GoodsInfoEntity goods()
{
    GoodsInfoEntity g;
    g.id = "g1";
    g.name = "宫保鸡丁";
    g.spuCode = "R002";
    g.categoryId = "hot.chicken";
    g.lowPrice = 28;
    return g;
}
// An empty price stands for a rule that is in force but sets no price, which differs from having
// no entry.
GoodsTimeSpanShowRelationSnap price(std::optional<double> p)
{
    GoodsTimeSpanShowRelationSnap s;
    s.salePrice = p;
    return s;
}
} // namespace

using GoodsTileLookTest = TestEnv;

TEST_F(GoodsTileLookTest, BadgeAndSellOutOverlay)
{
    struct Case {
        double cart;
        std::optional<double> remain;
        QString badge;
        GoodsTileLook::Overlay overlay;
        QString label;
    };
    // No remaining number means no overlay, and exactly 0 means sold out. A negative number is not
    // sold out and shows as it is, "剩余 -1". The badge drops needless decimals, 3.0 giving "3", and
    // is empty for a cart number of 0.
    const std::vector<Case> cases = {
        {0, std::nullopt, "", GoodsTileLook::Overlay::none, ""},
        {2.5, 0.0, "2.5", GoodsTileLook::Overlay::soldOut, ""},
        {3.0, 5.0, "3", GoodsTileLook::Overlay::remain, "剩余 5"},
        {1, -1.0, "1", GoodsTileLook::Overlay::remain, "剩余 -1"},
    };
    for (const Case& c : cases)
        for (Kind k : {Kind::image, Kind::text}) {
            // Each look gets a fresh record, because building one can write a new lowPrice into
            // the goods passed in.
            GoodsInfoEntity g = goods();
            GoodsTileLook::Inputs in;
            in.cartNumber = c.cart;
            in.remainNumber = c.remain;
            const GoodsTileLook look = GoodsTileLook::of(k, g, in);
            EXPECT_EQ(look.badge, c.badge);
            EXPECT_EQ(look.overlay, c.overlay);
            EXPECT_EQ(look.remainText, c.label);
        }
}

TEST_F(GoodsTileLookTest, ThePlaceholderAndThePromotionMark)
{
    GoodsInfoEntity adhoc = goods();
    adhoc.spuCode = "SPU00001";
    // The promotion is set on purpose: the placeholder layout has to win over it and show neither
    // mark nor price bar.
    adhoc.strategyId = "p1";
    for (Kind k : {Kind::image, Kind::text}) {
        const GoodsTileLook look = GoodsTileLook::of(k, adhoc, {});
        EXPECT_EQ(look.layout, GoodsTileLook::Layout::placeholder);
        EXPECT_FALSE(look.showPriceBar);
        EXPECT_FALSE(look.promotionMark);
    }
    GoodsInfoEntity g = goods();
    g.strategyId = "p1";
    GoodsTileLook::Inputs limited;
    // A remaining number swaps which kind carries the promotion mark: without it the text tile
    // does, with it the image tile.
    limited.remainNumber = 4;
    EXPECT_TRUE(GoodsTileLook::of(Kind::text, g, {}).promotionMark);
    EXPECT_FALSE(GoodsTileLook::of(Kind::image, g, {}).promotionMark);
    EXPECT_TRUE(GoodsTileLook::of(Kind::image, g, limited).promotionMark);
    EXPECT_FALSE(GoodsTileLook::of(Kind::text, g, limited).promotionMark);
    const GoodsTileLook fixed = GoodsTileLook::of(Kind::image, g, limited);
    EXPECT_TRUE(fixed.fixedBar);
    EXPECT_EQ(fixed.priceText, "￥28.00");
}

TEST_F(GoodsTileLookTest, TimeSpanBarsTakeTheirPriceByRule)
{
    QMap<QString, GoodsTimeSpanShowRelationSnap> inForce{{"hot.chicken", price(18)}};
    QStringList named{"hot.chicken", "R009"};
    GoodsTileLook::Inputs in;
    // The inputs hold pointers, so the later changes to inForce reach the following calls without
    // setting it again. Both containers must outlive those calls.
    in.timeSpanPriceMap = &inForce;
    in.timeSpanGoodsIds = &named;

    GoodsInfoEntity a = goods();
    // The entry is found through the category path, and the image tile accepts it: 28 becomes 18,
    // in the text and in the record.
    const GoodsTileLook ruleA = GoodsTileLook::of(Kind::image, a, in);
    EXPECT_EQ(ruleA.priceText, "18.00");
    EXPECT_EQ(a.lowPrice, 18.0) << "the shown record keeps the price in force";
    EXPECT_EQ(ruleA.barColor, QColor(0xFF187EAD));
    EXPECT_TRUE(ruleA.timeSpanMark);

    // The same category entry leaves the text tile's price at 28, although the bar keeps the
    // in-force colour.
    GoodsInfoEntity b = goods();
    const GoodsTileLook ruleB = GoodsTileLook::of(Kind::text, b, in);
    EXPECT_EQ(ruleB.priceText, "28.00") << "a text tile takes only the goods' own rule's price";
    EXPECT_EQ(ruleB.barColor, QColor(0xFF187EAD));

    // This entry is keyed by the goods' own code but has no price, so 28 stays instead of turning
    // into 0.
    inForce = {{"R002", price(std::nullopt)}};
    GoodsInfoEntity c = goods();
    EXPECT_EQ(GoodsTileLook::of(Kind::image, c, in).priceText, "28.00") << "an entry without a price keeps the price";

    // The goods is still named by a rule through its category, but no rule is in force now. That
    // turns the bar grey and keeps the mark.
    inForce.clear();
    GoodsInfoEntity outOfHours = goods();
    const GoodsTileLook grey = GoodsTileLook::of(Kind::text, outOfHours, in);
    EXPECT_EQ(grey.barColor, QColor(0xFF9E9E9E));
    EXPECT_TRUE(grey.timeSpanMark);
    GoodsInfoEntity other = goods();
    // Neither the category nor the code is in the named list, so the empty price map has no
    // effect: usual colour, no mark.
    other.categoryId = "cold";
    other.spuCode = "R013";
    const GoodsTileLook plain = GoodsTileLook::of(Kind::text, other, in);
    EXPECT_EQ(plain.barColor, QColor(0xFF187EAD));
    EXPECT_FALSE(plain.timeSpanMark);
}
