// The checkout against the stand-in backend: each settle one payment step, the fields that show
// change and the amount still due, the refusals, and the closing of a paid order (stored with its
// change row and upload record in one transaction, printed, counted, uploaded once).
#include "api/member_api.h"
#include "common/decimal.h"
#include "controller/checkout_test_env.h"
#include <QTest>
#include "service/printer/esc_pos_builder.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class CheckoutTest : public CheckoutTestEnv {
protected:
    Json orderRow(const QString& id)
    {
        const auto r = rows(QStringLiteral("SELECT status, payAmount, paymentList, familiarizeId, terminalId FROM orders WHERE id = ?"), {toStd(id)});
        return r.empty() ? Json() : r.front();
    }
    int records(const QString& route = QStringLiteral("closed"))
    {
        return count(QStringLiteral("syncData"), QStringLiteral("type = 'orderEvent' AND route = '%1'").arg(route));
    }
};

// Cash above the amount due: the change shows before the key, the step takes what is due and
// books the change; the order closes, is stored, printed, counted, and uploaded exactly once.
TEST_F(CheckoutTest, CashWithChangeClosesTheOrderOnce)
{
    cashier->currentId = QStringLiteral("c-1");
    PaymentController& c = open(counterOrder(QStringLiteral("c-1"), {{"鱼", 25.0, 1}, {"茶", 6.25, 2}}));
    EXPECT_EQ(c.amountField.get(), QStringLiteral("37.50"));
    ASSERT_TRUE(tap(c, QStringLiteral("cash")));
    c.amountField = QStringLiteral("50");
    EXPECT_EQ(c.changeField.get(), QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(c.state.difference.get(), 12.5);
    runTask(c.settle());
    ASSERT_TRUE(waitClosed(c));

    const Json row = orderRow(QStringLiteral("c-1"));
    EXPECT_EQ(row["status"], "closed");
    const Json payments = Json::parse(row["paymentList"].get<std::string>());
    ASSERT_EQ(payments.size(), 1u); // no change row: the cash step took what was due
    EXPECT_EQ(payments[0]["received"].dump(), "50.0");
    EXPECT_EQ(payments[0]["amount"].dump(), "37.5");
    EXPECT_EQ(payments[0]["changeFee"].dump(), "12.5");
    EXPECT_EQ(payments[0]["status"], 1);

    EXPECT_EQ(nav().currentRoute(), QStringLiteral("/main"));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("success: 支付成功")));
    EXPECT_TRUE(cashier->calls.contains(QStringLiteral("countSoldOut 2")));
    EXPECT_TRUE(cashier->calls.contains(QStringLiteral("startFreshOrder")));
    ASSERT_TRUE(waitReal([&] { return printed("OrderEntity") == 1 && printed("KitchenPrintEntity") == 1; }));
    EXPECT_EQ(printTasks()[0].second["status"], "closed");
    // the receipt reaches the receipt printer (the print queue's 1 s gaps run in virtual time)
    ASSERT_TRUE(advanceUntil([&] { return !receiptSink.jobs().empty(); }, 5000));
    // the cash pay type opens the drawer; one receipt picture follows
    EXPECT_TRUE(receiptSink.jobs()[0].startsWith(EscPosBuilder::drawerPulseBytes()));
    EXPECT_EQ(decodeEscPosRaster(receiptSink.jobs()[0]).size(), 1u);
    EXPECT_EQ(count(QStringLiteral("saleStatistic")), 2);
    ASSERT_FALSE(cashier->lastSettled.empty());
    EXPECT_EQ(cashier->lastSettled.back().id, QStringLiteral("c-1"));

    ASSERT_TRUE(advanceUntil([&] { return closedUploads().size() == 1 && count(QStringLiteral("syncData")) == 0; }, 10000));
    const Json up = closedUploads();
    EXPECT_EQ(up[0]["count"], 1);
    EXPECT_EQ(up[0]["content"]["id"], "c-1");
    EXPECT_EQ(up[0]["content"]["status"], "closed");
}

// An order another till opened (a table's) is this till's sale once settled here: marked as taken
// here for this till's shift, while the closed order, stored and uploaded, keeps the terminal it
// was opened at.
TEST_F(CheckoutTest, AnOrderOpenedAtAnotherTillClosesAsThisTillsSale)
{
    OrderEntity opened = counterOrder(QStringLiteral("t-9"), {{"鱼", 25.0, 1}});
    opened.terminalId = QStringLiteral("t-other");
    opened.terminalSnap = OrderEntityTerminalSnap::fromJson(Json{{"id", "t-other"}, {"name", "二号收银台"}});
    PaymentController& c = open(opened);
    payBy(c, QStringLiteral("cash"), QStringLiteral("25"));
    ASSERT_TRUE(waitClosed(c));
    EXPECT_EQ(orderRow(QStringLiteral("t-9"))["terminalId"], "t-other");
    EXPECT_EQ(count(QStringLiteral("tillMark"), QStringLiteral("id = 't-9' AND kind = 'order'")), 1);
    ASSERT_TRUE(advanceUntil([&] { return closedUploads().size() == 1; }, 10000));
    EXPECT_EQ(closedUploads()[0]["content"]["terminalId"], "t-other");
    EXPECT_EQ(closedUploads()[0]["content"]["terminalSnap"]["name"], "二号收银台");
}

