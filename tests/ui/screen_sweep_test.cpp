// The sweep over every screen a cashier reaches from the selling, checkout, tables, orders,
// members, deposits, stock and hand-over screens, in both shops of the stand-in and at both
// window sizes of a till: each screen is opened by taps, pictured, and checked for what a cashier
// would see wrong (tests/ui/screen_faults.h: a control or text cut off or below a fold, a text too
// long for its box or shortened with "…", two controls drawn over each other). The screens are
// one table.
#include "components/checkout/payment_pay_panel.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/shared/tap_row.h"
#include "components/stock/goods_stock_out_in_dialog.h"
#include "controller/checkout/payment_controller.h"
#include "page/cashier/main_drawer.h"
#include "page/cashier/main_side_bar.h"
#include "page/checkout/payment_page.h"
#include "page/handover/goods_sale_statistic_page.h"
#include "components/goods/category_column.h"
#include "components/goods/goods_form_widget.h"
#include "components/shared/category_tab_bar.h"
#include "page/goods/goods_adjust_price_page.h"
#include "page/goods/goods_form_page.h"
#include "page/goods/goods_list_page.h"
#include "page/members/deposit_manage_page.h"
#include "common/clock.h"
#include "page/tables/table_page.h"
#include "page/tables/table_action_panel.h"
#include "page/tables/table_subscribe_manage_page.h"
#include "components/tables/sub_order_info.h"
#include "components/tables/table_goods_card.h"
#include "components/tables/table_subscribe_info_dialog.h"
#include "controller/tables/table_controller.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include <QDateTime>
#include "components/orders/order_list_item_card.h"
#include "support/print_devices.h"
#include "ui/screen_faults.h"
#include "ui/till_flow_env.h"
#include "utils/function_extend.h"
#include <QRegularExpression>
#include <QToolButton>

