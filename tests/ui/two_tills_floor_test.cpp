// The floor of till A while till B changes other tables of the demo restaurant (one stand-in,
// each till its own process, data and terminal, driven through their screens): the table the
// cashier has just chosen at A stays chosen, with its panel, whether B opens a table, moves it,
// merges another into it, settles it or cancels one; and A's next tap on a tile chooses that
// table at once.
#include "components/shared/dialog_host.h"
#include "components/tables/merge_order_dialog.h"
#include "components/tables/shift_open_dialog.h"
#include "components/tables/table_pick_grid.h"
#include "ui/two_till_steps.h"

namespace {
class TwoTillsFloorTest : public TwoTillSteps {
protected:
    std::map<std::string, PeerStep> peerSteps() override
    {
        auto steps = sharedSteps();
        steps["open"] = [this](const Json& a) { return open(toQ(a["table"].get<std::string>()), a.contains("goods") ? goodsOf(a) : std::optional<QStringList>()); };
        steps["move"] = [this](const Json& a) { return move(toQ(a["from"].get<std::string>()), toQ(a["to"].get<std::string>())); };
        steps["merge"] = [this](const Json& a) { return merge(toQ(a["into"].get<std::string>()), toQ(a["from"].get<std::string>())); };
        steps["cancel"] = [this](const Json& a) { return cancel(toQ(a["table"].get<std::string>())); };
        return steps;
    }
    static QStringList goodsOf(const Json& a)
    {
        QStringList out;
        for (const Json& g : a["goods"])
            out << toQ(g.get<std::string>());
        return out;
    }
    static TableController* tables() { return TableController::find(); }
    bool panelTap(TableActionPanel* panel, const QString& text)
    {
        return waitFor([&] { return panel->isVisible() && panel->button(text) && panel->button(text)->isVisible(); }) && tap(panel->button(text));
    }
    // The floor with that table chosen (an empty id: none), the panel of another one closed first
    // (it stands over the tiles at the right).
    TablePage* choose(const QString& tableId)
    {
        TablePage* floor = showFloor();
        TableController* t = tables();
        if (!floor || t->state.selectedId() == tableId)
            return floor;
        if (t->state.hasSelection()) {
            EXPECT_TRUE(tap(floor->panel()->findChild<QPushButton*>(QStringLiteral("panelClose"))));
            EXPECT_TRUE(waitFor([t] { return !t->state.hasSelection(); }));
        }
        if (!tableId.isEmpty()) {
            EXPECT_TRUE(tap(floor->tileOf(tableId)));
            EXPECT_TRUE(waitFor([&] { return t->state.selectedId() == tableId && floor->panel()->isVisible(); }));
        }
        return floor;
    }

    // The table chosen, "更多功能" and that action on its panel.
    bool fromMore(const QString& tableId, const QString& action)
    {
        TablePage* floor = choose(tableId);
        return floor && panelTap(floor->panel(), QStringLiteral("更多功能")) && panelTap(floor->panel(), action);
    }

    // B: a free table chosen, "开台" on its panel for two (the cashier's other way to a double tap,
    // which the offscreen screen of a test delivers only within its first 800 pixels); with goods, a batch of them placed, else
    // nothing ordered and the floor shown again. {"master"}.
    Json open(const QString& tableId, const std::optional<QStringList>& goods)
    {
        TablePage* floor = choose(tableId);
        MainController* c = MainController::find();
        if (!floor || !panelTap(floor->panel(), QStringLiteral("开台")))
            return Json();
        auto* dialog = waitDialog<TableOpenDialog>();
        if (!dialog)
            return Json();
        pressKeys(dialog->keyboard(), {QStringLiteral("clear"), QStringLiteral("2"), QStringLiteral("enter")});
        if (!waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.masterOrder.get().id.isEmpty(); }))
            return Json();
        if (goods)
            placeBatch(tableId, *goods);
        else
            showFloor();
        const auto master = tables()->masterOrderOf(tableId);
        if (HasFailure() || !master)
            return Json();
        shot(QStringLiteral("opened_") + tableId);
        return Json{{"master", toStd(master->id)}};
    }
    // B: "更多功能" > "转台" on the panel of one table, to another.
    Json move(const QString& from, const QString& to)
    {
        if (!fromMore(from, QStringLiteral("转台")))
            return Json();
        auto* dialog = waitDialog<ShiftOpenDialog>();
        if (!dialog || !tap(dialog->grid()->tileOf(to)) || !tap(dialog->confirmButton()))
            return Json();
        TableController* t = tables();
        if (!waitFor([&] { return t->masterOrderOf(to) && !t->masterOrderOf(from) && DialogHost::openDialogs().isEmpty(); }))
            return Json();
        shot(QStringLiteral("moved"));
        return Json{{"moved", true}};
    }
    // B: "更多功能" > "合单" on the panel of one table, the other one chosen in the dialog.
    Json merge(const QString& into, const QString& from)
    {
        if (!fromMore(into, QStringLiteral("合单")))
            return Json();
        auto* dialog = waitDialog<MergeOrderDialog>();
        if (!dialog || !tap(dialog->grid()->tileOf(from)) || !tap(dialog->confirmButton()))
            return Json();
        TableController* t = tables();
        if (!waitFor([&] { return !t->masterOrderOf(from) && DialogHost::openDialogs().isEmpty(); }))
            return Json();
        shot(QStringLiteral("merged"));
        return Json{{"merged", true}};
    }
    // B: "更多功能" > "撤单" on the panel of a table where nothing was ordered.
    Json cancel(const QString& tableId)
    {
        if (!fromMore(tableId, QStringLiteral("撤单")))
            return Json();
        TableController* t = tables();
        if (!waitFor([&] { return !t->masterOrderOf(tableId) && storedStatus(QStringLiteral("tables"), tableId) == "closed"; }))
            return Json();
        return Json{{"cancelled", true}};
    }

    // A: B's change has reached this floor: every pushed record taken and the floor reloaded.
    bool reached(const std::function<bool(TableController*)>& changed)
    {
        TableController* t = tables();
        SyncDataService* engine = SyncDataService::to();
        return waitFor([&] { return changed(t) && engine->remainingCount.get() == 0 && !t->reloadPending(); }, 30000);
    }
    static bool isFree(TableController* t, const char* id)
    {
        const auto table = t->tableById(QString::fromLatin1(id));
        return table && table->status == QStringLiteral("closed") && !t->masterOrderOf(QString::fromLatin1(id));
    }
    static bool isOpen(TableController* t, const char* id)
    {
        const auto table = t->tableById(QString::fromLatin1(id));
        return table && table->status == QStringLiteral("opening") && t->masterOrderOf(QString::fromLatin1(id));
    }
};
} // namespace