// Payments above the amount due (a step taken, then the payable lowered) close with one change
// row of minus the excess and the "结算成功" change dialog.
TEST_F(CheckoutTest, ExcessGetsAChangeRowAndTheChangeDialog)
{
    PaymentController& c = open(counterOrder(QStringLiteral("x-1"), {{"鱼", 37.5, 1}}));
    OrderEntityPaymentList r;
    r.id = QStringLiteral("p-40");
    r.orderId = QStringLiteral("x-1");
    r.payType = QStringLiteral("wechatPay");
    r.payName = QStringLiteral("微信支付");
    r.amount = Num(40.0);
    r.received = Num(40.0);
    r.status = 1;
    runTask(c.callbackOrderPay(r));
    ASSERT_TRUE(waitClosed(c));
    const Json payments = Json::parse(orderRow(QStringLiteral("x-1"))["paymentList"].get<std::string>());
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[1]["id"], toStd(Utils::md5(QStringLiteral("x-1"))));
    EXPECT_EQ(payments[1]["amount"].dump(), "-2.5");
    EXPECT_EQ(payments[1]["isPrePay"], 1);
    EXPECT_EQ(payments[1]["payType"], "cash");
    EXPECT_EQ(payments[1]["payTypeId"], "s1001-cash");
    EXPECT_EQ(count(QStringLiteral("paymentList"), QStringLiteral("id = '%1'").arg(Utils::md5(QStringLiteral("x-1")))), 1);
    EXPECT_EQ(dialogs->changes, std::vector<double>{2.5});
    // the same step again adds nothing
    EXPECT_EQ(records(), 1);
}

// Two steps: the first leaves a rest (the order is stored unpaid, the selling screen starts a fresh
// order), the second over another pay type closes it with both rows.
TEST_F(CheckoutTest, SplitOverTwoPayTypes)
{
    cashier->currentId = QStringLiteral("s-1");
    PaymentController& c = open(counterOrder(QStringLiteral("s-1"), {{"鱼", 37.5, 1}}));
    payBy(c, QStringLiteral("bank"), QStringLiteral("20"));
    EXPECT_EQ(orderRow(QStringLiteral("s-1"))["status"], "unpaid");
    EXPECT_TRUE(cashier->calls.contains(QStringLiteral("startFreshOrder")));
    EXPECT_FALSE(c.isSettled());
    EXPECT_EQ(c.amountField.get(), QStringLiteral("17.50"));
    EXPECT_DOUBLE_EQ(c.state.order.get().paidAmount.toDouble(), 20.0);
    payBy(c, QStringLiteral("cash"), QStringLiteral("17.50"));
    ASSERT_TRUE(waitClosed(c));
    const Json row = orderRow(QStringLiteral("s-1"));
    EXPECT_EQ(row["status"], "closed");
    const Json payments = Json::parse(row["paymentList"].get<std::string>());
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0]["payType"], "bank");
    EXPECT_EQ(payments[1]["payType"], "cash");
    EXPECT_EQ(records(), 1);
    // the lines keep what they cost (the part payment moved the checkout's line totals only)
    const Json lines = Json::parse(rows(QStringLiteral("SELECT cartList FROM orders WHERE id = 's-1'"))[0]["cartList"].get<std::string>());
    EXPECT_EQ(lines[0]["totalPrice"].dump(), "37.5");
    EXPECT_EQ(rows(QStringLiteral("SELECT price FROM saleStatistic"))[0]["price"].dump(), "37.5");
}

