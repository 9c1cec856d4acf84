// The till killed in the middle of a sale: the next start brings the counter order back as it
// was. The child is this test program, re-run on the same data directory.
#include "controller/cashier_test_env.h"
#include "service/core/logger_service.h"
#include "platform_service/install_settings.h"
#include "common/fake_clock.h"
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstdio>

namespace {
const char* childVariable = "KV_CASHIER_CHILD";
}

class CashierRestartTest : public CashierTestEnv {};

TEST_F(CashierRestartTest, ACounterOrderSurvivesAKillNine)
{
    if (qEnvironmentVariableIsSet(childVariable))
        GTEST_SKIP();
    storeGoods({{"id", "g1"}, {"name", "招牌牛肉面"}, {"skuList", {{{"id", "g1-s"}, {"salePrice", 22.0}}}}});
    storeGoods({{"id", "g2"}, {"name", "柠檬红茶"}, {"skuList", {{{"id", "g2-s"}, {"salePrice", 6.5}}}}});

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childVariable), dataDir());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CashierRestartChild.SellAndWait")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        out += child.readAllStandardOutput();
        return out.contains("rung up") || child.state() == QProcess::NotRunning;
    }, 30000)) << out.toStdString();
    ASSERT_TRUE(out.contains("rung up")) << out.toStdString();
    const QString sold = QString::fromUtf8(out.mid(out.indexOf("rung up ") + 8).trimmed());
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The next start reads what the killed till left behind.
    Registry::instance().remove<PreferenceUtils>();
    MainController& c = start();
    const OrderEntity& order = c.state.actionOrder.get();
    EXPECT_EQ(order.id, sold);
    EXPECT_EQ(describeCart(c), (QStringList{"g2-s goods x1", "g1-s goods x3"}));
    EXPECT_EQ(order.remark, "少辣");
    EXPECT_EQ(order.originAmount, 72.5);
}

// The child of ACounterOrderSurvivesAKillNine: rings up a sale on the parent's data directory,
// says so once the counter order is saved, and waits to be killed.
TEST(CashierRestartChild, SellAndWait)
{
    const QString dir = qEnvironmentVariable(childVariable);
    if (dir.isEmpty())
        GTEST_SKIP() << "run by ACounterOrderSurvivesAKillNine";
    Registry::instance().clear();
    auto settings = std::make_shared<InstallSettings>();
    settings->dataDir = dir;
    settings->preferencesDir = dir;
    Registry::instance().put(settings);
    Registry::instance().put(std::make_shared<LoggerService>());
    auto clock = std::make_shared<FakeClock>();
    Registry::instance().put<Clock>(clock);
    SqlInit::init();
    auto* c = Registry::instance().put(std::make_shared<MainController>());
    clock->settle();
    ASSERT_TRUE(c->isLoaded());
    GoodsSqlService goods;
    for (const char* id : {"g1", "g2"}) {
        auto read = goods.getInfoById(QString::fromLatin1(id));
        const std::optional<GoodsInfoEntity> g = runTask(read);
        ASSERT_TRUE(g.has_value()) << id;
        runTask(c->addOrderByGoods(*g));
    }
    const QString tea = c->state.actionGoods.get().id;
    const QString noodles = c->state.actionOrder.get().cartList.back().id;
    runTask(c->onAddGoods(noodles));
    runTask(c->onAddGoods(noodles));
    c->actionCartByGoods(noodles);
    c->state.actionOrder.update([](OrderEntity& o) { o.remark = QStringLiteral("少辣"); });
    ASSERT_NE(tea, noodles);
    // Saved after the debounce, as the till saves it while selling.
    clock->advance(MainController::debounceMs);
    const auto saved = PreferenceUtils::instance().getMap(PreferencesKey::actionOrder);
    ASSERT_TRUE(saved && saved->value("remark", std::string()) == "少辣" && (*saved)["cartList"].size() == 2);
    std::printf("rung up %s\n", c->state.actionOrder.get().id.toUtf8().constData());
    std::fflush(stdout);
    QTest::qWait(60000);
}
