// The 规格 and add-on choice: values that no SKU combines are disabled, the SKU in force, the
// add-on groups' rules and the totals.
#include "controller/goods_choice/goods_sku_selection.h"
#include "support/test_env.h"

namespace {
// The spec text holds one value per spec, in the order of the goods' skuSnap. The selection is
// matched against this text, so "大,红" would not stand for "红,大".
GoodsInfoSkuList sku(const char* id, const char* spec, double price, const char* bar = "")
{
    GoodsInfoSkuList s;
    s.id = QString::fromUtf8(id);
    s.specSnap = QString::fromUtf8(spec);
    s.salePrice = price;
    s.barCode = QString::fromUtf8(bar);
    return s;
}

// Colour (红, 蓝) and size (大, 小); the SKUs 红,大 红,小 蓝,大 (no 蓝,小).
GoodsInfoEntity colourSize()
{
    GoodsInfoEntity g;
    g.id = "g1";
    g.name = "T恤";
    g.typeEnum = "sku";
    // The position in skuSnap is the index the tests pass to tapValue: 0 for the colour, 1 for the
    // size.
    g.skuSnap = {GoodsInfoSkuSnap{QStringLiteral("颜色"), QStringLiteral("红,蓝")}, GoodsInfoSkuSnap{QStringLiteral("尺码"), QStringLiteral("大,小")}};
    g.skuList = {sku("k1", "红,大", 10), sku("k2", "红,小", 11), sku("k3", "蓝,大", 12)};
    return g;
}

// The tests count an add-on with multiple 1 through tapStep and tapMinus, and take those left at 0
// through tapPlain, once each.
GoodsAugmentContent addOn(const char* id, const char* name, double price, qint64 multiple = 0)
{
    GoodsAugmentContent a;
    a.id = QString::fromUtf8(id);
    a.name = QString::fromUtf8(name);
    a.basicPrice = price;
    a.multiple = multiple;
    return a;
}

// number caps how many add-ons the group takes together, repeats of one add-on included.
GoodsAugmentEntity group(const char* id, const char* name, qint64 number, std::vector<GoodsAugmentContent> content)
{
    GoodsAugmentEntity g;
    g.id = QString::fromUtf8(id);
    g.name = QString::fromUtf8(name);
    g.number = number;
    g.content = std::move(content);
    return g;
}

// 辣度 (single choice), 加料 (up to 3, the egg several times), 小料 also offering 加蛋.
std::vector<GoodsAugmentEntity> groups()
{
    // 加蛋 stands in two groups under different ids and prices, 2 in "extra" and 3 in "side", so a
    // mix-up of the two shows in the totals.
    return {group("spicy", "辣度", 1, {addOn("s1", "微辣", 0), addOn("s2", "特辣", 1)}),
            group("extra", "加料", 3, {addOn("e1", "加蛋", 2, 1), addOn("e2", "加肉", 5)}),
            group("side", "小料", 2, {addOn("x1", "加蛋", 3), addOn("x2", "香菜", 0)}),
            group("none", "停售", 0, {addOn("n1", "葱花", 1)})};
}

// Goods without specs: the single SKU is in force without a tap, so every total starts from its
// price of 20.
GoodsInfoEntity plain()
{
    GoodsInfoEntity g;
    g.id = "g2";
    g.name = "炒饭";
    g.skuList = {sku("p1", "默认", 20, "2010019010004")};
    return g;
}
} // namespace

using GoodsSkuSelectionTest = TestEnv;

// A value is disabled when no SKU joins it with the value chosen in the other spec. With 红 and 小
// chosen, 蓝 is disabled because 蓝,小 does not exist, while 大 stays open because 红,大 does.
TEST_F(GoodsSkuSelectionTest, ValuesThatNoSkuCombinesAreDisabled)
{
    struct Case {
        QStringList chosen; // a tap per value, in order, from nothing chosen
        QStringList disabled;
        QString inForce;
    };
    const std::vector<Case> cases = {
        {{}, {}, ""},
        {{"蓝"}, {"小"}, ""},
        {{"蓝", "大"}, {"小"}, "k3"},
        {{"红"}, {}, ""},
        {{"红", "大"}, {}, "k1"},
        {{"红", "小"}, {"蓝"}, "k2"},
    };
    for (const Case& c : cases) {
        // The text "," gives two empty values, so nothing is chosen at the start. Without it the
        // selection would open on 红,大, and the first tap on 红 would un-choose it.
        GoodsSkuSelection sel(colourSize(), {}, QStringLiteral(","));
        for (const QString& v : c.chosen)
            sel.tapValue(v == "红" || v == "蓝" ? 0 : 1, v);
        EXPECT_EQ(sel.disabledList(), c.disabled) << c.chosen.join('+').toStdString();
        EXPECT_EQ(sel.skuInfo().id.value_or(QString()), c.inForce) << c.chosen.join('+').toStdString();
    }
}