// A quick collection part paid and taken up again from its stored row (as after a restart: the
// row never holds the typed amount) still asks for the rest, and closes at the amount it was
// taken for, not at 0 with the part payment shown as change.
TEST_F(CheckoutTest, APartPaidQuickCollectionKeepsItsPayable)
{
    cashier->currentId = QStringLiteral("f-1");
    OrderEntity fast = counterOrder(QStringLiteral("f-1"), {});
    fast.productType = QStringLiteral("fastPay");
    Json arg = fast.toJson();
    arg["fastAmount"] = 30.0; // as the quick-collection dialog hands it over
    nav().push(PaymentController::route, QString::fromStdString(arg.dump()));
    PaymentController* first = PaymentController::find();
    ASSERT_NE(first, nullptr);
    runTask(first->started());
    EXPECT_EQ(first->amountField.get(), QStringLiteral("30.00"));
    payBy(*first, QStringLiteral("bank"), QStringLiteral("10"));
    EXPECT_EQ(orderRow(QStringLiteral("f-1"))["status"], "unpaid");
    nav().back();

    const auto stored = runTask(OrderSqlService().getInfoById(QStringLiteral("f-1")));
    ASSERT_TRUE(stored);
    PaymentController& again = open(*stored);
    EXPECT_DOUBLE_EQ(again.state.order.get().payAmount.toDouble(), 30.0);
    EXPECT_EQ(again.amountField.get(), QStringLiteral("20.00"));
    payBy(again, QStringLiteral("cash"), QStringLiteral("20"));
    ASSERT_TRUE(waitClosed(again));
    const Json row = orderRow(QStringLiteral("f-1"));
    EXPECT_EQ(row["status"], "closed");
    EXPECT_EQ(row["payAmount"].get<double>(), 30.0);
    const Json payments = Json::parse(row["paymentList"].get<std::string>());
    ASSERT_EQ(payments.size(), 2u) << "no change row";
    EXPECT_EQ(payments[1]["amount"].get<double>(), 20.0);
    ASSERT_TRUE(advanceUntil([&] { return closedUploads().size() == 1; }, 20000));
    EXPECT_EQ(closedUploads()[0]["content"]["payAmount"].get<double>(), 30.0);
}

