// One table served from two tills of the demo restaurant at once, each its own process, data and
// terminal against one stand-in, driven through their screens: A02 holds a rice; A places the
// greens and B the braised duck feet before either has the other's batch, and both tills, the backend
// and the tiles end at the whole bill, each batch printed for the kitchen once. Then a cash sale
// of B, whose copy printed at A opens no drawer at A, and a dish refunded at B: one refund ticket
// for the kitchen, from A. And A's floor while B's changes reload it: a tap, or a double tap,
// whose finger is down as the floor changes is the table's it went down on, and the next tap on
// that tile too.
#include "components/shared/category_tab_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/tables/master_refund_dialog.h"
#include "components/tables/table_card.h"
#include "components/tables/table_goods_card.h"
#include "components/tables/table_open_dialog.h"
#include "components/checkout/payment_pay_panel.h"
#include "controller/checkout/payment_controller.h"
#include "controller/tables/table_controller.h"
#include "page/checkout/payment_page.h"
#include "page/tables/table_action_panel.h"
#include "page/tables/table_page.h"
#include "service/printer/esc_pos_builder.h"
#include "service/sync/sync_data_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "support/log_entries.h"
#include "support/print_devices.h"
#include "ui/two_till_env.h"
#include "utils/function_extend.h"
#include <QStyleHints>

namespace {
const QString kTable = QStringLiteral("rt02");

class TwoTillsTablesTest : public TwoTillEnv {
protected:
    std::map<std::string, PeerStep> peerSteps() override
    {
        return {{"bill", [this](const Json& a) { return bill(toQ(a.value("pay", std::string()))); }},
                {"startBatch", [this](const Json& a) { return startBatch(names(a)); }},
                {"placeBatch", [this](const Json&) { return placeBatch(); }},
                {"holdIncoming", [](const Json&) { return holdIncoming(true); }},
                {"releaseIncoming", [](const Json&) { return holdIncoming(false); }},
                {"refundDish", [this](const Json& a) { return refundDish(toQ(a["dish"].get<std::string>())); }},
                {"sellInCash", [this](const Json& a) { return sellInCash(names(a)); }},
                {"printed", [](const Json&) { return printed(); }},
                {"openBare", [this](const Json&) { return openBare(); }},
                {"cancelTable", [this](const Json&) { return cancelTable(); }},
                {"drawerLines", [](const Json&) { return drawerLines(); }}};
    }
    void SetUp() override
    {
        // The shop's receipt printer and its kitchen printer, as both tills download them.
        if (!isPeer()) {
            receipts = std::make_unique<PrinterSink>();
            kitchen = std::make_unique<PrinterSink>();
        }
        TwoTillEnv::SetUp();
        if (!isPeer() && !IsSkipped()) {
            pointPrinterAt("rdev01", receipts->port());
            pointPrinterAt("rdev02", kitchen->port());
        }
    }

    static QStringList names(const Json& a)
    {
        QStringList out;
        for (const Json& g : a.value("goods", Json::array()))
            out << toQ(g.get<std::string>());
        return out;
    }
    void shot(const QString& name) { picture(QStringLiteral("two_tills_tables_%1_%2").arg(isPeer() ? "b" : "a", name)); }
    static SqlConnection& db() { return SqlDatabase::current().connection(); }
    static TableController* floorController() { return TableController::find(); }
    // "米饭 x1" for each dish of the table's order on the floor, sorted.
    static QStringList dishes(const OrderEntity& o)
    {
        QStringList out;
        for (const GoodsCartEntity& l : o.cartList)
            out << l.name + QStringLiteral(" x") + Utils::endInteger(l.number);
        out.sort();
        return out;
    }
    // Holds (or lets go of) the records pushed to this till: they are stored as they come, and
    // applied once let go, as on a till whose link is slow.
    static Json holdIncoming(bool hold)
    {
        PJQueue& q = SyncDataService::to()->applyQueue();
        hold ? q.hold() : q.release();
        return Json::object();
    }