TEST_F(TwoTillsFloorTest, AChoiceMadeHereStaysWhileTheOtherTillChangesOtherTablesAndTheNextTapChoosesAtOnce)
{
    pointPrinters();
    ASSERT_NE(signInBoth(0), nullptr);
    ASSERT_FALSE(HasFailure());
    TablePage* floor = showFloor();
    ASSERT_NE(floor, nullptr);
    TableController* t = tables();

    // The cashier at A chooses A01 (then A02, A01, ... by turns: the tiles at the left, clear of
    // the panel) while B changes other tables one after the other.
    struct Step {
        const char* what;
        std::string step;
        Json args;
        std::function<bool(TableController*)> done;
    };
    const std::vector<Step> changes = {
        {"B opens A05", "open", Json{{"table", "rt05"}, {"goods", {"米饭"}}}, [](TableController* t) { return isOpen(t, "rt05"); }},
        {"B moves A05 to A06", "move", Json{{"from", "rt05"}, {"to", "rt06"}}, [](TableController* t) { return isFree(t, "rt05") && isOpen(t, "rt06"); }},
        {"B opens A07", "open", Json{{"table", "rt07"}, {"goods", {"清炒时蔬"}}}, [](TableController* t) { return isOpen(t, "rt07"); }},
        {"B merges A07 into A06", "merge", Json{{"into", "rt06"}, {"from", "rt07"}},
         [](TableController* t) { return isFree(t, "rt07") && isOpen(t, "rt06") && t->masterOrderOf("rt06")->cartList.size() == 2; }},
        {"B settles A06", "settleTable", Json{{"table", "rt06"}, {"batch", ""}}, [](TableController* t) { return isFree(t, "rt06"); }},
        {"B opens A08 for nothing yet", "open", Json{{"table", "rt08"}}, [](TableController* t) { return isOpen(t, "rt08"); }},
        {"B cancels A08", "cancel", Json{{"table", "rt08"}}, [](TableController* t) { return isFree(t, "rt08"); }},
    };
    const QStringList mine{"rt01", "rt02"};
    const QStringList names{"A01", "A02"};
    int turn = 0;
    ASSERT_TRUE(tap(floor->tileOf(mine[turn])));
    ASSERT_EQ(t->state.selectedId(), mine[turn]);
    for (const Step& change : changes) {
        SCOPED_TRACE(change.what);
        const QString chosen = mine[turn];
        ASSERT_TRUE(onPeer(change.step, change.args).is_object());
        ASSERT_TRUE(reached(change.done)) << lastToasts().toStdString();

        // The choice and its panel as the cashier left them.
        EXPECT_EQ(t->state.selectedId(), chosen);
        EXPECT_TRUE(floor->panel()->isVisible());
        EXPECT_TRUE(waitFor([&] { return floor->panel()->texts().contains(names[turn]); })) << floor->panel()->texts().join(',').toStdString();
        if (change.step == "settleTable")
            shot(QStringLiteral("choice_kept_while_b_settles"));

        // The next tap, on the other tile, chooses its table there and then.
        turn = 1 - turn;
        ASSERT_TRUE(tap(floor->tileOf(mine[turn])));
        EXPECT_EQ(t->state.selectedId(), mine[turn]) << "the tap was lost";
        EXPECT_TRUE(waitFor([&] { return floor->panel()->isVisible() && floor->panel()->texts().contains(names[turn]); }))
            << floor->panel()->texts().join(',').toStdString();
    }
    shot(QStringLiteral("floor_after_b"));
}
