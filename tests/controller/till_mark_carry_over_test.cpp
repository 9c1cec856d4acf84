// A till upgraded in the middle of a shift: the file the earlier release left holds no marks of
// what this till took (its catalogue is this one without "tillMark"), that release having counted
// a shift by the order's terminal with every payment row of the order. Opened by this release,
// the shift shows the same hand-over as before; another till's orders stay theirs, and a later
// start marks nothing again.
#include "common/registry.h"
#include "controller/handover/shift_rows.h"
#include "service/core/logger_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "sql/sql_upgrade.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"

namespace {
Json payRow(const char* id, const char* payType, double amount, int isPrePay = 0)
{
    return {{"id", id}, {"payType", payType}, {"payTypeId", std::string("pt-") + payType}, {"payName", payType}, {"amount", amount},
            {"isIdeal", 1}, {"isPrePay", isPrePay}, {"status", 1}};
}

class TillMarkCarryOverTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        Registry::instance().put(std::make_shared<LoggerService>());
        PreferenceUtils::instance().saveMap(PreferencesKey::terminal, Json{{"id", "t1"}, {"name", "前台"}});
        start = clock().nowMs() - 3'600'000;
        end = clock().nowMs();
    }
    static SqlConnection& db() { return SqlDatabase::current().connection(); }

    void order(const char* id, const char* status, const char* terminal, qint64 paidTime, Json payments, Json more = Json::object())
    {
        Json o = {{"id", id}, {"orderNo", std::string("NO") + id}, {"status", status}, {"shopId", "shop1"}, {"merchantId", "m1"},
                  {"cashierId", "c1"}, {"terminalId", terminal}, {"terminalSnap", {{"id", terminal}}}, {"paidTime", paidTime},
                  {"createdAt", paidTime}, {"paymentList", std::move(payments)}};
        o.update(more);
        ASSERT_TRUE(runTask(OrderSqlService().add(OrderEntity::fromJson(o))));
    }

    // The shift as the earlier release left it, the till upgraded in its middle: a table sale
    // closed here whose 10.00 prepayment (by wechat) is among its payments, its refund, a sale
    // closed at another till, and a table still open here.
    void buildEarlierFile()
    {
        SqlInit::init();
        order("o1", "closed", "t1", start + 10, {payRow("pre-1", "wechatPay", 10, 1), payRow("pay-1", "cash", 20), payRow("chg-1", "cash", -1.5, 1)},
              {{"payAmount", 28.5}});
        order("r1", "refund", "t1", start + 20, {payRow("back-1", "cash", -5)}, {{"refundAmount", -5}, {"masterId", "o1"}});
        order("x1", "closed", "t2", start + 30, {payRow("pre-x", "wechatPay", 6, 1), payRow("pay-x", "cash", 24)}, {{"payAmount", 30}});
        order("open1", "opening", "t1", 0, {payRow("pre-open", "cash", 8, 1)});
        db().exec(QStringLiteral("DROP TABLE \"tillMark\""));
        db().setUserVersion(SqlUpgrade::kVersion);
        SqlDatabase::current().close();
    }

    QStringList marks(const char* kind)
    {
        QStringList ids;
        for (const Json& r : db().query(QStringLiteral("SELECT id FROM tillMark WHERE kind = ? ORDER BY id"), {kind}))
            ids << toQ(r["id"].get<std::string>());
        return ids;
    }

    HandoverWorkRecordEntity figures(const HandoverFigures::Inputs& in)
    {
        HandoverFigures::Context context;
        context.id = QStringLiteral("h1");
        context.startTime = start;
        context.endTime = end;
        return HandoverFigures::compute(in, context).record;
    }
    // What this release shows for the shift.
    HandoverWorkRecordEntity shownNow()
    {
        HandoverFigures::Inputs in;
        db().readTransaction([&] { in = ShiftRows::readIn(start, end, QStringLiteral("t1")); });
        return figures(in);
    }
    // What the earlier release showed: the orders of this till's terminal, all their payments.
    HandoverWorkRecordEntity shownBefore()
    {
        HandoverFigures::Inputs in;
        in.orders = OrderSqlService().listIn(SqlWhere().ge("paidTime", start).lt("paidTime", end).eq("terminalId", "t1"), {{"paidTime", true}});
        return figures(in);
    }

    bool upgrade()
    {
        SqlUpgrade up;
        return runTask(up.updateDbSql());
    }

    qint64 start = 0;
    qint64 end = 0;
};
} // namespace

// Whichever makes the table on the file, the opening of the till or the upgrade of the data-sync
// page, the shift counts what it counted before: the sale with its prepayment, the refund.
TEST_F(TillMarkCarryOverTest, AShiftAcrossTheUpgradeShowsWhatTheEarlierReleaseShowed)
{
    buildEarlierFile();
    const struct {
        const char* opener;
        std::function<void()> open;
    } openers[] = {{"the opening", [] { SqlInit::init(); }}, {"the upgrade", [this] { ASSERT_TRUE(upgrade()); }}};
    for (const auto& o : openers) {
        SCOPED_TRACE(o.opener);
        if (!db().hasTable("tillMark"))
            o.open();
        ASSERT_TRUE(db().hasTable("tillMark"));
        EXPECT_EQ(marks("order"), QStringList({"o1", "r1"}));
        // Only the prepayment of a sale closed here: the change row is none, the other till's is theirs.
        EXPECT_EQ(marks("payment"), QStringList({"pre-1"}));

        const HandoverWorkRecordEntity now = shownNow();
        EXPECT_EQ(now.toJson(), shownBefore().toJson());
        EXPECT_EQ(now.totalOrderNumber, 2); // the sale and its refund
        EXPECT_EQ(now.totalRefundOrderNumber, 1);
        EXPECT_EQ(now.wechatPayAmount, 10);
        EXPECT_EQ(now.cashPayAmount, 13.5);
        EXPECT_EQ(now.receivedAmount, 23.5);
        db().exec(QStringLiteral("DROP TABLE \"tillMark\"")); // the earlier file again, for the next opener
    }
}

// Once made, the table is never filled from the terminals again: a sale of this till's terminal
// relayed closed from another till after the upgrade (opened here, settled there) stays theirs
// through later openings and upgrades.
TEST_F(TillMarkCarryOverTest, ALaterStartMarksNothingAgain)
{
    buildEarlierFile();
    SqlInit::init();
    ASSERT_EQ(marks("order"), QStringList({"o1", "r1"}));
    order("o2", "closed", "t1", start + 40, {payRow("pay-2", "cash", 12)}, {{"payAmount", 12}});
    SqlDatabase::current().close();

    SqlInit::init();
    ASSERT_TRUE(upgrade());
    EXPECT_EQ(marks("order"), QStringList({"o1", "r1"}));
    EXPECT_EQ(shownNow().totalOrderNumber, 2);
}
