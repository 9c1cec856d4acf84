// The table floor of the demo restaurant: the state tabs with a reserved table among them ("全部"
// counts the free and occupied tables, each other tab the tiles it lists, also right after a
// table moved), and a pre-order cancelled at another till while its card is still shown here is
// not issued by that card's "出单".
#include "components/shared/category_tab_bar.h"
#include "components/shared/dialog_host.h"
#include "components/tables/shift_open_dialog.h"
#include "components/tables/sub_order_info.h"
#include "components/tables/table_pick_grid.h"
#include "components/tables/table_open_dialog.h"
#include "components/shared/keypad/num_keyboard.h"
#include "controller/tables/table_controller.h"
#include "page/tables/table_action_panel.h"
#include "page/tables/table_page.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "support/print_devices.h"
#include "ui/till_flow_env.h"

namespace {
class TableFloorFlowTest : public TillFlowEnv {
protected:
    void SetUp() override
    {
        TillFlowEnv::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pointShopPrintersAt(printers.port());
    }
    TablePage* showFloor()
    {
        MainPage* main = mainPage();
        EXPECT_TRUE(main && tap(main->sideBar()->entry(QStringLiteral("table"))));
        TablePage* page = nullptr;
        TableController* t = TableController::find();
        // (A03's party sits at the demo restaurant: its order comes from the backend)
        EXPECT_TRUE(waitFor([&] {
            page = mainPage() ? qobject_cast<TablePage*>(mainPage()->currentTabPage()) : nullptr;
            return page && t && t->state.tableList.get().size() == 11 && t->masterOrderOf(QStringLiteral("rt03"));
        })) << lastToasts().toStdString();
        return page;
    }
    // The goods tapped on the selling page, "下单": the floor again, the batch placed and the
    // floor reloaded since.
    void placeBatch(MainController* c, TableController* t, const QStringList& goods)
    {
        for (const QString& g : goods) {
            const qsizetype before = c->state.actionOrder.get().cartList.size();
            tapTile(g);
            ASSERT_TRUE(waitFor([&] { return c->state.actionOrder.get().cartList.size() == size_t(before + 1); })) << g.toStdString();
        }
        auto* selling = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        ASSERT_NE(selling, nullptr);
        const QString batch = c->state.actionOrder.get().id;
        ASSERT_TRUE(tap(selling->placeOrderButton()));
        ASSERT_TRUE(waitFor([&] { return c->state.tabIndex.get() == c->state.tableTabIndex && storedStatus(batch) == QLatin1String("closed") && !t->reloadPending(); }))
            << lastToasts().toStdString();
    }
    static QString storedStatus(const QString& id)
    {
        const auto rows = SqlDatabase::current().connection().query(QStringLiteral("SELECT status FROM subOrders WHERE id = ?"), {toStd(id)});
        return rows.size() == 1 ? toQ(rows[0]["status"].get<std::string>()) : QString();
    }
    PrinterSink printers;
    bool tapPanel(TableActionPanel* panel, const QString& text)
    {
        return waitFor([&] { return panel->button(text) != nullptr; }) && tap(panel->button(text));
    }
};
} // namespace