// Points are deducted only for the member on the order: cancelling the "积分抵扣" entry, or
// removing or replacing the member, takes the points and their discount off.
TEST_F(CheckoutTest, PointsGoWithTheirEntryAndTheirMember)
{
    PaymentController& c = open(counterOrder(QStringLiteral("pt-1"), {{"鱼", 50.0, 1}}));
    const MemberInfoEntity a = MemberInfoEntity::fromJson(Json{{"id", "mA"}, {"name", "甲"}, {"telephone", "13900000011"}});
    const MemberInfoEntity b = MemberInfoEntity::fromJson(Json{{"id", "mB"}, {"name", "乙"}, {"telephone", "13900000012"}});
    const OrderEntityDiscountAmountList points = pointsEntry(500, 5.0);
    auto pointsShown = [&] {
        const OrderEntity& o = c.state.order.get();
        const bool entry = std::any_of(o.discountAmountList.begin(), o.discountAmountList.end(),
                                       [](const auto& e) { return e.type == QLatin1String("score"); });
        return QStringLiteral("%1 %2 %3").arg(entry).arg(o.deductScore.value_or(0)).arg(o.payAmount.toDouble());
    };
    const struct {
        const char* what;
        std::function<void()> then;
        QString after;
    } cases[] = {
        {"the entry cancelled", [&] { c.cancelDiscount(points); }, "0 0 50"},
        {"the member removed", [&] { c.setMemberInfo(MemberInfoEntity()); }, "0 0 50"},
        {"another member", [&] { c.setMemberInfo(b); }, "0 0 50"},
        {"the same member again (refreshed)", [&] { c.setMemberInfo(a); }, "1 500 45"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        c.setMemberInfo(a);
        c.applyDiscountEntry(points);
        ASSERT_EQ(pointsShown(), QStringLiteral("1 500 45"));
        tc.then();
        EXPECT_EQ(pointsShown(), tc.after);
        c.cancelDiscount(points);
    }
}

// Opening the checkout again on an order with stored paid rows shows them paid; when they
// already cover it (the till stopped before the closing), it closes at once.
TEST_F(CheckoutTest, StoredPaymentsComeBackAndAPaidOrderClosesOnOpening)
{
    PaymentController& first = open(counterOrder(QStringLiteral("r-1"), {{"鱼", 30.0, 1}}));
    payBy(first, QStringLiteral("bank"), QStringLiteral("10"));
    nav().back();
    PaymentController& again = open(counterOrder(QStringLiteral("r-1"), {{"鱼", 30.0, 1}}));
    EXPECT_DOUBLE_EQ(again.state.order.get().paidAmount.toDouble(), 10.0);
    EXPECT_EQ(again.amountField.get(), QStringLiteral("20.00"));
    nav().back();

    OrderEntityPaymentList done;
    done.id = QStringLiteral("r-2-paid");
    done.orderId = QStringLiteral("r-2");
    done.payType = QStringLiteral("cash");
    done.payTypeId = QStringLiteral("s1001-cash");
    done.payName = QStringLiteral("现金支付");
    done.changeFee = Num(0.0);
    done.createdAt = clock().nowMs();
    done.amount = Num(30.0);
    done.received = Num(30.0);
    done.status = 1;
    ASSERT_TRUE(runTask(PaymentListSqlService().add(done)));
    nav().push(PaymentController::route, QString::fromStdString(counterOrder(QStringLiteral("r-2"), {{"鱼", 30.0, 1}}).toJson().dump()));
    ASSERT_TRUE(waitReal([&] { return orderRow(QStringLiteral("r-2"))["status"] == "closed"; }));
    EXPECT_EQ(nav().currentRoute(), QStringLiteral("/main"));
    EXPECT_EQ(records(), 1);
}

// Prepayments that cover the bill, one taken at another till (in the order only) and one here
// (stored): both count, the checkout stays open with the change shown, and the settle closes the
// order with the one change row.
TEST_F(CheckoutTest, PrepaymentsAboveTheBillCloseOnlyWhenSettled)
{
    const auto prepaid = [this](const char* id, double amount) {
        OrderEntityPaymentList p;
        p.id = QString::fromLatin1(id);
        p.orderId = QStringLiteral("r-3");
        p.payType = QStringLiteral("cash");
        p.payTypeId = QStringLiteral("s1001-cash");
        p.payName = QStringLiteral("现金支付");
        p.amount = Num(amount);
        p.received = Num(amount);
        p.changeFee = Num(0.0);
        p.status = 1;
        p.isPrePay = 1;
        p.createdAt = clock().nowMs();
        return p;
    };
    ASSERT_TRUE(runTask(PaymentListSqlService().add(prepaid("here", 15))));
    OrderEntity order = counterOrder(QStringLiteral("r-3"), {{"鱼", 30.0, 1}});
    order.paymentList = {prepaid("elsewhere", 20)};
    PaymentController& c = open(order);
    EXPECT_DOUBLE_EQ(c.state.order.get().paidAmount.toDouble(), 35.0);
    EXPECT_EQ(c.amountField.get(), QStringLiteral("0"));
    EXPECT_EQ(c.changeField.get(), QStringLiteral("5.00"));
    EXPECT_FALSE(c.isSettled());
    EXPECT_TRUE(orderRow(QStringLiteral("r-3")).is_null()) << "nothing closed before the cashier settles";

    runTask(c.settle());
    ASSERT_TRUE(waitClosed(c));
    QStringList rows;
    for (const Json& p : Json::parse(orderRow(QStringLiteral("r-3"))["paymentList"].get<std::string>()))
        rows << QString::number(p["amount"].get<double>());
    EXPECT_EQ(rows, (QStringList{"15", "20", "-5"}));
    EXPECT_EQ(records(), 1);
}

// A scan-code tile first in the shop's list opens the dialog at once; the customer's code pays
// through "payEvent", the wallet's member lands on an order that had none.
TEST_F(CheckoutTest, ScanCodeStepPaysThroughTheBackend)
{
    dialogs->codes = {QStringLiteral("384567890123456789")}; // a member's wallet code
    OrderEntity o = counterOrder(QStringLiteral("q-1"), {{"茶", 12.0, 1}});
    PaymentController& c = open(o);
    ASSERT_TRUE(tap(c, QStringLiteral("scanCode")));
    // the stand-in pays a wallet code only from the order's member: none yet, so it refuses
    runTask(c.settle());
    ASSERT_TRUE(waitReal([&] { return pay->canRetry.get(); }));
    EXPECT_EQ(pay->payStatusText.get(), QStringLiteral("请先选择会员"));

    dialogs->codes = {QStringLiteral("134567890123456789")};
    runTask(c.settle());
    ASSERT_TRUE(waitClosed(c));
    const Json payments = Json::parse(orderRow(QStringLiteral("q-1"))["paymentList"].get<std::string>());
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0]["payType"], "wechatPay");
    EXPECT_EQ(payments[0]["payTypeId"], toStd(Utils::md5(QStringLiteral("s1001-scan_wechatPay"))));
    EXPECT_TRUE(payments[0]["tradeNumber"].get<std::string>().starts_with("DEMO"));
    // every submission hashed the tile's own id once
    for (const auto& s : dialogs->submitted)
        EXPECT_EQ(s.payTypeId, QStringLiteral("s1001-scan"));
}

