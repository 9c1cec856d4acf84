// The weight dialog's entry: keypad texts, scale readings converted by the unit's ratio, the sale
// unit chips, and what the line receives.
#include "controller/goods_choice/goods_weight_entry.h"
#include "support/test_env.h"
#include "utils/cash_config_holder.h"

namespace {
GoodsCartEntity weighedLine(const char* unit = "斤", double price = 10)
{
    GoodsCartEntity l;
    l.id = "line";
    l.name = "苹果";
    l.unitName = QString::fromUtf8(unit);
    l.skuId = "sku1";
    l.salePrice = price;
    l.costPrice = 6;
    l.barCode = "2020001010004";
    l.typeEnum = "weight";
    return l;
}
// The ratio is the kilograms in one unit: 斤 at 0.5 makes 1.234 斤 weigh 0.617 kg.
UnitInfoEntity unit(const char* name, double ratio)
{
    UnitInfoEntity u;
    u.name = QString::fromUtf8(name);
    u.ratio = ratio;
    return u;
}
} // namespace

using GoodsWeightEntryTest = TestEnv;

TEST_F(GoodsWeightEntryTest, KeysEditTheActiveFieldWithinItsLimitsAndEnterChecksBoth)
{
    GoodsCartEntity line = weighedLine();
    GoodsWeightEntry e(line, std::nullopt, {}, {unit("斤", 0.5)});
    // Without an opening weight the line's number is set to 0, and enter refuses to close until a
    // weight is typed.
    EXPECT_EQ(line.number, 0.0);
    EXPECT_EQ(e.priceText(), "10.00");
    EXPECT_EQ(e.key("enter").toast, "请输入商品重量");
    // The last key is dropped, since it would be a fourth decimal. The line follows each accepted
    // key: 1.234 × 10 gives 12.34.
    for (const char* k : {"1", ".", "2", "3", "4", "5"})
        e.key(k);
    EXPECT_EQ(e.weightText(), "1.234") << "three decimals";
    EXPECT_EQ(line.number, 1.234);
    EXPECT_EQ(line.totalPrice, 12.34);
    EXPECT_EQ(e.kgWeight(), 0.617);
    e.key("clear");
    for (const char* k : {"1", "2", "3", "4", "5", "6", "7", "8"})
        e.key(k);
    EXPECT_EQ(e.weightText(), "1234567") << "seven characters";
    e.key("clear");
    e.key("2");
    // Keys and "clear" act on the active field alone, so the weight of 2 survives the clearing of
    // the price below.
    e.setActiveField(GoodsWeightEntry::Field::price);
    e.key("clear");
    EXPECT_EQ(e.key("enter").toast, "请输入商品单价");
    // A price of 0 is refused with the same message as an empty one.
    e.key("0");
    EXPECT_EQ(e.key("enter").toast, "请输入商品单价");
    e.key("clear");
    e.key("8");
    EXPECT_EQ(line.salePrice, 8.0);
    // A typed price replaces the member price as well as the sale price.
    EXPECT_EQ(line.memberPrice, std::optional<double>(8.0));
    EXPECT_EQ(line.totalPrice, 16.0);
    const auto done = e.key("enter");
    EXPECT_TRUE(done.close);
    EXPECT_TRUE(done.toast.isEmpty());
    EXPECT_EQ(e.key("esc").close, true);
    EXPECT_EQ(line.number, 0.0) << "escape cancels";
}

TEST_F(GoodsWeightEntryTest, ReadingsAreConvertedByTheUnitAndNegativeOnesIgnored)
{
    struct Case {
        double ratio;
        double reading;
        QString weight;
        double kg;
    };
    // A reading in kilograms is divided by the ratio and rounded to three decimals. The shown
    // kilograms come from that rounded weight: 1 / 3 gives 0.333, and 0.333 × 3 gives 0.999, not
    // 1.
    for (const Case& c : {Case{0.5, 1.2, "2.4", 1.2}, Case{3, 1, "0.333", 0.999}, Case{1, 2, "2.0", 2}}) {
        GoodsCartEntity line = weighedLine();
        GoodsWeightEntry e(line, std::nullopt, {}, {unit("斤", c.ratio)});
        e.reading(c.reading);
        EXPECT_EQ(e.weightText(), c.weight) << c.ratio;
        EXPECT_DOUBLE_EQ(e.kgWeight(), c.kg) << c.ratio;
        // A reading below zero leaves the earlier weight standing instead of clearing it.
        e.reading(-0.2);
        EXPECT_EQ(e.weightText(), c.weight);
    }
}