    TablePage* showFloor()
    {
        MainPage* main = mainPage();
        EXPECT_TRUE(main && tap(main->sideBar()->entry(QStringLiteral("table"))));
        TablePage* page = nullptr;
        TableController* t = floorController();
        EXPECT_TRUE(waitFor([&] {
            page = mainPage() ? qobject_cast<TablePage*>(mainPage()->currentTabPage()) : nullptr;
            return page && t && !t->state.tableList.get().empty();
        })) << lastToasts().toStdString();
        return page;
    }
    // The goods tapped on the selling page one by one.
    void addGoods(MainController* c, const QStringList& goods)
    {
        for (const QString& g : goods) {
            const double before = pieces(c);
            tapTile(g);
            ASSERT_TRUE(waitFor([&] { return pieces(c) == before + 1; })) << g.toStdString() << " " << lastToasts().toStdString();
        }
    }
    // A02 opened by a double tap for two, the goods ordered, "下单": back on the floor.
    void openTable(const QStringList& goods)
    {
        TablePage* floor = showFloor();
        ASSERT_NE(floor, nullptr);
        MainController* c = MainController::find();
        ASSERT_TRUE(tap(floor->tileOf(kTable), TapHow::twice));
        auto* open = waitDialog<TableOpenDialog>();
        ASSERT_NE(open, nullptr);
        pressKeys(open->keyboard(), {QStringLiteral("clear"), QStringLiteral("2"), QStringLiteral("enter")});
        ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.masterOrder.get().id.isEmpty(); }))
            << lastToasts().toStdString();
        addGoods(c, goods);
        placeBatch();
    }
    // A double tap on the occupied A02: a batch of the goods on the selling page, not yet placed.
    Json startBatch(const QStringList& goods)
    {
        TablePage* floor = showFloor();
        if (!floor)
            return Json();
        MainController* c = MainController::find();
        EXPECT_TRUE(tap(floor->tileOf(kTable), TapHow::twice));
        EXPECT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.masterOrder.get().id.isEmpty(); }))
            << lastToasts().toStdString();
        addGoods(c, goods);
        shot(QStringLiteral("batch"));
        return Json{{"batch", c->state.actionOrder.get().id.toStdString()}};
    }
    // "下单": the floor again with the batch on the table's order. {"batch", "dishes"}.
    Json placeBatch()
    {
        MainController* c = MainController::find();
        auto* selling = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        const QString batch = c->state.actionOrder.get().id;
        if (!selling || !tap(selling->placeOrderButton()))
            return Json();
        TableController* t = floorController();
        EXPECT_TRUE(waitFor([&] {
            return c->state.tabIndex.get() == c->state.tableTabIndex && db().query(QStringLiteral("SELECT id FROM subOrders WHERE id = ? AND status = 'closed'"),
                                                                                    {toStd(batch)}).size() == 1;
        })) << lastToasts().toStdString();
        const auto master = t->masterOrderOf(kTable);
        Json out{{"batch", toStd(batch)}, {"dishes", Json::array()}};
        for (const QString& d : master ? dishes(*master) : QStringList())
            out["dishes"].push_back(toStd(d));
        return out;
    }
    // Once every pushed record is applied and the floor shows A02's order as stored, with the
    // amount `pay` when given: {"dishes", "pay", "tile", "stored"}; A02 chosen on the floor.
    Json bill(const QString& pay)
    {
        TablePage* floor = showFloor();
        if (!floor)
            return Json();
        TableController* t = floorController();
        SyncDataService* engine = SyncDataService::to();
        const auto stored = [] {
            const auto r = db().query(QStringLiteral("SELECT updatedAt, payAmount, cartList FROM orders WHERE tableId = ? AND status = 'opening'"), {toStd(kTable)});
            return r.size() == 1 ? r[0] : Json();
        };
        const auto settled = [&] {
            const auto shown = t->masterOrderOf(kTable);
            const Json row = stored();
            return engine->remainingCount.get() == 0 && shown && row.is_object() && row["updatedAt"] == Json(shown->updatedAt.value_or(0)) &&
                   (pay.isEmpty() || Utils::formatMoneyBySystem(shown->payAmount.toDouble()) == pay);
        };
        EXPECT_TRUE(waitFor(settled, 30000)) << (t->masterOrderOf(kTable) ? dishes(*t->masterOrderOf(kTable)).join(',').toStdString() : "no order")
                                             << " " << lastToasts().toStdString();
        const auto master = t->masterOrderOf(kTable);
        if (!master)
            return Json();
        if (t->state.selectedId() != kTable)
            EXPECT_TRUE(tap(floor->tileOf(kTable)));
        EXPECT_TRUE(waitFor([&] { return t->state.actionTable.get().id == kTable && floor->panel()->isVisible(); }));
        Json out{{"dishes", Json::array()}, {"pay", toStd(Utils::formatMoneyBySystem(master->payAmount.toDouble()))}, {"tile", Json::array()}};
        for (const QString& d : dishes(*master))
            out["dishes"].push_back(toStd(d));
        const TableCard* card = floor->tileOf(kTable)->findChild<TableCard*>();
        for (const QString& s : card ? card->shownTexts() : QStringList())
            out["tile"].push_back(toStd(s));
        const Json row = stored();
        out["stored"] = row.is_object() ? Json{{"payAmount", row["payAmount"]}, {"dishes", Json::parse(row["cartList"].get<std::string>()).size()}} : Json();
        shot(QStringLiteral("bill"));
        return out;
    }
    // A02's dish of that name refunded whole from its card ("退单", the quantity as offered).
    Json refundDish(const QString& dish)
    {
        if (bill(QString()).is_null())
            return Json();
        TableController* t = floorController();
        const auto master = t->masterOrderOf(kTable);
        const auto line = std::find_if(master->cartList.begin(), master->cartList.end(), [&](const GoodsCartEntity& l) { return l.name == dish; });
        if (line == master->cartList.end()) {
            ADD_FAILURE() << "no " << dish.toStdString() << " on A02";
            return Json();
        }
        const QString lineId = line->id;
        TableActionPanel* panel = qobject_cast<TablePage*>(mainPage()->currentTabPage())->panel();
        TableGoodsCard* card = nullptr;
        EXPECT_TRUE(waitFor([&] { return (card = panel->findChild<TableGoodsCard*>(QStringLiteral("line_") + lineId)) && card->isVisible(); }));
        if (!card || !tap(card->face()))
            return Json();
        EXPECT_TRUE(waitFor([&] { return t->state.actionGoods.get().id == lineId; }));
        card = panel->findChild<TableGoodsCard*>(QStringLiteral("line_") + lineId);
        if (!card || !tap(card->actionButton(QStringLiteral("退单"))))
            return Json();
        auto* ask = waitDialog<MasterRefundDialog>();
        if (!ask || !tap(ask->confirmButton())) {
            ADD_FAILURE() << "no refund dialog " << lastToasts().toStdString();
            return Json();
        }
        EXPECT_TRUE(waitFor([&] {
            const auto o = t->masterOrderOf(kTable);
            return o && std::none_of(o->cartList.begin(), o->cartList.end(), [&](const GoodsCartEntity& l) { return l.id == lineId; });
        })) << lastToasts().toStdString();
        const auto refunds = db().query(QStringLiteral("SELECT id FROM subOrders WHERE masterId = ? AND status = 'refund'"), {toStd(master->id)});
        shot(QStringLiteral("refunded"));
        return Json{{"refund", refunds.size() == 1 ? refunds[0]["id"] : Json()}};
    }
    // A counter sale of the goods, "结算", cash: {"id", "orderNo"}.
    Json sellInCash(const QStringList& goods)
    {
        MainPage* main = mainPage();
        if (!main || !tap(main->sideBar()->entry(QStringLiteral("goods"))))
            return Json();
        MainController* c = MainController::find();
        EXPECT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; }));
        addGoods(c, goods);
        const OrderEntity sale = c->state.actionOrder.get();
        auto* page = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        if (!page || !tap(page->settleButton()))
            return Json();
        PaymentPage* pay = nullptr;
        if (!waitFor([&] { return (pay = qobject_cast<PaymentPage*>(nav->currentPage())) && pay->controller(); }))
            return Json();
        runTask(pay->controller()->started());
        QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
        pressKeys(pay->payPanel()->keyboard(), {QStringLiteral("enter")});
        EXPECT_TRUE(waitFor([&] {
            return nav->currentRoute() == QLatin1String("/main") &&
                   db().query(QStringLiteral("SELECT id FROM orders WHERE id = ? AND status = 'closed'"), {toStd(sale.id)}).size() == 1;
        })) << lastToasts().toStdString();
        return Json{{"id", toStd(sale.id)}, {"orderNo", toStd(sale.orderNo)}};
    }
    // A02 opened for two with nothing ordered yet, and the floor shown again: {"master"}.
    Json openBare()
    {
        TablePage* floor = showFloor();
        MainController* c = MainController::find();
        if (!floor || !tap(floor->tileOf(kTable), TapHow::twice))
            return Json();
        auto* open = waitDialog<TableOpenDialog>();
        if (!open)
            return Json();
        pressKeys(open->keyboard(), {QStringLiteral("clear"), QStringLiteral("2"), QStringLiteral("enter")});
        if (!waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.masterOrder.get().id.isEmpty(); }))
            return Json();
        const QString master = c->state.masterOrder.get().id;
        if (!showFloor())
            return Json();
        return Json{{"master", toStd(master)}};
    }
    // A02's order cancelled from its panel ("更多功能" > "撤单"), the table free again.
    Json cancelTable()
    {
        TablePage* floor = showFloor();
        TableController* t = floorController();
        if (!floor)
            return Json();
        if (t->state.selectedId() != kTable)
            EXPECT_TRUE(tap(floor->tileOf(kTable)));
        TableActionPanel* panel = floor->panel();
        for (const QString& b : {QStringLiteral("更多功能"), QStringLiteral("撤单")})
            if (!waitFor([&] { return panel->isVisible() && panel->button(b) && panel->button(b)->isVisible(); }) || !tap(panel->button(b)))
                return Json();
        EXPECT_TRUE(waitFor([&] {
            return !t->masterOrderOf(kTable) &&
                   db().query(QStringLiteral("SELECT id FROM tables WHERE id = ? AND status = 'closed'"), {toStd(kTable)}).size() == 1;
        })) << lastToasts().toStdString();
        return Json{{"closed", true}};
    }
    // The floor's tables in the order of its tiles, as shown, and as the floor now holds them.
    static QStringList shownIds(TablePage* floor) { return floor->shownTableIds(); }
    static QStringList heldIds()
    {
        QStringList out;
        for (const TableInfoEntity& t : floorController()->state.tableList.get())
            out << t.id.value_or(QString());
        return out;
    }
    // A02 opened at B, and the floor here on "使用中": A02 and A03 (whose party sits at the demo
    // restaurant). Null after a failure.
    TablePage* occupiedWithTheOtherTills()
    {
        TablePage* floor = showFloor();
        if (!floor || !onPeer("openBare").value("master", Json()).is_string() || !tap(floor->statusTabs()->tab(2)))
            return nullptr;
        const bool shown = waitFor([&] { return shownIds(floor) == QStringList{"rt02", "rt03"}; }, 30000);
        EXPECT_TRUE(shown) << shownIds(floor).join(',').toStdString();
        EXPECT_EQ(floorController()->state.actionTableStatus.get(), QStringLiteral("opening"));
        return shown ? floor : nullptr;
    }
    // B cancels A02, and the floor here has reloaded without it.
    bool cancelledThere()
    {
        if (!onPeer("cancelTable").value("closed", Json()).is_boolean())
            return false;
        const bool reloaded = waitFor([] { return heldIds() == QStringList{"rt03"} && !floorController()->reloadPending(); }, 30000);
        EXPECT_TRUE(reloaded) << heldIds().join(',').toStdString();
        return reloaded;
    }
    // Nothing chosen: a tap beside the tiles.
    void chooseNothing(TablePage* floor)
    {
        TableController* t = floorController();
        if (!t->state.hasSelection())
            return;
        QWidget* grid = floor->findChild<QWidget*>(QStringLiteral("tableGridBody"));
        ASSERT_TRUE(tapAt(grid, QPoint(grid->width() / 3, grid->height() - 4)));
        ASSERT_TRUE(waitFor([t] { return !t->state.hasSelection(); }));
    }
    // What this till handed to its printers: one "<kind> <id>" a task ("KitchenPrintEntity r1").
    static Json printed()
    {
        Json out = Json::array();
        for (const Json& r : db().query(QStringLiteral("SELECT type, content FROM printer_task_record ORDER BY createdAt")))
            out.push_back(r["type"].get<std::string>() + " " + Json::parse(r["content"].get<std::string>()).value("id", std::string()));
        return out;
    }
    static Json drawerLines()
    {
        Json out = Json::array();
        for (const QString& e : log_entries::with(QStringLiteral("cash drawer opened")))
            out.push_back(toStd(e));
        return out;
    }
    static int countOf(const Json& list, const std::string& item) { return int(std::count(list.begin(), list.end(), Json(item))); }

    std::unique_ptr<PrinterSink> receipts, kitchen;
};
} // namespace

