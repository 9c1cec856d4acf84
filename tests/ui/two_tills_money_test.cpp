// Money that crosses two tills of the demo restaurant (one stand-in, each till its own process,
// data and terminal, driven through their screens):
// - A05 booked with a 100.00 deposit and opened on till A, its 84.00 bill settled on till B with
//   16.00 handed back: till A stores the sale closed and frees the table, also after its records
//   are replayed and its screens built again; the closing keeps A's terminal; the deposit is
//   A's cash and the change B's.
// - Prepayments of 10.00 and 20.00 taken in cash on till B on two tables opened on till A, the
//   tables settled on A: each prepayment counts in B's shift, and A's shift counts the rest.
#include "common/clock.h"
#include "components/checkout/advance_payment_dialog.h"
#include "components/orders/order_list_item_card.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/shared/refresh_list_view.h"
#include "model/enums.h"
#include "page/orders/order_page.h"
#include "ui/two_till_steps.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"

namespace {
class TwoTillsMoneyTest : public TwoTillSteps {
protected:
    std::map<std::string, PeerStep> peerSteps() override
    {
        auto steps = sharedSteps();
        steps["prepay"] = [this](const Json& a) { return prepay(a); };
        return steps;
    }

    // Once the table's relayed order is on the floor: its panel, "预付", the amount on the dialog's
    // keypad, "enter". {"button": the panel's prepayment button afterwards}.
    Json prepay(const Json& args)
    {
        const QString tableId = toQ(args["table"].get<std::string>());
        const QString amount = toQ(args["amount"].get<std::string>());
        TablePage* floor = floorShowingStored(tableId);
        if (!floor)
            return Json();
        TableController* t = TableController::find();
        SyncDataService* engine = SyncDataService::to();
        if (t->state.selectedId() != tableId)
            EXPECT_TRUE(tap(floor->tileOf(tableId)));
        TableActionPanel* panel = floor->panel();
        QPushButton* button = nullptr;
        EXPECT_TRUE(waitFor([&] {
            return t->state.actionTable.get().id == tableId && (button = panel->findChild<QPushButton*>(QStringLiteral("prepayButton")));
        }));
        if (!button || !tap(button))
            return Json();
        auto* dialog = waitDialog<AdvancePaymentDialog>();
        if (!dialog) {
            ADD_FAILURE() << "no prepayment dialog";
            return Json();
        }
        QStringList keys;
        for (const QChar digit : amount)
            keys << QString(digit);
        pressKeys(dialog->keyboard(), keys);
        shot(QStringLiteral("prepay_") + tableId);
        pressKeys(dialog->keyboard(), {QStringLiteral("enter")});
        const double paid = amount.toDouble();
        EXPECT_TRUE(waitFor([&] {
            const auto o = t->masterOrderOf(tableId);
            return o && o->paidAmount.toDouble() == paid && engine->unsentCount() == 0;
        })) << lastToasts().toStdString();
        button = nullptr;
        waitFor([&] { return (button = panel->findChild<QPushButton*>(QStringLiteral("prepayButton"))) && button->text() != QStringLiteral("预付"); });
        return Json{{"button", button ? button->text().toStdString() : std::string()}};
    }

    // A booked table, opened on its panel ("预订\n开台", confirmed), then "点单" and a batch.
    void openReservedAndOrder(TablePage* floor, const QString& tableId, const QStringList& goods)
    {
        TableController* t = TableController::find();
        ASSERT_TRUE(waitFor([&] { return t->tableById(tableId) && t->tableById(tableId)->status == QStringLiteral("subscribe"); }, 30000));
        if (t->state.selectedId() != tableId)
            ASSERT_TRUE(tap(floor->tileOf(tableId)));
        TableActionPanel* panel = floor->panel();
        ASSERT_TRUE(waitFor([panel] { return panel->button(QStringLiteral("预订\n开台")) != nullptr; })) << panel->texts().join('|').toStdString();
        ASSERT_TRUE(tap(panel->button(QStringLiteral("预订\n开台"))));
        auto* ask = waitDialog<PublicConfirmDialog>();
        ASSERT_NE(ask, nullptr);
        ASSERT_TRUE(tap(ask->confirmButton()));
        ASSERT_TRUE(waitFor([&] { return t->masterOrderOf(tableId).has_value() && panel->button(QStringLiteral("点单")); })) << lastToasts().toStdString();
        ASSERT_TRUE(tap(panel->button(QStringLiteral("点单"))));
        MainController* c = MainController::find();
        ASSERT_TRUE(waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex; })) << lastToasts().toStdString();
        placeBatch(tableId, goods);
    }
    QString batchOf(const OrderEntity& master)
    {
        const auto r = db().query(QStringLiteral("SELECT id FROM subOrders WHERE masterId = ? AND status = 'closed'"), {toStd(master.id)});
        return r.size() == 1 ? toQ(r[0]["id"].get<std::string>()) : QString();
    }
    // The orders tab's card of that order: its state and amount ("已结账 84.00"), or "" when not listed.
    QString ordersListShows(const QString& orderId)
    {
        showTab("order");
        auto* page = qobject_cast<OrderPage*>(mainPage()->currentTabPage());
        if (!page)
            return QStringLiteral("no orders page");
        QString shown;
        waitFor([&] {
            for (int i = 0; i < page->orderList()->rowCount(); ++i)
                if (auto* card = qobject_cast<OrderListItemCard*>(page->orderList()->row(i)); card && card->order().id == orderId) {
                    shown = card->statusText() + QLatin1Char(' ') + card->amountText();
                    return card->order().status == QLatin1String("closed");
                }
            return false;
        }, 10000);
        return shown;
    }
    // The table's panel on the floor: free, with no "结算".
    bool floorFrees(const QString& tableId)
    {
        TablePage* floor = showFloor();
        TableController* t = TableController::find();
        if (!floor || !waitFor([&] { return !t->masterOrderOf(tableId); }, 30000))
            return false;
        if (t->state.selectedId() != tableId)
            tap(floor->tileOf(tableId));
        TableActionPanel* panel = floor->panel();
        return waitFor([&] { return t->state.actionTable.get().id == tableId && panel->isVisible(); }) && !panel->button(QStringLiteral("结算"));
    }
    static QString money(double v) { return Utils::formatMoneyBySystem(v); }
};
} // namespace

