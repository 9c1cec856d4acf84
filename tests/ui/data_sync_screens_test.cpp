// The data-sync page, the data download dialog and the pending-sync list as the cashier sees
// them: which title, percent and button show in each moment, and the screenshots.
#include "common/registry.h"
#include "components/shared/data_null.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/progress/linear_progress_bar.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/refresh_list_view.h"
#include "components/startup/await_sync_data_dialog.h"
#include "components/startup/down_system_data_dialog.h"
#include "controller/startup/data_sync_controller.h"
#include "controller/startup/exit_data_sync_controller.h"
#include "page/startup/data_sync_page.h"
#include "page/startup/exit_data_sync_page.h"
#include "sql/service/sync_data_sql_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "support/fake_sync_engine.h"
#include "support/test_env.h"
#include "screenshot.h"
#include "ui/tap.h"
#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <cmath>
#include <map>
#include <QLabel>
#include <QPushButton>

namespace {
// The page without its start-up sequence: the test sets the state.
class StillDataSync : public DataSyncController {
public:
    // Left empty so that no start-up step writes to the state between a test's assignment and its
    // check.
    void onReady() override {}
};

// Reads the text through the Qt property, which labels and buttons both have. A widget counts as
// visible only if its parents are shown too, so the page must be on show before this is asked;
// otherwise the answer is "-" throughout.
QString shown(QWidget* w) { return w->isVisible() ? w->property("text").toString() : QStringLiteral("-"); }
} // namespace

using DataSyncScreensTest = TestEnv;

TEST_F(DataSyncScreensTest, ThePageShowsEachMomentOfTheStartUp)
{
    // Registered under the base type by naming it. With the type deduced, the stub would go in as
    // StillDataSync, and the page, which is handed no controller, looks for DataSyncController. It
    // has to be there before the page is built.
    auto* ctl = Registry::instance().put<DataSyncController>(std::make_shared<StillDataSync>());
    DataSyncPage page;
    page.resize(1920, 1080);
    page.show();
    auto* title = page.findChild<QLabel*>(QStringLiteral("title"));
    auto* percent = page.findChild<QLabel*>(QStringLiteral("percent"));
    auto* skip = page.findChild<QPushButton*>(QStringLiteral("skip"));
    auto* retry = page.findChild<QPushButton*>(QStringLiteral("retry"));
    // One line for the whole page, in the order title, percent, skip, retry, so a single
    // comparison also catches a button that shows when it should not.
    const auto moment = [&] {
        return QStringLiteral("%1|%2|%3|%4").arg(title->text(), shown(percent), shown(skip), shown(retry));
    };
    // Assignments through this reference reach the widgets at once: the checks follow with no
    // event processing in between.
    auto& s = ctl->state;
    s.status = QStringLiteral("升级本地数据库");
    EXPECT_EQ(moment(), "初始化服务|-|跳过初始化|-"); // offered from the start (it waits for the database)

    s.loading = true;
    s.progress = 47;
    s.status = QStringLiteral("正在初始化商品单位数据");
    EXPECT_EQ(moment(), "初始化基础数据|47%|-|-");
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("status"))->text(), "正在初始化商品单位数据");
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("version"))->text(), "Kavento v2 Ver3.0.0");
    saveScreenshot(&page, QStringLiteral("data_sync_page_downloading"));

    // A failure leaves loading as it is, so the title and the 47% stay where the download stopped
    // and only the retry button joins them.
    s.success = false;
    EXPECT_EQ(moment(), "初始化基础数据|47%|-|刷新重试");
    saveScreenshot(&page, QStringLiteral("data_sync_page_failed"));
    s.success = true;
    s.loading = false;
    // The percent is hidden once loading is over, even at 100, and skipping is offered again.
    s.progress = 100;
    EXPECT_EQ(moment(), "初始化服务|-|跳过初始化|-");
}

