// Member top-ups without screens, against the stand-in backend: each kind of choice becomes the
// cashier controller's top-up order, the paid order one record in its own table with its sync
// record (stored together, uploaded once, credited by the backend); an unpaid or failed top-up
// leaves nothing behind; the member centre's figures.
#include "api/member_api.h"
#include "controller/cashier/main_controller.h"
#include "controller/checkout_test_env.h"
#include "controller/members/member_list_controller.h"
#include "controller/members/member_top_up.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "utils/cash_config_holder.h"
#include "utils/preference_utils.h"

namespace {
MemberInfoEntity memberOf(Json j) { return MemberInfoEntity::fromJson(j); }

// Pays the whole amount in cash, as the payment dialog hands a paid order back.
MemberTopUp::Pay cash(int* opened = nullptr)
{
    return [opened](OrderEntity o, MemberTopUp::OnPaid onPaid) -> QCoro::Task<void> {
        if (opened)
            ++*opened;
        OrderEntityPaymentList row;
        row.id = o.id + QStringLiteral("-p1");
        row.orderId = o.id;
        row.payType = QStringLiteral("cash");
        row.payName = QStringLiteral("现金支付");
        row.amount = Num(o.payAmount.toDouble());
        row.received = Num(o.payAmount.toDouble());
        row.changeFee = Num(0.0);
        row.status = 1;
        o.paymentList.push_back(row);
        auto paid = onPaid(o);
        co_await std::move(paid);
    };
}

// Closed before it was paid.
MemberTopUp::Pay leftUnpaid()
{
    return [](OrderEntity, MemberTopUp::OnPaid) -> QCoro::Task<void> { co_return; };
}
} // namespace

class MemberTopUpTest : public CheckoutTestEnv {
protected:
    void SetUp() override
    {
        CheckoutTestEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& prefs = PreferenceUtils::instance();
        prefs.saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t1","name":"一号收银台","macId":"m1","isAccept":1})"));
        prefs.saveMap(PreferencesKey::cashierInfo,
                      Json{{"id", "c1001"}, {"employeeSnap", {{"name", "王晓明"}, {"code", "001"}, {"telephone", "13800000000"}}}});
        prefs.saveMap(PreferencesKey::storeInfo, Json::parse(R"({"id":"s1001","merchantId":"m8001","shopName":"青禾小馆","registerType":"restaurant"})"));
        main = Registry::instance().put(std::make_shared<MainController>());
        clock().settle();
        member = runTask(member_api::searchMemberById(QStringLiteral("mb5001"))).value();
        ASSERT_EQ(member.cardList.size(), 1u);
    }
    int rowsIn(const QString& table) { return count(table); }
    Json syncRow(const QString& id)
    {
        const auto r = rows(QStringLiteral("SELECT type, route, content FROM syncData WHERE id = ?"), {toStd(id)});
        return r.empty() ? Json() : r.front();
    }

    MainController* main = nullptr;
    MemberInfoEntity member;
};