TEST_F(TwoTillsTablesTest, TwoBatchesPlacedAtOnceOnOneTableBothStayOnTheBillOfBothTills)
{
    ASSERT_NE(signInBoth(0), nullptr);
    ASSERT_FALSE(HasFailure());

    // A02 opened on A with a rice (2.00); B has it so.
    openTable({QStringLiteral("米饭")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return kitchen->jobs().size() == 1; })) << "the rice's ticket";
    const Json before = onPeer("bill", Json{{"pay", "2.00"}});
    ASSERT_EQ(before.value("dishes", Json()), (Json{"米饭 x1"}));

    // Each till starts a batch on A02; both are placed before either till has the other's.
    const Json theirs = onPeer("startBatch", Json{{"goods", {"卤鸭掌"}}});
    const Json ours = startBatch({QStringLiteral("清炒时蔬")});
    ASSERT_FALSE(HasFailure());
    holdIncoming(true);
    onPeer("holdIncoming");
    const Json placedHere = placeBatch();
    const Json placedThere = onPeer("placeBatch");
    EXPECT_EQ(placedHere.value("dishes", Json()), (Json{"清炒时蔬 x1", "米饭 x1"}));
    EXPECT_EQ(placedThere.value("dishes", Json()), (Json{"卤鸭掌 x1", "米饭 x1"}));
    // Both batches are at the backend (and on their way to the other till) before either is let in.
    const auto uploaded = [&](const Json& batch) {
        for (const Json& u : backend->get(QStringLiteral("uploads?event=subOrderEvent")))
            if (u["route"] == "closed" && u["content"].value("id", Json()) == batch["batch"])
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return uploaded(placedHere) && uploaded(placedThere); }, 30000));
    holdIncoming(false);
    onPeer("releaseIncoming");

    // One bill of 48.00 on both tills, on their tiles, in their tables, and at the backend.
    const Json dishes{"卤鸭掌 x1", "清炒时蔬 x1", "米饭 x1"};
    const Json here = bill(QStringLiteral("48.00"));
    const Json there = onPeer("bill", Json{{"pay", "48.00"}});
    for (const Json* b : {&here, &there}) {
        SCOPED_TRACE(b == &here ? "till A" : "till B");
        EXPECT_EQ(b->value("dishes", Json()), dishes);
        EXPECT_EQ(b->value("pay", Json()), "48.00");
        EXPECT_TRUE(b->value("tile", Json()).dump().find(TableCard::amountText(48).toStdString()) != std::string::npos) << b->dump();
        EXPECT_EQ((*b)["stored"], (Json{{"payAmount", 48.0}, {"dishes", 3}}));
    }
    const QString masterId = floorController()->masterOrderOf(kTable)->id;
    const auto atBackend = [&] {
        for (const Json& o : backend->get(QStringLiteral("data/s1001/orders")))
            if (o.value("id", std::string()) == masterId.toStdString())
                return o.value("payAmount", Json());
        return Json();
    };
    EXPECT_TRUE(waitFor([&] { return atBackend() == Json(48.0); }, 30000)) << atBackend().dump();
    // Stays so once the tills have nothing more to say to each other.
    EXPECT_EQ(bill(QStringLiteral("48.00")).value("pay", Json()), "48.00");
    EXPECT_EQ(onPeer("bill", Json{{"pay", "48.00"}}).value("pay", Json()), "48.00");
    EXPECT_EQ(atBackend(), Json(48.0));

    // Each batch reached the kitchen once, from A, the till that takes the shop's batches.
    const Json printedHere = printed();
    const Json printedThere = onPeer("printed");
    for (const Json* batch : {&ours, &theirs}) {
        const std::string ticket = "KitchenPrintEntity " + (*batch)["batch"].get<std::string>();
        EXPECT_EQ(countOf(printedHere, ticket), 1) << printedHere.dump();
        EXPECT_EQ(countOf(printedThere, ticket), 0) << printedThere.dump();
    }
    EXPECT_TRUE(waitFor([&] { return kitchen->jobs().size() >= 3; }));
    EXPECT_EQ(kitchen->jobs().size(), 3u);
}