namespace {
// Relative luminance from 0 for black to 1 for white. The channels are made linear before
// weighting, because stored values do not grow evenly with light: a grey of 128 comes to about
// 0.22, not 0.5.
double luminance(QRgb c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

// The contrast of a button's text as painted on the page: its most common colour (the fill, or
// the page behind a button without one) against the pixel of it that differs most (the glyphs).
double contrastOnPage(QWidget* page, QWidget* button)
{
    // The whole page is grabbed and the button cut out of it, because a button without a fill
    // shows the page's gradient, which a grab of the button alone would not contain.
    const QImage all = page->grab().toImage();
    const QRect r(button->mapTo(page, QPoint(0, 0)), button->size());
    // Four pixels are taken off each side so that the border and corners are not mistaken for fill
    // or text.
    const QImage img = all.copy(r.adjusted(4, 4, -4, -4));
    std::map<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y)];
    QRgb back = 0;
    int most = 0;
    for (const auto& [c, n] : counts)
        if (n > most) {
            most = n;
            back = c;
        }
    // The search starts from the background itself, so a button painted in one colour gives a
    // ratio of 1 and fails the test. Smoothed glyph edges lie between the two colours, which is
    // why the farthest pixel stands for the text.
    const double lb = luminance(back);
    double best = lb;
    for (const auto& [c, n] : counts)
        if (std::abs(luminance(c) - lb) > std::abs(best - lb))
            best = luminance(c);
    // The lighter value goes on top, so dark text on light and light on dark are measured alike;
    // black on white gives 1.05 / 0.05 = 21.
    return (std::max(lb, best) + 0.05) / (std::min(lb, best) + 0.05);
}
} // namespace

// "跳过初始化" and "刷新重试" are read on the page's dark gradient: their text stands out at least
// 4.5:1 from what is behind it.
TEST_F(DataSyncScreensTest, TheButtonsReadClearlyOnThePage)
{
    auto* ctl = Registry::instance().put<DataSyncController>(std::make_shared<StillDataSync>());
    DataSyncPage page;
    page.resize(1920, 1080);
    page.show();
    ctl->canSkip = true;
    auto* skip = page.findChild<QPushButton*>(QStringLiteral("skip"));
    // A hidden button would still have a rectangle, and the measurement would then compare the
    // gradient with itself, so visibility is settled first.
    ASSERT_TRUE(skip->isVisible());
    EXPECT_GE(contrastOnPage(&page, skip), 4.5);
    saveScreenshot(&page, QStringLiteral("data_sync_page_skip"));

    // Loading together with a failure is the state that brings up the retry button.
    ctl->state.loading = true;
    ctl->state.success = false;
    auto* retry = page.findChild<QPushButton*>(QStringLiteral("retry"));
    ASSERT_TRUE(retry->isVisible());
    EXPECT_GE(contrastOnPage(&page, retry), 4.5);
}

// A database of a newer program: the page says so and offers only sign-out.
TEST_F(DataSyncScreensTest, ANewerDatabaseLeavesOnlySignOut)
{
    auto* ctl = Registry::instance().put<DataSyncController>(std::make_shared<StillDataSync>());
    DataSyncPage page;
    page.resize(1920, 1080);
    page.show();
    auto* skip = page.findChild<QPushButton*>(QStringLiteral("skip"));
    auto* retry = page.findChild<QPushButton*>(QStringLiteral("retry"));
    auto* signOut = page.findChild<QPushButton*>(QStringLiteral("signOut"));
    ctl->state.status = DataSyncController::newerDatabaseText(27);
    // In the default state the skip button is on show, as the first test finds, so stopped has to
    // override it.
    ctl->stopped = true;
    EXPECT_EQ(QStringLiteral("%1|%2|%3").arg(shown(skip), shown(retry), shown(signOut)), "-|-|退出登录");
    auto* status = page.findChild<QLabel*>(QStringLiteral("status"));
    EXPECT_EQ(status->text(), DataSyncController::newerDatabaseText(27));
    // The message takes two lines, and the line is as high as they are.
    QCoreApplication::processEvents();
    // One and a half line heights separate one line from two: with a line of 20 pixels the limit
    // is 30, which one line stays under and two lines, about 40, pass. The check after it makes
    // sure that the label is tall enough to show them uncut.
    EXPECT_GT(status->heightForWidth(status->width()), QFontMetrics(status->font()).height() * 3 / 2);
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    saveScreenshot(&page, QStringLiteral("data_sync_page_newer_database"));
}