// Preset, typed amount, card tier and typed card amount: what is paid and credited, the relation,
// the table and the sync route; the backend credits the wallet or the card from the upload.
TEST_F(MemberTopUpTest, EachChoiceIsPaidStoredAndPublishedOnce)
{
    const MemberCardInfoEntity card = member.cardList.front();
    MemberChargeEntity preset = MemberChargeEntity::fromJson(Json{{"id", "rmc1"}, {"name", "充100送10"}, {"originAmount", 110}, {"amount", 100}});
    const auto tier = card.rechargePerquisite->chargeList.front(); // 100 + 10
    struct Case {
        const char* what;
        MemberTopUp::Choice choice;
        double payAmount, amount;
        std::optional<QString> relationId;
        QString table, route;
        double walletAfter, cardAfter;
    } cases[] = {
        {"preset", MemberTopUp::preset(preset), 100, 110, QStringLiteral("rmc1"), "memberChargeRecord", "memberCharge", 610, 300},
        {"typed", *MemberTopUp::typed(QStringLiteral("50"), std::nullopt), 50, 50, std::nullopt, "memberChargeRecord", "memberCharge", 660, 300},
        {"card tier", MemberTopUp::tier(card, tier), 100, 110, card.id, "memberCardChargeRecord", "cardCharge", 660, 410},
        {"card typed", *MemberTopUp::typed(QStringLiteral("50"), card), 50, 50, card.id, "memberCardChargeRecord", "cardCharge", 660, 460},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int opened = 0;
        const std::optional<MemberChargeRecordEntity> r = runTask(MemberTopUp::run(member, c.choice, cash(&opened)));
        ASSERT_TRUE(r);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(r->payAmount, c.payAmount);
        EXPECT_EQ(r->amount, c.amount);
        EXPECT_EQ(r->relationId, c.relationId);
        EXPECT_EQ(r->status, 1);
        EXPECT_EQ(r->memberId, QStringLiteral("mb5001"));
        EXPECT_EQ(r->memberSnap->telephone, QStringLiteral("13900000001"));
        EXPECT_EQ(r->cashierSnap->code, QStringLiteral("001"));
        // the row in its own table, never in the other
        const auto stored = rows(QStringLiteral("SELECT payAmount, amount, relationId, status FROM ") + c.table + QStringLiteral(" WHERE id = ?"),
                                 {toStd(*r->id)});
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]["payAmount"].get<double>(), c.payAmount);
        EXPECT_EQ(stored[0]["amount"].get<double>(), c.amount);
        const QString other = c.table == QLatin1String("memberChargeRecord") ? QStringLiteral("memberCardChargeRecord") : QStringLiteral("memberChargeRecord");
        EXPECT_EQ(count(other, QStringLiteral("id = '") + *r->id + u'\''), 0);
        // its sync record, under the record's id, with the record as content
        const Json sync = syncRow(*r->id);
        ASSERT_FALSE(sync.is_null());
        EXPECT_EQ(sync["type"], "memberChange");
        EXPECT_EQ(sync["route"], c.route.toStdString());
        EXPECT_EQ(Json::parse(sync["content"].get<std::string>())["amount"].get<double>(), c.amount);
        // uploaded once; the backend then shows the new balance
        ++n;
        ASSERT_TRUE(advanceUntil([&] { return uploads(QStringLiteral("?event=memberEvent")).size() == size_t(n); }, 20000));
        const std::optional<double> wallet = runTask(member_api::findMemberBalanceById(QStringLiteral("mb5001")));
        EXPECT_EQ(wallet, c.walletAfter);
        const auto fresh = runTask(member_api::searchMemberById(QStringLiteral("mb5001")));
        EXPECT_EQ(fresh->cardList.front().amount, c.cardAfter);
    }
    const Json up = uploads(QStringLiteral("?event=memberEvent"));
    ASSERT_EQ(up.size(), 4u);
    EXPECT_EQ(up[0]["route"], "memberCharge");
    EXPECT_EQ(up[2]["route"], "cardCharge");
}

// Closed unpaid: no row, no sync record, no upload.
TEST_F(MemberTopUpTest, AnUnpaidTopUpLeavesNothing)
{
    const auto r = runTask(MemberTopUp::run(member, *MemberTopUp::typed(QStringLiteral("80"), std::nullopt), leftUnpaid()));
    EXPECT_FALSE(r);
    EXPECT_EQ(count(QStringLiteral("memberChargeRecord")), 0);
    EXPECT_EQ(count(QStringLiteral("syncData"), QStringLiteral("route = 'memberCharge'")), 0);
}

// A payment that ends after its dialog was closed (the customer paid the code later) is stored
// and followed up like one paid at once: the after-top-up step runs for it, once; one paid at
// once is followed up once too, and a top-up left unpaid never.
TEST_F(MemberTopUpTest, ATopUpPaidAfterItsDialogClosedIsFollowedUp)
{
    QStringList followed;
    MemberTopUp::AfterStored after = [&](MemberChargeRecordEntity r) -> QCoro::Task<void> {
        followed << r.id.value_or(QString());
        co_return;
    };
    MemberTopUp::OnPaid later;
    OrderEntity order;
    MemberTopUp::Pay closedFirst = [&](OrderEntity o, MemberTopUp::OnPaid onPaid) -> QCoro::Task<void> {
        order = o;
        later = onPaid; // the dialog is closed; the payment's answer comes afterwards
        co_return;
    };
    const auto r = runTask(MemberTopUp::run(member, *MemberTopUp::typed(QStringLiteral("30"), std::nullopt), closedFirst, after));
    EXPECT_FALSE(r) << "nothing was paid while the dialog was open";
    EXPECT_TRUE(followed.isEmpty());
    ASSERT_TRUE(later);
    runTask(cash()(order, later));
    clock().settle();
    ASSERT_EQ(followed.size(), 1);
    EXPECT_EQ(count(QStringLiteral("memberChargeRecord"), QStringLiteral("id = '") + followed.front() + u'\''), 1);

    const auto atOnce = runTask(MemberTopUp::run(member, *MemberTopUp::typed(QStringLiteral("20"), std::nullopt), cash(), after));
    ASSERT_TRUE(atOnce);
    clock().settle();
    EXPECT_EQ(followed, (QStringList{followed.front(), *atOnce->id}));
    runTask(MemberTopUp::run(member, *MemberTopUp::typed(QStringLiteral("10"), std::nullopt), leftUnpaid(), after));
    clock().settle();
    EXPECT_EQ(followed.size(), 2);
}

