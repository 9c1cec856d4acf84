// The sales this till closes, as another till of the shop receives them: each kind of sale is
// closed by the checkout here (its calculation, its change and refund rows), then its upload comes
// back from the backend as another till's closed order and is stored closed as it was closed,
// its table freed. A figure of a trillion, or more on a line than a line holds, is refused, and so
// are lines that do not add up to the order's amount (the refusal names what it added).
#include "api/member_api.h"
#include "controller/checkout_test_env.h"
#include "controller/orders/refund_order_builder.h"
#include "controller/tables/table_order_rules.h"
#include "sql/service/order_sql_service.h"
#include "utils/utils.h"

namespace {

// The id doubles as name and product id, so the lines of a summary can be read as dishes.
GoodsCartEntity dish(const char* id, double price, double number)
{
    GoodsCartEntity l;
    l.id = QString::fromUtf8(id);
    l.name = l.id;
    l.productId = l.id;
    l.originPrice = price;
    l.categoryId = QStringLiteral("hot");
    l.number = number;
    return l;
}

// Received equals the amount and the change is zero, so money given back can only show as a
// payment row of its own. A prepay of 1 marks a deposit.
OrderEntityPaymentList paid(const char* id, const char* payType, double amount, int prepay)
{
    OrderEntityPaymentList p;
    p.id = QString::fromLatin1(id);
    p.payType = QString::fromLatin1(payType);
    p.payTypeId = QString::fromLatin1(payType);
    p.payName = QString::fromLatin1(payType);
    p.amount = Num(amount);
    p.received = Num(amount);
    p.changeFee = Num(0.0);
    p.status = 1;
    p.isPrePay = prepay;
    p.createdAt = 1767225600000;
    return p;
}

// What a till reads of a closed order: its sums, its payments and its lines.
QString summary(const Json& o)
{
    // A missing or non-numeric figure prints as "-", so it cannot pass for 0. QString::number
    // keeps six significant digits, enough for the sums here: 42.5 stays "42.5" and 44.0 becomes
    // "44".
    const auto num = [](const Json& v) { return v.is_number() ? QString::number(v.get<double>()) : QStringLiteral("-"); };
    QStringList payments, lines;
    for (const Json& p : o.value("paymentList", Json::array()))
        payments << toQ(p.value("payType", std::string())) + QLatin1Char(' ') + num(p.value("amount", Json()));
    for (const Json& l : o.value("cartList", Json::array()))
        lines << toQ(l.value("id", std::string())) + QLatin1Char(' ') + num(l.value("number", Json())) + QLatin1Char('=') +
                     num(l.value("totalPrice", Json()));
    return QStringLiteral("%1 amount %2 pay %3 pack %4 discount %5 | %6 | %7")
        .arg(toQ(o.value("status", std::string())), num(o.value("amount", Json())), num(o.value("payAmount", Json())),
             num(o.value("packFee", Json())), num(o.value("discountAmount", Json())), payments.join(QStringLiteral(", ")),
             lines.join(QStringLiteral(", ")));
}

} // namespace

class RelayedSaleTest : public CheckoutTestEnv {
protected:
    // A table's open order as the floor keeps it.
    static OrderEntity tableOrder(const QString& id, const char* tableId, std::vector<GoodsCartEntity> lines)
    {
        // Starts as a counter order without lines; the status, the master flag and the table make
        // it a table's order.
        OrderEntity o = counterOrder(id, {});
        o.status = QStringLiteral("opening");
        o.isMaster = 1;
        o.tableId = QString::fromLatin1(tableId);
        o.tableParty = OrderEntityTableParty::fromJson(Json{{"tableId", tableId}, {"tableName", "A05"}, {"status", "opening"}});
        o.cartList = std::move(lines);
        return o;
    }
    static MemberInfoEntity member(const char* id) { return runTask(member_api::searchMemberById(QLatin1String(id))).value(); }
    static SqlConnection& db() { return SqlDatabase::current().connection(); }
    Json closedUpload(const QString& id)
    {
        // Gives null while the order has no closed upload, which is what the test polls for.
        for (const Json& u : closedUploads())
            if (u["content"].value("id", std::string()) == toStd(id))
                return u["content"];
        return Json();
    }
};

