/*
 * Checks how orders, kitchen tickets, sync records and member top-up records are read from JSON
 * and written back. One kind of record is made from another by passing the order's toJson map to
 * the other type's fromJson: shared keys carry over, other keys drop out, and missing ones take
 * the target's defaults. Expected texts are compared whole, so key order and number kind are part
 * of the contract. The sample ticket alone needs the fixture clock.
 */
#include "model/kitchen_print_entity.h"
#include "model/member_charge_record_entity.h"
#include "model/order_entity.h"
#include "model/sync_data_info_entity.h"
#include "support/test_env.h"
#include "model/debug_capture.h"

namespace {
Json parse(const char* text) { return Json::parse(text); }
} // namespace

TEST(OrderEntity, ReadsTolerantlyAndFailsOnlyOnLists)
{
    // Several fields below fail to convert on purpose; their debug lines are collected here and
    // not checked.
    DebugCapture debug;
    const auto o = OrderEntity::fromJson(parse(R"({
        "id": "o1", "isMaster": "1", "serialNo": 12, "payAmount": "8.5", "memberSnap": "{\"id\":\"m1\"}",
        "tableParty": {"counts": "4", "reckonId": "r1"}, "claimStatus": true, "createdAt": "1716177600000"})"));
    EXPECT_EQ(o.isMaster, 1);
    EXPECT_EQ(o.serialNo, "12");
    // The text "8.5" is not accepted for a Num, so the amount falls back to 0.0 with no exception.
    EXPECT_EQ(o.payAmount, Num(0.0));
    // A snapshot sent as JSON text is not parsed; a nested record is read from a map only.
    EXPECT_FALSE(o.memberSnap);
    EXPECT_EQ(o.tableParty->counts, 4);
    EXPECT_FALSE(o.claimStatus);
    EXPECT_EQ(o.createdAt, 1716177600000);
    // A boolean is no integer, so true leaves isMaster at its default 0 and does not become 1.
    EXPECT_EQ(OrderEntity::fromJson(parse(R"({"isMaster": true})")).isMaster, 0);

    const auto eight = OrderEntity::fromJson(parse(R"({"payAmount": 8})"));
    EXPECT_EQ(eight.toJson()["payAmount"].dump(), "8");

    // Each input breaks a list: a null or wrong element, or a single value in its place. In the
    // last two the bad list sits inside a cart line or a refund order, and the error still climbs
    // to the whole order.
    for (const char* bad : {R"({"paymentList": [null]})", R"({"cartList": {"id": "l1"}})",
                            R"({"couponInfo": "x"})", R"({"discountAmountList": [{"relationList": [null]}]})",
                            R"({"discountInfo": 3})", R"({"cartList": [{"recipe": "hot"}]})",
                            R"({"refundOrderList": [{"cartList": [1]}]})"})
        EXPECT_THROW(OrderEntity::fromJson(parse(bad)), JsonReadError) << bad;
    // Any elements, null included, in the untyped list.
    const auto any = OrderEntity::fromJson(parse(R"({"discountInfo": [null, 1, {"a": "b"}]})"));
    EXPECT_EQ(any.toJson()["discountInfo"].dump(), R"([null,1,{"a":"b"}])");
}

