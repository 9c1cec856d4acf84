// Two tills of the demo restaurant against one stand-in, each its own process, data and terminal,
// driven through their screens: a counter sale on each; table A01 opened and ordered on till A
// (米饭 x2, 清炒时蔬 x1: 22.00), then settled on till B, which has taken A's master order and
// batch as they were relayed; each till's shift page afterwards. Each batch reaches the other till
// once (22.00 and 3 items at B's checkout, never the doubled 44.00), and each shift counts the
// money its own till took: the table's 22.00 is B's, not A's.
#include "ui/two_till_steps.h"

namespace {
class TwoTillsTest : public TwoTillSteps {
protected:
    std::map<std::string, PeerStep> peerSteps() override { return sharedSteps(); }
};
} // namespace

TEST_F(TwoTillsTest, ATableOpenedOnOneTillIsSettledOnTheOtherAndEachShiftCountsItsOwnSales)
{
    pointPrinters();
    MainController* a = signInBoth(0);
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(HasFailure());

    // A counter sale on each till: one rice, 2.00 in cash.
    const Json soldA = sellInCash(Json{{"goods", {"米饭"}}});
    EXPECT_EQ(soldA.value("due", std::string()), "2.00");
    const Json soldB = onPeer("sellInCash", Json{{"goods", {"米饭"}}});
    EXPECT_EQ(soldB.value("due", std::string()), "2.00");

    // A01 opened on till A for two: two rice and the greens, 22.00.
    TablePage* floor = showFloor();
    ASSERT_NE(floor, nullptr);
    openAndOrder(floor, QStringLiteral("rt01"), {QStringLiteral("米饭"), QStringLiteral("米饭"), QStringLiteral("清炒时蔬")});
    ASSERT_FALSE(HasFatalFailure());
    TableController* tables = TableController::find();
    const OrderEntity opened = *tables->masterOrderOf(QStringLiteral("rt01"));
    EXPECT_EQ(lines(opened), (QStringList{"清炒时蔬 x1", "米饭 x2"}));
    const double due = opened.payAmount.toDouble();
    const QString dueText = Utils::formatMoneyBySystem(due);
    shot(QStringLiteral("floor_opened"));
    const auto batches = db().query(QStringLiteral("SELECT id FROM subOrders WHERE masterId = ? AND status = 'closed'"), {toStd(opened.id)});
    ASSERT_EQ(batches.size(), 1u);

    // Till B has the table as A left it, the batch once, and settles it.
    const Json settled = onPeer("settleTable", Json{{"table", "rt01"}, {"batch", batches[0]["id"]}});
    ASSERT_TRUE(settled.is_object());
    EXPECT_EQ(settled["id"], toStd(opened.id));
    EXPECT_EQ(settled["lines"], (Json{"清炒时蔬 x1", "米饭 x2"}));
    EXPECT_TRUE(settled["tile"].dump().find(TableCard::amountText(due).toStdString()) != std::string::npos)
        << settled["tile"].dump() << " " << TableCard::amountText(due).toStdString();
    EXPECT_EQ(settled["due"], dueText.toStdString());
    EXPECT_EQ(settled["count"], "共 2 项,  3 件");

    // Till A's floor frees the table once B's closing is relayed.
    EXPECT_TRUE(waitFor([&] { return !tables->masterOrderOf(QStringLiteral("rt01")); }, 30000)) << lines(*tables->masterOrderOf("rt01")).join(',').toStdString();
    EXPECT_EQ(storedStatus(QStringLiteral("orders"), opened.id), "closed");
    shot(QStringLiteral("floor_after"));

    // At the backend: every change of the master order holds the dishes once; the closing keeps
    // the terminal of A, which opened the table.
    std::vector<Json> changes;
    for (const Json& u : backend->get(QStringLiteral("uploads?event=orderEvent")))
        if (u["content"].value("id", std::string()) == opened.id.toStdString())
            changes.push_back(u);
    ASSERT_FALSE(changes.empty());
    for (const Json& u : changes) {
        SCOPED_TRACE(u["route"].dump());
        EXPECT_LE(u["content"]["payAmount"].get<double>(), due);
    }
    EXPECT_EQ(changes.back()["route"], "closed");
    EXPECT_EQ(changes.back()["content"]["terminalId"], terminalA().toStdString());
    EXPECT_DOUBLE_EQ(changes.back()["content"]["payAmount"].get<double>(), due);

    // Each till's shift: its own sales only. A took 2.00; B took 2.00 and the table.
    const double prepare = a->cashConfig.prepareAmount;
    const Json shiftA = shiftFigures();
    const Json shiftB = onPeer("shiftFigures");
    ASSERT_TRUE(shiftA.is_object() && shiftB.is_object());
    EXPECT_EQ(shiftA["cards"].value("总收款金额", std::string()), "2.00") << shiftA.dump();
    EXPECT_EQ(shiftA["cards"].value("应有现金", std::string()), Utils::formatMoneyBySystem(prepare + 2.0).toStdString());
    EXPECT_EQ(shiftA["orders"], 1);
    EXPECT_EQ(shiftA["goods"], (Json{"米饭 x1"}));
    const QString tookB = Utils::formatMoneyBySystem(2.0 + due);
    EXPECT_EQ(shiftB["cards"].value("总收款金额", std::string()), tookB.toStdString()) << shiftB.dump();
    EXPECT_EQ(shiftB["cards"].value("应有现金", std::string()), Utils::formatMoneyBySystem(prepare + 2.0 + due).toStdString());
    EXPECT_EQ(shiftB["orders"], 2);
    EXPECT_EQ(shiftB["goods"], (Json{"米饭 x3", "清炒时蔬 x1"}));
}
