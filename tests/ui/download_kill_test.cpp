// The header's "数据下载" of the real till program killed (SIGKILL) midway: the next start
// downloads everything again, so that no table or setting stays half old and half new. The till
// runs as a child process on the toolkit's VNC screen and is pressed there as a finger would; the
// points it is pressed at are those of the same screens built and tapped in this process first.
#include "common/app_info.h"
#include "components/startup/down_system_data_dialog.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "ui/till_on_screen_env.h"
#include <QToolButton>

namespace {
class DownloadKillTest : public TillOnScreenEnv {
protected:
    // What the child keeps: a row of its database.
    QString stored(const QString& sql)
    {
        SqlConnection c(m_dbPath);
        const auto rows = c.query(sql);
        return rows.empty() || !rows.front().begin()->is_string() ? QString() : toQ(rows.front().begin()->get<std::string>());
    }
    // The data the backend holds after the first download, each as the child has it.
    QStringList downloaded()
    {
        return {stored(QStringLiteral("SELECT name FROM goods WHERE id = 'rg01'")),
                toQ(setting("cashPrintConfig").value("headerText", std::string())),
                toQ(setting("storeInfo").value("shopName", std::string())),
                stored(QStringLiteral("SELECT name FROM memberLevel WHERE id = 'ml1'")),
                stored(QStringLiteral("SELECT title FROM couponTemplate WHERE id = 'ctp01'"))};
    }
    // How often the backend was asked for that path (on arrival, before any delay of a fault).
    int calls(const QString& path)
    {
        const Json all = backend->get(QStringLiteral("http-calls?path=%1").arg(path));
        return all.is_array() ? int(all.size()) : 0;
    }

    QString m_dbPath;
};
} // namespace

TEST_F(DownloadKillTest, ADialogDownloadKilledMidwayIsRunAgainAtTheNextStart)
{
    // In this process: signed in, downloaded, on the cashier screen; "数据下载" and the dialog's
    // "下载" found and pressed here, the dialog then cancelled.
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    QToolButton* icon = headerButton("dataDownload");
    ASSERT_NE(icon, nullptr);
    const QPoint iconAt = onWindow(icon, icon->rect().center());
    // The cashier screen, as two points show it: the icon and the header beside it.
    const QList<QPoint> mainAt{iconAt, onWindow(icon, QPoint(1, 1))};
    const QImage mainScreen = windowPicture();
    ASSERT_TRUE(tap(icon));
    auto* dialog = waitDialog<DownSystemDataDialog>();
    ASSERT_NE(dialog, nullptr);
    QPushButton* download = dialog->downloadButton();
    const QPoint downloadAt = onWindow(download, download->rect().center());
    const QPoint fillAt = onWindow(download, QPoint(download->width() / 8, download->height() / 2)); // beside its text
    const QImage dialogScreen = windowPicture();
    ASSERT_TRUE(tap(dialog->cancelButton()));
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    m_dbPath = SqlDatabase::current().connection().path();
    stepAside();
    if (HasFatalFailure())
        return;

    // Changed at the backend after that download.
    const QStringList before = downloaded();
    const QStringList after{QStringLiteral("小炒黄牛肉(新)"), QStringLiteral("欢迎光临 新版小票"), QStringLiteral("青禾小馆(新名)"),
                            QStringLiteral("普通会员(新)"), QStringLiteral("满50减5元券(新)")};
    ASSERT_EQ(before.size(), after.size());
    for (int i = 0; i < before.size(); ++i)
        ASSERT_NE(before[i], after[i]);
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/goods"), Json{{"id", "rg01"}, {"fields", {{"name", toStd(after[0])}}}});
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/receiptSales"), Json{{"fields", {{"headerText", toStd(after[1])}}}});
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/info"), Json{{"fields", {{"shopName", toStd(after[2])}}}});
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/merchant/memberLevels"), Json{{"id", "ml1"}, {"fields", {{"name", toStd(after[3])}}}});
    backend->control(QStringLiteral("PATCH"), QStringLiteral("data/s1001/couponTemplates"), Json{{"id", "ctp01"}, {"fields", {{"title", toStd(after[4])}}}});

    // The child on its screen: the cashier screen, then "数据下载" and "下载"; the member levels
    // are held back by the backend, so the download is midway (goods, receipt and shop in, the
    // member levels and coupons not yet) when the till is killed.
    const QString held = QStringLiteral("/netty/merchant/init/memberLevel");
    backend->post(QStringLiteral("faults"), Json{{"path", toStd(held)}, {"delayMs", 120000}});
    const int heldBefore = calls(held);
    VncScreen screen;
    QProcess* firstRun = startOnScreen(screen);
    ASSERT_NE(firstRun, nullptr);
    QProcess& first = *firstRun;
    ASSERT_TRUE(till().waitFor([&] { return till().connected() && screen.shows(mainAt, mainScreen); }, 60000))
        << till().output().toStdString();
    screen.picture().save(screenshotPath(QStringLiteral("download_kill_child_main")));
    ASSERT_TRUE(screen.tapAt(iconAt));
    ASSERT_TRUE(till().waitFor([&] { return screen.shows({fillAt}, dialogScreen); }, 10000)) << "the child shows no download dialog";
    ASSERT_TRUE(screen.tapAt(downloadAt));
    ASSERT_TRUE(till().waitFor([&] { return calls(held) > heldBefore; }, 60000)) << till().output().toStdString();
    screen.picture().save(screenshotPath(QStringLiteral("download_kill_child_midway")));
    TillChildren::kill(first);
    ASSERT_EQ(first.exitStatus(), QProcess::CrashExit);
    const QStringList midway = downloaded();
    EXPECT_EQ(midway.mid(0, 3), after.mid(0, 3)) << midway.join(u'|').toStdString();
    EXPECT_EQ(midway.mid(3), before.mid(3)) << midway.join(u'|').toStdString();
    EXPECT_EQ(setting("appVersion"), Json()); // no version mark on a half-done download

    // The next start, as a cashier starts the till again: the data-sync page downloads it all.
    backend->post(QStringLiteral("faults/clear"));
    QProcess& second = till().start();
    ASSERT_TRUE(second.waitForStarted());
    const Json version = toStd(AppInfo::version);
    ASSERT_TRUE(till().waitFor([&] { return downloaded() == after && setting("appVersion") == version && till().connected(); }, 90000))
        << downloaded().join(u'|').toStdString() << " " << setting("appVersion").dump() << "\n"
        << till().output().toStdString();
    EXPECT_EQ(second.state(), QProcess::Running) << till().output().toStdString();
}