TEST_F(TableFloorFlowTest, AllCountsTheFreeAndOccupiedTablesAndEachOtherTabTheTilesItLists)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor();
    ASSERT_NE(floor, nullptr);
    TableController* t = TableController::find();

    // A04 booked for today at the backend: reserved. "全部" lists all eleven tables; its figure
    // counts the nine free and the one occupied, not the reserved one.
    const QDateTime now = Clock::current().now();
    backend->post(QStringLiteral("reservation"), Json{{"tableId", "rt04"}, {"theDay", now.toString("yyyy-MM-dd").toStdString()},
                                                      {"accurateTime", now.toMSecsSinceEpoch() + 3600 * 1000}, {"name", "林女士"},
                                                      {"telephone", "13900000002"}, {"persons", 2}});
    ASSERT_TRUE(waitFor([floor] { return floor->statusTabs()->labels().value(3) == QStringLiteral("已预订(1)"); }, 30000))
        << floor->statusTabs()->labels().join(',').toStdString();
    EXPECT_EQ(floor->statusTabs()->labels().join(' ').toStdString(), "全部(10) 空闲(9) 使用中(1) 已预订(1)");
    EXPECT_EQ(floor->shownTableIds().size(), 11);
    picture(QStringLiteral("table_floor_tabs_all_counts_free_and_occupied"));
    // Each of the other tabs lists the tiles of its state, as many as its figure says.
    const auto tilesOfTab = [&](int i, const QStringList& ids) {
        SCOPED_TRACE(floor->statusTabs()->labels().value(i).toStdString());
        ASSERT_TRUE(tap(floor->statusTabs()->tab(i)));
        const int figure = floor->statusTabs()->labels().value(i).section('(', 1).chopped(1).toInt();
        EXPECT_EQ(figure, ids.size());
        EXPECT_TRUE(waitFor([&] { return floor->shownTableIds() == ids; })) << floor->shownTableIds().join(',').toStdString();
    };
    const QStringList allFree{"rt01", "rt02", "rt05", "rt06", "rt07", "rt08", "rt11", "rt12", "rt13"};
    tilesOfTab(1, allFree);
    tilesOfTab(2, {"rt03"});
    tilesOfTab(3, {"rt04"});

    // On "使用中", A03's party moves to A01 ("更多功能" > "转台"): the tab lists A01 at once, and
    // "空闲" lists A03 in A01's place.
    tilesOfTab(2, {"rt03"});
    ASSERT_TRUE(tap(floor->tileOf(QStringLiteral("rt03"))));
    TableActionPanel* panel = floor->panel();
    ASSERT_TRUE(tapPanel(panel, QStringLiteral("更多功能")));
    ASSERT_TRUE(tapPanel(panel, QStringLiteral("转台")));
    auto* shift = waitDialog<ShiftOpenDialog>();
    ASSERT_NE(shift, nullptr);
    ASSERT_TRUE(tap(shift->grid()->tileOf(QStringLiteral("rt01"))));
    ASSERT_TRUE(tap(shift->confirmButton()));
    ASSERT_TRUE(waitFor([t] { return t->masterOrderOf(QStringLiteral("rt01")) && !t->masterOrderOf(QStringLiteral("rt03")); })) << lastToasts().toStdString();
    ASSERT_TRUE(waitFor([] { return DialogHost::openDialogs().isEmpty(); }));
    EXPECT_EQ(floor->shownTableIds(), QStringList{"rt01"}) << "the moved table's tiles, as the floor shows them after the move";
    EXPECT_EQ(floor->statusTabs()->labels().join(' ').toStdString(), "全部(10) 空闲(9) 使用中(1) 已预订(1)");
    picture(QStringLiteral("table_floor_tabs_after_a_move"));
    QStringList freeNow = allFree;
    freeNow.replace(0, QStringLiteral("rt03"));
    freeNow.sort();
    tilesOfTab(1, freeNow);
}

