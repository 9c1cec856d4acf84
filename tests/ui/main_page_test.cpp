// The cashier screen's frame: which pages and side-bar entries each business mode has, the
// highlight and the online-order badge, switching tabs, and the drawer with its tiles, clerk,
// shift start and version line.
#include "components/orders/back_checkout_dialog.h"
#include "components/shared/dialog_host.h"
#include "page/cashier/main_drawer.h"
#include "page/cashier/main_page.h"
#include "page/cashier/main_side_bar.h"
#include "page/orders/net_order_page.h"
#include "page/orders/order_page.h"
#include "support/dev_backend.h"
#include "ui/main_screen_test_env.h"
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

// Taps through the cashier screen and checks that the controller's state, the side bar and the
// drawer agree afterwards. Each test stores the clerk and the business mode with signedIn() before
// openMain() opens the route and returns the controller, then takes the page from the navigator.
// Tab numbers live in the controller's state, so they are compared with the highlighted entry and
// the page on show. Timers of the virtual clock are run by settle(), while the drawer's slide and
// the backend's answers are waited for in real time. The printer here makes a failed QString
// comparison readable.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
using Tab = MainPage::Tab;
} // namespace

using MainPageTest = MainScreenTestEnv;

// A tab's number matches its position in the page list. In both lists the selling page comes fifth
// and so has number 4; the table page is 5 in the longer list and -1 for a market, which has none.
TEST_F(MainPageTest, EachModeHasItsPagesAndAnUnknownModeSellsLikeARestaurant)
{
    const std::vector<Tab> market{Tab::order, Tab::netOrder, Tab::member, Tab::stock, Tab::marketGoods};
    const std::vector<Tab> tables{Tab::order, Tab::netOrder, Tab::member, Tab::stock, Tab::goods, Tab::table};
    EXPECT_EQ(MainPage::pageListFor("market"), market);
    for (const char* mode : {"restaurant", "munchies", "regimen", "bakery", ""})
        EXPECT_EQ(MainPage::pageListFor(mode), tables) << mode;

    // The side-bar captions in order, then the expected tab numbers; -1 means the mode lacks that
    // page.
    struct Case {
        const char* mode;
        QStringList entries;
        int goods, table, stock;
    };
    // Entries and pages are separate sets: a restaurant has no "库存" entry, yet its stock page is
    // still in the list and keeps number 3.
    for (const Case& c : {Case{"market", {"收银", "订单", "网络", "会员", "库存", "交班", "更多"}, 4, -1, 3},
                          Case{"restaurant", {"收银", "房台", "订单", "网络", "会员", "交班", "更多"}, 4, 5, 3},
                          Case{"bakery", {"收银", "房台", "订单", "网络", "会员", "交班", "更多"}, 4, 5, 3}}) {
        // The mode has to be stored before the screen opens. Each pass resets the route, so
        // controller and page are fetched anew.
        signedIn(c.mode);
        MainController* ctl = openMain();
        ASSERT_NE(ctl, nullptr) << c.mode;
        auto* page = qobject_cast<MainPage*>(nav->currentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->sideBar()->entryLabels(), c.entries) << c.mode;
        EXPECT_EQ(ctl->state.goodsTabIndex, c.goods) << c.mode;
        EXPECT_EQ(ctl->state.tableTabIndex, c.table) << c.mode;
        EXPECT_EQ(ctl->state.stockTabIndex, c.stock) << c.mode;
        EXPECT_EQ(ctl->state.tabIndex.get(), c.goods) << "the till opens on the selling page";
        EXPECT_EQ(page->sideBar()->highlighted(), "收银");
        EXPECT_EQ(page->currentTabPage(), page->tabPage(QString(c.mode) == "market" ? Tab::marketGoods : Tab::goods));
        // A rebuild (a new window size) keeps the pages and the tab numbers.
        window.resize(1366, 768);
        QCoreApplication::processEvents();
        // 5 and 6 are the lengths of the two lists above; a rebuild that added its pages a second
        // time would show up here.
        EXPECT_EQ(page->pageList().size(), QString(c.mode) == "market" ? 5u : 6u);
        EXPECT_EQ(ctl->state.goodsTabIndex, c.goods);
        window.resize(1920, 1080);
    }
}

