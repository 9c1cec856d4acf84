// The hand-over history: the date ranges by calendar days, and against the stand-in backend the
// clerk filter on both the list and its totals, the paging, and that a later filter's replies
// win over an earlier one's that come back last.
#include "common/registry.h"
#include "controller/handover/handover_record_controller.h"
#include "service/core/logger_service.h"
#include "support/backend_sign_in.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include <QDateTime>
#include <QTest>

namespace {
// Local time down to the millisecond, so a range ending at 23:59:59.000 would not pass for one
// ending at 23:59:59.999.
QString at(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }
} // namespace

// Today's date is passed in rather than read from the clock, so month ends, a leap year and a
// change of year can be tried on fixed dates.
TEST(HandoverRecordDates, RangesAreWholeCalendarDays)
{
    struct Case {
        const char* type;
        QDate today;
        const char* from;
        const char* to;
    };
    // "lastWeek" starts seven days back and takes in today, so 15 March gives 8 to 15 March, eight
    // calendar days. The day before 1 March 2024 is 29 February. From 31 March "lastMonth" must
    // still be all of February, which has no 31st, and from January it goes back to December of
    // the year before.
    const Case cases[] = {
        {"today", {2024, 3, 15}, "2024-03-15 00:00:00.000", "2024-03-15 23:59:59.000"},
        {"lastWeek", {2024, 3, 15}, "2024-03-08 00:00:00.000", "2024-03-15 23:59:59.000"},
        {"yesterday", {2024, 3, 1}, "2024-02-29 00:00:00.000", "2024-02-29 23:59:59.000"},
        {"month", {2024, 12, 20}, "2024-12-01 00:00:00.000", "2024-12-31 23:59:59.000"},
        {"lastMonth", {2024, 1, 10}, "2023-12-01 00:00:00.000", "2023-12-31 23:59:59.000"},
        {"lastMonth", {2024, 3, 31}, "2024-02-01 00:00:00.000", "2024-02-29 23:59:59.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.today.toString(Qt::ISODate).toStdString());
        const auto [from, to] = HandoverRecordController::dateBounds(QString::fromLatin1(c.type), c.today);
        EXPECT_EQ(at(from), c.from);
        EXPECT_EQ(at(to), c.to);
    }
    // A type without a range of its own gives the pair 0, 0 instead of a guess at some dates.
    EXPECT_EQ(HandoverRecordController::dateBounds(QStringLiteral("week"), {2024, 3, 15}), (std::pair<qint64, qint64>{0, 0}));
}

class HandoverRecordControllerTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        backend = DevBackend::shared();
        // The skip ends SetUp here and the test's body is not run, so nothing below needs to check
        // the pointer again.
        if (!backend)
            GTEST_SKIP() << "stand-in backend not available";
        // The backend is shared between tests: calls and faults left by an earlier one must not
        // reach this one.
        backend->reset();
        backend->useInSettings();
        // The seeded hand-overs lie in the real days before the backend's start.
        clock().setNow(QDateTime::currentMSecsSinceEpoch());
        Registry::instance().put(std::make_shared<LoggerService>());
        signInAtBackend(QStringLiteral("history-test-mac"));
        controller = Registry::instance().put(std::make_shared<HandoverRecordController>());
        // The choices have "全部" at the front, so more than one entry means that real clerks have
        // arrived. Without this wait clerk() could search a list that is not filled yet.
        ASSERT_TRUE(QTest::qWaitFor([this] { return controller->state.cashierChoices.get().size() > 1; }, 10000));
    }
    // The query of the last call the backend got at path.
    Json lastQuery(const char* path)
    {
        Json q;
        // There is no break, so a later match replaces an earlier one. The path is compared by its
        // end, which leaves out any prefix before "/netty". Without a match the result is a null
        // Json.
        for (const Json& call : backend->get(QStringLiteral("http-calls")))
            if (call.value("path", std::string()).ends_with(path))
                q = call.value("query", Json());
        return q;
    }
    CashierInfoEntity clerk(const char* name)
    {
        for (const auto& c : controller->state.cashierChoices.get())
            if (c.employeeSnap && c.employeeSnap->name == QString::fromUtf8(name))
                return c;
        // ADD_FAILURE marks the test as failed but does not stop it, so an empty clerk is still
        // returned to the caller.
        ADD_FAILURE() << "no clerk " << name;
        return {};
    }

    // Both are plain pointers that this class does not own; the registry was given the controller
    // as a shared pointer.
    DevBackend* backend = nullptr;
    HandoverRecordController* controller = nullptr;
};