namespace {

// The parameter of one run. `shop` is compared with the shops named by each screen of the table
// and also goes into the names of the pictures and of the test, so it must be spelled as it is
// there.
struct SweepCase {
    const char* shop; // "restaurant" (the demo shop at 0) or "market" (at 1)
    QSize size;
    int part = 0; // the table's screens are shared out over kSweepParts runs, each within its time
};
// A run takes the screens whose running number among its shop's screens leaves `part` as
// remainder: with 3 parts, part 0 takes 0, 3, 6 and part 1 takes 1, 4, 7. sweepCases() makes its
// runs from the same constant, so changing it neither drops a screen nor checks one twice.
constexpr int kSweepParts = 3;

// The table's functions are not members, so what they use of the fixture has to be public,
// including the names taken from TillFlowEnv. The helpers mostly give null when a step did not
// come about, and the test turns a null root into a failure that names the screen. Nothing here
// may count on an earlier screen of the table having run, since it may belong to another part.
class ScreenSweepTest : public TillFlowEnv, public ::testing::WithParamInterface<SweepCase> {
public:
    // What the table of screens below uses.
    using TillFlowEnv::mainPage;
    using TillFlowEnv::nav;
    using TillFlowEnv::scan;
    using TillFlowEnv::tap;
    using TillFlowEnv::tapTileIn;
    using TillFlowEnv::waitFor;

protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function, so it has
        // to be asked for here before the printers of a shop that may not be there are touched.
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
        // The outcome of the wait is dropped on purpose: after ten seconds without a dialog the
        // method returns null and the caller decides. Any open dialog ends the wait at once, so
        // where one dialog opens over another, wait for the new one by its type or by its
        // difference from the old.
        waitFor([this] { return topDialog() != nullptr; }, 10000);
        QTest::qWait(350); // the dialog's fade-in
        return topDialog();
    }
    template <class T> T* waitPage()
    {
        // As with the dialogs, a page that does not come within the time gives null. The cast is
        // made again after the pause, so the pointer is that of the page current at the end.
        waitFor([this] { return qobject_cast<T*>(nav->currentPage()) != nullptr; }, 10000);
        QTest::qWait(200);
        return qobject_cast<T*>(nav->currentPage());
    }
    QWidget* sideBarEntry(const QString& name) const { return mainPage() ? mainPage()->sideBar()->entry(name) : nullptr; }
    // This is whatever tab is current, not only the one for selling: openTab() returns it as the
    // tab just opened, and leave() uses it to see whether the table floor is showing.
    QWidget* selling() const { return mainPage() ? mainPage()->currentTabPage() : nullptr; }
    template <class T> T* child(QWidget* in, const QString& name) const { return in ? in->findChild<T*>(name) : nullptr; }
    QPushButton* buttonWithText(QWidget* in, const QString& text) const
    {
        // The text must match exactly and the button must be visible, as tabs and panels may keep
        // hidden buttons with the same text. A null parent gives null, so a lookup that failed
        // before can be passed in.
        if (in)
            for (QPushButton* b : in->findChildren<QPushButton*>())
                if (b->isVisible() && b->text() == text)
                    return b;
        return nullptr;
    }
    QWidget* openTab(const QString& entry)
    {
        // Returned is the tab that is current after the pause, even when the tap changed nothing.
        // Callers that need a certain page cast the result and check it.
        tap(sideBarEntry(entry));
        QTest::qWait(300);
        return selling();
    }
    // The first table of the floor tapped: its panel.
    QWidget* openTablePanel()
    {
        auto* floor = qobject_cast<TablePage*>(openTab(QStringLiteral("table")));
        // A floor without tables has no first id to take, so it gives null and the screen is
        // reported as not opened.
        if (!floor || floor->shownTableIds().isEmpty())
            return nullptr;
        tap(floor->tileOf(floor->shownTableIds().first()));
        waitFor([floor] { return floor->panel() && floor->panel()->isVisible(); }, 5000);
        QTest::qWait(300);
        return floor->panel();
    }
    // A03, the demo restaurant's occupied table, tapped on the floor: its panel on a tab.
    TableActionPanel* openOccupiedPanel(int tab = TableState::tabLines)
    {
        auto* floor = qobject_cast<TablePage*>(openTab(QStringLiteral("table")));
        if (!floor)
            return nullptr;
        waitFor([floor] { return floor->tileOf(QStringLiteral("rt03")) != nullptr; }, 10000);
        // a tap on the selected table would deselect it
        if (TableController* t = TableController::find(); t && t->state.selectedId() != QLatin1String("rt03"))
            tap(floor->tileOf(QStringLiteral("rt03")));
        // A visible panel is not enough, since it may have been open before the tap. The wait ends
        // only when it also has its "结算" button, and only then is the tab looked up.
        waitFor([floor] { return floor->panel() && floor->panel()->isVisible() && floor->panel()->button(QStringLiteral("结算")); }, 10000);
        QTest::qWait(300);
        TableActionPanel* panel = floor->panel();
        // The tabs are found by object name, "orderTab" followed by the number given in `tab`. The
        // default is the tab of the order's lines, where the dish cards are.
        tap(panel->findChild<QPushButton*>(QStringLiteral("orderTab%1").arg(tab)));
        QTest::qWait(300);
        return panel;
    }
    // A03's first dish card, chosen: its actions shown.
    TableGoodsCard* chooseFirstDish(TableActionPanel* panel)
    {
        // A null panel is passed on as null, so this can be called straight on the result of
        // openOccupiedPanel(). The card is returned even when it was not selected in time.
        TableGoodsCard* card = panel ? panel->findChild<TableGoodsCard*>() : nullptr;
        if (!card)
            return nullptr;
        tap(card->face());
        waitFor([card] { return card->selected(); }, 5000);
        QTest::qWait(200);
        return card;
    }
    // A batch placed on A03 from its panel, so that its records have a card.
    void ensureTableBatch()
    {
        if (m_batched)
            return;
        // Set before the work is done, so a batch that failed is not tried again by the next
        // screen of the run, which would only add a second wait and a second failure. The sale and
        // the booking below do the same.
        m_batched = true;
        MainController* c = MainController::find();
        TableActionPanel* panel = openOccupiedPanel();
        // An assertion in a helper leaves the helper alone: the screen that asked for the batch
        // goes on and is pictured, and the failure stays recorded.
        ASSERT_NE(panel, nullptr);
        tap(panel->button(QStringLiteral("点单")));
        // "点单" leads to the selling tab. The scan must wait for it, as the goods are meant for the
        // table's order and the button that places them is looked up on that tab.
        ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; })) << lastToasts().toStdString();
        QTest::qWait(300);
        scan(QStringLiteral("2010029010001"));
        ASSERT_TRUE(waitFor([c] { return !c->state.actionOrder.get().cartList.empty(); })) << lastToasts().toStdString();
        auto* selling = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        ASSERT_NE(selling, nullptr);
        TableController* t = TableController::find();
        // The lines are counted before the tap, because the order already has some. The batch has
        // arrived when there are more than before, whatever their number was.
        const size_t lines = t->masterOrderOf(QStringLiteral("rt03"))->cartList.size();
        tap(selling->placeOrderButton());
        // Placing the batch brings the till back to the table tab. That alone does not prove that
        // the order has grown, so the order itself is awaited as well.
        ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.tableTabIndex; })) << lastToasts().toStdString();
        EXPECT_TRUE(waitFor([t, lines] { return t->masterOrderOf(QStringLiteral("rt03"))->cartList.size() > lines; }))
            << "the batch did not reach A03's order: " << lastToasts().toStdString();
        QTest::qWait(300);
    }
    // A booking of A05 for two hours from now, made at the backend and pushed to the till.
    void ensureReservation()
    {
        if (m_booked)
            return;
        m_booked = true;
        // on the till's clock: later today, whatever the hour the sweep runs
        const qint64 later = Clock::current().nowMs() + 2 * 3600 * 1000;
        // The day is taken from the same instant as the arrival time, so the two agree past
        // midnight too: at 23:00 the booking is for 01:00 and carries the next day's date.
        const Json made = backend->post(QStringLiteral("reservation"),
                                        Json{{"tableId", "rt05"}, {"theDay", QDateTime::fromMSecsSinceEpoch(later).toString("yyyy-MM-dd").toStdString()},
                                             {"accurateTime", later}, {"name", "林女士"}, {"telephone", "13900000002"}, {"persons", 3},
                                             {"prePayAmount", 100.0}, {"payType", "cash"}, {"remark", "靠窗"}});
        const std::string id = made.value("id", std::string());
        // The booking reaches the till by a push, some time after the backend has answered. Only
        // its row in the till's own database shows that the screens can find it.
        ASSERT_TRUE(waitFor([&] {
            return SqlDatabase::current().connection().query(QStringLiteral("SELECT id FROM tableSubscribe WHERE id = ?"), {id}).size() == 1;
        }, 30000));
    }
    // A05, booked: its panel with the booking's entry.
    QWidget* openReservedPanel()
    {
        ensureReservation();
        auto* floor = qobject_cast<TablePage*>(openTab(QStringLiteral("table")));
        TableController* t = TableController::find();
        if (!floor || !t)
            return nullptr;
        // The table changes to "subscribe" after the booking's row is stored, so this is a wait of
        // its own. A tap made earlier would open the panel of a table that is not yet booked.
        waitFor([t] { return t->tableById(QStringLiteral("rt05")) && t->tableById(QStringLiteral("rt05"))->status == QLatin1String("subscribe"); }, 30000);
        waitFor([floor] { return floor->tileOf(QStringLiteral("rt05")) != nullptr; }, 5000);
        // A second tap on a selected table would deselect it and close what is awaited below, so
        // an already selected A05 is left alone.
        if (t->state.selectedId() != QLatin1String("rt05"))
            tap(floor->tileOf(QStringLiteral("rt05")));
        // The entry of the booking, not the panel, is the sign to wait for: the panel can be there
        // before its content is.
        waitFor([floor] { return floor->panel() && floor->panel()->findChild<QPushButton*>(QStringLiteral("reservationOpen")); }, 10000);
        QTest::qWait(300);
        return floor->panel();
    }
    QWidget* openReservations()
    {
        auto* floor = qobject_cast<TablePage*>(openTab(QStringLiteral("table")));
        if (!floor)
            return nullptr;
        // The button lies on the table floor, so that tab has to be opened first. The page comes
        // back as a plain widget; callers that need its cards or tiles cast it.
        tap(floor->reservationButton());
        waitFor([this] { return nav->currentRoute() == QLatin1String("/desk-subscribe/manage"); }, 5000);
        QTest::qWait(300);
        return qobject_cast<QWidget*>(nav->currentPage());
    }
    QWidget* openDrawerTile(const QString& name)
    {
        // Opens the drawer and returns the tile without tapping it: the caller taps it, hands it
        // to dialogFrom(), or leaves it alone to have the drawer itself on screen. The main page
        // must be current, as its drawer is used without a check.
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
        // One sale serves the whole run, however many of its screens ask for it. It needs the
        // selling page as the current tab, which is how leave() hands the till over.
        if (m_sold)
            return;
        m_sold = true;
        MainController* c = MainController::find();
        scan(restaurant() ? QStringLiteral("2010029010001") : QStringLiteral("2020012010000"));
        ASSERT_TRUE(waitFor([c] { return !c->state.actionOrder.get().cartList.empty(); })) << lastToasts().toStdString();
        // The id is kept because payment replaces the order with a new one: a different id back on
        // the main page is the sign that the sale went through.
        const QString id = c->state.actionOrder.get().id;
        tap(child<QPushButton>(selling(), QStringLiteral("settle")));
        auto* p = waitPage<PaymentPage>();
        ASSERT_NE(p, nullptr);
        // The page's own start is run to its end first, so that enter does not meet a checkout
        // that is still loading.
        runTask(p->controller()->started());
        // The pause is coolDownMs and another 100 ms, so the tap on enter falls outside that
        // interval.
        QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
        tap(p->payPanel()->keyboard()->keyButton(QStringLiteral("enter")));
        // Both conditions are needed. The route alone could be reached by going back unpaid, and
        // the id alone could change while the checkout is still shown.
        ASSERT_TRUE(waitFor([this, c, id] { return nav->currentRoute() == QLatin1String("/main") && c->state.actionOrder.get().id != id; }))
            << lastToasts().toStdString();
        QTest::qWait(300);
    }