// Member balance with the payment password: asked only when the shop wants it; a wrong answer
// takes nothing; the receipt shows the balance after the sale.
TEST_F(CheckoutTest, MemberBalanceWithPassword)
{
    cashier->config.memberPassword = 1;
    OrderEntity o = counterOrder(QStringLiteral("m-1"), {{"鱼", 37.5, 1}});
    o.memberId = QStringLiteral("mb5001");
    PaymentController& c = open(o);
    ASSERT_EQ(c.state.member.get().id, QStringLiteral("mb5001"));
    EXPECT_EQ(c.state.order.get().memberSnap->name, QStringLiteral("陈思远"));

    dialogs->passwordOk = false;
    payBy(c, QStringLiteral("deposit"), QStringLiteral("37.50"));
    EXPECT_EQ(dialogs->calls, QStringList{"memberPayPassword mb5001"});
    EXPECT_TRUE(eventsIn(QStringLiteral("payEvent")).empty());

    dialogs->passwordOk = true;
    const double due = c.state.order.get().payAmount.toDouble(); // with the member's price
    payBy(c, QStringLiteral("deposit"), QStringLiteral("37.50"));
    ASSERT_TRUE(waitReal([&] { return printed("OrderEntity") == 1; }));
    Json receipt;
    for (const auto& [type, content] : printTasks())
        if (type == QLatin1String("OrderEntity"))
            receipt = content;
    EXPECT_DOUBLE_EQ(receipt["memberSnap"]["amount"].get<double>(), Money::sub(500.0, due));
    EXPECT_EQ(receipt["memberId"], "mb5001");
}

// The balance read after the sale fails: the receipt and the stored order keep the member's
// figures as the order had them, never 0.
TEST_F(CheckoutTest, AnUnreadBalanceAfterTheSaleKeepsTheMembersFigures)
{
    OrderEntity o = counterOrder(QStringLiteral("m-2"), {{"鱼", 37.5, 1}});
    o.memberId = QStringLiteral("mb5001");
    PaymentController& c = open(o);
    ASSERT_TRUE(c.state.order.get().memberSnap);
    const double before = c.state.order.get().memberSnap->amount;
    ASSERT_GT(before, 0);
    backend().post(QStringLiteral("faults"), Json{{"path", "/netty/merchant/user/get-info-by-id/*"}, {"times", 0}, {"code", 500}, {"message", "busy"}});
    payBy(c, QStringLiteral("cash"), QStringLiteral("50"));
    ASSERT_TRUE(waitReal([&] { return printed("OrderEntity") == 1; }));
    Json receipt;
    for (const auto& [type, content] : printTasks())
        if (type == QLatin1String("OrderEntity"))
            receipt = content;
    EXPECT_DOUBLE_EQ(receipt["memberSnap"]["amount"].get<double>(), before);
    const auto stored = runTask(OrderSqlService().getInfoById(QStringLiteral("m-2")));
    ASSERT_TRUE(stored && stored->memberSnap);
    EXPECT_DOUBLE_EQ(stored->memberSnap->amount, before);
    backend().post(QStringLiteral("faults/clear"));
}

// Member cards: one tile per card of the member, rebuilt when the member changes or goes; a
// step above the card's balance is refused.
TEST_F(CheckoutTest, CardTilesFollowTheMember)
{
    PaymentController& c = open(counterOrder(QStringLiteral("k-1"), {{"鱼", 400.0, 1}}));
    auto cardTiles = [&] {
        QStringList names;
        for (const auto& t : c.state.payTypeList.get())
            if (t.payType == QLatin1String("cardPay"))
                names << t.payName.value_or(QString()) + QLatin1Char(' ') + t.mainstayId.value_or(QString());
        return names;
    };
    auto member = [](const char* id) {
        return runTask(member_api::searchMemberById(QLatin1String(id))).value();
    };
    c.setMemberInfo(member("mb5001"));
    EXPECT_EQ(cardTiles(), QStringList{"美食储值卡 mc9001"});
    ASSERT_TRUE(tap(c, QStringLiteral("cardPay")));
    EXPECT_TRUE(c.isSelected(c.state.payType.get()));
    c.amountField = QStringLiteral("300.01");
    runTask(c.settle());
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 余额不足")));

    c.setMemberInfo(member("mb5002"));
    EXPECT_EQ(cardTiles(), QStringList{"超市购物卡 mc9002"});
    EXPECT_NE(c.state.payType.get().mainstayId, QStringLiteral("mc9001"));
    c.setMemberInfo(MemberInfoEntity());
    EXPECT_TRUE(cardTiles().isEmpty());
    EXPECT_FALSE(c.state.order.get().memberSnap);
}

