// The catch-up at the start of the sync: after the sign-in and the download the till's socket
// asks "shopSyncInit" with its last sync time, the stand-in answers with the changes the test
// chose, and the till applies them to its tables (and keeps none of them waiting).
#include "sql/sql_database.h"
#include "till_flow_env.h"

namespace {
using SyncCatchUpTest = TillFlowEnv;

Json rowsOf(const QString& sql)
{
    Json out = Json::array();
    for (const Json& r : SqlDatabase::current().connection().query(sql))
        out.push_back(r);
    return out;
}
} // namespace

TEST_F(SyncCatchUpTest, TheChangesMissedWhileAwayLandInTheTables)
{
    const Json catchUp = Json::array({
        {{"type", "memberLevel"}, {"route", "add"}, {"content",
          {{"id", "ml9"}, {"name", "钻石会员"}, {"amountLine", 20000.0}, {"shopId", "s1001"}, {"view", "#4A90E2"},
           {"discountType", "ratio"}, {"discountRatio", 0.8}}}},
        {{"type", "unit"}, {"route", "patch"}, {"content", {{"id", "ru02"}, {"name", "大盘"}, {"sort", 9}}}},
        {{"type", "unit"}, {"route", "delete"}, {"content", {{"id", "ru11"}}}},
    });
    backend->post(QStringLiteral("sync-init"), Json{{"records", catchUp}});
    ASSERT_NE(signInAndOpen(0), nullptr);

    // The till asked once its socket was up, and the answer was applied in full.
    ASSERT_TRUE(waitFor([] {
        return !rowsOf(QStringLiteral("SELECT id FROM memberLevel WHERE id = 'ml9'")).empty()
               && rowsOf(QStringLiteral("SELECT id FROM unit WHERE id = 'ru11'")).empty()
               && rowsOf(QStringLiteral("SELECT COUNT(*) AS n FROM syncData"))[0]["n"] == 0;
    })) << rowsOf(QStringLiteral("SELECT id, type, route FROM syncData")).dump();
    const Json asked = backend->get(QStringLiteral("socket-events?dir=in&event=shopSyncInit"));
    ASSERT_GE(asked.size(), 1u);
    EXPECT_TRUE(asked[0]["payload"].contains("time")) << asked[0].dump();
    EXPECT_EQ(backend->get(QStringLiteral("socket-events?dir=out&event=shopSyncEvent")).size(), 3u);

    EXPECT_EQ(rowsOf(QStringLiteral("SELECT id, name FROM memberLevel ORDER BY id")),
              (Json::array({{{"id", "ml1"}, {"name", "普通会员"}}, {{"id", "ml2"}, {"name", "银卡会员"}},
                            {{"id", "ml3"}, {"name", "金卡会员"}}, {{"id", "ml9"}, {"name", "钻石会员"}}})));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT name FROM unit WHERE id = 'ru02'")), Json::array({{{"name", "大盘"}}}));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) AS n FROM unit WHERE id = 'ru01'"))[0]["n"], 1); // the others stay
}