protected:
    // Back on the selling page with nothing open over it.
    void leave()
    {
        // Works from the top layer down: dialogs, pages, table panel, drawer, and the tab last.
        // Closing one dialog can leave or bring up another, hence several rounds; eight is the
        // limit, so that a dialog that will not close cannot hold the run for ever. The cart is
        // not emptied, so goods scanned for one screen are still there for the next.
        for (int i = 0; i < 8 && !DialogHost::openDialogs().isEmpty(); ++i) {
            if (MainController* c = MainController::find())
                c->closeLockScreen();
            for (DialogMask* d : DialogHost::openDialogs())
                if (d->content())
                    DialogHost::cancel(d->content());
            QTest::qWait(200);
        }
        // The sign-in page ends the loop as well as the main page, because going back from there
        // would not lead to the selling screen.
        while (nav->currentRoute() != QLatin1String("/main") && nav->currentRoute() != QLatin1String("/clerk/login")) {
            nav->back();
            QTest::qWait(200);
        }
        // The table panel stays until the cashier closes it.
        if (auto* floor = qobject_cast<TablePage*>(selling()); floor && floor->panel() && floor->panel()->isVisible())
            tap(floor->panel()->findChild<QWidget*>(QStringLiteral("panelClose")));
        if (MainPage* m = mainPage()) {
            // The drawer is closed before the tap on the side bar, which would otherwise be made
            // with the drawer lying open.
            if (m->drawer()->isOpen())
                m->drawer()->close();
            MainController* c = MainController::find();
            // Only now may the tab change: the table panel above is looked for on the current tab,
            // and it would no longer be found once the goods tab is in front.
            if (c && c->state.tabIndex.get() != c->state.goodsTabIndex)
                tap(sideBarEntry(QStringLiteral("goods")));
        }
        QTest::qWait(300);
    }

    // SetUp() points the shop's printers at this port. As a member it stays there for the whole
    // run, so a receipt printed late still has somewhere to go.
    PrinterSink receipts;
    // These belong to the fixture object, and every run has a new one: each run makes its own
    // sale, batch and booking, and only if one of its screens needs them.
    bool m_sold = false;
    bool m_batched = false;
    bool m_booked = false;
};

