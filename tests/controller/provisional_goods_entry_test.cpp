// The ad-hoc goods entry: what "确认" refuses and the one-off goods it makes.
#include "controller/goods_choice/provisional_goods_entry.h"
#include "support/test_env.h"

namespace {
// The goods the entry starts from: one SKU with bar code "0" and no price. The first test checks
// which of these values survive into the result.
GoodsInfoEntity placeholder()
{
    GoodsInfoEntity g;
    g.id = "adhoc";
    g.name = "无码商品";
    g.categoryId = "c0";
    g.spuCode = "SPU00001";
    GoodsInfoSkuList s;
    s.id = "adhoc-sku";
    s.barCode = "0";
    g.skuList = {s};
    return g;
}
// Presses the keys in order and drops what each press returns, so a test that needs a toast or the
// close flag calls key itself.
void keys(ProvisionalGoodsEntry& e, std::initializer_list<const char*> ks)
{
    for (const char* k : ks)
        e.key(k);
}
} // namespace

using ProvisionalGoodsEntryTest = TestEnv;

TEST_F(ProvisionalGoodsEntryTest, EnterAsksForThePriceThenTheQuantity)
{
    ProvisionalGoodsEntry e(placeholder(), 2);
    e.setActiveField(ProvisionalGoodsEntry::Field::number);
    // Empties the quantity too, so that both fields are unfilled and the toast shows which one is
    // asked for first.
    e.key("clear");
    EXPECT_EQ(e.key("enter").toast, "请输入商品金额") << "the price first, even with the quantity empty";
    e.setActiveField(ProvisionalGoodsEntry::Field::price);
    // A price of 0 counts as entered: the next refusal is about the quantity, and the finished SKU
    // sells at 0.0.
    e.key("0");
    EXPECT_EQ(e.key("enter").toast, "请输入商品数量");
    e.setWeigh(true);
    EXPECT_EQ(e.key("enter").toast, "请输入商品重量");
    e.setActiveField(ProvisionalGoodsEntry::Field::number);
    // Seven keys, but the text stops at six characters with the point counted, so the last "6" is
    // dropped.
    keys(e, {"1", "2", "3", ".", "4", "5", "6"});
    EXPECT_EQ(e.numberText(), "123.45") << "six characters";
    const auto done = e.key("enter");
    ASSERT_TRUE(done.close);
    const GoodsInfoEntity& g = *e.result();
    EXPECT_EQ(g.name, "无码商品");
    EXPECT_EQ(g.typeEnum, "weight");
    EXPECT_EQ(g.unitName, "kg");
    EXPECT_EQ(g.salesNumber, 123.45);
    EXPECT_EQ(g.skuList[0].salePrice, std::optional<double>(0.0));
    EXPECT_EQ(g.skuList[0].barCode, std::optional<QString>("0"));
    EXPECT_EQ(g.id, "adhoc");
    EXPECT_EQ(g.categoryId, "c0");
}

TEST_F(ProvisionalGoodsEntryTest, TheScaleAndTheNameAndFreshSkuIds)
{
    ProvisionalGoodsEntry e(placeholder(), 2);
    e.setName("散装花生");
    // No field is chosen first, so a new entry takes keys into the price. The third 9 after the
    // point is dropped because the entry was made with 2 decimals.
    keys(e, {"9", ".", "9", "9", "9"});
    EXPECT_EQ(e.priceText(), "9.99") << "the shop's two decimals";
    e.setWeigh(true);
    EXPECT_EQ(e.numberText(), "1") << "switching the kind keeps the quantity";
    e.reading(0.75);
    EXPECT_EQ(e.numberText(), "0.75");
    // A reading below zero is ignored and the last weight, 0.75, stays.
    e.reading(-0.01);
    EXPECT_EQ(e.numberText(), "0.75");
    ASSERT_TRUE(e.key("enter").close);
    // Taken as a copy, because the next "enter" builds another result with a new SKU id to compare
    // it with.
    const QString first = e.result()->skuList[0].id.value_or(QString());
    EXPECT_EQ(e.result()->name, "散装花生");
    EXPECT_EQ(first.size(), 32);
    ASSERT_TRUE(e.key("enter").close);
    EXPECT_NE(e.result()->skuList[0].id.value_or(QString()), first);
    EXPECT_TRUE(e.key("esc").close);
}
