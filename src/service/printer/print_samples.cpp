/*
 * Builds sample records in memory from constants, so two calls differ only in their times. The
 * order's cart and the goods-sales rows draw on one small dish table; the other records are JSON
 * literals that go through their entities' fromJson, so their keys must be the ones fromJson
 * reads. The order's amounts are computed from its lines with Money, which keeps them adding up
 * for whatever line count is asked for. Each record reads the clock once, so the times within it
 * agree.
 */
#include "service/printer/print_samples.h"
#include "common/clock.h"
#include "common/decimal.h"

namespace {
// The category is a path of the form "top.sub" or a bare top-level id, the shape that
// PrintRouting::categoryMatches splits into segments.
struct Dish {
    const char* name;
    const char* category;
    double price;
};
const Dish kDishes[] = {
    {"招牌红烧肉", "c1.c11", 48},   {"清炒时蔬", "c1.c12", 18},   {"酸菜鱼", "c1.c11", 68},     {"扬州炒饭", "c2.c21", 22},
    {"鲜榨橙汁", "c3", 16},         {"老坛酸菜牛肉面", "c2.c22", 28.5}, {"蒜蓉粉丝扇贝", "c1.c11", 12}, {"冰镇酸梅汤", "c3", 8},
};

// Makes cart line i, counted from 0; a negative i would index before the table. The dish table and
// the switch below both repeat after eight, so a special case falls on the same dish each time,
// and lines i and i + 8 differ only in id and barCode.
GoodsCartEntity dishLine(int i)
{
    const Dish& d = kDishes[i % int(std::size(kDishes))];
    GoodsCartEntity l;
    l.id = QStringLiteral("line%1").arg(i + 1);
    l.productId = QStringLiteral("g%1").arg(i % int(std::size(kDishes)) + 1);
    l.name = QString::fromUtf8(d.name);
    l.categoryId = QString::fromLatin1(d.category);
    l.unitName = QStringLiteral("份");
    l.salePrice = l.originPrice = d.price;
    l.number = 1 + i % 2;
    l.totalOriginPrice = Money::mul(d.price, l.number);
    l.totalPrice = l.totalOriginPrice;
    l.enableLabel = 1;
    // The number is padded to 11 digits behind "69", giving 13 in all: i = 1 gives 1000007919 and
    // so "6901000007919". No check digit is worked out.
    l.barCode = QStringLiteral("69%1").arg(1000000000 + i * 7919, 11, 10, QLatin1Char('0'));
    switch (i % 8) {
    case 1:
        l.typeEnum = QStringLiteral("sku");
        l.skuValue = QStringLiteral("大份,微辣");
        l.recipe = std::vector<GoodsCartRecipe>{GoodsCartRecipe::fromJson({{"name", "少油"}, {"number", 1}}),
                                                GoodsCartRecipe::fromJson({{"name", "加蛋"}, {"number", 2}})};
        break;
    case 2:
        l.typeEnum = QStringLiteral("weight");
        l.unitName = QStringLiteral("斤");
        // The weight replaces the count set above, so both totals have to be computed again: 68 x
        // 1.256 = 85.408, rounded to 85.41.
        l.number = 1.256;
        l.totalOriginPrice = l.totalPrice = Money::round(Money::mul(d.price, l.number), 2);
        break;
    case 4:
        l.isGive = 1;
        // Only the charged total drops to 0. totalOriginPrice keeps its 16, so the gift shows up
        // in the order as a discount.
        l.totalPrice = 0;
        break;
    case 5:
        // One of two portions is refunded: the original total is 2 x 28.5 = 57, and 28.5 remains
        // charged for the portion kept.
        l.refundNumber = -1;
        l.number = 2;
        l.totalOriginPrice = Money::mul(d.price, 2);
        l.totalPrice = d.price;
        l.discountPrice = -1.5;
        break;
    case 7:
        l.typeEnum = QStringLiteral("group");
        l.name = QStringLiteral("夏日双人套餐");
        // The two dishes lie under different top-level categories, so a kitchen printer set up for
        // c3 alone gets the first and one set up for c1 the second. This line is only reached from
        // the eighth line on; the default six-line order has no set meal.
        l.groupSnap = {GoodsInfoGroupSnapGoods::fromJson({{"id", "d1"}, {"name", "冰镇酸梅汤"}, {"categoryId", "c3"}, {"number", 2}}),
                       GoodsInfoGroupSnapGoods::fromJson({{"id", "d2"}, {"name", "凉拌木耳"}, {"categoryId", "c1.c12"}, {"number", 1}})};
        break;
    default:
        break;
    }
    return l;
}
} // namespace

