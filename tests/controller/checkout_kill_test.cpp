// The till killed (SIGKILL) at each step of a closing, then started again: the paid order is
// there, closed once and uploaded once; an order killed before its closing committed is not
// half closed, keeps its payment and closes when it is settled again. The child is this test
// program, re-run on the same data directory; it pays in cash and stops at the step named.
#include "controller/checkout_test_env.h"
#include "platform_service/install_settings.h"
#include <QProcess>
#include <cstdio>
#include <csignal>
#include <thread>

namespace {
struct Orders : CheckoutTestEnv {
    using CheckoutTestEnv::counterOrder;
};

OrderEntity killedOrder(const QString& id) { return Orders::counterOrder(id, {{"鱼", 25.0, 1}, {"茶", 6.25, 2}}); }
} // namespace

class CheckoutKillTest : public CheckoutTestEnv {
protected:
    // Starts the child on the order; it stops (and waits to be killed) at the closing step
    // `stopAt`. Returns once it reported the step `killAt`.
    bool runChild(QProcess& child, const QString& orderId, const QString& stopAt, const QString& killAt)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV_CHECKOUT_CHILD"), dataDir());
        env.insert(QStringLiteral("KV_CHECKOUT_ORDER"), orderId);
        env.insert(QStringLiteral("KV_CHECKOUT_STOP"), stopAt);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CheckoutKillChild.PayInCash")});
        if (!child.waitForStarted())
            return false;
        const QByteArray marker = "at " + killAt.toUtf8() + "\n";
        return waitReal([&] {
            m_out += child.readAll();
            return m_out.contains(marker);
        }, 60000);
    }
    int closedRecords(const QString& id)
    {
        return count(QStringLiteral("syncData"), QStringLiteral("type = 'orderEvent' AND route = 'closed' AND content LIKE '%\"id\":\"%1\"%'").arg(id));
    }
    int uploadsOf(const QString& id)
    {
        int n = 0;
        for (const Json& u : closedUploads())
            if (u["content"]["id"] == toStd(id))
                n += u["count"].get<int>();
        return n;
    }
    QByteArray m_out;
};

// Each row: where the child is killed, and whether its closing had committed by then.
TEST_F(CheckoutKillTest, EveryPaidOrderSurvivesAKillAtEachStepOfItsClosing)
{
    if (qEnvironmentVariableIsSet("KV_CHECKOUT_CHILD"))
        GTEST_SKIP();
    struct Point {
        const char* name;
        const char* stopAt; // the step the child stops at
        const char* killAt; // the step reported before the kill
        bool slowCommit;    // the closing's transaction is held open (killed inside it)
        bool committed;
    };
    const Point points[] = {
        {"paid", "start", "start", false, false},
        {"inCommit", "committed", "start", true, false},
        {"committed", "committed", "committed", false, true},
        {"counted", "counted", "counted", false, true},
        {"printed", "printed", "printed", false, true},
        {"done", "done", "done", false, true},
    };
    SqlConnection& db = SqlDatabase::current().connection();
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        const QString id = QStringLiteral("k-") + QString::fromUtf8(p.name);
        if (p.slowCommit) {
            // a write of the closing that takes minutes: the kill comes while it is open
            db.exec(QStringLiteral("CREATE TABLE slow(x); "
                                   "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) INSERT INTO slow SELECT x FROM n; "
                                   "CREATE TRIGGER slow_record AFTER INSERT ON syncData BEGIN SELECT sum(a.x * b.x * c.x) FROM slow a, slow b, slow c; END"));
        }
        QProcess child;
        m_out.clear();
        ASSERT_TRUE(runChild(child, id, QString::fromUtf8(p.stopAt), QString::fromUtf8(p.killAt))) << m_out.toStdString();
        if (p.slowCommit)
            QTest::qWait(500);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        if (p.slowCommit) {
            EXPECT_FALSE(m_out.contains("at committed")) << m_out.toStdString();
            db.exec(QStringLiteral("DROP TRIGGER slow_record; DROP TABLE slow"));
        }

        // What the next start finds: the cash is kept; the order is closed with its record, or
        // not stored at all.
        EXPECT_EQ(count(QStringLiteral("paymentList"), QStringLiteral("orderId = '%1' AND status = 1").arg(id)), 1);
        EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id = '%1' AND status = 'closed'").arg(id)), p.committed ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("orders"), QStringLiteral("id = '%1'").arg(id)), p.committed ? 1 : 0);
        EXPECT_EQ(closedRecords(id), p.committed ? 1 : 0);

        // The selling screen brings the order back and the cashier settles it again: closed
        // now when it was not, refused when it was.
        cashier->currentId = id;
        cashier->calls.clear();
        nav().push(PaymentController::route, QString::fromStdString(killedOrder(id).toJson().dump()));
        if (p.committed) {
            ASSERT_TRUE(waitReal([&] { return toasts().toasts.contains(QStringLiteral("info: 该订单已结算")); }));
            EXPECT_TRUE(cashier->calls.contains(QStringLiteral("startFreshOrder")));
        } else {
            ASSERT_TRUE(waitReal([&] { return count(QStringLiteral("orders"), QStringLiteral("id = '%1' AND status = 'closed'").arg(id)) == 1; }));
        }
        ASSERT_TRUE(waitReal([&] { return nav().currentRoute() == QLatin1String("/main"); }));
        toasts().toasts.clear();
    }

    // The restart's replay sends what the killed children stored; each order reaches the
    // backend once.
    runTask(SyncDataService::to()->initData());
    ASSERT_TRUE(advanceUntil([&] { return count(QStringLiteral("syncData")) == 0; }, 30000));
    advanceWithNetwork(2000);
    for (const Point& p : points) {
        const QString id = QStringLiteral("k-") + QString::fromUtf8(p.name);
        EXPECT_EQ(uploadsOf(id), 1) << p.name;
        const auto stored = rows(QStringLiteral("SELECT paymentList FROM orders WHERE id = ?"), {toStd(id)});
        ASSERT_EQ(stored.size(), 1u) << p.name;
        EXPECT_EQ(Json::parse(stored[0]["paymentList"].get<std::string>()).size(), 1u) << p.name;
    }
}