TEST_F(HandoverRecordControllerTest, TheClerkFilterHoldsForTheListAndItsTotals)
{
    EXPECT_EQ(controller->state.cashierChoices.get().front().employeeSnap->name, "全部");
    EXPECT_EQ(controller->state.dateType.get(), "lastWeek");
    ASSERT_EQ(runTask(controller->onHandoverRecordRefresh()), HandoverLoadResult::more);
    // The unfiltered count and sum are copied before the filter changes the state. They are what
    // the filtered figures must stay below.
    const qint64 all = controller->state.recordTotal.get();
    const double allSum = controller->state.totalInfo.get().totalTurnoverAmount;
    ASSERT_GT(all, 1);

    EXPECT_EQ(runTask(controller->chooseCashier(clerk("王晓明"))), HandoverLoadResult::more);
    // The totals and the page are separate requests, and both must carry the clerk's id. A filter
    // on only one would show totals that do not belong to the rows.
    EXPECT_EQ(lastQuery("/netty/shop-handover/sum").value("cashierId", ""), "c1001");
    EXPECT_EQ(lastQuery("/netty/shop-handover/page/1/size/20").value("cashierId", ""), "c1001");
    const auto& rows = controller->state.recordList.get();
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows)
        EXPECT_EQ(r.cashierId, "c1001");
    EXPECT_LT(controller->state.recordTotal.get(), all);
    // The clerk's rows all fit on the first page of 20, so the total equals the rows loaded and
    // their amounts can be added up to check the sum.
    EXPECT_EQ(controller->state.recordTotal.get(), qint64(rows.size()));
    EXPECT_LT(controller->state.totalInfo.get().totalTurnoverAmount, allSum);
    double sum = 0;
    for (const auto& r : rows)
        sum += r.totalTurnoverAmount;
    // Adding doubles can leave a tiny rounding difference, so the sums are compared within 0.001.
    EXPECT_NEAR(controller->state.totalInfo.get().totalTurnoverAmount, sum, 0.001);

    // Fewer than a page: one more load asks for page 2 once, gets nothing and ends the list.
    EXPECT_EQ(controller->pageIndex(), 2);
    EXPECT_EQ(runTask(controller->getHandoverRecordList()), HandoverLoadResult::noMore);
    EXPECT_EQ(controller->pageIndex(), 2);
    EXPECT_EQ(controller->state.recordList.get().size(), rows.size());

    // A clerk without hand-overs in the range: no rows, and totals of nothing.
    EXPECT_EQ(runTask(controller->chooseCashier(clerk("赵敏"))), HandoverLoadResult::noMore);
    EXPECT_TRUE(controller->state.isDataNull.get());
    EXPECT_EQ(controller->state.recordTotal.get(), 0);
    EXPECT_EQ(controller->state.totalInfo.get().totalTurnoverAmount, 0);
}

// The first choice's reply comes back after the second's: the second's rows stay.
TEST_F(HandoverRecordControllerTest, TheLatestFilterWins)
{
    // The fault holds for one call only: the first choice's page waits 1.5 seconds, while the
    // second's request to the same path is answered at once.
    backend->post(QStringLiteral("faults"), {{"path", "/netty/shop-handover/page/1/size/20"}, {"delayMs", 1500}, {"times", 1}});
    // Both choices are made before either is run to its end, so their requests overlap.
    auto first = controller->chooseCashier(clerk("王晓明"));
    auto second = controller->chooseCashier(HandoverRecordController::allCashiers());
    EXPECT_EQ(runTask(second), HandoverLoadResult::more);
    const size_t shown = controller->state.recordList.get().size();
    // The late reply is reported as stale, and neither the rows nor the total may change after it.
    EXPECT_EQ(runTask(first), HandoverLoadResult::stale);
    EXPECT_EQ(controller->state.recordList.get().size(), shown);
    EXPECT_EQ(controller->state.recordTotal.get(), qint64(shown));
    // The row count alone would not tell whose rows are shown; a row of a clerk other than c1001
    // proves that the list is the unfiltered one.
    bool others = false;
    for (const auto& r : controller->state.recordList.get())
        others = others || r.cashierId != "c1001";
    EXPECT_TRUE(others);
}