TEST_F(TwoTillsTablesTest, ACashSaleAtTheOtherTillOpensNoDrawerHereAndItsRefundPrintsOnce)
{
    ASSERT_NE(signInBoth(0), nullptr);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(receipts->jobs().empty() && kitchen->jobs().empty());

    // A cash sale at B: B's receipt opens B's drawer; A's copy of it, printed after, opens none.
    holdIncoming(true);
    const Json sale = onPeer("sellInCash", Json{{"goods", {"米饭"}}});
    ASSERT_TRUE(sale.value("id", Json()).is_string()) << sale.dump();
    ASSERT_TRUE(waitFor([&] { return receipts->jobs().size() == 1; })) << receipts->jobs().size();
    EXPECT_TRUE(EscPosBuilder::holdsDrawerPulse(receipts->jobs().front())) << "B's own receipt opens B's drawer";
    holdIncoming(false);
    const std::string copy = "OrderEntity " + sale["id"].get<std::string>();
    ASSERT_TRUE(waitFor([&] { return countOf(printed(), copy) == 1 && receipts->jobs().size() == 2; }, 30000))
        << printed().dump() << " " << receipts->jobs().size();
    const QByteArray ours = receipts->jobs()[1];
    EXPECT_FALSE(EscPosBuilder::holdsDrawerPulse(ours));
    EXPECT_FALSE(decodeEscPosRaster(ours).empty()) << "a receipt all the same";
    const QString orderNo = toQ(sale["orderNo"].get<std::string>());
    EXPECT_TRUE(log_entries::with(orderNo).filter(QStringLiteral("cash drawer opened")).isEmpty()) << log_entries::with(orderNo).join('\n').toStdString();
    EXPECT_EQ(QString::fromStdString(onPeer("drawerLines").dump()).count(orderNo), 1) << "B logs its own drawer's opening";

    // A02 opened on A with a rice and the greens; the greens refunded at B.
    openTable({QStringLiteral("米饭"), QStringLiteral("清炒时蔬")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(onPeer("bill", Json{{"pay", "20.00"}}).value("dishes", Json()), (Json{"清炒时蔬 x1", "米饭 x1"}));
    // (the kitchen has the sale's rice and the table's batch)
    ASSERT_TRUE(waitFor([&] { return kitchen->jobs().size() == 2; })) << kitchen->jobs().size();
    const Json refunded = onPeer("refundDish", Json{{"dish", "清炒时蔬"}});
    ASSERT_TRUE(refunded.value("refund", Json()).is_string()) << refunded.dump();
    const std::string refundId = refunded["refund"].get<std::string>();
    EXPECT_EQ(bill(QStringLiteral("2.00")).value("dishes", Json()), (Json{"米饭 x1"}));
    shot(QStringLiteral("refunded_there"));

    // The refund's tickets: A's alone (B, which does not take the shop's batches, printed none),
    // one for the kitchen and one refund slip.
    ASSERT_TRUE(waitFor([&] { return countOf(printed(), "KitchenPrintEntity " + refundId) == 1 && kitchen->jobs().size() >= 3; }))
        << printed().dump();
    const Json printedHere = printed();
    const Json printedThere = onPeer("printed");
    EXPECT_EQ(countOf(printedHere, "OrderEntity " + refundId), 1) << printedHere.dump();
    EXPECT_EQ(countOf(printedThere, "KitchenPrintEntity " + refundId), 0) << printedThere.dump();
    EXPECT_EQ(countOf(printedThere, "OrderEntity " + refundId), 0) << printedThere.dump();
    EXPECT_EQ(kitchen->jobs().size(), 3u);
}

TEST_F(TwoTillsTablesTest, AFingerDownWhileTheOtherTillsChangeReloadsTheFloorChoosesTheTableItWentDownOn)
{
    ASSERT_NE(signInBoth(0), nullptr);
    ASSERT_FALSE(HasFailure());
    TableController* t = floorController();
    TablePage* floor = occupiedWithTheOtherTills();
    ASSERT_NE(floor, nullptr);
    chooseNothing(floor);
    ASSERT_FALSE(HasFatalFailure());

    // A finger goes down on A03, the last tile. B cancels A02 meanwhile, and the floor here
    // reloads without A02 before the finger comes up.
    QWidget* a03 = floor->tileOf(QStringLiteral("rt03"));
    auto finger = pressAndHold(a03, a03->rect().center());
    ASSERT_TRUE(finger);
    ASSERT_TRUE(cancelledThere());
    finger->lift();

    // The tap was A03's: chosen, with its panel, on the floor without A02.
    EXPECT_TRUE(waitFor([&] { return t->state.selectedId() == QStringLiteral("rt03") && floor->panel()->isVisible(); }, 5000))
        << "chosen: " << t->state.selectedId().toStdString();
    EXPECT_TRUE(waitFor([&] { return shownIds(floor) == QStringList{"rt03"}; })) << shownIds(floor).join(',').toStdString();
    EXPECT_TRUE(floor->panel()->texts().contains(QStringLiteral("A03"))) << floor->panel()->texts().join(',').toStdString();
    shot(QStringLiteral("finger_across_reload"));
}

TEST_F(TwoTillsTablesTest, TheFirstTapAfterADoubleTapWhoseFloorChangedUnderTheFingerChoosesTheTable)
{
    ASSERT_NE(signInBoth(0), nullptr);
    ASSERT_FALSE(HasFailure());
    TableController* t = floorController();
    MainController* c = MainController::find();
    TablePage* floor = occupiedWithTheOtherTills();
    ASSERT_NE(floor, nullptr);

    // A double tap on A03 for a batch: the second press is held (QTest stamps each press well
    // after the last one; this one falls inside the double tap's interval, as a finger's does)
    // while B cancels A02 and the floor here reloads without it.
    QWidget* a03 = floor->tileOf(QStringLiteral("rt03"));
    if (t->state.selectedId() != QStringLiteral("rt03"))
        ASSERT_TRUE(tap(a03));
    ASSERT_TRUE(waitFor([t] { return t->state.selectedId() == QStringLiteral("rt03"); }));
    QTest::lastMouseTimestamp -= QGuiApplication::styleHints()->mouseDoubleClickInterval();
    auto finger = pressAndHold(a03, a03->rect().center());
    ASSERT_TRUE(finger);
    ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.masterOrder.get().id.isEmpty(); }))
        << lastToasts().toStdString();
    ASSERT_TRUE(cancelledThere());
    finger->lift();

    // The batch placed ("下单"); B opens A02 again, and the floor here shows both once more.
    addGoods(c, {QStringLiteral("米饭")});
    ASSERT_FALSE(placeBatch().is_null());
    ASSERT_TRUE(onPeer("openBare").value("master", Json()).is_string());
    ASSERT_TRUE(waitFor([&] { return shownIds(floor) == QStringList{"rt02", "rt03"} && !t->reloadPending(); }, 30000))
        << shownIds(floor).join(',').toStdString();

    // Nothing chosen, then the first tap on A03: A03 with its panel.
    chooseNothing(floor);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tap(floor->tileOf(QStringLiteral("rt03"))));
    EXPECT_TRUE(waitFor([&] { return t->state.selectedId() == QStringLiteral("rt03") && floor->panel()->isVisible(); }, 5000))
        << "the first tap was lost";
    shot(QStringLiteral("first_tap_after_double_tap"));
}