// A database whose upgrade fails: the page asks whether to start it afresh; "取消" leaves the page
// on "本地数据库异常" with "跳过初始化" as the way on, the file and its unsent records as they were.
TEST_F(DataSyncScreensTest, AFailedUpgradeAsksBeforeStartingTheDatabaseAfresh)
{
    SqlInit::init();
    SqlConnection& db = SqlDatabase::current().connection();
    db.exec(QStringLiteral("CREATE VIEW IF NOT EXISTS tempOrders AS SELECT 1 AS x")); // an old release's rebuild cannot run
    // Set after init has built the tables, this makes the database look like one of version 7, so
    // the start-up tries to upgrade it and runs into the view.
    db.exec(QStringLiteral("PRAGMA user_version = 7"));
    // The record that must survive a declined reset; it is counted again at the end.
    db.exec(QStringLiteral("INSERT INTO syncData (id, type, syncType, isUp, route, content, createdAt) VALUES ('keep1', 'orderEvent', 'init', 1, 'closed', '{}', 1)"));
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    // The real controller this time, because the failing upgrade and its question are part of the
    // start-up sequence that the stub leaves out.
    auto* ctl = Registry::instance().put(std::make_shared<DataSyncController>());
    auto* page = new DataSyncPage(&window); // before onReady: its question is the page's
    page->setGeometry(window.rect());
    page->show();
    // Looks up the topmost dialog on each call and gives null when there is none or it is of
    // another kind, so it serves both for waiting and for reaching the buttons.
    auto open = [] { return DialogHost::openDialogs().isEmpty() ? nullptr : qobject_cast<PublicConfirmDialog*>(DialogHost::openDialogs().last()->content()); };
    ASSERT_TRUE(advanceUntil([&] { return open() != nullptr; }, 10000));
    QStringList texts;
    for (QLabel* l : open()->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("数据库升级失败，需要初始化数据库，初始化会造成本地的交易数据清空,确认初始化吗？"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("提示")));
    saveScreenshot(&window, QStringLiteral("data_sync_upgrade_failed_question"));

    ASSERT_TRUE(tap(open()->cancelButton()));
    // The sequence goes on after the answer, so the status and the database are read only once it
    // has finished.
    ASSERT_TRUE(advanceUntil([&] { return ctl->finished.get(); }, 10000));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("status"))->text(), QStringLiteral("本地数据库异常"));
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("skip"))->isVisible());
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    // The version is still 7 and the row is still there: neither a half-done upgrade nor a reset
    // got through after the refusal.
    EXPECT_EQ(db.userVersion(), 7);
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM syncData"))[0]["n"], 1);
    saveScreenshot(&window, QStringLiteral("data_sync_upgrade_failed_declined"));
    // Deleting the page takes it out of the window's children, so the window does not delete it a
    // second time.
    delete page;
}

TEST_F(DataSyncScreensTest, TheDownloadDialogCannotBeClosedWhileItRuns)
{
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    auto* dialog = new DownSystemDataDialog();
    auto result = DialogHost::show<bool>(&window, dialog);
    EXPECT_EQ(dialog->progressLabel()->text(), "数据下载 0%");
    EXPECT_TRUE(dialog->downloadButton()->isVisible());
    EXPECT_FALSE(dialog->bar()->isVisible());
    saveScreenshot(&window, QStringLiteral("down_system_data_dialog"));

    // Running: the bar in place of the buttons, and the close icon does nothing.
    dialog->state().success = true;
    // In this dialog success set to true means that the download is running, unlike on the page,
    // where false marks a failed step.
    dialog->state().progress = 48;
    dialog->state().status = QStringLiteral("正在初始化商品分类数据");
    EXPECT_FALSE(dialog->downloadButton()->isVisible());
    EXPECT_TRUE(dialog->bar()->isVisible());
    // The state counts in whole percent and the bar in parts of one, so 48 becomes 0.48.
    EXPECT_DOUBLE_EQ(dialog->bar()->value(), 0.48);
    saveScreenshot(&window, QStringLiteral("down_system_data_dialog_running"));
    auto* header = dialog->findChild<DialogHeaderBar*>();
    ASSERT_NE(header, nullptr);
    // The signal is emitted directly, as the icon would do it, and pending events are run before
    // the check so that a delayed close would be noticed.
    Q_EMIT header->closeClicked();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());

    // Stopped: the buttons again; "取消" closes.
    dialog->state().success = false;
    EXPECT_TRUE(dialog->cancelButton()->isVisible());
    tap(dialog->cancelButton());
    // Cancelling ends the dialog without a value, which a caller can tell apart from an answer of
    // false.
    EXPECT_EQ(runTask(result), std::nullopt);
}