TEST_F(GoodsSkuSelectionTest, OpensOnTheFirstSkuOrTheGivenValueAndUnchoosesByASecondTap)
{
    GoodsSkuSelection first(colourSize(), {});
    EXPECT_EQ(first.valueList(), (QStringList{"红", "大"}));
    EXPECT_EQ(first.skuInfo().id, "k1");
    // Only 大 is left after this tap, and one value of two matches no SKU. The total then falls to
    // 0 instead of keeping the price of the last SKU.
    first.tapValue(0, "红"); // un-chosen
    EXPECT_FALSE(first.hasSku());
    EXPECT_FALSE(first.confirm()) << "a spec goods without a SKU in force is not confirmed";
    EXPECT_EQ(first.totalPrice(), 0.0);

    // Both values exist but no SKU joins them. The selection stays without a SKU and does not fall
    // back on the first one.
    GoodsSkuSelection unknown(colourSize(), {}, QStringLiteral("蓝,小"));
    EXPECT_FALSE(unknown.hasSku());
    GoodsSkuSelection given(colourSize(), {}, QStringLiteral("红,小"));
    EXPECT_EQ(given.skuInfo().id, "k2");
    EXPECT_EQ(given.totalPrice(), 11.0);
}

TEST_F(GoodsSkuSelectionTest, TheLastOfTwoSkusWithOneSpecTextIsInForceAndAnEmptyValueNever)
{
    GoodsInfoEntity g = colourSize();
    // k9 repeats the spec text of k1, and the later entry wins, so the order of skuList decides
    // which price is charged.
    g.skuList.push_back(sku("k9", "红,大", 99));
    GoodsSkuSelection sel(g, {});
    EXPECT_EQ(sel.skuInfo().id, "k9");

    GoodsInfoEntity one;
    one.typeEnum = "sku";
    // The doubled comma yields an empty value between 甜 and 咸, and SKU b has an empty spec text
    // that would match it.
    one.skuSnap = {GoodsInfoSkuSnap{QStringLiteral("口味"), QStringLiteral("甜,,咸")}};
    one.skuList = {sku("a", "甜", 1), sku("b", "", 2)};
    GoodsSkuSelection s(one, {});
    // The selection opened on 甜. If an empty text could match, this tap would put SKU b in force.
    s.tapValue(0, ""); // the empty key
    EXPECT_FALSE(s.hasSku());
    EXPECT_TRUE(s.disabledList().isEmpty()) << "one spec never disables";
}

TEST_F(GoodsSkuSelectionTest, AddOnGroupsFollowTheirNumber)
{
    GoodsSkuSelection sel(plain(), groups());
    EXPECT_EQ(sel.tab(), "all");
    EXPECT_EQ(sel.shownGroups().size(), 4u);
    // Single choice: another add-on replaces, the chosen one un-chooses.
    sel.tapPlain("spicy", "s1");
    // The group's number is 1, so s2 pushes s1 out instead of being refused.
    sel.tapPlain("spicy", "s2");
    EXPECT_EQ(sel.count("spicy", "s1"), 0);
    EXPECT_EQ(sel.count("spicy", "s2"), 1);
    sel.tapPlain("spicy", "s2");
    EXPECT_EQ(sel.count("spicy", "s2"), 0);
    // Up to three together: the stepper takes 2, the plain add-on 1, then nothing more.
    sel.tapStep("extra", "e1");
    sel.tapStep("extra", "e1");
    sel.tapPlain("extra", "e2");
    // The group already holds two e1 and one e2, which is its limit of 3. This fourth tap is
    // refused and replaces nothing, unlike in a single-choice group.
    sel.tapStep("extra", "e1");
    EXPECT_EQ(sel.count("extra", "e1"), 2);
    EXPECT_EQ(sel.count("extra", "e2"), 1);
    sel.tapMinus("extra", "e1");
    sel.tapMinus("extra", "e1");
    EXPECT_EQ(sel.count("extra", "e1"), 0);
    // A group of number 0 takes nothing.
    sel.tapPlain("none", "n1");
    EXPECT_EQ(sel.count("none", "n1"), 0);
    // Only e2 at 5 is left: the spicy choice was un-chosen and both e1 were taken back. With the
    // SKU's 20 the total is 25.
    EXPECT_EQ(sel.totalRecipePrice(), 5.0);
    EXPECT_EQ(sel.totalPrice(), 25.0);
}

