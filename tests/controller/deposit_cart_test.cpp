// The goods cart of a new deposit voucher: one line per SKU, totals that are the exact product
// of quantity and price after every change, and no quantity of 0 or below.
#include "controller/members/deposit_cart.h"
#include "model/goods_info_entity.h"
#include <gtest/gtest.h>

namespace {
// Builds goods with a single SKU whose id is the goods id plus "-s", so "g1" gives the SKU "g1-s"
// that the cart calls below look up. With std::nullopt the salePrice key is left out of the JSON
// altogether, which is how the missing price is made.
GoodsInfoEntity goods(const char* id, const char* type, std::optional<double> price)
{
    Json sku{{"id", std::string(id) + "-s"}, {"barCode", "690"}, {"specSnap", "大杯,少冰"}};
    if (price)
        sku["salePrice"] = *price;
    return GoodsInfoEntity::fromJson(
        {{"id", id}, {"name", std::string("goods ") + id}, {"typeEnum", type}, {"unitName", "份"}, {"skuList", Json::array({sku})}});
}
} // namespace

TEST(DepositCart, OperationsKeepExactTotalsAndRefuseQuantitiesOfZeroOrLess)
{
    // One operation and the cart's state after it. The steps share one cart and build on each
    // other, so number and total are running values: inserting or moving a row changes what the
    // later rows must expect.
    struct Step {
        const char* what;
        std::function<bool(DepositCart::Cart&)> op;
        bool changed;
        double number;
        double total;
    };
    // With a price of 0.1 the rows tell an exact product from binary arithmetic: 3 * 0.1 in
    // doubles is 0.30000000000000004, which would fail the "plus" row's 0.3.
    const GoodsInfoEntity tea = goods("g1", "normal", 0.1);
    const QString sku = QStringLiteral("g1-s");
    // Minus takes 1 and is refused when nothing above 0 would remain: 1.5 becomes 0.5, but 1 would
    // become 0 and 0.5 would become -0.5, so both stay as they were.
    const Step steps[] = {
        {"add", [&](auto& c) { DepositCart::put(c, DepositCart::lineOf(tea, tea.skuList.front())); return true; }, true, 1, 0.1},
        {"the same goods again", [&](auto& c) { DepositCart::put(c, DepositCart::lineOf(tea, tea.skuList.front())); return true; }, true, 2, 0.2},
        {"plus", [&](auto& c) { return DepositCart::add(c, sku); }, true, 3, 0.3},
        {"minus", [&](auto& c) { return DepositCart::subtract(c, sku); }, true, 2, 0.2},
        {"minus", [&](auto& c) { return DepositCart::subtract(c, sku); }, true, 1, 0.1},
        {"minus at 1", [&](auto& c) { return DepositCart::subtract(c, sku); }, false, 1, 0.1},
        {"typed", [&](auto& c) { return DepositCart::update(c, sku, 7.3); }, true, 7.3, 0.73},
        {"typed zero", [&](auto& c) { return DepositCart::update(c, sku, 0); }, false, 7.3, 0.73},
        {"typed below zero", [&](auto& c) { return DepositCart::update(c, sku, -2); }, false, 7.3, 0.73},
        {"weighed", [&](auto& c) { return DepositCart::add(c, sku, 0.25); }, true, 7.55, 0.755},
        {"weighed zero", [&](auto& c) { return DepositCart::add(c, sku, 0); }, false, 7.55, 0.755},
        {"typed 1.5", [&](auto& c) { return DepositCart::update(c, sku, 1.5); }, true, 1.5, 0.15},
        {"minus from 1.5", [&](auto& c) { return DepositCart::subtract(c, sku); }, true, 0.5, 0.05},
        {"minus at 0.5", [&](auto& c) { return DepositCart::subtract(c, sku); }, false, 0.5, 0.05},
    };
    DepositCart::Cart cart;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.op(cart), s.changed);
        // Holds after refused steps too, and shows that the second put raised the first line's
        // number instead of adding a line. It must stop the test on failure because cart[0] is
        // read next.
        ASSERT_EQ(cart.size(), 1u);
        EXPECT_EQ(cart[0].number.toDouble(), s.number); // exact, not near
        EXPECT_EQ(cart[0].totalPrice.toDouble(), s.total);
    }
    // An unknown SKU is refused and leaves the line of 0.5, so the cart can still be saved; only
    // removing that line brings the empty-cart message.
    EXPECT_FALSE(DepositCart::add(cart, QStringLiteral("nope")));
    EXPECT_EQ(DepositCart::refusalOf(cart), std::nullopt);
    EXPECT_TRUE(DepositCart::remove(cart, sku));
    EXPECT_TRUE(cart.empty());
    EXPECT_EQ(DepositCart::refusalOf(cart), QStringLiteral("请选择寄存商品"));
}

TEST(DepositCart, ANewLineCarriesTheGoodsAndItsSku)
{
    const GoodsInfoEntity rice = goods("g2", "weight", 12);
    const DepositCartEntity line = DepositCart::lineOf(rice, rice.skuList.front(), 0.5);
    EXPECT_EQ(line.productId, "g2");
    EXPECT_EQ(line.skuId, "g2-s");
    EXPECT_EQ(line.skuValue, "大杯,少冰");
    EXPECT_EQ(line.barCode, "690");
    EXPECT_EQ(line.typeEnum, "weight");
    EXPECT_EQ(line.totalPrice.toDouble(), 6);
    // A whole quantity goes out as an integer, a price missing from the SKU as 0.
    const GoodsInfoEntity free = goods("g3", "normal", std::nullopt);
    // Without a salePrice the total is 2 * 0 = 0. It has to be a number in the JSON, since
    // get<double>() throws on null.
    const Json j = DepositCart::lineOf(free, free.skuList.front(), 2).toJson();
    EXPECT_EQ(j["number"], Json(2));
    EXPECT_EQ(j["totalPrice"].get<double>(), 0);

    // This overload judges goods before a line is made of them. Both group types are refused
    // although they have a SKU; "g6" has no SKU at all, and taking skuList.front() of it would be
    // undefined.
    EXPECT_EQ(DepositCart::refusalOf(goods("g4", "group", 1)), QStringLiteral("套餐商品不支持寄存，请单个选择"));
    EXPECT_EQ(DepositCart::refusalOf(goods("g5", "saleGroup", 1)), QStringLiteral("套餐商品不支持寄存，请单个选择"));
    EXPECT_EQ(DepositCart::refusalOf(GoodsInfoEntity::fromJson({{"id", "g6"}, {"typeEnum", "normal"}})), QStringLiteral("商品格式错误"));
    DepositCart::Cart zero{DepositCart::lineOf(free, free.skuList.front(), 0)};
    // lineOf accepts a quantity of 0, and the line is placed in the cart without add or update, so
    // this last check of the whole cart is what refuses it.
    EXPECT_EQ(DepositCart::refusalOf(zero), QStringLiteral("商品数量必须大于0"));
}
