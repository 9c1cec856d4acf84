// The sweep over every screen a cashier reaches from the selling, checkout, tables, orders,
// members, deposits and hand-over screens, in both shops of the stand-in and at both window sizes
// of a till: each screen is opened by taps, pictured, and checked for what a cashier would see
// wrong (tests/ui/screen_faults.h: a control or text cut off or below a fold, a text too long for
// its box or shortened with "…", two controls drawn over each other). The screens are one table.
#include "components/checkout/payment_pay_panel.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/checkout/payment_controller.h"
#include "page/cashier/main_drawer.h"
#include "page/cashier/main_side_bar.h"
#include "page/checkout/payment_page.h"
#include "page/handover/goods_sale_statistic_page.h"
#include "page/members/deposit_manage_page.h"
#include "page/tables/table_page.h"
#include "page/tables/table_action_panel.h"
#include "components/orders/order_list_item_card.h"
#include "support/print_devices.h"
#include "ui/screen_faults.h"
#include "ui/till_flow_env.h"
#include "utils/function_extend.h"
#include <QToolButton>

namespace {

struct SweepCase {
    const char* shop; // "restaurant" (the demo shop at 0) or "market" (at 1)
    QSize size;
};

class ScreenSweepTest : public TillFlowEnv, public ::testing::WithParamInterface<SweepCase> {
public:
    // What the table of screens below uses.
    using TillFlowEnv::mainPage;
    using TillFlowEnv::nav;
    using TillFlowEnv::scan;
    using TillFlowEnv::tap;
    using TillFlowEnv::waitFor;

protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The receipts of the sale a screen needs go to a sink (an absent printer asks again).
        pointShopPrintersAt(receipts.port());
    }
    QSize startSize() const override { return GetParam().size; }
public:
    bool restaurant() const { return QLatin1String(GetParam().shop) == QLatin1String("restaurant"); }
    QString sizeName() const { return QStringLiteral("%1x%2").arg(GetParam().size.width()).arg(GetParam().size.height()); }

public:
    QWidget* topDialog() const
    {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : open.last()->content();
    }
    QWidget* waitTopDialog()
    {
        waitFor([this] { return topDialog() != nullptr; }, 10000);
        QTest::qWait(350); // the dialog's fade-in
        return topDialog();
    }
    template <class T> T* waitPage()
    {
        waitFor([this] { return qobject_cast<T*>(nav->currentPage()) != nullptr; }, 10000);
        QTest::qWait(200);
        return qobject_cast<T*>(nav->currentPage());
    }
    QWidget* sideBarEntry(const QString& name) const { return mainPage() ? mainPage()->sideBar()->entry(name) : nullptr; }
    QWidget* selling() const { return mainPage() ? mainPage()->currentTabPage() : nullptr; }
    template <class T> T* child(QWidget* in, const QString& name) const { return in ? in->findChild<T*>(name) : nullptr; }
    QPushButton* buttonWithText(QWidget* in, const QString& text) const
    {
        if (in)
            for (QPushButton* b : in->findChildren<QPushButton*>())
                if (b->isVisible() && b->text() == text)
                    return b;
        return nullptr;
    }
    QWidget* openTab(const QString& entry)
    {
        tap(sideBarEntry(entry));
        QTest::qWait(300);
        return selling();
    }
    // The first table of the floor tapped: its panel.
    QWidget* openTablePanel()
    {
        auto* floor = qobject_cast<TablePage*>(openTab(QStringLiteral("table")));
        if (!floor || floor->shownTableIds().isEmpty())
            return nullptr;
        tap(floor->tileOf(floor->shownTableIds().first()));
        waitFor([floor] { return floor->panel() && floor->panel()->isVisible(); }, 5000);
        QTest::qWait(300);
        return floor->panel();
    }
    QWidget* openDrawerTile(const QString& name)
    {
        tap(sideBarEntry(QStringLiteral("more")));
        MainDrawer* d = mainPage()->drawer();
        waitFor([d] { return d->isOpen(); }, 5000);
        QTest::qWait(400); // the slide
        return d->tile(name);
    }
    // The dialog a control opens.
    QWidget* dialogFrom(QWidget* control)
    {
        tap(control);
        return waitTopDialog();
    }
    DepositManagePage* openDeposits()
    {
        tap(openDrawerTile(QStringLiteral("depositManage")));
        return waitPage<DepositManagePage>();
    }
    GoodsSaleStatisticPage* openShift()
    {
        tap(sideBarEntry(QStringLiteral("handover")));
        return waitPage<GoodsSaleStatisticPage>();
    }
    // A paid order, so that the previous-order card and the orders have one to show.
    void ensureSale()
    {
        if (m_sold)
            return;
        m_sold = true;
        MainController* c = MainController::find();
        scan(restaurant() ? QStringLiteral("2010029010001") : QStringLiteral("2020012010000"));
        ASSERT_TRUE(waitFor([c] { return !c->state.actionOrder.get().cartList.empty(); })) << lastToasts().toStdString();
        const QString id = c->state.actionOrder.get().id;
        tap(child<QPushButton>(selling(), QStringLiteral("settle")));
        auto* p = waitPage<PaymentPage>();
        ASSERT_NE(p, nullptr);
        runTask(p->controller()->started());
        QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
        tap(p->payPanel()->keyboard()->keyButton(QStringLiteral("enter")));
        ASSERT_TRUE(waitFor([this, c, id] { return nav->currentRoute() == QLatin1String("/main") && c->state.actionOrder.get().id != id; }))
            << lastToasts().toStdString();
        QTest::qWait(300);
    }
protected:
    // Back on the selling page with nothing open over it.
    void leave()
    {
        for (int i = 0; i < 8 && !DialogHost::openDialogs().isEmpty(); ++i) {
            if (MainController* c = MainController::find())
                c->closeLockScreen();
            for (DialogMask* d : DialogHost::openDialogs())
                if (d->content())
                    DialogHost::cancel(d->content());
            QTest::qWait(200);
        }
        while (nav->currentRoute() != QLatin1String("/main") && nav->currentRoute() != QLatin1String("/clerk/login")) {
            nav->back();
            QTest::qWait(200);
        }
        // The table panel stays until the cashier closes it.
        if (auto* floor = qobject_cast<TablePage*>(selling()); floor && floor->panel() && floor->panel()->isVisible())
            tap(floor->panel()->findChild<QWidget*>(QStringLiteral("panelClose")));
        if (MainPage* m = mainPage()) {
            if (m->drawer()->isOpen())
                m->drawer()->close();
            MainController* c = MainController::find();
            if (c && c->state.tabIndex.get() != c->state.goodsTabIndex)
                tap(sideBarEntry(QStringLiteral("goods")));
        }
        QTest::qWait(300);
    }