// What settle refuses, and what it says; nothing is recorded.
TEST_F(CheckoutTest, SettleRefusals)
{
    struct Case {
        const char* name;
        const char* payType;
        const char* amount;
        const char* toast;
    } cases[] = {
        {"not a number", "cash", "12a", "error: 金额异常"},
        {"negative", "cash", "-1", "error: 金额异常"},
        {"three decimals", "cash", "1.005", "error: 金额最多2位小数"},
        {"balance without a member", "deposit", "5", "error: 钱包余额不足"},
    };
    PaymentController& c = open(counterOrder(QStringLiteral("f-1"), {{"鱼", 37.5, 1}}));
    auto choose = [&](const char* payType) {
        for (const auto& t : c.state.payTypeList.get())
            if (t.payType == QLatin1String(payType))
                c.state.payType = t; // chosen as it stands, without the tap's own checks
    };
    for (const Case& k : cases) {
        toasts().toasts.clear();
        choose(k.payType);
        c.amountField = QLatin1String(k.amount);
        runTask(c.settle());
        EXPECT_TRUE(toasts().toasts.contains(QString::fromUtf8(k.toast))) << k.name << ": " << toasts().toasts.join('|').toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("paymentList")), 0);
    // the member pay types are not even chosen without a member
    toasts().toasts.clear();
    choose("cash");
    EXPECT_TRUE(tap(c, QStringLiteral("deposit")));
    EXPECT_EQ(c.state.payType.get().payType, QStringLiteral("cash"));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 请选择会员")));

    // after a part payment, a charge to account is refused both on the tile and on settle
    payBy(c, QStringLiteral("bank"), QStringLiteral("10"));
    toasts().toasts.clear();
    EXPECT_TRUE(tap(c, QStringLiteral("accounting")));
    choose("accounting");
    runTask(c.settle());
    EXPECT_EQ(toasts().toasts.count(QStringLiteral("info: 挂帐不支持组合支付")), 2);
    EXPECT_TRUE(dialogs->calls.filter(QStringLiteral("userAccounting")).isEmpty());
}

// A charge to account takes the whole rest due, whatever was typed, and ties the order to the
// customer.
TEST_F(CheckoutTest, ChargeToAccountCoversTheWholeRest)
{
    dialogs->customer = std::make_pair(QStringLiteral("rcu01"), QStringLiteral("周经理"));
    PaymentController& c = open(counterOrder(QStringLiteral("a-1"), {{"鱼", 37.5, 1}}));
    ASSERT_TRUE(tap(c, QStringLiteral("accounting")));
    c.amountField = QStringLiteral("10");
    runTask(c.settle());
    ASSERT_TRUE(waitClosed(c));
    const Json row = orderRow(QStringLiteral("a-1"));
    EXPECT_EQ(row["familiarizeId"], "rcu01");
    const Json payments = Json::parse(row["paymentList"].get<std::string>());
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0]["amount"].dump(), "37.5");
    EXPECT_EQ(payments[0]["tradeNumber"], "周经理");
}