TEST_F(TwoTillsMoneyTest, ADepositAboveTheBillSettledOnOneTillClosesTheTableOnTheOther)
{
    pointPrinters();
    MainController* a = signInBoth(0);
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(HasFailure());

    // A05 booked for four with 100.00 paid, opened on till A: a beef stew and duck feet, 84.00.
    const QDateTime now = Clock::current().now();
    backend->post(QStringLiteral("reservation"),
                  Json{{"tableId", "rt05"}, {"theDay", now.toString("yyyy-MM-dd").toStdString()}, {"accurateTime", now.toMSecsSinceEpoch()},
                       {"name", "林女士"}, {"telephone", "13900000002"}, {"persons", 4}, {"prePayAmount", 100.0}, {"payType", "cash"}});
    TablePage* floor = showFloor();
    ASSERT_NE(floor, nullptr);
    openReservedAndOrder(floor, QStringLiteral("rt05"), {QStringLiteral("土豆炖牛腩"), QStringLiteral("卤鸭掌")});
    ASSERT_FALSE(HasFatalFailure());
    TableController* tables = TableController::find();
    const OrderEntity opened = *tables->masterOrderOf(QStringLiteral("rt05"));
    ASSERT_DOUBLE_EQ(opened.payAmount.toDouble(), 84.0);
    const QString batch = batchOf(opened);
    ASSERT_FALSE(batch.isEmpty());
    shot(QStringLiteral("deposit_table_opened"));

    // Till B settles it: nothing more to pay, 16.00 handed back.
    const Json settled = onPeer("settleTable", Json{{"table", "rt05"}, {"batch", batch.toStdString()}});
    ASSERT_TRUE(settled.is_object());
    EXPECT_EQ(settled["id"], toStd(opened.id));
    EXPECT_EQ(settled["due"], "84.00");
    EXPECT_EQ(settled["change"], (QStringLiteral("顾客需找零") + CashConfigHolder::current().currency + money(16.0)).toStdString()) << settled.dump();

    // Till A stores the sale closed and frees A05; its orders list shows the sale closed.
    EXPECT_TRUE(floorFrees(QStringLiteral("rt05"))) << lastToasts().toStdString();
    shot(QStringLiteral("deposit_floor_after"));
    EXPECT_EQ(storedStatus(QStringLiteral("orders"), opened.id), "closed");
    const QString closedCard = *Utils::getEnumDesc<OrderStatus>(QStringLiteral("closed")) + QLatin1Char(' ') + money(84.0);
    EXPECT_EQ(ordersListShows(opened.id), closedCard);
    shot(QStringLiteral("deposit_orders_after"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT id FROM syncData WHERE syncType = 'setAside'")).size(), 0u);

    // As a start does: the records replayed and the screens built again.
    runTask(SyncDataService::to()->initData());
    a = rebuildAt(app->window()->size());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(floorFrees(QStringLiteral("rt05")));
    EXPECT_EQ(storedStatus(QStringLiteral("orders"), opened.id), "closed");
    EXPECT_EQ(ordersListShows(opened.id), closedCard);

    // Uploaded: the closing keeps A's terminal, the deposit its bare cash row, the change B's cash.
    Json closing;
    for (const Json& u : backend->get(QStringLiteral("uploads?event=orderEvent&route=closed")))
        if (u["content"].value("id", std::string()) == opened.id.toStdString())
            closing = u["content"];
    ASSERT_TRUE(closing.is_object());
    EXPECT_EQ(closing["terminalId"], terminalA().toStdString());
    QStringList rows;
    for (const Json& p : closing["paymentList"])
        rows << toQ(p.value("payTypeId", std::string()) + " " + p.value("payName", std::string())) + QLatin1Char(' ') +
                    QString::number(p.value("amount", 0.0));
    EXPECT_EQ(rows, (QStringList{"cash 现金支付 100", "s1001-cash 现金支付 -16"}));

    // Each drawer: A holds the deposit, B handed back the change.
    const double prepare = a->cashConfig.prepareAmount;
    const Json shiftA = shiftFigures();
    const Json shiftB = onPeer("shiftFigures");
    ASSERT_TRUE(shiftA.is_object() && shiftB.is_object());
    EXPECT_EQ(shiftA["cards"].value("应有现金", std::string()), money(prepare + 100.0).toStdString()) << shiftA.dump();
    EXPECT_EQ(shiftB["cards"].value("应有现金", std::string()), money(prepare - 16.0).toStdString()) << shiftB.dump();
    EXPECT_EQ(shiftA["orders"], 0);
    EXPECT_EQ(shiftB["orders"], 1);
}

TEST_F(TwoTillsMoneyTest, APrepaymentCountsInTheShiftOfTheTillThatTookIt)
{
    pointPrinters();
    MainController* a = signInBoth(0);
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(HasFailure());

    // Two tables opened on till A: A01 at 22.00, A02 at 56.00.
    TablePage* floor = showFloor();
    ASSERT_NE(floor, nullptr);
    openAndOrder(floor, QStringLiteral("rt01"), {QStringLiteral("米饭"), QStringLiteral("米饭"), QStringLiteral("清炒时蔬")});
    ASSERT_FALSE(HasFatalFailure());
    openAndOrder(floor, QStringLiteral("rt02"), {QStringLiteral("土豆炖牛腩")});
    ASSERT_FALSE(HasFatalFailure());
    TableController* tables = TableController::find();
    const OrderEntity first = *tables->masterOrderOf(QStringLiteral("rt01"));
    const OrderEntity second = *tables->masterOrderOf(QStringLiteral("rt02"));
    ASSERT_DOUBLE_EQ(first.payAmount.toDouble(), 22.0);
    ASSERT_DOUBLE_EQ(second.payAmount.toDouble(), 56.0);

    // Till B takes 10.00 on A01 and 20.00 on A02, in cash.
    const Json one = onPeer("prepay", Json{{"table", "rt01"}, {"amount", "10"}});
    EXPECT_EQ(one.value("button", std::string()), (QStringLiteral("已预付 (") + money(10.0) + QLatin1Char(')')).toStdString());
    const Json two = onPeer("prepay", Json{{"table", "rt02"}, {"amount", "20"}});
    EXPECT_EQ(two.value("button", std::string()), (QStringLiteral("已预付 (") + money(20.0) + QLatin1Char(')')).toStdString());

    // Till A settles both, taking what is left in cash: 12.00 and 36.00.
    for (const OrderEntity& opened : {first, second}) {
        const QString table = *opened.tableId;
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(waitFor([&] {
            const auto o = tables->masterOrderOf(table);
            return o && o->paidAmount.toDouble() > 0;
        }, 30000)) << "the prepayment taken on B";
        const Json settled = settleTable(Json{{"table", table.toStdString()}, {"batch", batchOf(opened).toStdString()}});
        ASSERT_TRUE(settled.is_object());
        EXPECT_EQ(settled["id"], toStd(opened.id));
        EXPECT_EQ(settled["due"], money(opened.payAmount.toDouble()).toStdString());
        EXPECT_EQ(storedStatus(QStringLiteral("orders"), opened.id), "closed");
    }

    // The two sales (78.00) are A's; of the money, A took the 48.00 and B the 30.00, each counted
    // once, in the shift of the till that took it.
    const double prepare = a->cashConfig.prepareAmount;
    const Json shiftA = shiftFigures();
    const Json shiftB = onPeer("shiftFigures");
    ASSERT_TRUE(shiftA.is_object() && shiftB.is_object());
    EXPECT_EQ(shiftA["cards"].value("总收款金额", std::string()), money(78.0).toStdString()) << shiftA.dump();
    EXPECT_EQ(shiftA["cards"].value("门店实收", std::string()), money(48.0).toStdString());
    EXPECT_EQ(shiftA["cards"].value("应有现金", std::string()), money(prepare + 48.0).toStdString());
    EXPECT_EQ(shiftA["orders"], 2);
    EXPECT_EQ(shiftB["cards"].value("总收款金额", std::string()), money(0.0).toStdString()) << shiftB.dump();
    EXPECT_EQ(shiftB["cards"].value("门店实收", std::string()), money(30.0).toStdString());
    EXPECT_EQ(shiftB["cards"].value("应有现金", std::string()), money(prepare + 30.0).toStdString());
    EXPECT_EQ(shiftB["orders"], 0);
    EXPECT_EQ(shiftB["payments"], (Json{"现金支付"}));
}