TEST(OrderEntity, CopyThroughJsonDropsTheReadOnlyFields)
{
    // The fields that are not written get values other than their defaults, so that their loss
    // shows in the copy.
    OrderEntity o;
    o.id = "o1";
    o.printType = "preOrder";
    o.isHandle = 1;
    o.actionOrderGoods = "l1";
    o.couponInfo.push_back(CouponInfoEntity::fromJson(parse(R"({"id": "c1"})")));
    o.refundOrderList = std::vector<OrderEntityRefundOrderList>(1);
    OrderEntityPaymentList p = OrderEntityPaymentList::fromJson(
        parse(R"({"id": "p1", "amount": 10, "memberName": "A", "userId": "u", "telephone": "t"})"));
    // memberName is read from JSON but not written, so it is present here and gone after the trip.
    EXPECT_EQ(p.memberName, "A");
    o.paymentList.push_back(p);
    GoodsCartEntity line;
    line.id = "l1";
    line.isMemberPrice = true;
    line.maxRefundNumber = 2;
    line.groupSnap.push_back(GoodsInfoGroupSnapGoods::fromJson(parse(R"({"id": "g1", "number": 2.0})")));
    o.cartList.push_back(line);

    const Json written = o.toJson();
    EXPECT_FALSE(written.contains("printType") || written.contains("isHandle") || written.contains("couponInfo"));
    // The key counts pin which fields of a payment and a cart line are written.
    EXPECT_EQ(written["paymentList"][0].size(), 18u);
    EXPECT_EQ(written["paymentList"][0]["amount"].dump(), "10");
    EXPECT_EQ(written["cartList"][0].size(), 44u);
    // The number came in as 2.0 and is written as the integer 2, unlike a payment amount, which
    // keeps its kind.
    EXPECT_EQ(written["cartList"][0]["groupSnap"][0]["number"].dump(), "2");
    const auto copy = OrderEntity::fromJson(written);
    // The copy has the default, not "preOrder": code that copies an order this way has to carry
    // the dropped fields over itself.
    EXPECT_EQ(copy.printType, "common");
    EXPECT_EQ(copy.isHandle, 0);
    EXPECT_TRUE(copy.couponInfo.empty());
    EXPECT_FALSE(copy.refundOrderList);
    EXPECT_FALSE(copy.paymentList[0].memberName);
    EXPECT_FALSE(copy.cartList[0].isMemberPrice);
    EXPECT_EQ(copy.cartList[0].maxRefundNumber, 0.0);
    // Fields are lost on the first trip only; writing the copy gives the same text again.
    EXPECT_EQ(copy.toJson().dump(), written.dump());
}

TEST(KitchenPrintEntity, MadeFromAnOrderMap)
{
    const auto order = OrderEntity::fromJson(parse(R"({
        "id": "o1", "orderNo": "N1", "status": "opening", "isMaster": 1,
        "cashierSnap": {"id": "c1", "name": "王", "code": "001", "telephone": "138"},
        "tableParty": {"id": "tp", "counts": 4, "reckonId": "r1", "openTime": 1},
        "memberSnap": {"id": "m1", "name": "A", "telephone": "139", "score": 30, "amount": 5.5}})"));
    auto ticket = KitchenPrintEntity::fromJson(order.toJson());
    // The order does not write its own printType, so the ticket gets its default and not the
    // order's "common".
    EXPECT_EQ(ticket.printType, "normal");
    // The count is a number in the order but text on the ticket: 4 becomes "4".
    EXPECT_EQ(ticket.tableParty->counts, "4");
    const Json t = ticket.toJson();
    EXPECT_FALSE(t["tableParty"].contains("reckonId"));
    // The member's score 30 and amount 5.5 have no place on the ticket; integral and walletAmount
    // show their defaults.
    EXPECT_EQ(t["memberSnap"].dump(),
              R"({"id":"m1","name":"A","telephone":"139","sex":null,"integral":0,"walletAmount":0.0})");
    EXPECT_EQ(t["cashierSnap"].dump(), R"({"name":"王","code":"001","telephone":"138","headImg":""})");
    // An empty ticket pins every key, its position and its default, so a change to any of them
    // must be made here too.
    EXPECT_EQ(KitchenPrintEntity().toJson().dump(),
              R"({"id":"","orderNo":"","shopId":"","orderType":"cashier","printType":"normal","cashierId":"",)"
              R"("cashierSnap":null,"serialNo":"1","cartList":[],"tableId":null,"status":"","tableParty":null,)"
              R"("memberId":null,"memberSnap":null,"terminalId":null,"terminalSnap":null,"remark":"","isMaster":0,)"
              R"("guideId":null,"guideName":null,"sendType":"normal","createdAt":null})");
}

class KitchenSample : public TestEnv {};