OrderEntity PrintSamples::paidOrder(int lines)
{
    const qint64 now = Clock::current().nowMs();
    OrderEntity o;
    o.id = QStringLiteral("1870000000000000001");
    o.orderNo = QStringLiteral("202601010800001234567");
    o.serialNo = QStringLiteral("12");
    o.status = QStringLiteral("closed");
    o.sendType = QStringLiteral("normal");
    o.terminalSnap = OrderEntityTerminalSnap::fromJson({{"id", "t1"}, {"name", "前台一号机"}});
    o.cashierSnap = OrderEntityCashierSnap::fromJson({{"id", "c1"}, {"name", "王小丽"}, {"code", "A07"}});
    // The sums come from the lines' own totals. With six lines origin is 286.41 and total 241.91;
    // the gift (16) and the refunded portion (28.5) make up the 44.50 between them.
    double origin = 0, total = 0;
    for (int i = 0; i < lines; ++i) {
        GoodsCartEntity l = dishLine(i);
        origin = Money::add(origin, l.totalOriginPrice);
        total = Money::add(total, l.totalPrice);
        o.cartList.push_back(std::move(l));
    }
    // The discount is 5% of the charged total, and wipe is the fraction left after it. For six
    // lines: 12.0955 rounds to 12.10, 241.91 - 12.10 = 229.81, and so wipe is 0.81.
    const double discount = Money::round(Money::mul(total, 0.05), 2);
    const double wipe = Money::sub(Money::sub(total, discount), Money::truncate(Money::sub(total, discount), 0));
    o.originAmount = origin;
    // Covers everything between the original and the paid amount: 44.50 + 12.10 + 0.81 = 57.41,
    // and 286.41 - 57.41 = 229, which is payAmount.
    o.discountAmount = Money::add(Money::sub(origin, total), Money::add(discount, wipe));
    o.discountAmountList = {
        OrderEntityDiscountAmountList::fromJson({{"id", "discount"}, {"type", "discount"}, {"name", "整单折扣"}, {"amount", discount}}),
        OrderEntityDiscountAmountList::fromJson({{"id", "wipeZero"}, {"type", "wipeZero"}, {"name", "抺零"}, {"amount", -wipe}}),
    };
    const double pay = Money::sub(Money::sub(total, discount), wipe);
    o.payAmount = pay;
    // Goes to the next hundred above the amount due, so there is always change: 229 gives 300 and
    // 71 back, exactly 200 would also give 300, and an empty cart gives 100.
    const double received = Money::mul(Money::truncate(Money::div(pay, 100, 6), 0) + 1, 100);
    o.paymentList = {OrderEntityPaymentList::fromJson({{"id", "p1"}, {"payType", "cash"}, {"payName", "现金"}, {"amount", pay},
                                                       {"received", received}, {"changeFee", Money::sub(received, pay)},
                                                       {"status", 1}, {"isOpenCashDrawer", 1}})};
    o.memberSnap = OrderEntityMemberSnap::fromJson({{"id", "m1"}, {"name", "李先生"}, {"telephone", "13812345678"}, {"score", 1260},
                                                    {"amount", 356.5}});
    o.remark = QStringLiteral("少放辣，尽快上菜");
    o.createdAt = now;
    o.paidTime = now;
    o.updatedAt = now;
    return o;
}

