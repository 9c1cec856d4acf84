#pragma once
// The steps the two-till tests drive on either till through its screens (tests/ui/two_till_env.h):
// a counter sale in cash, a table opened and ordered, a table settled on the till that did not
// open it, the shift page's figures. Both tills print to one sink.
#include "components/checkout/payment_order_panel.h"
#include "components/checkout/payment_pay_panel.h"
#include "components/shared/dialog_host.h"
#include "components/shared/public_success_dialog.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/tables/table_card.h"
#include "components/tables/table_open_dialog.h"
#include "controller/checkout/payment_controller.h"
#include "controller/handover/goods_sale_statistic_controller.h"
#include "controller/tables/table_controller.h"
#include "page/checkout/payment_page.h"
#include "page/handover/goods_sale_statistic_page.h"
#include "page/handover/work_statistic_card.h"
#include "page/tables/table_action_panel.h"
#include "page/tables/table_page.h"
#include "service/sync/sync_data_service.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "support/print_devices.h"
#include "ui/two_till_env.h"
#include "utils/function_extend.h"

class TwoTillSteps : public TwoTillEnv {
protected:
    // The steps every two-till test asks of till B.
    std::map<std::string, PeerStep> sharedSteps()
    {
        return {{"sellInCash", [this](const Json& a) { return sellInCash(a); }},
                {"settleTable", [this](const Json& a) { return settleTable(a); }},
                {"shiftFigures", [this](const Json&) { return shiftFigures(); }}};
    }
    void SetUp() override
    {
        // Both tills print to this one sink (the shop's printers are the stand-in's data): a
        // printer that is not there would ask for a reprint in the middle of a sale.
        if (!isPeer())
            receipts = std::make_unique<PrinterSink>();
        TwoTillEnv::SetUp();
    }
    // Before the sign-ins: the shop's printers as both tills download them.
    void pointPrinters() { pointShopPrintersAt(receipts->port()); }

    QString till() const { return isPeer() ? QStringLiteral("b") : QStringLiteral("a"); }
    void shot(const QString& name) { picture(QStringLiteral("two_tills_%1_%2").arg(till(), name)); }
    static SqlConnection& db() { return SqlDatabase::current().connection(); }
    static QString storedStatus(const QString& table, const QString& id)
    {
        const auto r = db().query(QStringLiteral("SELECT status FROM \"%1\" WHERE id = ?").arg(table), {toStd(id)});
        return r.empty() ? QString() : toQ(r.front().value("status", std::string()));
    }
    // "米饭 x2" for each line, sorted (the table's fee line left out).
    static QStringList lines(const OrderEntity& o)
    {
        QStringList out;
        for (const GoodsCartEntity& l : o.cartList)
            if (l.typeEnum != QLatin1String("timeCharge"))
                out << l.name + QStringLiteral(" x") + Utils::endInteger(l.number);
        out.sort();
        return out;
    }
    // The dialog on top, of that kind, or null.
    template <class T> static T* topDialog()
    {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }
    // "enter" on the checkout's keypad with cash chosen (a press within the cool-down of the last
    // step is dropped), the change dialog confirmed when there is change (its text into *change),
    // then back on the cashier screen with the order closed.
    bool payInCash(PaymentPage* pay, const QString& orderId, QString* change = nullptr)
    {
        // "找零 16.00" beside the amount: the closing names the change in a dialog.
        const QString beside = pay->payPanel()->besideText();
        const bool changeDue = beside.startsWith(QStringLiteral("找零 ")) && beside.section(QLatin1Char(' '), 1).toDouble() > 0;
        QTest::qWait(int(FunctionExtend::coolDownMs) + 100);
        pressKeys(pay->payPanel()->keyboard(), {QStringLiteral("enter")});
        if (changeDue) {
            PublicSuccessDialog* told = nullptr;
            if (!waitFor([&] { return (told = topDialog<PublicSuccessDialog>()) != nullptr; }))
                return false;
            if (const auto* text = told->findChild<QLabel*>(QStringLiteral("change")); text && change)
                *change = text->text();
            shot(QStringLiteral("change"));
            EXPECT_TRUE(tap(told->confirmButton()));
        }
        return waitFor([&] { return nav->currentRoute() == QLatin1String("/main") && storedStatus(QStringLiteral("orders"), orderId) == "closed"; });
    }
    PaymentPage* checkoutOpened()
    {
        PaymentPage* pay = nullptr;
        if (!waitFor([&] { return (pay = qobject_cast<PaymentPage*>(nav->currentPage())) && pay->controller(); })) {
            ADD_FAILURE() << "no checkout " << lastToasts().toStdString();
            return nullptr;
        }
        runTask(pay->controller()->started());
        return pay;
    }
    void showTab(const char* entry)
    {
        MainPage* main = mainPage();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(tap(main->sideBar()->entry(QString::fromLatin1(entry)))) << entry;
    }