// A write that fails stores neither the record nor its sync record, names the order, and
// gives the caller nothing to call a success.
TEST_F(MemberTopUpTest, AFailedWriteIsAnErrorWithTheOrderNumber)
{
    auto& c = SqlDatabase::current().connection();
    c.exec(QStringLiteral("CREATE TRIGGER fail_charge BEFORE INSERT ON memberChargeRecord BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    QString orderNo;
    MemberTopUp::Pay pay = [&](OrderEntity o, MemberTopUp::OnPaid onPaid) -> QCoro::Task<void> {
        orderNo = o.orderNo;
        auto t = cash()(o, onPaid);
        co_await std::move(t);
    };
    const auto r = runTask(MemberTopUp::run(member, *MemberTopUp::typed(QStringLiteral("80"), std::nullopt), pay));
    EXPECT_FALSE(r);
    EXPECT_EQ(count(QStringLiteral("syncData"), QStringLiteral("route = 'memberCharge'")), 0);
    ASSERT_FALSE(orderNo.isEmpty());
    EXPECT_TRUE(toasts().toasts.contains(QStringLiteral("error: 充值记录保存失败，订单号: ") + orderNo)) << toasts().toasts.join(u'\n').toStdString();
    for (const QString& t : toasts().toasts)
        EXPECT_FALSE(t.contains(QStringLiteral("充值成功")));
}

// A typed amount must be a number above 0 (the keypad keeps it to two decimals).
TEST_F(MemberTopUpTest, TypedAmounts)
{
    for (const char* bad : {"", "0", "0.00", "-5", "abc"}) {
        EXPECT_FALSE(MemberTopUp::typed(QString::fromUtf8(bad), std::nullopt)) << bad;
        EXPECT_EQ(toasts().toasts.last(), QStringLiteral("error: 充值金额不正确"));
    }
    const auto ok = MemberTopUp::typed(QStringLiteral("0.01"), std::nullopt);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->payAmount, 0.01);
    EXPECT_FALSE(ok->relationId);
}

// The balance read says when it could not be read, rather than 0.
TEST_F(MemberTopUpTest, AnUnreadBalanceIsNoBalance)
{
    backend().post(QStringLiteral("faults"), Json{{"path", "/netty/merchant/user/get-balance-by-id/*"}, {"drop", true}, {"times", 0}});
    auto read = member_api::findMemberBalanceById(QStringLiteral("mb5001"));
    ASSERT_TRUE(advanceUntil([&] { return read.isReady(); }, 120000, 1000));
    EXPECT_FALSE(runTask(read));
    backend().post(QStringLiteral("faults/clear"), Json::object());
    EXPECT_EQ(runTask(member_api::findMemberBalanceById(QStringLiteral("mb5001"))), 500.0);
}

// 客单价: the spend per purchase rounded to the shop's decimals; "-" without purchases.
TEST(MemberListController, AverageSpend)
{
    CashConfigHolder::set(2, QStringLiteral("￥"));
    struct {
        Json member;
        const char* text;
    } cases[] = {{{{"consumeAmount", 100}, {"consumeNumber", 3}}, "33.33"},
                 {{{"consumeAmount", 3680.5}, {"consumeNumber", 42}}, "87.63"},
                 {{{"consumeAmount", 200}, {"consumeNumber", 3}}, "66.67"},
                 {{{"consumeAmount", 57.8}}, "57.80"},
                 {{{"consumeAmount", 57.8}, {"consumeNumber", 0}}, "-"},
                 {Json::object(), "0.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(MemberListController::averageSpendText(memberOf(c.member)).toStdString(), c.text) << c.member.dump();
}