// Faults in the goods grid: a tile's price bar lies outside the grid's view where the grid shows
// whole rows (the bottom row at the smaller size).
QStringList gridFaults(GoodsGridView* grid)
{
    QStringList out;
    if (!grid)
        return out;
    // The tiles are cells of a list view and not widgets, so the general check over child widgets
    // does not see them. Their rectangles are asked of the view instead.
    QListView* v = grid->listView();
    const QRect view = v->viewport()->rect();
    for (int i = 0; i < grid->model()->rowCount(); ++i) {
        // visualRect() answers in the coordinates of the viewport, the same as `view`, so the two
        // can be compared directly.
        const QRect cell = v->visualRect(grid->model()->index(i));
        // Rows scrolled right out of view are no fault: a finger scrolls to them.
        if (!cell.intersects(view))
            continue;
        // A cut tile counts only without a scroll bar, and at the bottom only when more than about
        // half of it shows. In a view 600 px high with tiles of 200, the limit is 599 - 100 = 499:
        // a tile starting at 450 shows 150 px and is reported, one starting at 550 shows 50 and
        // passes as a hint that the list goes on.
        if (!view.contains(cell) && v->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && cell.top() < view.bottom() - cell.height() / 2)
            out << QStringLiteral("goods tile \"%1\" is cut by the grid's edge: %2 of %3 px high shown")
                       .arg(grid->model()->goodsAt(i)->name)
                       .arg(cell.intersected(view).height())
                       .arg(cell.height());
    }
    return out;
}

using Open = std::function<QWidget*(ScreenSweepTest&)>;
// One row of the table. `open` starts from the selling page as leave() left it and returns the
// widget whose subtree is to be checked, or null when the screen did not come up. `name` goes into
// the picture's name and into each failure, so it should be unique; `mayElide` lists the texts or
// object names allowed to be shortened here.
struct Screen {
    const char* name;
    const char* shops; // "restaurant", "market" or "both"
    Open open;
    QStringList mayElide = {};
};

// Goods management with its first category that has children chosen and expanded.
GoodsListPage* openGoodsList(ScreenSweepTest& s)
{
    s.nav->push(QStringLiteral("/goods/list"));
    auto* list = qobject_cast<GoodsListPage*>(s.nav->currentPage());
    // Pushing the route does not fill the page. Tree and goods arrive later, and the row tapped
    // below needs at least two rows in the tree.
    if (!list || !s.waitFor([list] { return list->treeRows().size() > 1 && !list->goodsRows().isEmpty(); }, 10000))
        return nullptr;
    QPushButton* root = list->treeRows().value(1);
    s.tap(root);
    // More than five rows is taken as the sign that the children are now in the tree. If they do
    // not appear, the page is still returned and checked as it stands.
    s.waitFor([list] { return list->treeRows().size() > 5; }, 5000);
    QTest::qWait(300);
    return list;
}

// The add-goods form as goods management opens it.
GoodsFormPage* openGoodsAdd(ScreenSweepTest& s)
{
    GoodsListPage* list = openGoodsList(s);
    if (!list)
        return nullptr;
    s.tap(list->addGoodsButton());
    auto* add = s.waitPage<GoodsFormPage>();
    // The page is there before its form, and the form is what callers reach into, so both are
    // awaited.
    if (!add || !s.waitFor([add] { return add->form() != nullptr; }, 10000))
        return nullptr;
    QTest::qWait(300);
    return add;
}

// The price-adjust page with a category that has children chosen: its children above the grid.
GoodsAdjustPricePage* openAdjustPrice(ScreenSweepTest& s)
{
    s.nav->push(QStringLiteral("/goods/adjust-price"));
    auto* page = qobject_cast<GoodsAdjustPricePage*>(s.nav->currentPage());
    if (!page || !s.waitFor([page] { return page->grid()->model()->rowCount() > 0 && !page->categories()->rows().isEmpty(); }, 10000))
        return nullptr;
    // The two shops have different categories, so each has its own parent with children to open.
    const QString parent = s.restaurant() ? QStringLiteral("饮品") : QStringLiteral("生鲜");
    // The loop must stop at the row it tapped: the column is built anew by the tap, and the
    // remaining pointers of this list may then lead to deleted buttons.
    for (QPushButton* row : page->categories()->rows())
        if (row->toolTip() == parent) {
            s.tap(row); // the column is built again
            break;
        }
    s.waitFor([page] { return page->subCategories()->isVisible(); }, 5000);
    QTest::qWait(300);
    return page;
}