TEST_F(TableFloorFlowTest, APreOrderCancelledAtAnotherTillIsNotIssuedFromItsCard)
{
    MainController* c = signInAndOpen(0);
    ASSERT_NE(c, nullptr);
    TablePage* floor = showFloor();
    ASSERT_NE(floor, nullptr);
    TableController* t = TableController::find();

    // A01 opened for two with a rice.
    ASSERT_TRUE(tap(floor->tileOf(QStringLiteral("rt01")), TapHow::twice));
    auto* open = waitDialog<TableOpenDialog>();
    ASSERT_NE(open, nullptr);
    for (const char* k : {"clear", "2", "enter"})
        ASSERT_TRUE(tap(open->keyboard()->keyButton(QString::fromLatin1(k))));
    ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.masterOrder.get().id.isEmpty(); }));
    placeBatch(c, t, {QStringLiteral("米饭")});
    ASSERT_FALSE(HasFatalFailure());
    const OrderEntity master = *t->masterOrderOf(QStringLiteral("rt01"));

    // A pre-order of the greens: "预点订单" > "预点单", the greens, "预购下单".
    if (t->state.selectedId() != QStringLiteral("rt01"))
        ASSERT_TRUE(tap(floor->tileOf(QStringLiteral("rt01"))));
    ASSERT_TRUE(waitFor([t] { return t->state.selectedId() == QStringLiteral("rt01"); }));
    TableActionPanel* panel = floor->panel();
    ASSERT_TRUE(tapPanel(panel, QStringLiteral("预点订单")));
    ASSERT_TRUE(tapPanel(panel, QStringLiteral("预点单")));
    ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; }));
    tapTile(QStringLiteral("清炒时蔬"));
    auto* selling = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
    ASSERT_NE(selling, nullptr);
    ASSERT_TRUE(waitFor([&] { return !c->state.actionOrder.get().cartList.empty() && selling->preOrderButton()->isVisible(); }));
    ASSERT_TRUE(tap(selling->preOrderButton()));
    ASSERT_TRUE(waitFor([t] { return t->state.subscribeOrderList.get().size() == 1; })) << lastToasts().toStdString();
    if (t->state.selectedId() != QStringLiteral("rt01"))
        ASSERT_TRUE(tap(floor->tileOf(QStringLiteral("rt01"))));
    ASSERT_TRUE(tapPanel(panel, QStringLiteral("预点订单")));
    const auto preCard = [panel]() -> SubOrderInfo* {
        for (SubOrderInfo* s : panel->findChildren<SubOrderInfo*>())
            if (s->isVisible() && s->order().status == QLatin1String("subscribe") && s->button(QStringLiteral("出单")))
                return s;
        return nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return preCard() != nullptr; }));
    const OrderEntity preOrder = preCard()->order();

    // Cancelled at another till of the shop, which the backend relays, while its card is shown
    // here: "出单" issues nothing and says so.
    Json cancelled = preOrder.toJson();
    cancelled["status"] = "cancelled";
    backend->post(QStringLiteral("sync"), Json{{"event", "deviceDataSyncEvent"}, {"type", "deviceSubOrderEvent"}, {"route", "patch"}, {"content", cancelled}});
    ASSERT_TRUE(waitFor([&] { return storedStatus(preOrder.id) == QLatin1String("cancelled"); })) << lastToasts().toStdString();
    SubOrderInfo* card = preCard();
    ASSERT_NE(card, nullptr) << "the card went before it was tapped";
    ASSERT_EQ(card->order().id, preOrder.id);
    ASSERT_TRUE(tap(card->button(QStringLiteral("出单"))));
    ASSERT_TRUE(waitFor([&] { return lastToasts().contains(QStringLiteral("该预点单已处理")); })) << lastToasts().toStdString();
    EXPECT_TRUE(waitFor([&] { return preCard() == nullptr; })) << "the card goes";
    picture(QStringLiteral("table_pre_order_cancelled_elsewhere"));

    // The bill, the stored rows and the backend as before: the rice alone, the pre-order cancelled,
    // nothing published or printed for it.
    const OrderEntity after = *t->masterOrderOf(QStringLiteral("rt01"));
    ASSERT_EQ(after.cartList.size(), 1u);
    EXPECT_EQ(after.cartList[0].name, QStringLiteral("米饭"));
    EXPECT_EQ(after.payAmount.toDouble(), master.payAmount.toDouble());
    EXPECT_EQ(storedStatus(preOrder.id), "cancelled");
    const auto stored = SqlDatabase::current().connection().query(QStringLiteral("SELECT cartList FROM orders WHERE id = ?"), {toStd(master.id)});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(Json::parse(stored[0]["cartList"].get<std::string>()).size(), 1u);
    for (const Json& u : backend->get(QStringLiteral("uploads")))
        EXPECT_FALSE(u["content"].is_object() && u["content"].value("id", std::string()) == toStd(preOrder.id) && u.value("route", std::string()) == "closed")
            << "issued at the backend";
    const auto printed = SqlDatabase::current().connection().query(QStringLiteral("SELECT content FROM printer_task_record"));
    for (const Json& r : printed)
        EXPECT_EQ(Json::parse(r["content"].get<std::string>()).value("id", std::string()).find(toStd(preOrder.id)), std::string::npos) << "printed";
}