// The child of the test above: a checkout on the parent's data directory, no network, paid in
// cash; it reports each step of the closing and stops at the one it was given.
TEST(CheckoutKillChild, PayInCash)
{
    const QString dir = qEnvironmentVariable("KV_CHECKOUT_CHILD");
    if (dir.isEmpty())
        GTEST_SKIP() << "run by CheckoutKillTest";
    const QString id = qEnvironmentVariable("KV_CHECKOUT_ORDER");
    const QString stopAt = qEnvironmentVariable("KV_CHECKOUT_STOP");
    Registry::instance().clear();
    auto settings = std::make_shared<InstallSettings>();
    settings->dataDir = dir;
    settings->preferencesDir = dir + QStringLiteral("/child");
    Registry::instance().put(settings);
    Registry::instance().put(std::make_shared<LoggerService>());
    SqlInit::init();
    auto engine = std::make_shared<SyncDataService>();
    engine->init();
    Registry::instance().put(engine);
    auto cashier = std::make_shared<FakeCheckoutCashier>();
    cashier->currentId = id;
    Registry::instance().put<CheckoutCashier>(cashier);
    PayService::start();
    std::vector<RouteEntry> routes;
    routes.push_back({QStringLiteral("/main"), nullptr, nullptr});
    routes.push_back({PaymentController::route, nullptr, [](const QVariant&) -> QObject* {
                          PaymentController::create();
                          return nullptr;
                      }});
    auto* nav = Registry::instance().put(std::make_shared<Navigator>(std::move(routes)));
    nav->resetTo(QStringLiteral("/main"));
    nav->push(PaymentController::route, QString::fromStdString(killedOrder(id).toJson().dump()));
    PaymentController* c = PaymentController::find();
    ASSERT_NE(c, nullptr);
    runTask(c->started());
    QObject::connect(c, &PaymentController::closingStep, [stopAt](const QString& step) {
        std::printf("at %s\n", step.toUtf8().constData());
        std::fflush(stdout);
        while (step == stopAt)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    for (const auto& t : c->state.payTypeList.get())
        if (t.payType == QLatin1String("cash")) {
            c->selectPayType(t);
            break;
        }
    c->amountField = QStringLiteral("50");
    runTask(c->settle());
    QTest::qWait(60000);
}