TEST_F(KitchenSample, IsAMilkTeaLine)
{
    // Must come before sample(), which takes createdAt from this clock.
    clock().setNow(1716177600000);
    const auto s = KitchenPrintEntity::sample();
    EXPECT_EQ(s.serialNo, "100");
    EXPECT_EQ(s.remark, "这是备注");
    EXPECT_EQ(s.createdAt, 1716177600000);
    // Only the length of the order number is fixed.
    EXPECT_EQ(s.orderNo.size(), 21);
    // Stops the test before the first line is indexed if the cart is empty.
    ASSERT_EQ(s.cartList.size(), 1u);
    const auto& l = s.cartList[0];
    EXPECT_EQ(l.name, "珍珠奶茶");
    EXPECT_EQ(l.number, 1.0);
    EXPECT_EQ(l.memberPrice, 1.0);
    EXPECT_EQ(l.barCode, "6903244675338");
    EXPECT_EQ(l.unitName, "");
    EXPECT_EQ(l.toJson()["recipe"].dump(), R"([{"name":"珍珠","number":2},{"name":"椰果","number":1}])");
}

TEST(SyncDataInfoEntity, ReaderDefaultsAndDroppedKey)
{
    const auto made = SyncDataInfoEntity::fromJson(
        parse(R"({"id": "a1", "type": "orderEvent", "route": "closed", "content": "{}", "createdAt": 5, "sendTime": "x"})"));
    // The absent syncType and isUp are filled with "init" and 1, and sendTime is not written.
    EXPECT_EQ(made.toJson().dump(),
              R"({"id":"a1","type":"orderEvent","syncType":"init","isUp":1,"route":"closed","content":"{}","createdAt":5})");
    const auto pushed = SyncDataInfoEntity::fromJson(parse(R"({"isUp": 0, "syncType": "sync"})"));
    EXPECT_EQ(pushed.isUp, 0);
    EXPECT_EQ(pushed.syncType, "sync");
    EXPECT_EQ(SyncDataInfoEntity::fromJson(parse(R"({"isUp": "0"})")).isUp, 0);
    // Here an unreadable value falls back to 1, so true looks right only because of the default.
    EXPECT_EQ(SyncDataInfoEntity::fromJson(parse(R"({"isUp": true})")).isUp, 1);
    // The value is kept as read and not limited to 0 and 1.
    EXPECT_EQ(SyncDataInfoEntity::fromJson(parse(R"({"isUp": 2})")).isUp, 2);
}

TEST(MemberChargeRecordEntity, ReadFromAPaidTopUpOrder)
{
    // The order carries more than the record keeps, such as orderType and a payment's memberName,
    // so the expected text also shows what is dropped.
    OrderEntity o = OrderEntity::fromJson(parse(R"({
        "id": "o9", "orderNo": "N9", "status": "closed", "orderType": "memberCharge", "memberId": "m1",
        "amount": 120.0, "payAmount": 100, "cashierId": "c1", "terminalId": "t1", "createdAt": 5, "updatedAt": 6,
        "memberSnap": {"id": "m1", "name": "A", "telephone": "139", "score": 3},
        "cashierSnap": {"id": "c1", "name": "王"}, "terminalSnap": {"id": "t1", "name": "1号", "macId": "M"},
        "paymentList": [{"id": "p1", "payType": "cash", "amount": 100, "memberName": "A", "status": 1}]})"));
    const Json record = MemberChargeRecordEntity::fromJson(o.toJson()).toJson();
    // payAmount is a real in the record, so 100 becomes 100.0, while the payment's amount stays
    // 100. The order's status is the text "closed", which the record's integer status cannot take,
    // so it is written as 0.
    EXPECT_EQ(record.dump(),
              R"({"id":"o9","orderNo":"N9","paymentList":[{"id":"p1","orderId":null,"payType":"cash","payTypeId":null,)"
              R"("memberId":null,"payName":null,"authCode":null,"amount":100,"received":null,"changeFee":null,"status":1,)"
              R"("isIdeal":0,"isPrePay":0,"isOpenCashDrawer":0,"tradeNumber":null,"relationId":null,"mainstayId":null,)"
              R"("createdAt":null}],"memberId":"m1","memberSnap":{"id":"m1","name":"A","telephone":"139","sex":null,)"
              R"("integral":0,"walletAmount":0.0},"amount":120.0,"payAmount":100.0,"remark":"","cashierId":"c1",)"
              R"("relationId":null,"cashierSnap":{"id":"c1","name":"王","code":null,"telephone":null,"headImg":""},)"
              R"("status":0,"terminalId":"t1","terminalSnap":{"id":"t1","name":"1号","macId":"M"},"updatedAt":6,"createdAt":5})");
}