// The closing's write fails (a trigger refuses the order row): nothing is stored, queued or
// printed, the checkout stays open with its payment, and the next try closes it once.
TEST_F(CheckoutTest, AFailedClosingKeepsTheOrderAndLosesNothing)
{
    SqlConnection& db = SqlDatabase::current().connection();
    db.exec(QStringLiteral("CREATE TRIGGER refuse_close BEFORE INSERT ON orders WHEN NEW.status = 'closed' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    PaymentController& c = open(counterOrder(QStringLiteral("e-1"), {{"鱼", 20.0, 1}}));
    payBy(c, QStringLiteral("cash"), QStringLiteral("20"));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 更新添加失败,请重试!")));
    EXPECT_FALSE(c.isSettled());
    EXPECT_EQ(records(), 0);
    EXPECT_TRUE(printTasks().empty());
    EXPECT_EQ(count(QStringLiteral("paymentList"), QStringLiteral("status = 1")), 1); // the cash is recorded
    EXPECT_EQ(nav().currentRoute(), PaymentController::route);

    db.exec(QStringLiteral("DROP TRIGGER refuse_close"));
    runTask(c.checkOrderSuccess());
    ASSERT_TRUE(waitClosed(c));
    EXPECT_EQ(records(), 1);
    ASSERT_TRUE(waitReal([&] { return printed("OrderEntity") == 1; }));
}

// A part payment whose order row cannot be written: the cashier is told, the paid row is kept,
// the order stays on the checkout and on the selling screen (no fresh order), and the rest
// closes it with both rows.
TEST_F(CheckoutTest, APartPaidOrderWhoseWriteFailsIsKept)
{
    SqlConnection& db = SqlDatabase::current().connection();
    db.exec(QStringLiteral("CREATE TRIGGER refuse_unpaid BEFORE INSERT ON orders WHEN NEW.status = 'unpaid' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    cashier->currentId = QStringLiteral("w-1");
    PaymentController& c = open(counterOrder(QStringLiteral("w-1"), {{"鱼", 37.5, 1}}));
    payBy(c, QStringLiteral("bank"), QStringLiteral("20"));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 订单保存失败，请继续结算或重试")));
    EXPECT_FALSE(cashier->calls.contains(QStringLiteral("startFreshOrder")));
    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id = 'w-1'")), 0);
    EXPECT_EQ(count(QStringLiteral("paymentList"), QStringLiteral("orderId = 'w-1' AND status = 1")), 1);
    EXPECT_EQ(nav().currentRoute(), PaymentController::route);
    EXPECT_EQ(c.amountField.get(), QStringLiteral("17.50"));

    db.exec(QStringLiteral("DROP TRIGGER refuse_unpaid"));
    payBy(c, QStringLiteral("cash"), QStringLiteral("17.50"));
    ASSERT_TRUE(waitClosed(c));
    const Json payments = Json::parse(orderRow(QStringLiteral("w-1"))["paymentList"].get<std::string>());
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0]["payType"], "bank");
    EXPECT_EQ(payments[1]["payType"], "cash");
    EXPECT_EQ(records(), 1);
}

// After the closing, money that still arrives for the order is not added, uploaded or printed:
// the cashier is told to refund it. A checkout that was left is never called back.
TEST_F(CheckoutTest, PaymentsAfterTheClosingAskForARefund)
{
    backend().post(QStringLiteral("socket"), Json{{"payMode", "none"}});
    dialogs->codes = {QStringLiteral("134567890123456789")};
    PaymentController& c = open(counterOrder(QStringLiteral("l-1"), {{"鱼", 20.0, 1}}));
    ASSERT_TRUE(tap(c, QStringLiteral("scanCode")));
    runTask(c.settle());
    advanceWithNetwork(PayService::payTimeoutMs + 200); // no answer: the cashier takes cash instead
    const QString scanId = dialogs->submitted.back().id.value();
    payBy(c, QStringLiteral("cash"), QStringLiteral("20"));
    ASSERT_TRUE(waitClosed(c));

    backend().post(QStringLiteral("payments/answer"), Json{{"id", toStd(scanId)}, {"status", "success"}});
    ASSERT_TRUE(advanceUntil([&] { return !dialogs->refunds.empty(); }, 3000));
    EXPECT_EQ(dialogs->refunds[0].id, scanId);
    advanceWithNetwork(3000);
    EXPECT_EQ(closedUploads().size(), 1u);
    EXPECT_EQ(printed("OrderEntity"), 1);
    const Json payments = Json::parse(orderRow(QStringLiteral("l-1"))["paymentList"].get<std::string>());
    EXPECT_EQ(payments.size(), 1u);

    // a checkout left before its answer: the row is paid, nobody is called on a gone controller
    dialogs->codes = {QStringLiteral("134567890123456789")};
    PaymentController& left = open(counterOrder(QStringLiteral("l-2"), {{"鱼", 20.0, 1}}));
    ASSERT_TRUE(tap(left, QStringLiteral("scanCode")));
    runTask(left.settle());
    const QString leftId = dialogs->submitted.back().id.value();
    nav().back();
    ASSERT_EQ(PaymentController::find(), nullptr);
    backend().post(QStringLiteral("payments/answer"), Json{{"id", toStd(leftId)}, {"status", "success"}});
    ASSERT_TRUE(advanceUntil([&] { return toasts().toasts.filter(QStringLiteral("请重新结算该订单")).size() == 1; }, 3000));
    EXPECT_EQ(count(QStringLiteral("paymentList"), QStringLiteral("id = '%1' AND status = 1").arg(leftId)), 1);
    EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id = 'l-2'")), 0);
}

// The clerk's rights: an empty list permits settling; a list without "settle" leaves at once.
// A closed order is not settled again.
TEST_F(CheckoutTest, RightsAndClosedOrders)
{
    cashier->rights = {QStringLiteral("discount")};
    nav().push(PaymentController::route, QString::fromStdString(counterOrder(QStringLiteral("n-1"), {{"鱼", 1, 1}}).toJson().dump()));
    PaymentController* c = PaymentController::find();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->state.payTypeList.get().empty());
    QTest::qWait(20);
    EXPECT_EQ(nav().currentRoute(), QStringLiteral("/main"));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 无结算权限")));

    cashier->rights.clear();
    OrderEntity closed = counterOrder(QStringLiteral("n-2"), {{"鱼", 1, 1}});
    closed.status = QStringLiteral("closed");
    nav().push(PaymentController::route, QString::fromStdString(closed.toJson().dump()));
    ASSERT_TRUE(advanceUntil([&] { return nav().currentRoute() == QLatin1String("/main"); }, 1000));
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("info: 订单异常")));
}

