// A shop switch while the sync engine is in the middle of applying a pushed record of the old
// shop: the switch waits until that record is applied (its rows and its acceptance written),
// counts what it left in the warning, and only then empties the tables, so nothing of the old
// shop lands in the new shop's data afterwards.
#include "controller/sign_in_test_env.h"
#include "service/core/logger_service.h"
#include "service/sync/sync_data_service.h"
#include "service/sync_fakes.h"
#include "sql/data_owner.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/log_entries.h"

namespace {
// The cashier screen merging a table's batch, held until the test lets it go on.
struct HeldCashier : FakeCashier {
    Completer<bool> merge;
    QCoro::Task<bool> saveSubOrder(OrderEntity sub, bool isSend) override
    {
        calls << QStringLiteral("saveSubOrder %1 %2").arg(sub.id).arg(isSend);
        const bool merged = co_await merge;
        co_return merged;
    }
};

class ShopSwitchApplyTest : public SignInTestEnv {
protected:
    static qint64 count(const QString& table, const QString& where = QStringLiteral("1"))
    {
        const auto r = SqlDatabase::current().connection().query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2").arg(table, where));
        return r.empty() ? -1 : r.front().value("n", qint64(-1));
    }
    static SyncDataInfoEntity batch(const QString& id)
    {
        Json r = Json::object();
        r["id"] = toStd("push-" + id);
        r["type"] = "subOrderEvent";
        r["route"] = "add";
        r["isUp"] = 0;
        r["content"] = toStd(jsonText(Json{{"id", toStd(id)}, {"masterId", "or-open-1"}, {"shopId", "s1001"}, {"tableId", "rt03"}, {"cartList", Json::array()}}));
        r["createdAt"] = 1767225600000;
        return SyncDataInfoEntity::fromJson(r);
    }
};
} // namespace

TEST_F(ShopSwitchApplyTest, TheSwitchWaitsForTheRecordBeingApplied)
{
    REQUIRE_BACKEND();
    Registry::instance().put(std::make_shared<LoggerService>());
    SqlInit::init();
    prefs().saveMap(PreferencesKey::terminal, Json{{"id", "t"}, {"name", "POS-1"}});
    signInOnline(demoAccount, demoPassword, "s1001");
    ASSERT_EQ(nav->currentRoute(), "/data-sync");

    auto* engine = Registry::instance().put(std::make_shared<SyncDataService>());
    engine->init();
    auto held = std::make_shared<HeldCashier>();
    Registry::instance().put<CashierSyncHooks>(held);
    CashierInfoEntity clerk;
    clerk.id = QStringLiteral("c1001");
    engine->cashierInfo = clerk;

    // A table's batch pushed for shop s1001, its merge under way.
    engine->addSyncDataInfo(batch(QStringLiteral("sub-1")));
    ASSERT_TRUE(advanceUntil([&] { return held->calls.contains(QStringLiteral("saveSubOrder sub-1 0")); }, 5000));
    ASSERT_EQ(count(QStringLiteral("syncData"), QStringLiteral("isUp = 0")), 1);

    // The clerk signs in to shop s2001 meanwhile and confirms the switch when asked.
    QStringList asked;
    ClerkLoginController::Prompts p;
    p.confirm = [&asked, held](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
        asked << title + QLatin1Char('|') + message + (held->merge.isCompleted() ? QString() : QStringLiteral(" (asked mid-apply)"));
        co_return true;
    };
    auto* c = openSignIn();
    c->setPrompts(p);
    checkAccount(c, demoAccount, demoPassword);
    auto switching = c->getToken(QStringLiteral("s2001"));

    // It waits with the engine held: no question, nothing emptied, the old shop's data as it was.
    ASSERT_TRUE(advanceUntil([&] { return engine->applyQueue().isHeld() || !asked.isEmpty(); }, 10000));
    advanceUntil([] { return false; }, 3000);
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    EXPECT_EQ(DataOwner::shopId(), std::optional<QString>("s1001"));
    EXPECT_EQ(count(QStringLiteral("syncData"), QStringLiteral("isUp = 0")), 1);

    // The merge ends: the batch is stored as taken and its acceptance is published; then the
    // switch asks, counting that acceptance, and empties everything.
    held->merge.complete(true);
    ASSERT_TRUE(advanceUntil([&] { return nav->currentRoute() == "/init-terminal"; }, 20000)) << nav->currentRoute().toStdString();
    runTask(switching);
    EXPECT_EQ(asked, QStringList{"警告|本机还有1条数据未同步到服务器，切换店铺将清除这些数据，确认切换吗？"});
    EXPECT_EQ(DataOwner::shopId(), std::optional<QString>("s2001"));
    EXPECT_FALSE(engine->applyQueue().isHeld());
    // The log tells the switch in words, on information lines (no stack, nothing for the error log).
    for (const char* line : {"the sign-in ended because the clerk chose another shop",
                             "the clerk switched to shop s2001: the local data of shop s1001 is cleared (1 outgoing and 0 incoming sync row(s) with it)"}) {
        const QStringList entries = log_entries::with(QString::fromUtf8(line));
        ASSERT_EQ(entries.size(), 1) << line;
        EXPECT_TRUE(log_entries::isInfo(entries.front())) << entries.front().toStdString();
    }

    // Nothing of shop s1001 comes after the emptying: no row, no upload on its way.
    advanceUntil([] { return false; }, 5000);
    EXPECT_EQ(count(QStringLiteral("syncData")), 0);
    EXPECT_EQ(count(QStringLiteral("netOrder")), 0);
    EXPECT_TRUE(engine->currentUploadId().isEmpty());
    EXPECT_EQ(engine->remainingCount.get(), 0);
}