// A printer set-up page as the device page opens it (the route's argument: an edit page's printer).
Open printerSetup(const char* route, const char* argument = nullptr)
{
    // The function is kept in the table and called much later, and it holds the bare pointers.
    // Route and argument must therefore be string literals or otherwise outlive the table. The
    // device page is pushed first, so that going back passes through it as it does for a cashier.
    return [route, argument](ScreenSweepTest& s) -> QWidget* {
        s.nav->push(QStringLiteral("/device/manage"));
        s.nav->push(QString::fromLatin1(route), argument ? QVariant(QString::fromUtf8(argument)) : QVariant());
        QTest::qWait(300);
        return qobject_cast<QWidget*>(s.nav->currentPage());
    };
}

// The position in this list decides which part a screen falls to, so a new entry in the middle
// moves the later ones to other runs. That does no harm as long as each entry fetches what it
// needs itself. Within a run the till keeps its cart, sale, batch and booking from screen to
// screen.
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
             // The number of the previous order is allowed to be shortened here, by the object
             // name of its label.
             s.ensureSale();
             return s.selling();
         },
         {QStringLiteral("upOrderNo")}},
        {"member_search", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             // The way to the member search depends on the selling page: the member area where it
             // is shown, otherwise the button "登录会员".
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
             // Asking for a tile is what opens the drawer; the tile itself is not used. The panel
             // is returned as root, so the selling page lying underneath is left out of the check.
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
             // An earlier screen of the same run may have left goods in the cart. They serve as
             // well, and another scan would only change the order.
             if (c->state.actionOrder.get().cartList.empty()) {
                 s.scan(s.restaurant() ? QStringLiteral("2010029010001") : QStringLiteral("2020012010000"));
                 s.waitFor([c] { return !c->state.actionOrder.get().cartList.empty(); });
             }
             s.tap(s.child<QPushButton>(s.selling(), QStringLiteral("settle")));
             auto* p = s.waitPage<PaymentPage>();
             // The checkout is pictured after its start has finished, not half loaded.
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
        {"table_panel_lines", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             TableActionPanel* panel = s.openOccupiedPanel();
             // The selected dish shows its actions inside the panel, so the panel stays the root
             // and the actions are checked against everything around them.
             s.chooseFirstDish(panel);
             return panel;
         }},
        {"table_sub_orders", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             // The batch comes first, because placing it changes tabs and opens the panel on the
             // lines. Only afterwards is the tab of the sub-orders chosen.
             s.ensureTableBatch();
             TableActionPanel* panel = s.openOccupiedPanel(TableState::tabSubOrders);
             s.waitFor([panel] { return panel && panel->findChild<SubOrderInfo*>() != nullptr; }, 10000);
             QTest::qWait(300);
             return panel;
         }},
        {"table_pre_orders", "restaurant", [](ScreenSweepTest& s) -> QWidget* { return s.openOccupiedPanel(TableState::tabPreOrders); }},
        {"table_more", "restaurant", [](ScreenSweepTest& s) -> QWidget* { return s.openOccupiedPanel(TableState::tabMore); }},
        {"table_counts", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             TableActionPanel* panel = s.openOccupiedPanel();
             return panel ? s.dialogFrom(panel->findChild<QPushButton*>(QStringLiteral("guestsButton"))) : nullptr;
         }},
        {"table_shift", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             TableActionPanel* panel = s.openOccupiedPanel(TableState::tabMore);
             return panel ? s.dialogFrom(panel->button(QStringLiteral("转台"))) : nullptr;
         }},
        {"table_shift_food", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             // Nulls pass through the chain: no panel gives no card, and no card gives no dialog.
             // The dish name in the dialog may be shortened.
             TableGoodsCard* card = s.chooseFirstDish(s.openOccupiedPanel());
             return card ? s.dialogFrom(card->actionButton(QStringLiteral("转菜"))) : nullptr;
         },
         {QStringLiteral("dishName")}},
        {"table_dish_refund", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             TableGoodsCard* card = s.chooseFirstDish(s.openOccupiedPanel());
             return card ? s.dialogFrom(card->actionButton(QStringLiteral("退单"))) : nullptr;
         }},
        {"table_gift_question", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             TableGoodsCard* card = s.chooseFirstDish(s.openOccupiedPanel());
             return card ? s.dialogFrom(card->actionButton(QStringLiteral("赠送"))) : nullptr;
         }},
        {"table_merge", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             TableActionPanel* panel = s.openOccupiedPanel(TableState::tabMore);
             return panel ? s.dialogFrom(panel->button(QStringLiteral("合单"))) : nullptr;
         }},
        {"sub_order_records", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             s.ensureTableBatch();
             QWidget* page = s.openTab(QStringLiteral("order"));
             OrderListItemCard* table = nullptr;
             // The order is picked by its id, as the list shows others too. The rows are looked up
             // afresh on each try, since they are still being filled when the tab opens.
             s.waitFor([&] {
                 for (OrderListItemCard* row : page->findChildren<OrderListItemCard*>())
                     if (row->order().id == QLatin1String("or0006"))
                         table = row;
                 return table != nullptr;
             }, 10000);
             s.tap(table);
             QPushButton* subs = nullptr;
             // "子单" is awaited after the tap, as it belongs to the detail of the chosen order. The
             // assignment inside the condition is what hands the button found to the line below.
             s.waitFor([&] { return (subs = s.buttonWithText(page, QStringLiteral("子单"))) != nullptr; }, 5000);
             return s.dialogFrom(subs);
         }},
        {"reservations", "restaurant", [](ScreenSweepTest& s) -> QWidget* { return s.openReservations(); }},
        {"reservation_new", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             auto* page = qobject_cast<TableSubscribeManagePage*>(s.openReservations());
             if (!page)
                 return nullptr;
             s.waitFor([page] { return page->tableTile(QStringLiteral("rt05")) != nullptr; }, 5000);
             s.tap(page->tableTile(QStringLiteral("rt05")));
             // The add button becomes visible only once a table is chosen, so the tile of A05 is
             // tapped first and the button awaited.
             s.waitFor([page] { return page->addButton()->isVisible(); }, 5000);
             return s.dialogFrom(page->addButton());
         }},
        {"reservation_detail", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             // The booking has to be in the till's database before the page opens, otherwise there
             // may be no card to tap.
             s.ensureReservation();
             auto* page = qobject_cast<TableSubscribeManagePage*>(s.openReservations());
             if (!page)
                 return nullptr;
             s.waitFor([page] { return !page->cards().isEmpty(); }, 10000);
             return page->cards().isEmpty() ? nullptr : s.dialogFrom(page->cards().front());
         }},
        {"reservation_cancel_question", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             s.ensureReservation();
             auto* page = qobject_cast<TableSubscribeManagePage*>(s.openReservations());
             if (!page)
                 return nullptr;
             s.waitFor([page] { return !page->cards().isEmpty(); }, 10000);
             // The question opens from the detail dialog, so the detail has to be the right kind
             // of dialog first. Its cancel button can be counted on because the booking lies two
             // hours ahead; a timed-out one has none.
             auto* info = page->cards().isEmpty() ? nullptr : qobject_cast<TableSubscribeInfoDialog*>(s.dialogFrom(page->cards().front()));
             return info ? s.dialogFrom(info->cancelButton()) : nullptr;
         }},
        {"table_reserved", "restaurant", [](ScreenSweepTest& s) -> QWidget* { return s.openReservedPanel(); }},
        {"table_reserved_open_question", "restaurant",
         [](ScreenSweepTest& s) -> QWidget* {
             QWidget* panel = s.openReservedPanel();
             return panel ? s.dialogFrom(panel->findChild<QPushButton*>(QStringLiteral("reservationOpen"))) : nullptr;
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
             // Orders still open may be listed too, and only a closed one will do here. The loop
             // does not stop at the first match, so the last closed row is the one taken.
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
        {"stock_query", "market", [](ScreenSweepTest& s) { return s.openTab(QStringLiteral("stock")); }, {QStringLiteral("name")}},
        {"stock_batches", "market",
         [](ScreenSweepTest& s) -> QWidget* {
             QWidget* page = s.openTab(QStringLiteral("stock"));
             QPushButton* detail = nullptr;
             // Each stock row may have its own "详情"; the first visible one is enough, as any batch
             // dialog shows the layout.
             s.waitFor([&] { return (detail = s.buttonWithText(page, QStringLiteral("详情"))) != nullptr; }, 5000);
             s.tap(detail);
             return s.waitTopDialog();
         }},
        {"stock_in", "market",
         [](ScreenSweepTest& s) -> QWidget* {
             QWidget* page = s.openTab(QStringLiteral("stock"));
             s.tap(s.child<QPushButton>(page, QStringLiteral("stockTab1")));
             s.waitFor([&] { auto* g = s.child<GoodsGridView>(page, QStringLiteral("stockGoodsGrid")); return g && g->model()->rowCount() > 0; }, 5000);
             return page;
         }},
        {"stock_quantity", "market",
         [](ScreenSweepTest& s) -> QWidget* {
             QWidget* page = s.openTab(QStringLiteral("stock"));
             s.tap(s.child<QPushButton>(page, QStringLiteral("stockTab1")));
             GoodsGridView* g = nullptr;
             // The wait is for a filled grid and not just for a grid, since the name of goods 0 is
             // read right after it.
             s.waitFor([&] { g = s.child<GoodsGridView>(page, QStringLiteral("stockGoodsGrid")); return g && g->model()->rowCount() > 0; }, 5000);
             s.tapTileIn(g, g->model()->goodsAt(0)->name);
             return s.waitTopDialog();
         }},
        // A count of a batch of 冷鲜鸡腿: its line shows the batch and its book figure.
        {"stocktaking_line", "market",
         [](ScreenSweepTest& s) -> QWidget* {
             // The way to a counted line: counting tab, category, goods, batch, confirmation, then
             // the quantity. Each step shows the widgets of the next one only after a while, so
             // each is awaited before it is tapped.
             QWidget* page = s.openTab(QStringLiteral("stock"));
             s.tap(s.child<QPushButton>(page, QStringLiteral("stockTab3")));
             QPushButton* fresh = nullptr;
             s.waitFor([&] {
                 for (QPushButton* b : page->findChildren<QPushButton*>(QStringLiteral("categoryRow")))
                     if (b->isVisible() && b->text().contains(QStringLiteral("生鲜")))
                         fresh = b;
                 return fresh != nullptr;
             }, 5000);
             s.tap(fresh);
             GoodsGridView* g = nullptr;
             s.waitFor([&] {
                 g = s.child<GoodsGridView>(page, QStringLiteral("stockGoodsGrid"));
                 if (!g)
                     return false;
                 // A filled grid is not enough here: it may still show the goods of the category
                 // before. Only the wanted name proves that the new category has arrived.
                 for (int i = 0; i < g->model()->rowCount(); ++i)
                     if (g->model()->goodsAt(i)->name == QStringLiteral("冷鲜鸡腿"))
                         return true;
                 return false;
             }, 5000);
             s.tapTileIn(g, QStringLiteral("冷鲜鸡腿"));
             QWidget* batches = s.waitTopDialog();
             TapRow* row = nullptr;
             s.waitFor([&] { return (row = s.child<TapRow>(batches, QStringLiteral("batchRow"))) != nullptr; }, 5000);
             s.tap(row);
             s.tap(s.buttonWithText(batches, QStringLiteral("确认")));
             GoodsStockOutInDialog* quantity = nullptr;
             // Awaited by type, because the batch dialog may still be on top for a moment after
             // "确认" and would satisfy a wait for just any dialog.
             s.waitFor([&] { return (quantity = qobject_cast<GoodsStockOutInDialog*>(s.topDialog())) != nullptr; }, 5000);
             if (!quantity)
                 return nullptr;
             s.tap(quantity->keyboard()->keyButton(QStringLiteral("2")));
             s.tap(quantity->keyboard()->keyButton(QStringLiteral("enter")));
             // The line appears on the page behind the dialogs, so the picture waits until the
             // last of them has gone and the line is there.
             s.waitFor([&] { return s.topDialog() == nullptr && page->findChild<QWidget*>(QStringLiteral("stockLine")); }, 5000);
             QTest::qWait(300);
             return page;
         }},
        {"deposits", "both", [](ScreenSweepTest& s) -> QWidget* { return s.openDeposits(); }},
        {"deposit_new", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             DepositManagePage* p = s.openDeposits();
             return p ? s.dialogFrom(p->addButton()) : nullptr;
         }},
        {"deposit_goods_detail", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             DepositManagePage* p = s.openDeposits();
             QWidget* add = p ? s.dialogFrom(p->addButton()) : nullptr;
             QWidget* tile = nullptr;
             // The tiles are found by the "goods_" their object names begin with. The first
             // visible one is kept in `tile` and ends the search; without a dialog the list is
             // empty and the screen counts as not opened.
             s.waitFor([&] {
                 for (QWidget* w : add ? add->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^goods_"))) : QList<QWidget*>{})
                     if (w->isVisible())
                         return (tile = w) != nullptr;
                 return false;
             }, 10000);
             if (!tile)
                 return nullptr;
             // A long press on a goods tile opens its details.
             auto finger = pressAndHold(tile, tile->rect().center());
             // The finger stays down until a dialog other than the deposit dialog is on top, as a
             // quick lift would make the long press a plain tap. It is lifted only if the press
             // was made at all.
             s.waitFor([&] { return s.topDialog() != add; }, 5000);
             if (finger)
                 finger->lift();
             return s.waitTopDialog();
         }},
        {"customer_accounts", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.tap(s.openDrawerTile(QStringLiteral("customerAccount")));
             s.waitFor([&s] { return s.nav->currentRoute() == QLatin1String("/customer-account"); }, 5000);
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"label_printer", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.tap(s.openDrawerTile(QStringLiteral("labelPrinter")));
             s.waitFor([&s] { return s.nav->currentRoute() == QLatin1String("/label-printer"); }, 5000);
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"label_templates", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.nav->push(QStringLiteral("/label-template/list"), QStringLiteral("paper"));
             // The route's argument chooses the kind of templates. Two cards at least are awaited,
             // so that the picture shows them side by side and not an empty list.
             s.waitFor([&s] { return s.nav->currentPage() && s.nav->currentPage()->findChildren<QWidget*>(QStringLiteral("templateCard")).size() >= 2; }, 5000);
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"label_template_editor", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.nav->push(QStringLiteral("/label-template/add"), QStringLiteral("paper"));
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"device_manage", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.tap(s.openDrawerTile(QStringLiteral("deviceManage")));
             // The route changes before the devices are listed, so a device card is awaited as
             // well.
             s.waitFor([&s] { return s.nav->currentRoute() == QLatin1String("/device/manage") && s.nav->currentPage()->findChild<QWidget*>(QStringLiteral("deviceCard")); }, 5000);
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"device_add_weight", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             // The device page goes underneath, as in printerSetup(), so that the way back is the
             // one a cashier has.
             s.nav->push(QStringLiteral("/device/manage"));
             s.nav->push(QStringLiteral("/device/manage/add-weight"));
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"device_add_com_led", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.nav->push(QStringLiteral("/device/manage"));
             s.nav->push(QStringLiteral("/device/manage/add-com-led"));
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"printer_add_cash", "both", printerSetup("/device/manage/add-cash-printer")},
        {"printer_edit_cash", "both",
         printerSetup("/device/manage/edit-cash-printer",
                      R"({"id":"sweep-p1","name":"前台小票机","type":"printer","subType":"cash","connectionType":"network","address":"127.0.0.1","port":9100,"status":1,"config":{"width":80}})")},
        {"printer_add_kitchen", "restaurant", printerSetup("/device/manage/add-kitchen-printer")},
        {"printer_add_label", "both", printerSetup("/device/manage/add-label-printer")},
        {"printer_add_price_label", "both", printerSetup("/device/manage/add-label-price-printer")},
        {"goods_list", "both", [](ScreenSweepTest& s) -> QWidget* { return openGoodsList(s); }},
        {"goods_new_category", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             GoodsListPage* list = openGoodsList(s);
             return list ? s.dialogFrom(list->newCategoryButton()) : nullptr;
         }},
        {"goods_add", "both", [](ScreenSweepTest& s) -> QWidget* { return openGoodsAdd(s); }},
        {"goods_new_unit", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             GoodsFormPage* add = openGoodsAdd(s);
             return add ? s.dialogFrom(add->form()->newUnitButton()) : nullptr;
         }},
        {"goods_check", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.nav->push(QStringLiteral("/goods/check"));
             // The grid is looked up anew on each try, because neither the page's grid nor its
             // goods need be there right after the push.
             s.waitFor([&s] { return s.nav->currentPage() && s.nav->currentPage()->findChild<GoodsGridView*>() &&
                                     s.nav->currentPage()->findChild<GoodsGridView*>()->model()->rowCount() > 0; }, 10000);
             QTest::qWait(300);
             return qobject_cast<QWidget*>(s.nav->currentPage());
         }},
        {"goods_adjust_price", "both", [](ScreenSweepTest& s) -> QWidget* { return openAdjustPrice(s); }},
        {"goods_adjust_price_dialog", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             GoodsAdjustPricePage* page = openAdjustPrice(s);
             if (!page)
                 return nullptr;
             s.tapTileIn(page->grid(), page->grid()->model()->goodsAt(0)->name);
             return s.waitTopDialog();
         }},
        {"quick_new_goods", "both",
         [](ScreenSweepTest& s) -> QWidget* {
             s.scan(QStringLiteral("2900001000017"));
             return s.waitTopDialog();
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
    // The number is the place of the shop in the demo data: 0 is the restaurant, 1 the market.
    MainController* c = signInAndOpen(restaurant() ? 0 : 1);
    ASSERT_NE(c, nullptr);
    // The sign-in page holds the window wider than the smaller screen: the selling screen is built
    // again at that size.
    if (app->window()->size() != GetParam().size)
        ASSERT_NE(c = rebuildAt(GetParam().size), nullptr);
    // A run at the wrong window size would still pass or fail, but its results would say nothing
    // about the size in its name, so it stops here.
    ASSERT_EQ(app->window()->size(), GetParam().size);
    // Each run starts where a screen of the table leaves the till: the selling page, settled.
    leave();
    // Counts only the screens of this shop, as the others are skipped before the increment. The
    // parts thus stay about equally long in both shops.
    int index = -1;
    for (const Screen& screen : sweepScreens()) {
        const QString shops = QString::fromLatin1(screen.shops);
        if (shops != QLatin1String("both") && shops != QLatin1String(GetParam().shop))
            continue;
        // With three parts the shop's screen number 4 gives 4 % 3 = 1 and runs in part 1 alone.
        // The increment has to happen for every screen of the shop, also for those this run passes
        // over.
        if (++index % kSweepParts != GetParam().part)
            continue;
        SCOPED_TRACE(screen.name);
        QWidget* root = screen.open(*this);
        // A screen that did not open is recorded and the sweep goes on. Whatever it did open is
        // put away first, or the next screen would start from the middle of this one.
        if (!root) {
            ADD_FAILURE() << screen.name << ": did not open";
            leave();
            continue;
        }
        // The picture is taken before the check, so a faulty screen has one to look at.
        picture(QStringLiteral("sweep_%1_%2").arg(QLatin1String(GetParam().shop), QLatin1String(screen.name)));
        QStringList found = screen_faults::faults(root, {screen.mayElide});
        // The goods grid is checked only where the screen is the selling page itself. The
        // restaurant and the market have different page classes, so at most one of the two casts
        // succeeds.
        if (auto* goods = qobject_cast<GoodsPage*>(root))
            found << gridFaults(goods->grid());
        if (auto* market = qobject_cast<MarketGoodsPage*>(root))
            found << gridFaults(market->grid());
        // EXPECT and not ASSERT: all faults of a screen are reported together, and the remaining
        // screens are still checked.
        EXPECT_TRUE(found.isEmpty()) << screen.name << " at " << sizeName().toStdString() << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
        leave();
    }
}

static std::vector<SweepCase> sweepCases()
{
    // Every shop with every size and every part: 2 x 2 x 3 = 12 runs.
    std::vector<SweepCase> cases;
    for (const char* shop : {"restaurant", "market"})
        for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)})
            for (int part = 0; part < kSweepParts; ++part)
                cases.push_back({shop, size, part});
    return cases;
}

// Test names may hold only letters, digits and underscores and must differ from each other, so
// shop, size and part all go in. Parts are counted from 1 in the name: part 0 of the restaurant at
// full size is "restaurant_1920x1080_part1".
INSTANTIATE_TEST_SUITE_P(Sweep, ScreenSweepTest, ::testing::ValuesIn(sweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return std::string(info.param.shop) + "_" + std::to_string(info.param.size.width()) + "x" +
                                    std::to_string(info.param.size.height()) + "_part" + std::to_string(info.param.part + 1);
                         });