// Expected tabs are read from the controller's own numbers, so this test does not depend on the
// order of the page list.
TEST_F(MainPageTest, TheSideBarSwitchesTabsAndCountsWaitingOnlineOrders)
{
    signedIn("restaurant");
    MainController* ctl = openMain();
    auto* page = qobject_cast<MainPage*>(nav->currentPage());
    ASSERT_NE(page, nullptr);
    MainSideBar* bar = page->sideBar();
    tap(bar->entry("order"));
    clock().settle();
    EXPECT_EQ(ctl->state.tabIndex.get(), ctl->state.orderTabIndex);
    EXPECT_EQ(bar->highlighted(), "订单");
    EXPECT_EQ(page->currentTabPage(), page->tabPage(Tab::order));
    EXPECT_NE(qobject_cast<OrderPage*>(page->tabPage(Tab::order)), nullptr);
    // This page is found although its tab has not been selected in this test.
    EXPECT_NE(qobject_cast<NetOrderPage*>(page->tabPage(Tab::netOrder)), nullptr);
    picture("main_orders_tab");

    // isVisibleTo() leaves aside whether the bar itself is on screen and asks only about the
    // badge.
    EXPECT_FALSE(bar->badge()->isVisibleTo(bar));
    // No event loop or clock runs between the assignment and the checks, so the badge has to
    // follow the state at once.
    ctl->state.waitOrderNum = 3;
    EXPECT_TRUE(bar->badge()->isVisibleTo(bar));
    EXPECT_EQ(bar->badge()->text(), "3");
    ctl->state.waitOrderNum = 0;
    EXPECT_FALSE(bar->badge()->isVisibleTo(bar));

    // "交班" opens the shift page over the screen and keeps the tab.
    tap(bar->entry("handover"));
    clock().settle();
    EXPECT_EQ(nav->currentRoute(), "/goods-sale-statistic");
    // The shift page is a route, not a tab, so the tab number stays on the orders.
    EXPECT_EQ(ctl->state.tabIndex.get(), ctl->state.orderTabIndex);
    nav->back();
    clock().settle();
    tap(bar->entry("goods"));
    clock().settle();
    EXPECT_EQ(bar->highlighted(), "收银");
}

TEST_F(MainPageTest, TheDrawerShowsTheClerkAndOpensThePagesOfItsTiles)
{
    signedIn("market");
    // Built as local time and saved as milliseconds: 3 May 2026, 08:05 is expected back as "05-03
    // 08:05", without the year.
    PreferenceUtils::instance().saveInteger(PreferencesKey::workStartTime, QDateTime(QDate(2026, 5, 3), QTime(8, 5)).toMSecsSinceEpoch());
    // Declared outside the loop because the checks after it go on with the screen of the last
    // pass.
    MainController* ctl = nullptr;
    MainPage* page = nullptr;
    MainDrawer* drawer = nullptr;
    for (QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        // The screen is built for the window's size, as the till builds it once at start.
        sizeTo(size);
        ctl = openMain();
        page = qobject_cast<MainPage*>(nav->currentPage());
        ASSERT_NE(page, nullptr);
        drawer = page->drawer();
        tap(page->sideBar()->entry("more"));
        EXPECT_TRUE(drawer->isOpen());
        // isOpen() is already true while the panel slides; the extra 80 ms let the picture and the
        // taps meet it at rest.
        QTest::qWait(MainDrawer::slideMs + 80);
        EXPECT_EQ(drawer->clerkText(), "收银员: 王晓明");
        EXPECT_EQ(drawer->loginText(), "登录: 05-03 08:05");
        EXPECT_EQ(drawer->versionText(), "Kavento v2-商超版 Ver 3.0.0 检查更新");
        // The whole list is compared, so order and number of tiles count. The outer parentheses
        // keep the commas in the braces from splitting the macro's arguments.
        EXPECT_EQ(drawer->tileLabels(), (QStringList{"设置", "设备管理", "价签打印", "商品列表", "商品沽清", "快捷收款", "反结算", "打开钱箱", "寄存管理", "备用金",
                                                     "挂帐明细", "锁屏"}));
        picture("main_drawer");
        // Pressed before "设置", which closes the drawer.
        tap(drawer->tile("openCashDrawer"));
        EXPECT_TRUE(drawer->isOpen()) << "the cash drawer leaves the drawer open";
        tap(drawer->tile("setting"));
        EXPECT_FALSE(drawer->isOpen());
        EXPECT_EQ(nav->currentRoute(), "/setting");
        nav->back();
        QTest::qWait(MainDrawer::slideMs + 80);
    }
    // "反结算" closes the drawer and lists this shift's paid orders.
    tap(page->sideBar()->entry("more"));
    QTest::qWait(MainDrawer::slideMs + 80);
    tap(drawer->tile("backCheckout"));
    EXPECT_FALSE(drawer->isOpen());
    ASSERT_FALSE(DialogHost::openDialogs().isEmpty());
    EXPECT_NE(qobject_cast<BackCheckoutDialog*>(DialogHost::openDialogs().last()->content()), nullptr);
    DialogHost::cancel(DialogHost::openDialogs().last()->content());
    // A tap beside the panel closes it.
    tap(page->sideBar()->entry("more"));
    QTest::qWait(MainDrawer::slideMs + 80);
    // The drawer widget reaches beyond its sliding panel, so a point near its top left corner
    // still belongs to it but lies beside the panel.
    ASSERT_TRUE(tapAt(drawer, QPoint(20, 20)));
    EXPECT_FALSE(drawer->isOpen());
    // A clerk record without its employee snapshot.
    ctl->state.cashierInfo = CashierInfoEntity();
    EXPECT_EQ(drawer->clerkText(), "收银员: ");
}