    PrinterSink receipts;
    bool m_sold = false;
};

// Faults in the goods grid: a tile's price bar lies outside the grid's view where the grid shows
// whole rows (the bottom row at the smaller size).
QStringList gridFaults(GoodsGridView* grid)
{
    QStringList out;
    if (!grid)
        return out;
    QListView* v = grid->listView();
    const QRect view = v->viewport()->rect();
    for (int i = 0; i < grid->model()->rowCount(); ++i) {
        const QRect cell = v->visualRect(grid->model()->index(i));
        if (!cell.intersects(view))
            continue;
        if (!view.contains(cell) && v->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && cell.top() < view.bottom() - cell.height() / 2)
            out << QStringLiteral("goods tile \"%1\" is cut by the grid's edge: %2 of %3 px high shown")
                       .arg(grid->model()->goodsAt(i)->name)
                       .arg(cell.intersected(view).height())
                       .arg(cell.height());
    }
    return out;
}

using Open = std::function<QWidget*(ScreenSweepTest&)>;
struct Screen {
    const char* name;
    const char* shops; // "restaurant", "market" or "both"
    Open open;
    QStringList mayElide = {};
};

const std::vector<Screen>& sweepScreens()
{
    static const std::vector<Screen> list = {
        {"selling_empty", "both", [](ScreenSweepTest& s) { return s.selling(); }},
        {"selling_lines", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             MainController* c = MainController::find();
             s.scan(s.restaurant() ? QStringLiteral("2010029010001") : QStringLiteral("2020012010000"));
             s.waitFor([c] { return !c->state.actionOrder.get().cartList.empty(); });
             return s.selling();
         }},
        {"selling_last_order", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.ensureSale();
             return s.selling();
         },
         {QStringLiteral("upOrderNo")}},
        {"member_search", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             QWidget* area = s.child<QWidget>(s.selling(), QStringLiteral("memberArea"));
             if (!area || !area->isVisible())
                 area = s.buttonWithText(s.selling(), QStringLiteral("登录会员"));
             s.tap(area);
             return s.waitTopDialog();
         }},
        {"shop_info", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             return s.dialogFrom(s.child<QToolButton>(s.selling(), QStringLiteral("shop")));
         }},
        {"drawer", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.openDrawerTile(QStringLiteral("setting"));
             return s.mainPage()->drawer()->panel();
         }},
        {"petty_cash", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             return s.dialogFrom(s.openDrawerTile(QStringLiteral("pettyCash")));
         }},
        {"lock_screen", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             return s.dialogFrom(s.openDrawerTile(QStringLiteral("lockScreen")));
         }},
        {"checkout", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             MainController* c = MainController::find();
             if (c->state.actionOrder.get().cartList.empty()) {
                 s.scan(s.restaurant() ? QStringLiteral("2010029010001") : QStringLiteral("2020012010000"));
                 s.waitFor([c] { return !c->state.actionOrder.get().cartList.empty(); });
             }
             s.tap(s.child<QPushButton>(s.selling(), QStringLiteral("settle")));
             auto* p = s.waitPage<PaymentPage>();
             if (p)
                 runTask(p->controller()->started());
             return p;
         }},
        {"tables", "restaurant", [](ScreenSweepTest& s) { return s.openTab(QStringLiteral("table")); }},
        {"table_panel", "restaurant", [](ScreenSweepTest& s) -> QWidget* { return s.openTablePanel(); }},
        {"table_open", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             QWidget* panel = s.openTablePanel();
             if (!panel)
                 return nullptr;
             s.tap(s.buttonWithText(panel, QStringLiteral("开台")));
             return s.waitTopDialog();
         }},
        {"reservations", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             auto* floor = qobject_cast<TablePage*>(s.openTab(QStringLiteral("table")));
             if (!floor)
                 return nullptr;
             s.tap(floor->reservationButton());
             s.waitFor([&s] { return s.nav->currentRoute() == QLatin1String("/desk-subscribe/manage"); }, 5000);
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"orders", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.ensureSale();
             QWidget* page = s.openTab(QStringLiteral("order"));
             s.waitFor([page] { return page && page->findChild<QWidget*>(QStringLiteral("orderInfo")) != nullptr; }, 5000);
             QTest::qWait(300);
             return page;
         }},
        {"refund", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.ensureSale();
             QWidget* page = s.openTab(QStringLiteral("order"));
             // The cashier chooses the paid order first: its detail holds "退单".
             OrderListItemCard* paid = nullptr;
             s.waitFor([&] {
                 for (OrderListItemCard* row : page->findChildren<OrderListItemCard*>())
                     if (row->order().status == QLatin1String("closed"))
                         paid = row;
                 return paid != nullptr;
             }, 10000);
             s.tap(paid);
             QPushButton* refund = nullptr;
             s.waitFor([&] { return (refund = s.buttonWithText(page, QStringLiteral("退单"))) != nullptr; }, 5000);
             s.tap(refund);
             return s.waitTopDialog();
         }},
        {"online_orders", "both", [](ScreenSweepTest& s) { return s.openTab(QStringLiteral("netOrder")); }},
        {"members", "both", [](ScreenSweepTest& s) { return s.openTab(QStringLiteral("member")); }},
        {"deposits", "both", [](ScreenSweepTest& s) -> QWidget* { return s.openDeposits(); }},
        {"deposit_new", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             DepositManagePage* p = s.openDeposits();
             return p ? s.dialogFrom(p->addButton()) : nullptr;
         }},
        {"customer_accounts", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.tap(s.openDrawerTile(QStringLiteral("customerAccount")));
             s.waitFor([&s] { return s.nav->currentRoute() == QLatin1String("/customer-account"); }, 5000);
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"shift", "both", [](ScreenSweepTest& s) -> QWidget* { return s.openShift(); }},
        {"handover", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             GoodsSaleStatisticPage* p = s.openShift();
             return p ? s.dialogFrom(p->handoverButton()) : nullptr;
         }},
    };
    return list;
}

} // namespace