TEST_F(RelayedSaleTest, EverySaleClosedHereIsStoredClosedByTheOtherTill)
{
    using W = PaymentController::Wipe;
    struct Sale {
        const char* name;
        std::function<OrderEntity(const QString& id)> order; // as the cashier brings it to the checkout
        std::function<void(PaymentController&)> atCheckout;  // what the cashier does there, before paying the rest in cash
        const char* closed;                                  // the closed order as uploaded
        std::function<void(Json&)> spoil;                    // the upload changed on its way, or nothing
        const char* refused;                                 // the reason logged, or "" when it is stored
    };
    // Chicken at 38 with a pack fee of 1, and cucumber at 6 without one. Eaten in, the bill is 38
    // + 6 = 44 though the order still shows pack 1; taken away, the fee joins the chicken's line:
    // 39 + 6 = 45.
    const auto packed = [](bool takenAway) {
        return [takenAway](const QString& id) {
            OrderEntity o = counterOrder(id, {});
            GoodsCartEntity chicken = dish("宫保鸡丁", 38, 1);
            chicken.packFee = 1;
            o.cartList = {chicken, dish("拍黄瓜", 6, 1)};
            for (GoodsCartEntity& l : o.cartList)
                l.isTakeaway = takenAway ? 1 : 0;
            return o;
        };
    };
    const auto plain = [](double price, double number) {
        return [price, number](const QString& id) { return counterOrder(id, {{"鱼", price, number}}); };
    };
    // Shared by the plain sale and the three refused ones: those close the same order here, and
    // only the copy sent back is changed.
    const char* kEatenIn = "closed amount 44 pay 44 pack 1 discount 0 | cash 44 | 宫保鸡丁 1=38, 拍黄瓜 1=6";
    // In each expected text the line totals add up to the amount, so a discount has to reach the
    // lines as well. Wiping 83.45 down to 80 gives a discount of -3.45 and a line total of 80, not
    // 83.45.
    const std::vector<Sale> sales{
        {"a pack-fee dish eaten in", packed(false), nullptr, kEatenIn, nullptr, ""},
        {"a pack-fee dish taken away", packed(true), nullptr, "closed amount 45 pay 45 pack 1 discount 0 | cash 45 | 宫保鸡丁 1=39, 拍黄瓜 1=6",
         nullptr, ""},
        {"a table whose deposit is above its bill (a change row)",
         [](const QString& id) {
             // 56 + 28 = 84 against a deposit of 100: nothing is left to pay, and closing adds a
             // cash row of -16, so the payments come to 84 again.
             OrderEntity o = tableOrder(id, "rt05", {dish("土豆炖牛腩", 56, 1), dish("卤鸭掌", 28, 1)});
             o.paymentList = {paid("deposit", "cash", 100, 1)};
             return o;
         },
         nullptr, "closed amount 84 pay 84 pack 0 discount 0 | cash 100, cash -16 | 土豆炖牛腩 1=56, 卤鸭掌 1=28", nullptr, ""},
        {"a table with a refunded paid batch (a refund row)",
         [](const QString& id) {
             // Fish 25 and two teas make 45, of which a batch of 20 is paid. One tea of 10 goes
             // back, leaving a bill of 35 and 20 - 10 = 10 paid, so 25 remain for cash.
             OrderEntity o = tableOrder(id, "rt06", {dish("鱼", 25, 1), dish("茶", 10, 2)});
             OrderEntity batch = counterOrder(id + QStringLiteral("-b"), {});
             batch.paymentList = {paid("batch-pay", "wechatPay", 20, 0)};
             // A returned dish is a line with number 0 and a negative refund number; taking it off
             // the master brings the tea from 2 to 1.
             GoodsCartEntity back = dish("茶", 10, 0);
             back.refundNumber = -1;
             TableOrderRules::takeRefundOffMaster(o.cartList, {back});
             o.paymentList = batch.paymentList;
             for (OrderEntityPaymentList r : RefundOrderBuilder::paymentRows(batch, -10, 1767225600000)) {
                 // The refund rows are built from the batch, whose id ends in "-b", so they are
                 // moved to the table's order before they join its payments.
                 r.orderId = id;
                 o.paymentList.push_back(r);
             }
             return o;
         },
         nullptr, "closed amount 35 pay 35 pack 0 discount 0 | wechatPay 20, wechatPay -10, cash 25 | 鱼 1=25, 茶 1=10", nullptr, ""},
        {"a promotion", plain(60, 2), nullptr, "closed amount 110 pay 110 pack 0 discount -10 | cash 110 | 鱼 2=110", nullptr, ""},
        {"wipe-zero", plain(83.45, 1), [](PaymentController& c) { runTask(c.wipeZero(W::yuan)); },
         "closed amount 80 pay 80 pack 0 discount -3.45 | cash 80 | 鱼 1=80", nullptr, ""},
        {"a member's points", plain(50, 1),
         [](PaymentController& c) {
             // The 11 taken off is the member and the points entry together, and it lands on the
             // fish line: 50 becomes 39.
             c.setMemberInfo(member("mb5001"));
             c.applyDiscountEntry(pointsEntry(500, 5.0));
         },
         "closed amount 39 pay 39 pack 0 discount -11 | cash 39 | 鱼 1=39", nullptr, ""},
        {"a member's price",
         [](const QString& id) {
             OrderEntity o = counterOrder(id, {{"鱼", 37.5, 1}, {"茶", 6.25, 2}});
             // Only the fish has a member price: 37.5 becomes 30 while the two teas stay at 12.5,
             // so the bill is 42.5 and the discount 7.5.
             o.cartList[0].memberPrice = 30;
             return o;
         },
         [](PaymentController& c) { c.setMemberInfo(member("mb5003")); },
         "closed amount 42.5 pay 42.5 pack 0 discount -7.5 | cash 42.5 | 鱼 1=30, 茶 2=12.5", nullptr, ""},
        {"a trillion", packed(false), nullptr, kEatenIn, [](Json& o) { o["originAmount"] = 1e12; },
         "\"originAmount\" is not an amount: 1000000000000.0"},
        {"lines that do not add up to the amount", packed(false), nullptr, kEatenIn, [](Json& o) { o["amount"] = 45; },
         "the lines add up to 44 (the \"totalPrice\" of 2 lines: 38 + 6), the order's \"amount\" is 45"},
        {"more on a line than a line holds", packed(false), nullptr, kEatenIn, [](Json& o) { o["cartList"][0]["number"] = 10000; },
         "line 1: \"number\" is more than a line holds (9999): 10000"},
    };
    // Takes 10 off from 100 upwards. Only the promotion row gets there, with 2 x 60 = 120 less 10
    // = 110; the other bills stay below 100, so their figures are free of it.
    cashier->promotions = {SalePromotionEntity::fromJson(Json{{"id", "p1"}, {"title", "满100减10"}, {"discountType", "reduction"},
                                                              {"conditionRules", Json::array({{{"limitAmount", 100}, {"discountAmount", 10}}})}})};

    int n = 0;
    for (const Sale& s : sales) {
        SCOPED_TRACE(s.name);
        // A new id for each sale keeps the uploads, rows and log lines of earlier sales from
        // matching.
        const QString id = QStringLiteral("rs-%1").arg(++n);
        const OrderEntity brought = s.order(id);
        PaymentController& c = open(brought);
        if (s.atCheckout)
            s.atCheckout(c);
        // Payment is entered only when something is due. A deposit above the bill leaves nothing
        // to enter, so that sale is closed by settling alone.
        if (c.restDue() > 0)
            payBy(c, QStringLiteral("cash"), c.amountField.get());
        else
            runTask(c.settle());
        ASSERT_TRUE(waitClosed(c));
        // Besides the upload, syncData must be empty: the rows set aside are counted below, and
        // nothing of this sale may still be waiting to go out.
        ASSERT_TRUE(advanceUntil([&] { return !closedUpload(id).is_null() && count(QStringLiteral("syncData")) == 0; }, 10000));
        Json sent = closedUpload(id);
        EXPECT_EQ(summary(sent), QString::fromUtf8(s.closed)) << "the sale as closed here";

        // Another till has none of it: its rows here go, and the upload comes back as that till's.
        for (const char* table : {"orders", "tillMark"})
            db().exec(QStringLiteral("DELETE FROM \"%1\" WHERE id = '%2'").arg(QLatin1String(table), id));
        // Payments hang on the order's id, not on an id of their own known here, so they need
        // their own delete.
        db().exec(QStringLiteral("DELETE FROM paymentList WHERE orderId = '%1'").arg(id));
        // The copy is changed only after the summary was compared, so the closing is judged on
        // what was really sent. With the amount set to 45, the lines still give 38 + 6 = 44 and
        // the order is refused.
        if (s.spoil)
            s.spoil(sent);
        // The checkout may have called the tables too; emptying the list makes a closeTable found
        // below the work of the returned order.
        tables->calls.clear();
        push(QStringLiteral("deviceOrderEvent"), QStringLiteral("closed"), sent, QStringLiteral("deviceDataSyncEvent"));
        advanceWithNetwork(4000);

        const auto stored = runTask(OrderSqlService().getInfoById(id));
        const QString line = QStringLiteral("paid order %1 not stored: ").arg(id);
        // A refused order is not dropped: it stays in syncData as one row marked setAside.
        const int setAside = count(QStringLiteral("syncData"), QStringLiteral("syncType = 'setAside'"));
        // Cleared at once, as the next sale waits for an empty syncData and counts its own
        // set-aside rows from zero.
        db().exec(QStringLiteral("DELETE FROM syncData WHERE syncType = 'setAside'"));
        if (*s.refused) {
            EXPECT_FALSE(stored);
            // The line carries the order's id and the full reason, so a refusal on other grounds
            // does not pass.
            EXPECT_TRUE(logText().contains(line + QString::fromUtf8(s.refused))) << logText().toStdString();
            EXPECT_EQ(setAside, 1);
            continue;
        }
        EXPECT_EQ(setAside, 0);
        EXPECT_FALSE(logText().contains(line)) << logText().toStdString();
        // A missing order is compared as text, so the test reports it instead of reading an empty
        // optional.
        EXPECT_EQ(stored ? summary(stored->toJson()) : QStringLiteral("not stored"), summary(sent));
        // Counts the whole table, which holds only because each sale's own mark was deleted above.
        // A mark here would mean that the till took the returned order for its own.
        EXPECT_EQ(count(QStringLiteral("tillMark")), 0) << "another till's sale";
        if (brought.tableId)
            EXPECT_TRUE(tables->calls.contains(QStringLiteral("closeTable %1 0").arg(*brought.tableId))) << tables->calls.join(',').toStdString();
    }
}