TEST_F(DataSyncScreensTest, ThePendingListPagesTwentyAtATime)
{
    SqlInit::init();
    // Registered as SyncEngineLink, the type the dialog's side knows. The cast back is valid
    // because put returns the object just handed over, and it gives the test access to count.
    auto* engine = static_cast<FakeSyncEngine*>(Registry::instance().put<SyncEngineLink>(std::make_shared<FakeSyncEngine>()));
    engine->count = 3;
    QWidget window;
    window.resize(1920, 1080);
    window.show();

    // Empty: the empty view and the engine's count in the title.
    {
        auto* dialog = new AwaitSyncDataDialog();
        auto result = DialogHost::show<bool>(&window, dialog);
        runTask(dialog->refresh());
        // The number comes from the engine and not from the rows, so the title says 3 over an
        // empty list.
        EXPECT_EQ(dialog->titleText(), "待同步数据列表-3条");
        EXPECT_EQ(dialog->list()->rowCount(), 0);
        EXPECT_TRUE(dialog->findChild<DataNull*>()->isVisible());
        DialogHost::cancel(dialog);
        // The first dialog's task is run to its end before the table is filled and a second dialog
        // opens.
        runTask(result);
    }

    SyncDataSqlService sql;
    for (int i = 0; i < 45; ++i) {
        SyncDataInfoEntity r;
        r.id = QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0'));
        // the kinds as their publishers name them, a device page's "device" among them
        const QString kinds[] = {QStringLiteral("orderEvent"), QStringLiteral("memberChange"), QStringLiteral("device"), QStringLiteral("tableEvent")};
        // The kinds take turns, so rows 0 to 3 show one of each, and only the orders, at i = 0, 4,
        // 8 and so on, carry content to display.
        r.type = kinds[i % 4];
        r.content = i % 4 == 0 ? QStringLiteral(R"({"orderNo":"NO%1","amount":12.5})").arg(i) : QStringLiteral("{}");
        // One minute between records gives the list a definite order; the rows below are expected
        // oldest first.
        r.createdAt = 1767225600000 + i * 60000;
        r.isUp = 1;
        r.route = QStringLiteral("add");
        ASSERT_TRUE(runTask(sql.add(r)));
    }

    // Pages count from 1 and hold twenty: 45 records fill two, and the third has the last 5.
    EXPECT_EQ(runTask(sql.getList(3)).size(), 5u);
    auto* dialog = new AwaitSyncDataDialog();
    auto result = DialogHost::show<bool>(&window, dialog);
    runTask(dialog->refresh());
    ASSERT_EQ(dialog->list()->rowCount(), 20);
    // Changed while the dialog is open, and the title must follow without another refresh.
    engine->count = 7;
    EXPECT_EQ(dialog->titleText(), "待同步数据列表-7条");
    saveScreenshot(&window, QStringLiteral("await_sync_data_dialog"));
    const auto texts = [](QWidget* row) {
        QStringList t;
        for (auto* l : row->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                t << l->text();
        return t.join('|');
    };
    // Formats in local time from the same base as the records, so the expected texts do not depend
    // on the time zone.
    const auto at = [](int minute) {
        return QDateTime::fromMSecsSinceEpoch(1767225600000 + minute * 60000).toString(QStringLiteral("MM-dd HH:mm"));
    };
    EXPECT_EQ(texts(dialog->list()->row(0)), at(0) + "|r00|订单号:NO0|订单金额:￥12.50");
    EXPECT_EQ(texts(dialog->list()->row(1)), at(1) + "|会员信息变动|r01");
    EXPECT_EQ(texts(dialog->list()->row(2)), at(2) + "|外接设备|r02");
    // The list has no words for "tableEvent" and shows "Error" in their place; the row is kept,
    // not dropped.
    EXPECT_EQ(texts(dialog->list()->row(3)), at(3) + "|Error|r03");

    runTask(dialog->loadMore());
    EXPECT_EQ(dialog->list()->rowCount(), 40);
    // A full page of twenty leaves the end open. The next call brings only 5, for 45 rows in all,
    // and that marks the list as complete.
    EXPECT_FALSE(dialog->list()->noMore());
    runTask(dialog->loadMore());
    EXPECT_EQ(dialog->list()->rowCount(), 45);
    EXPECT_TRUE(dialog->list()->noMore());
    DialogHost::cancel(dialog);
    runTask(result);
}

TEST_F(DataSyncScreensTest, TheExitPageShowsTheCount)
{
    auto* engine = static_cast<FakeSyncEngine*>(Registry::instance().put<SyncEngineLink>(std::make_shared<FakeSyncEngine>()));
    engine->count = 12;
    // The engine is registered first, then the controller and last the page, so that each finds
    // what it may need when it is set up.
    Registry::instance().put(std::make_shared<ExitDataSyncController>());
    ExitDataSyncPage page;
    page.resize(1920, 1080);
    page.show();
    EXPECT_EQ(page.countLabel()->text(), "12");
    // The label follows the engine's count at once, with no refresh and no event processing.
    engine->count = 4;
    EXPECT_EQ(page.countLabel()->text(), "4");
    saveScreenshot(&page, QStringLiteral("exit_data_sync_page"));
}