    // A counter sale: the goods tapped on the selling page, "结算", cash. {"id", "due"}.
    Json sellInCash(const Json& args)
    {
        showTab("goods");
        MainController* c = MainController::find();
        EXPECT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; }));
        for (const Json& g : args["goods"]) {
            const double before = pieces(c);
            tapTile(toQ(g.get<std::string>()));
            EXPECT_TRUE(waitFor([&] { return pieces(c) == before + 1; })) << g.dump() << " " << lastToasts().toStdString();
        }
        const QString id = c->state.actionOrder.get().id;
        auto* goods = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        if (!goods || !tap(goods->settleButton()))
            return Json();
        PaymentPage* pay = checkoutOpened();
        if (!pay)
            return Json();
        const QString due = pay->payPanel()->dueText();
        shot(QStringLiteral("counter_checkout"));
        EXPECT_TRUE(payInCash(pay, id)) << lastToasts().toStdString();
        return Json{{"id", id.toStdString()}, {"due", due.toStdString()}};
    }

    // The floor tab, its tables loaded.
    TablePage* showFloor()
    {
        showTab("table");
        TablePage* page = nullptr;
        TableController* t = TableController::find();
        EXPECT_TRUE(waitFor([&] {
            page = mainPage() ? qobject_cast<TablePage*>(mainPage()->currentTabPage()) : nullptr;
            return page && t && !t->state.tableList.get().empty();
        })) << lastToasts().toStdString();
        return page;
    }
    // A double tap on a free table, the guests on the keypad, "点单"; then the batch placed.
    void openAndOrder(TablePage* floor, const QString& tableId, const QStringList& goods)
    {
        MainController* c = MainController::find();
        ASSERT_TRUE(tap(floor->tileOf(tableId), TapHow::twice));
        auto* open = waitDialog<TableOpenDialog>();
        ASSERT_NE(open, nullptr);
        pressKeys(open->keyboard(), {QStringLiteral("clear"), QStringLiteral("2"), QStringLiteral("enter")});
        ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.masterOrder.get().id.isEmpty(); }))
            << lastToasts().toStdString();
        placeBatch(tableId, goods);
    }
    // On the selling page of an open table: the goods tapped one by one, "下单": the floor again,
    // the batch on the table's master order.
    void placeBatch(const QString& tableId, const QStringList& goods)
    {
        MainController* c = MainController::find();
        for (const QString& g : goods) {
            const double before = pieces(c);
            tapTile(g);
            ASSERT_TRUE(waitFor([&] { return pieces(c) == before + 1; })) << g.toStdString() << " " << lastToasts().toStdString();
        }
        shot(QStringLiteral("batch"));
        auto* selling = qobject_cast<GoodsPage*>(mainPage()->currentTabPage());
        ASSERT_NE(selling, nullptr);
        ASSERT_TRUE(tap(selling->placeOrderButton()));
        TableController* t = TableController::find();
        ASSERT_TRUE(waitFor([c, t, tableId] {
            const auto o = t->masterOrderOf(tableId);
            return c->state.tabIndex.get() == c->state.tableTabIndex && o && !o->cartList.empty();
        })) << lastToasts().toStdString();
    }
    // What a table's tile says ("A01", guests, "¥22", time).
    static QStringList tileTexts(TablePage* floor, const QString& tableId)
    {
        QWidget* tile = floor->tileOf(tableId);
        const TableCard* card = tile ? tile->findChild<TableCard*>() : nullptr;
        return card ? card->shownTexts() : QStringList();
    }
    // The floor shows the table's open order as it is stored (a relayed change taken and the
    // floor reloaded since).
    bool floorShowsStored(const QString& tableId)
    {
        TableController* t = TableController::find();
        const auto shown = t ? t->masterOrderOf(tableId) : std::nullopt;
        const auto stored = db().query(QStringLiteral("SELECT updatedAt FROM orders WHERE tableId = ? AND status = 'opening'"), {toStd(tableId)});
        return shown && stored.size() == 1 && stored[0]["updatedAt"] == Json(shown->updatedAt.value_or(0));
    }

    // The floor once every relayed record is taken (the batch among them, when given) and it shows
    // the table's order as stored; null when it did not come (a failure added).
    TablePage* floorShowingStored(const QString& tableId, const QString& batch = QString())
    {
        TablePage* floor = showFloor();
        if (!floor)
            return nullptr;
        SyncDataService* engine = SyncDataService::to();
        const auto batchTaken = [&] { return batch.isEmpty() || storedStatus(QStringLiteral("subOrders"), batch) == "closed"; };
        const bool taken = waitFor([&] { return batchTaken() && engine->remainingCount.get() == 0 && floorShowsStored(tableId); }, 30000);
        EXPECT_TRUE(taken) << "batch " << storedStatus(QStringLiteral("subOrders"), batch).toStdString() << " " << lastToasts().toStdString();
        return floor;
    }
    // On the till that did not open it: once the relayed batch is taken and the floor shows the
    // table as stored, its panel, "结算" and cash. {"tile", "lines", "due", "count", "id", "change"
    // (the change dialog's text, or "")}.
    Json settleTable(const Json& args)
    {
        const QString tableId = toQ(args["table"].get<std::string>());
        TablePage* floor = floorShowingStored(tableId, toQ(args["batch"].get<std::string>()));
        if (!floor)
            return Json();
        TableController* t = TableController::find();
        const auto master = t->masterOrderOf(tableId);
        if (!master) {
            ADD_FAILURE() << "no open order on " << tableId.toStdString();
            return Json();
        }
        Json out{{"id", master->id.toStdString()}, {"tile", Json::array()}, {"lines", Json::array()}};
        for (const QString& s : tileTexts(floor, tableId))
            out["tile"].push_back(s.toStdString());
        for (const QString& l : lines(*master))
            out["lines"].push_back(l.toStdString());
        if (t->state.selectedId() != tableId)
            EXPECT_TRUE(tap(floor->tileOf(tableId)));
        TableActionPanel* panel = floor->panel();
        EXPECT_TRUE(waitFor([&] { return t->state.actionTable.get().id == tableId && panel->isVisible() && panel->button(QStringLiteral("结算")); }));
        shot(QStringLiteral("panel"));
        if (!tap(panel->button(QStringLiteral("结算"))))
            return Json();
        PaymentPage* pay = checkoutOpened();
        if (!pay)
            return Json();
        out["due"] = pay->payPanel()->dueText().toStdString();
        out["count"] = pay->orderPanel()->countText().toStdString();
        shot(QStringLiteral("table_checkout"));
        QString change;
        EXPECT_TRUE(payInCash(pay, master->id, &change)) << lastToasts().toStdString();
        out["change"] = change.toStdString();
        return out;
    }

    // The shift page ("交班"): its figure cards and tiles as shown, then back. {"cards": {title:
    // amount}, "sales", "payments", "goods": ["米饭 x1", ...]}.
    Json shiftFigures()
    {
        showTab("handover");
        GoodsSaleStatisticPage* page = nullptr;
        const bool shown = waitFor([&] {
            page = qobject_cast<GoodsSaleStatisticPage*>(nav->currentPage());
            return page && page->controller() && page->controller()->hasFigures() && !page->figureCards().isEmpty();
        });
        EXPECT_TRUE(shown) << nav->currentRoute().toStdString() << " " << lastToasts().toStdString();
        if (!shown)
            return Json();
        shot(QStringLiteral("shift"));
        Json out{{"cards", Json::object()}, {"sales", Json::array()}, {"payments", Json::array()}, {"goods", Json::array()}};
        for (WorkStatisticCard* card : page->figureCards())
            out["cards"][card->titleText().toStdString()] = card->amountText().toStdString();
        for (const QString& s : page->saleTypeTiles())
            out["sales"].push_back(s.toStdString());
        for (const QString& s : page->payTypeTiles())
            out["payments"].push_back(s.toStdString());
        for (const SaleStatisticInfoEntity& g : page->controller()->state.record.get().productList)
            out["goods"].push_back((g.name.value_or(QString()) + QStringLiteral(" x") + Utils::endInteger(g.number)).toStdString());
        out["orders"] = page->controller()->state.record.get().totalOrderNumber;
        nav->back();
        EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == QLatin1String("/main"); }));
        return out;
    }

    std::unique_ptr<PrinterSink> receipts;
};
