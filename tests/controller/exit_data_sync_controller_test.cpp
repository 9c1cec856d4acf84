// The exit sync signs out only when nothing is left to send, the upload waiting for its
// acknowledgement included; the button leaves at once.
#include "common/navigator.h"
#include "common/registry.h"
#include "controller/startup/exit_data_sync_controller.h"
#include "service/sync_data_service_link.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/fake_sync_engine.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"

namespace {
class ExitDataSyncTest : public TestEnv {
protected:
    void SetUp() override
    {
        TestEnv::SetUp();
        PreferenceUtils::instance().saveString(PreferencesKey::token, "t0k3n");
        PreferenceUtils::instance().saveString(PreferencesKey::appVersion, "3.0.0");
        nav = Registry::instance().put(std::make_shared<Navigator>(std::vector<RouteEntry>{
            {"/exit-data-sync", nullptr,
             [](const QVariant&) -> QObject* {
                 Registry::instance().put(std::make_shared<ExitDataSyncController>());
                 return nullptr;
             }},
            {"/clerk/login", nullptr, nullptr}}));
    }
    void open()
    {
        nav->resetTo("/exit-data-sync");
        clock().settle(); // onReady
    }
    bool signedOut() const
    {
        return nav->currentRoute() == "/clerk/login" && PreferenceUtils::instance().getString(PreferencesKey::token).isEmpty();
    }
    Navigator* nav = nullptr;
};
} // namespace

TEST_F(ExitDataSyncTest, WaitsForTheQueueAndTheUnacknowledgedUpload)
{
    auto* engine = static_cast<FakeSyncEngine*>(Registry::instance().put<SyncEngineLink>(std::make_shared<FakeSyncEngine>()));
    int leaves = 0;
    QObject::connect(nav, &Navigator::routeChanged, [&leaves](const QString& r) { leaves += r == "/clerk/login"; });
    engine->count = 2;
    engine->inFlight = true;
    open();
    auto* ctl = Registry::instance().find<ExitDataSyncController>();
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->remaining.get(), 3);

    clock().advance(1000);
    engine->count = 0; // the queue is empty, the last upload still waits for its acknowledgement
    EXPECT_EQ(ctl->remaining.get(), 1);
    clock().advance(3000);
    EXPECT_FALSE(signedOut());

    // Acknowledged, but a row that was never queued is still in the table.
    engine->inFlight = false;
    engine->stored = 1;
    clock().advance(1000);
    EXPECT_EQ(ctl->remaining.get(), 1);
    EXPECT_FALSE(signedOut());

    engine->stored = 0;
    clock().advance(1000);
    EXPECT_TRUE(signedOut());
    EXPECT_EQ(leaves, 1);
    // Everything but the token stays.
    EXPECT_EQ(PreferenceUtils::instance().getString(PreferencesKey::appVersion), "3.0.0");
    clock().advance(3000);
    EXPECT_EQ(leaves, 1);
}

TEST_F(ExitDataSyncTest, NothingPendingOrTheButtonSignsOut)
{
    // No engine and no channel: signed out one check after opening.
    open();
    clock().advance(999);
    EXPECT_FALSE(signedOut());
    clock().advance(1);
    EXPECT_TRUE(signedOut());

    // The button with work left leaves at once; the queued tasks stay with the engine.
    PreferenceUtils::instance().saveString(PreferencesKey::token, "t0k3n");
    auto* engine = static_cast<FakeSyncEngine*>(Registry::instance().put<SyncEngineLink>(std::make_shared<FakeSyncEngine>()));
    engine->count = 5;
    open();
    auto* ctl = Registry::instance().find<ExitDataSyncController>();
    auto out = ctl->logout();
    runTask(out);
    EXPECT_TRUE(signedOut());
    EXPECT_EQ(engine->count.get(), 5);
}

// A record the engine set aside (its type is never uploaded) stays stored, and the exit sync
// signs out by itself all the same: no wait would send it.
TEST_F(ExitDataSyncTest, ARecordSetAsideHoldsNothingBack)
{
    SqlInit::init();
    auto* engine = Registry::instance().put(std::make_shared<SyncDataService>());
    engine->init();
    Registry::instance().put<SyncEngineLink>(std::make_shared<SyncDataServiceLink>(engine));
    engine->addSyncDataInfo(SyncDataInfoEntity::fromJson(Json{{"id", "odd1"}, {"type", "notUploaded"}, {"route", "add"}, {"content", "{}"}, {"createdAt", 1}}));
    open();
    EXPECT_TRUE(advanceUntil([this] { return signedOut(); }, 5000));
    const auto rows = SqlDatabase::current().connection().query(QStringLiteral("SELECT id, syncType FROM syncData"));
    EXPECT_EQ(Json(rows), (Json{{{"id", "odd1"}, {"syncType", "setAside"}}}));
}