TEST_P(ScreenSweepTest, EveryScreenIsShownWhole)
{
    MainController* c = signInAndOpen(restaurant() ? 0 : 1);
    ASSERT_NE(c, nullptr);
    if (app->window()->size() != GetParam().size) {
        // The sign-in page holds the window wider than the smaller screen: the selling screen
        // is built again at that size.
        nav->replace(QStringLiteral("/test"));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app->window()->resize(GetParam().size);
        QCoreApplication::processEvents();
        nav->replace(QStringLiteral("/main"));
        c = MainController::find();
        ASSERT_TRUE(waitFor([&c] { return (c = MainController::find()) && !c->state.goodsList.get().empty(); }));
    }
    ASSERT_EQ(app->window()->size(), GetParam().size);
    for (const Screen& screen : sweepScreens()) {
        const QString shops = QString::fromLatin1(screen.shops);
        if (shops != QLatin1String("both") && shops != QLatin1String(GetParam().shop))
            continue;
        SCOPED_TRACE(screen.name);
        QWidget* root = screen.open(*this);
        if (!root) {
            ADD_FAILURE() << screen.name << ": did not open";
            leave();
            continue;
        }
        picture(QStringLiteral("sweep_%1_%2").arg(QLatin1String(GetParam().shop), QLatin1String(screen.name)));
        QStringList found = screen_faults::faults(root, {screen.mayElide});
        if (auto* goods = qobject_cast<GoodsPage*>(root))
            found << gridFaults(goods->grid());
        if (auto* market = qobject_cast<MarketGoodsPage*>(root))
            found << gridFaults(market->grid());
        EXPECT_TRUE(found.isEmpty()) << screen.name << " at " << sizeName().toStdString() << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
        leave();
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, ScreenSweepTest,
                         ::testing::Values(SweepCase{"restaurant", QSize(1920, 1080)}, SweepCase{"restaurant", QSize(1366, 768)},
                                           SweepCase{"market", QSize(1920, 1080)}, SweepCase{"market", QSize(1366, 768)}),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return std::string(info.param.shop) + "_" + std::to_string(info.param.size.width()) + "x" +
                                    std::to_string(info.param.size.height());
                         });