// The version link acts in two ways: with no known update a tap keeps the drawer open, and once
// one is in the state a tap closes it.
TEST_F(MainPageTest, TheVersionCheckOffersTheBackendsNewerVersion)
{
    REQUIRE_DEV_BACKEND(b);
    b->reset();
    b->useInSettings();
    signedIn("restaurant");
    MainController* ctl = openMain();
    auto* page = qobject_cast<MainPage*>(nav->currentPage());
    ASSERT_NE(page, nullptr);
    MainDrawer* drawer = page->drawer();
    tap(page->sideBar()->entry("more"));
    QTest::qWait(MainDrawer::slideMs + 80);
    // No newer version: the link stays and nothing opens.
    tap(drawer->versionLink());
    // The tap gives nothing to wait for, so the same check is run to its end here before looking
    // for a dialog that must not appear.
    EXPECT_FALSE(runTask(ctl->getNewVersion())) << "the backend offers none";
    QCoreApplication::processEvents();
    EXPECT_TRUE(DialogHost::openDialogs().isEmpty());
    EXPECT_TRUE(drawer->versionText().endsWith("检查更新"));
    b->post("app-update", Json{{"version", "3.1.0"}, {"content", "修复若干问题"}});
    tap(drawer->versionLink());
    EXPECT_TRUE(drawer->isOpen()) << "the link keeps the drawer open";
    // The answer comes from the backend, not from the virtual clock, so real time has to pass.
    ASSERT_TRUE(QTest::qWaitFor([] { return !DialogHost::openDialogs().isEmpty(); }, 15000));
    ASSERT_TRUE(ctl->state.updateVersionInfo.get().id);
    EXPECT_TRUE(drawer->versionText().contains("最新版本 " + ctl->state.updateVersionInfo.get().version.value_or(QString())));
    // The offer is kept in the preferences as well as in the state.
    EXPECT_TRUE(PreferenceUtils::instance().getMap(PreferencesKey::updateVersion).has_value());
    picture("main_drawer_update");
    DialogHost::cancel(DialogHost::openDialogs().last()->content());
    clock().settle();
    // The red line closes the drawer and checks again.
    tap(drawer->versionLink());
    EXPECT_FALSE(drawer->isOpen());
    ASSERT_TRUE(QTest::qWaitFor([] { return !DialogHost::openDialogs().isEmpty(); }, 15000));
    DialogHost::cancel(DialogHost::openDialogs().last()->content());
}