HandoverWorkRecordEntity PrintSamples::handover()
{
    const qint64 now = Clock::current().nowMs();
    // The figures are tied together and should be changed together: the three payments 1268.5 +
    // 2000 + 300 make the turnover of 3568.5, the two with isIdeal 1 make the received 3268.5, and
    // the first sale row nets 3268.5 - 56 = 3212.5.
    Json j = {
        {"id", "h1"},
        {"startTime", now - 8 * 3600 * 1000},
        {"endTime", now},
        {"cashierSnap", {{"name", "王小丽"}, {"code", "A07"}}},
        {"terminalSnap", {{"name", "前台一号机"}}},
        {"prepareAmount", 200.0},
        {"totalTurnoverAmount", 3568.5},
        {"receivedAmount", 3268.5},
        {"realCashAmount", 1456.0},
        {"totalDiscountAmount", 86.5},
        {"remark", "零钱不足"},
        {"saleTypeList",
         Json::array({{{"name", "销售"}, {"payNumber", 48}, {"payAmount", 3268.5}, {"refundNumber", 2}, {"refundAmount", -56.0},
                       {"totalNumber", 50}, {"totalAmount", 3212.5}},
                      {{"name", "储值"}, {"payNumber", 3}, {"payAmount", 300.0}, {"refundNumber", 0}, {"refundAmount", 0.0},
                       {"totalNumber", 3}, {"totalAmount", 300.0}}})},
        {"paymentList",
         Json::array({{{"payType", "cash"}, {"payName", "现金"}, {"totalNumber", 20}, {"totalAmount", 1268.5}, {"payAmount", 1268.5}, {"isIdeal", 1}},
                      {{"payType", "wechatPay"}, {"payName", "微信支付"}, {"totalNumber", 25}, {"totalAmount", 2000.0}, {"payAmount", 2000.0}, {"isIdeal", 1}},
                      {{"payType", "deposit"}, {"payName", "储值支付"}, {"totalNumber", 3}, {"totalAmount", 300.0}, {"payAmount", 300.0}, {"isIdeal", 0}}})},
    };
    return HandoverWorkRecordEntity::fromJson(j);
}

GoodsSaleStatisticPrintEntity PrintSamples::goodsSales()
{
    const qint64 now = Clock::current().nowMs();
    Json list = Json::array();
    for (int i = 0; i < 6; ++i) {
        const Dish& d = kDishes[i];
        // The price is that of the whole row, not of one portion: the first row is 2 x 48 = 96.
        // Rows 1 and 4 carry a spec and the others a null one, so both cases occur. The loop bound
        // must stay within the dish table.
        list.push_back({{"name", d.name}, {"spec", i % 3 == 1 ? Json("大份") : Json()}, {"number", double(i + 2)},
                        {"price", Money::mul(d.price, i + 2)}});
    }
    return GoodsSaleStatisticPrintEntity::fromJson(
        {{"list", list}, {"totalPrice", 812.0}, {"startTime", now - 8 * 3600 * 1000}, {"endTime", now},
         {"cashierSnap", {{"name", "王小丽"}, {"code", "A07"}}}});
}

MemberChargeRecordEntity PrintSamples::memberCharge()
{
    // The top-up credits 550 for 500 paid, and the wallet of 906.5 is the 356.5 of the member in
    // paidOrder plus that 550. The single payment asks for the cash drawer.
    return MemberChargeRecordEntity::fromJson(
        {{"orderNo", "202601010800009876543"}, {"memberId", "m1"}, {"amount", 550.0}, {"payAmount", 500.0},
         {"createdAt", Clock::current().nowMs()},
         {"paymentList", Json::array({{{"payType", "cash"}, {"payName", "现金"}, {"amount", 500.0}, {"isOpenCashDrawer", 1}}})},
         {"memberSnap", {{"name", "李先生"}, {"telephone", "13812345678"}, {"walletAmount", 906.5}}},
         {"cashierSnap", {{"code", "A07"}}},
         {"terminalSnap", {{"name", "前台一号机"}}}});
}

MemberCardVerifyRecordEntity PrintSamples::cardVerify()
{
    return MemberCardVerifyRecordEntity::fromJson({{"orderId", "1870000000000000002"}, {"number", 2}, {"createdAt", Clock::current().nowMs()},
                                                   {"memberSnap", {{"name", "李先生"}, {"telephone", "13812345678"}}},
                                                   {"cashierSnap", {{"code", "A07"}}},
                                                   {"terminalSnap", {{"name", "前台一号机"}}}});
}

DepositInfoEntity PrintSamples::deposit()
{
    // The two clerks have different codes on purpose of telling them apart on the slip, which
    // prints the operator's B02 and not the creator's A07.
    return DepositInfoEntity::fromJson(
        {{"showCode", "JC20260101001"}, {"operatorAt", Clock::current().nowMs()}, {"creatorSnap", {{"code", "A07"}}},
         {"operatorSnap", {{"code", "B02"}}},
         {"productList", Json::array({{{"name", "五粮液 500ml"}, {"salePrice", 1299.0}, {"number", 2.0}, {"totalPrice", 2598.0}},
                                      {{"name", "精酿啤酒"}, {"salePrice", 12.5}, {"number", 6}, {"totalPrice", 75.0}}})}});
}