TEST_F(GoodsSkuSelectionTest, AnAddOnNameInTwoGroupsIsChargedOnceForTheGroupItWasChosenIn)
{
    GoodsSkuSelection sel(plain(), groups());
    sel.tapStep("extra", "e1"); // 加蛋 of 加料, 2 each
    sel.tapStep("extra", "e1");
    EXPECT_EQ(sel.count("side", "x1"), 0) << "the 加蛋 of 小料 is another add-on";
    EXPECT_EQ(sel.totalRecipePrice(), 4.0);
    sel.tapPlain("side", "x1"); // and one of 小料, 3
    // Each group charges its own price: 2 × 2 from "extra" plus 1 × 3 from "side" makes 7.
    EXPECT_EQ(sel.totalRecipePrice(), 7.0);
    const auto r = sel.confirm();
    ASSERT_TRUE(r && r->recipe);
    ASSERT_EQ(r->recipe->size(), 1u) << "one line entry per name";
    EXPECT_EQ((*r->recipe)[0].name, "加蛋");
    // The merged entry counts 2 + 1. No single unit price gives 7 for three pieces, so the recipe
    // total has to be read from the result and not worked out from the entry.
    EXPECT_EQ((*r->recipe)[0].number, 3);
    EXPECT_EQ(r->totalRecipePrice, 7.0);
    EXPECT_EQ(sel.choiceText(), "加蛋");
}

TEST_F(GoodsSkuSelectionTest, OpeningAddOnsKeepUnknownNamesAndTheOwnSetOpensOnItsTab)
{
    GoodsInfoEntity g = plain();
    GoodsInfoRecipeInfoMap own;
    own.id = "extra";
    // The goods' own set names e2 alone, so the "only" tab shows one group with one add-on,
    // although "extra" offers two.
    own.content = std::vector<QString>{"e2"};
    g.recipeInfoMap = {own};
    GoodsCartRecipe egg, star;
    egg.name = "加肉";
    egg.number = 1;
    star.name = "星星";
    star.number = 2;
    // The opening add-ons carry names and numbers but no ids, so they are matched to the groups by
    // name: 加肉 is found as e2, 星星 in no group.
    GoodsSkuSelection sel(g, groups(), std::nullopt, std::vector<GoodsCartRecipe>{egg, star});
    EXPECT_EQ(sel.tab(), "only");
    ASSERT_EQ(sel.shownGroups().size(), 1u);
    ASSERT_EQ(sel.shownGroups()[0].content.size(), 1u);
    EXPECT_EQ(sel.shownGroups()[0].content[0].name, "加肉");
    EXPECT_EQ(sel.tabs().front().label, "常用");
    EXPECT_EQ(sel.count("extra", "e2"), 1);
    EXPECT_EQ(sel.totalRecipePrice(), 5.0) << "a name no group offers adds nothing";
    EXPECT_EQ(sel.choiceText(), "加肉,星星");
    // Clearing also drops the name no group offers. The result then has no recipe at all, not an
    // empty list.
    sel.clearRecipes();
    const auto r = sel.confirm();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->recipe);
    EXPECT_EQ(r->totalRecipePrice, 0.0);
    EXPECT_EQ(r->sku.id, "p1");
}

TEST_F(GoodsSkuSelectionTest, ClearingAddOnsKeepsTheSpecChoice)
{
    GoodsSkuSelection sel(colourSize(), groups(), QStringLiteral("蓝,大"));
    sel.tapPlain("spicy", "s2");
    // The text puts the spec values first and the add-on names after them, so clearing the add-ons
    // just shortens it.
    EXPECT_EQ(sel.choiceText(), "蓝,大,特辣");
    sel.clearRecipes();
    EXPECT_EQ(sel.skuInfo().id, "k3");
    EXPECT_EQ(sel.choiceText(), "蓝,大");
}