TEST_F(GoodsWeightEntryTest, AUnitWithoutARatioIsNeverDividedBy)
{
    // The unit is either absent from the list or has a ratio of 0. In both cases the reading is
    // taken over unconverted, 1.5 staying 1.5.
    for (const std::vector<UnitInfoEntity>& units : {std::vector<UnitInfoEntity>{}, std::vector<UnitInfoEntity>{unit("斤", 0)}}) {
        GoodsCartEntity line = weighedLine();
        GoodsWeightEntry e(line, std::nullopt, {}, units);
        e.reading(1.5);
        EXPECT_EQ(e.weightText(), "1.5");
        EXPECT_EQ(line.number, 1.5);
        EXPECT_EQ(line.totalPrice, 15.0);
        EXPECT_TRUE(e.showsKg());
    }
}

TEST_F(GoodsWeightEntryTest, TheLinesOwnUnitKeepsItsPriceAndTheUnitListAppliesItsDefault)
{
    GoodsCartEntity line = weighedLine();
    // With no SKU units given, the one chip is made from the line's own unit.
    GoodsWeightEntry own(line, 1.5, {}, {});
    ASSERT_EQ(own.units().size(), 1u);
    EXPECT_EQ(GoodsWeightEntry::unitLabel(own.units()[0]), "斤(主)");
    EXPECT_EQ(own.unitSelected(), std::vector<bool>{true});
    EXPECT_EQ(line.number, 1.5);
    // Pressing the chip gives the line a new id even though its unit and price stay, so the old id
    // no longer finds it.
    own.pressUnit(0);
    EXPECT_EQ(line.salePrice, 10.0) << "the line's own unit has the line's price";
    EXPECT_NE(line.id, "line");
    EXPECT_TRUE(own.key("enter").close);

    GoodsInfoSkuList kg, jin;
    kg.id = "kg";
    kg.skuUnitName = "千克";
    kg.salePrice = 20;
    kg.skuUnitRatio = 1;
    jin.id = "jin";
    jin.skuUnitName = "斤";
    jin.isExtendUnit = 1;
    jin.defaultUnit = 1;
    jin.salePrice = 12;
    jin.skuUnitRatio = 0.5;
    GoodsCartEntity multi = weighedLine("千克", 20);
    // The constructor already rewrites the line to the default unit: SKU, unit name and price
    // change. The weight of 2 is kept as a number and not converted, so the total is 2 × 12 = 24.
    GoodsWeightEntry e(multi, 2.0, {kg, jin}, {unit("千克", 1), unit("斤", 0.5)});
    EXPECT_EQ(e.unitSelected(), (std::vector<bool>{false, true}));
    EXPECT_EQ(multi.skuId, "jin");
    EXPECT_EQ(multi.unitName, "斤");
    EXPECT_EQ(e.priceText(), "12.0");
    EXPECT_EQ(multi.totalPrice, 24.0);
    EXPECT_EQ(GoodsWeightEntry::unitLabel(jin), "斤");
    e.pressUnit(0);
    EXPECT_EQ(multi.unitName, "千克");
    EXPECT_EQ(multi.salePrice, 20.0);
    // The price text depends on how the price was set: "10.00" on opening with the line's price,
    // "12.0" from the default unit, "20" after a pressed chip.
    EXPECT_EQ(e.priceText(), "20");
    EXPECT_EQ(multi.totalPrice, 40.0);
    EXPECT_FALSE(e.showsKg());
}