// A table order merged into another table's is paid with that one: neither a copy that says so
// nor a stale copy of it (stored as merged meanwhile) is settled, and nothing is stored or queued.
TEST_F(CheckoutTest, AMergedTableOrderIsNeverPaidOnItsOwn)
{
    OrderEntity merged = counterOrder(QStringLiteral("m-1"), {{"鱼", 10, 1}});
    merged.isMaster = 1;
    merged.tableId = QStringLiteral("rt03");
    merged.status = QStringLiteral("merge");
    merged.masterId = QStringLiteral("m-0");
    merged.terminalId = QStringLiteral("t-1");
    merged.terminalSnap = OrderEntityTerminalSnap::fromJson(Json{{"id", "t-1"}, {"name", "前台1"}});
    OrderSqlService orders;
    ASSERT_TRUE(runTask(orders.add(merged)));
    OrderEntity stale = merged;
    stale.status = QStringLiteral("opening");
    stale.masterId.reset();
    const qint64 queued = count(QStringLiteral("syncData"), QStringLiteral("1 = 1"));
    struct Case {
        const char* name;
        OrderEntity handed;
        const char* toast;
    } cases[] = {{"the merged copy", merged, "info: 订单异常"}, {"a copy from before the merge", stale, "info: 该订单已合单"}};
    for (const auto& k : cases) {
        toasts().toasts.clear();
        nav().push(PaymentController::route, QString::fromStdString(k.handed.toJson().dump()));
        ASSERT_TRUE(advanceUntil([&] { return nav().currentRoute() == QLatin1String("/main"); }, 1000)) << k.name;
        EXPECT_TRUE(toasts().toasts.contains(QString::fromUtf8(k.toast))) << k.name << ": " << toasts().toasts.join(" | ").toStdString();
        EXPECT_EQ(orderRow(QStringLiteral("m-1"))["status"], "merge") << k.name;
        EXPECT_EQ(count(QStringLiteral("syncData"), QStringLiteral("1 = 1")), queued) << k.name;
    }
}

// Wipe-zero: each button first removes the earlier wipe; it needs the discount right.
TEST_F(CheckoutTest, WipeZero)
{
    using W = PaymentController::Wipe;
    const std::tuple<double, W, double> rule[] = {
        {123.45, W::yuan, 3.45}, {123.45, W::jiao, 0.45}, {123.45, W::fen, 0.05}, {123.40, W::fen, 0}, {8.5, W::yuan, 8.5}};
    for (const auto& [p, kind, w] : rule)
        EXPECT_DOUBLE_EQ(PaymentController::wipedAmount(p, kind), w) << p;

    PaymentController& c = open(counterOrder(QStringLiteral("w-1"), {{"鱼", 123.45, 1}}));
    runTask(c.wipeZero(W::fen));
    EXPECT_DOUBLE_EQ(c.state.order.get().payAmount.toDouble(), 123.40);
    runTask(c.wipeZero(W::yuan));
    EXPECT_DOUBLE_EQ(c.state.order.get().payAmount.toDouble(), 120.0);
    EXPECT_EQ(c.state.order.get().discountAmountList.size(), 1u);
    EXPECT_EQ(c.state.order.get().discountAmountList[0].name, QStringLiteral("抺零"));

    cashier->rights = {QStringLiteral("settle")};
    cashier->authoriseAnswer = false;
    runTask(c.wipeZero(W::jiao));
    EXPECT_DOUBLE_EQ(c.state.order.get().payAmount.toDouble(), 120.0);
    EXPECT_TRUE(cashier->calls.contains(QStringLiteral("authorise discount")));
}

// The member's coupons for this order: usable first; out of its period or under its threshold
// a coupon cannot stay selected.
TEST_F(CheckoutTest, CouponsUsableFirst)
{
    const qint64 now = clock().nowMs();
    OrderEntity o = counterOrder(QStringLiteral("cp-1"), {{"鱼", 40.0, 1}});
    o.cartList[0].categoryId = QStringLiteral("hotdish.fish");
    PaymentController& c = open(o);
    auto coupon = [&](const char* id, double limit, std::optional<qint64> expire, const char* category, bool wasSelected) {
        CouponInfoEntity k;
        k.id = QLatin1String(id);
        k.limitAmount = limit;
        k.expireTime = expire;
        k.isSelect = wasSelected;
        if (category) {
            k.classType = QStringLiteral("category");
            CouponInfoRelationList r;
            r.id = QLatin1String(category);
            k.relationList.push_back(r);
        }
        return k;
    };
    const auto result = c.checkMemberCouponList({
        coupon("expired", 10, now - 1, nullptr, true),
        coupon("whole", 30, std::nullopt, nullptr, false),
        coupon("fish", 30, now + 1000, "hotdish", false),
        coupon("too-high", 50, std::nullopt, "hotdish", true),
        coupon("other-category", 1, std::nullopt, "cold", true),
    });
    QStringList got;
    for (const auto& k : result)
        got << k.id.value() + (k.isSelect ? QStringLiteral("+") : QStringLiteral("-"));
    EXPECT_EQ(got, (QStringList{"fish+", "whole+", "expired-", "too-high-", "other-category-"}));
    EXPECT_FALSE(c.pickCoupon(result[2]));
    EXPECT_TRUE(c.pickCoupon(result[0]));
    EXPECT_FALSE(c.pickCoupon(result[0]));
}
