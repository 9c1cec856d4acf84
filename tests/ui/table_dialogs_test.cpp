// The table screens' parts that need no backend: which actions and texts a sub-order card shows
// by its status and use, what a dish card writes of its line, the dish move's quantity through the weighing, and the party dialog's
// charge rules (a rule the table no longer allows, a table that allows none).
#include "components/goods_choice/goods_weight_dialog.h"
#include "components/shared/dialog_host.h"
#include "components/shared/elided_label.h"
#include "components/shared/keypad/num_keyboard.h"
#include "components/tables/shift_food_dialog.h"
#include "components/tables/sub_order_info.h"
#include "components/tables/table_goods_card.h"
#include "components/tables/update_table_counts_dialog.h"
#include "ui/main_screen_test_env.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Drives sub-order cards, dish cards, the dish move dialog and the party dialog with entities
// built in memory. The card tests make a widget and compare the strings from its texts() or the
// buttons it has, without opening the main window. The dialog tests first sign in and open the
// main window, then spawn the dialog's coroutine, wait until topDialog finds the expected content
// on top, tap its controls and close it. Expected money is built with the same formatter and
// currency setting as the till's, so the tests do not depend on one money format.
class TableDialogsTest : public MainScreenTestEnv {
protected:
    // Looks only at the last dialog in the host's list and gives nullptr when none is open or its
    // content is another type. Waiting for a type here therefore covers both cases: a dialog that
    // has just opened, and one that is on top again because the dialog above it has closed.
    template <class T> T* topDialog() const
    {
        const auto open = DialogHost::openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }
    // The id is built from the status, so "closed" gives "s-closed" and two orders of one status
    // share an id. There are no lines, payments or party; a test adds what it needs. The serial
    // number is what the cards write as "#12".
    static OrderEntity subOrder(const char* status, double amount)
    {
        OrderEntity o;
        o.id = QStringLiteral("s-") + QString::fromLatin1(status);
        o.orderNo = QStringLiteral("NO1");
        o.status = QString::fromLatin1(status);
        o.amount = amount;
        o.serialNo = QStringLiteral("12");
        return o;
    }
    // Name and unit are read as UTF-8 because the tests pass Chinese literals. A dish of 2 with
    // the unit "份" is expected on a card as "花生 x2份".
    static GoodsInfoGroupSnapGoods setMealDish(const char* name, qint64 number, const char* unit)
    {
        GoodsInfoGroupSnapGoods dish;
        dish.name = QString::fromUtf8(name);
        dish.number = number;
        dish.unitName = QString::fromUtf8(unit);
        return dish;
    }
    // Asks for the three labels in a fixed order, so the result compares directly with a case's
    // list, wherever the card places its buttons. A button with any other label goes unnoticed
    // here.
    static QStringList buttonsOf(const SubOrderInfo& card)
    {
        QStringList out;
        for (const char* b : {"出单", "取消", "退单"})
            if (card.button(QString::fromUtf8(b)))
                out << QString::fromUtf8(b);
        return out;
    }
};
} // namespace

TEST_F(TableDialogsTest, ASubOrderCardOffersWhatItsStatusAllows)
{
    struct Case {
        const char* status;
        double amount;
        SubOrderInfo::Use use;
        QStringList buttons;
    };
    // Each status that offers buttons on the panel comes again with amount 0, where they must
    // vanish: "subscribe" at 12 gives two buttons, at 0 none. The last two rows repeat "closed"
    // and "subscribe" at 12 for the records, where the use alone takes the buttons away.
    const std::vector<Case> cases = {
        {"subscribe", 12, SubOrderInfo::Use::panel, {"出单", "取消"}},
        {"subscribe", 0, SubOrderInfo::Use::panel, {}},
        {"closed", 12, SubOrderInfo::Use::panel, {"退单"}},
        {"merge", 12, SubOrderInfo::Use::panel, {"退单"}},
        {"closed", 0, SubOrderInfo::Use::panel, {}},
        {"refund", 12, SubOrderInfo::Use::panel, {}},
        {"cancelled", 12, SubOrderInfo::Use::panel, {}},
        {"closed", 12, SubOrderInfo::Use::records, {}},
        {"subscribe", 12, SubOrderInfo::Use::records, {}},
    };
    for (const Case& k : cases) {
        // Status, amount and use together name the row in a failure message, since several rows
        // share a status.
        SCOPED_TRACE(std::string(k.status) + " " + std::to_string(k.amount) + (k.use == SubOrderInfo::Use::panel ? " panel" : " records"));
        const SubOrderInfo card(subOrder(k.status, k.amount), k.use);
        EXPECT_EQ(buttonsOf(card), k.buttons);
    }
}

TEST_F(TableDialogsTest, ASubOrderCardWritesItsLinesForItsUse)
{
    // The merged status and the party's table name together give the line "合单订单,来自:B2".
    OrderEntity o = subOrder("merge", 30);
    o.tableParty = OrderEntityTableParty();
    o.tableParty->tableName = QStringLiteral("B2");
    GoodsCartEntity line;
    line.id = QStringLiteral("l1");
    line.name = QStringLiteral("啤酒");
    // Three decimals tell the two uses apart: the panel writes the quantity whole as 1.234, the
    // records write 1.23. The line total fits the price, 10 x 1.234 = 12.34.
    line.number = 1.234;
    line.salePrice = 10;
    line.totalPrice = 12.34;
    line.isExtendUnit = 1;
    line.unitName = QStringLiteral("箱");
    // A discount of 3 without a description: the panel falls back to "[优惠]", while the records
    // write the empty description as "[]".
    line.discountDesc = QString();
    line.discountPrice = 3;
    line.typeEnum = QStringLiteral("group");
    line.groupSnap = {setMealDish("花生", 2, "份")};
    SalesClerkSnap guide;
    guide.name = QStringLiteral("小李");
    line.guideList = std::vector<SalesClerkSnap>{guide};
    line.isTakeaway = 1;
    o.cartList = {line};
    const QString money = Utils::formatMoneyBySystem(10);
    const SubOrderInfo panel(o, SubOrderInfo::Use::panel);
    const QStringList shown = panel.texts();
    // contains() on a string list matches whole entries, not parts of them, so "啤酒[箱]" has to be
    // one text of the card.
    for (const QString& t : {QStringLiteral("啤酒[箱]"), money + QStringLiteral("/1.234"), QStringLiteral("[优惠]"), QStringLiteral("花生 x2份"),
                             QStringLiteral("导购: 小李"), QStringLiteral("打包"), QStringLiteral("合单订单,来自:B2"), QStringLiteral("#12")})
        EXPECT_TRUE(shown.contains(t)) << t.toStdString() << " not in " << shown.join('|').toStdString();
    const SubOrderInfo records(o, SubOrderInfo::Use::records);
    const QStringList listed = records.texts();
    for (const QString& t : {QStringLiteral("啤酒"), money + QStringLiteral("/1.23"), QStringLiteral("[]"), QStringLiteral("打包")})
        EXPECT_TRUE(listed.contains(t)) << t.toStdString() << " not in " << listed.join('|').toStdString();
    // The same order in the records leaves out the sale unit, the set meal's dishes, the guide and
    // the fallback discount text. Since entries match whole, finding plain "啤酒" above does not
    // already rule out "啤酒[箱]"; this check does.
    for (const QString& t : {QStringLiteral("啤酒[箱]"), QStringLiteral("花生 x2份"), QStringLiteral("导购: 小李"), QStringLiteral("[优惠]")})
        EXPECT_FALSE(listed.contains(t)) << t.toStdString();
}

// The card's marks and rows: a refund reads "[退]" with its refund amount and the quantities it gave
// back, a cancelled pre-order "[已取消]"; only the first payment is shown; the remark closes the card.
TEST_F(TableDialogsTest, ASubOrderCardShowsItsMarkPaymentAndRemark)
{
    const QString currency = CashConfigHolder::current().currency;
    GoodsCartEntity rice;
    rice.id = QStringLiteral("r1");
    rice.name = QStringLiteral("米饭");
    rice.salePrice = 2;
    // Only the refunded quantity is set, not the line's number, so the "/-2" expected below can
    // come only from this field.
    rice.refundNumber = -2;
    rice.totalPrice = -4;
    // The amount stays 0 while the refund amount is -4, so the card's figure shows which of the
    // two it was taken from.
    OrderEntity refund = subOrder("refund", 0);
    refund.refundAmount = -4;
    refund.remark = QStringLiteral("A1 转 B2");
    refund.cartList = {rice};
    const QStringList refunded = SubOrderInfo(refund, SubOrderInfo::Use::panel).texts();
    for (const QString& t : {QStringLiteral("NO1"), QStringLiteral("[退]"), currency + Utils::formatMoneyBySystem(-4), QStringLiteral("商品"),
                             QStringLiteral("价格/数量"), QStringLiteral("小计"), Utils::formatMoneyBySystem(2) + QStringLiteral("/-2"),
                             QStringLiteral("备注：A1 转 B2")})
        EXPECT_TRUE(refunded.contains(t)) << t.toStdString() << " not in " << refunded.join('|').toStdString();
    EXPECT_FALSE(refunded.contains(currency + Utils::formatMoneyBySystem(0))) << "the refund amount stands in for the amount";

    // The payments of 10 and 5 add up to the order's 15. All three figures differ, so the first
    // payment's amount cannot be mistaken for the order's total.
    OrderEntity paid = subOrder("closed", 15);
    OrderEntityPaymentList cash;
    cash.payName = QStringLiteral("现金");
    cash.amount = Num(10.0);
    OrderEntityPaymentList wechat;
    wechat.payName = QStringLiteral("微信");
    wechat.amount = Num(5.0);
    paid.paymentList = {cash, wechat};
    const QStringList shown = SubOrderInfo(paid, SubOrderInfo::Use::panel).texts();
    EXPECT_TRUE(shown.contains(QStringLiteral("现金")) && shown.contains(Utils::formatMoneyBySystem(10))) << shown.join('|').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("微信"))) << "only the first payment";
    EXPECT_TRUE(shown.contains(currency + Utils::formatMoneyBySystem(15))) << shown.join('|').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("[退]")) || shown.contains(QStringLiteral("[已取消]")));
    EXPECT_FALSE(SubOrderInfo(subOrder("closed", 15), SubOrderInfo::Use::panel).texts().contains(QStringLiteral("现金"))) << "no payment row without payments";

    const QStringList cancelled = SubOrderInfo(subOrder("cancelled", 8), SubOrderInfo::Use::panel).texts();
    EXPECT_TRUE(cancelled.contains(QStringLiteral("[已取消]"))) << cancelled.join('|').toStdString();
}

// A weighed dish moves by a weight: the weighing opens on the line's weight, its answer is kept
// up to what the line holds, a cancelled weighing changes nothing; minus stops at 0.01.
TEST_F(TableDialogsTest, AWeighedDishMovesByTheWeighing)
{
    signedIn(QStringLiteral("restaurant"));
    ASSERT_NE(openMain(), nullptr);
    GoodsCartEntity line;
    line.id = QStringLiteral("w1");
    line.name = QStringLiteral("鲈鱼");
    line.typeEnum = QStringLiteral("weight");
    line.number = 2.5;
    line.salePrice = 48;
    line.originPrice = 48;
    line.unitName = QStringLiteral("斤");
    TableInfoEntity table = TableInfoEntity::fromJson(Json{{"id", "rt01"}, {"name", "A01"}, {"status", "opening"}});
    TableInfoEntity other = TableInfoEntity::fromJson(Json{{"id", "rt02"}, {"name", "A02"}, {"status", "opening"}});
    // Spawned instead of awaited, because the test itself has to tap the dialog while the
    // coroutine is waiting for its answer.
    spawn(shiftFoodDialog(&window, table, OrderEntity(), {}, {other}, {}, line), "dish move");
    ASSERT_TRUE(waitFor([this] { return topDialog<ShiftFoodDialog>() != nullptr; }));
    ShiftFoodDialog* d = topDialog<ShiftFoodDialog>();
    QStringList labels;
    // An elided label may display a shortened text, so its full text is read; otherwise a narrow
    // layout could fail the check. Hidden labels are skipped, as they are not what the cashier
    // sees.
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->isVisible())
            labels << (qobject_cast<ElidedLabel*>(l) ? qobject_cast<ElidedLabel*>(l)->fullText() : l->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("转菜数量:")) && labels.contains(QStringLiteral("菜品: 鲈鱼"))) << labels.join('|').toStdString();
    // The quantity to move starts at 0, although the line holds 2.5; only the weighing opens on
    // the line's own weight.
    EXPECT_EQ(d->quantityBox()->text(), "0");
    ASSERT_TRUE(tap(d->quantityBox()));
    ASSERT_TRUE(waitFor([this] { return topDialog<GoodsWeightDialog>() != nullptr; }));
    GoodsWeightDialog* weigh = topDialog<GoodsWeightDialog>();
    EXPECT_EQ(weigh->entry().weightText(), "2.5") << "opened on the line's weight";
    picture(QStringLiteral("table_shift_food_weighing"));
    // "clear" removes the prefilled 2.5 before 1.2 is typed. The new weight is below the line's
    // 2.5, so it must come back unchanged.
    for (const char* k : {"clear", "1", ".", "2", "enter"})
        ASSERT_TRUE(tap(weigh->keyboard()->keyButton(QString::fromLatin1(k)))) << k;
    ASSERT_TRUE(waitFor([this] { return topDialog<ShiftFoodDialog>() != nullptr; }));
    EXPECT_EQ(d->quantityBox()->text(), "1.2");
    // a cancelled weighing keeps the quantity
    ASSERT_TRUE(tap(d->quantityBox()));
    ASSERT_TRUE(waitFor([this] { return topDialog<GoodsWeightDialog>() != nullptr; }));
    DialogHost::cancel(topDialog<GoodsWeightDialog>());
    ASSERT_TRUE(waitFor([this] { return topDialog<ShiftFoodDialog>() != nullptr; }));
    EXPECT_EQ(d->quantityBox()->text(), "1.2");
    QStringList steps;
    // From 1.2, minus gives 0.2; the next minus would go below zero and stops at 0.01. Plus then
    // gives 1.01 and 2.01, and the third, which would reach 3.01, stops at the line's 2.5.
    for (QPushButton* b : {d->minusButton(), d->minusButton(), d->plusButton(), d->plusButton(), d->plusButton()}) {
        ASSERT_TRUE(tap(b));
        steps << d->quantityBox()->text();
    }
    EXPECT_EQ(steps, (QStringList{"0.2", "0.01", "1.01", "2.01", "2.5"}));
    // The quantity is 2.5 by now, so it is the missing target table that keeps the button
    // disabled.
    EXPECT_FALSE(d->confirmButton()->isEnabled()) << "no target chosen";
    DialogHost::cancel(d);
}

// "-信息修改" on a party whose rule the table no longer allows: the rule stays chosen (named in the
// box, not listed) and is confirmed as it was; a table that allows no rule lists none.
TEST_F(TableDialogsTest, ThePartysRuleStaysChosenWhereTheTableNoLongerAllowsIt)
{
    signedIn(QStringLiteral("restaurant"));
    ASSERT_NE(openMain(), nullptr);
    const auto rule = [](const char* id, const char* title) {
        return TableReckonRulesEntity::fromJson(Json{{"id", id}, {"title", title}, {"type", "hour"}});
    };
    // Both rules are handed to the dialog, but the first table allows only "rr1" and the party
    // holds "rr2". The dialog can still name the held rule because its title is in this list.
    const std::vector<TableReckonRulesEntity> rules{rule("rr1", "按小时"), rule("rr2", "分时段")};
    OrderEntityTableParty party;
    party.tableName = QStringLiteral("V1");
    party.counts = 2;
    party.reckonId = QStringLiteral("rr2");
    // Shared between the test and the callback. The optional stays empty until the dialog
    // confirms, so a dialog that closed without calling back is told apart from one that confirmed
    // a party.
    auto confirmed = std::make_shared<std::optional<OrderEntityTableParty>>();
    const auto record = [confirmed](OrderEntityTableParty p) -> QCoro::Task<void> {
        *confirmed = p;
        co_return;
    };
    spawn(updateTableCountsDialog(&window, TableInfoEntity::fromJson(Json{{"id", "v1"}, {"name", "V1"}, {"reckonIds", {"rr1"}}}), party, rules,
                                  record),
          "party");
    ASSERT_TRUE(waitFor([this] { return topDialog<UpdateTableCountsDialog>() != nullptr; }));
    UpdateTableCountsDialog* d = topDialog<UpdateTableCountsDialog>();
    EXPECT_EQ(d->offeredTitles(), QStringList{"按小时"});
    EXPECT_EQ(d->chosenRule(), "rr2");
    // Index -1 means no entry is selected, and that is when a combo box shows its placeholder. The
    // placeholder can thus name the kept rule without listing it as a choice.
    EXPECT_EQ(d->ruleBox()->currentIndex(), -1);
    EXPECT_EQ(d->ruleBox()->placeholderText(), QStringLiteral("分时段"));
    EXPECT_TRUE(d->clearRuleButton()->isVisible());
    // at most 13 digits
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(tap(d->keyButton(QStringLiteral("9"))));
    EXPECT_EQ(d->guestsText().size(), 13);
    // Without clearing, the 4 would meet an entry that is already full.
    ASSERT_TRUE(tap(d->keyButton(QStringLiteral("clear"))));
    ASSERT_TRUE(tap(d->keyButton(QStringLiteral("4"))));
    ASSERT_TRUE(tap(d->confirmButton()));
    ASSERT_TRUE(waitFor([this] { return DialogHost::openDialogs().isEmpty(); }));
    ASSERT_TRUE(confirmed->has_value());
    EXPECT_EQ((*confirmed)->counts, 4);
    EXPECT_EQ((*confirmed)->reckonId, "rr2");
    EXPECT_EQ((*confirmed)->tableName, "V1") << "the rest of the party as it was";

    // An explicit empty list of allowed rules, with a party that has no rule either. Both rules
    // are still passed in, so the empty offer comes from the table and not from a lack of rules.
    spawn(updateTableCountsDialog(&window, TableInfoEntity::fromJson(Json{{"id", "v2"}, {"name", "V2"}, {"reckonIds", Json::array()}}),
                                  OrderEntityTableParty(), rules, record),
          "party");
    ASSERT_TRUE(waitFor([this] { return topDialog<UpdateTableCountsDialog>() != nullptr; }));
    // The first dialog has closed, so its pointer must not be used again; d is set to the new one.
    d = topDialog<UpdateTableCountsDialog>();
    EXPECT_TRUE(d->offeredTitles().isEmpty());
    EXPECT_EQ(d->ruleBox()->placeholderText(), QStringLiteral("暂无规则"));
    EXPECT_FALSE(d->clearRuleButton()->isVisible());
    EXPECT_EQ(d->guestsText(), "");
    DialogHost::cancel(d);
}

// A dish card writes what the line is: the sale unit after the name, the set meal's dishes, the
// spec and recipe chips, "赠送" and "打包" with its fee, the time charge's hours as hours and
// minutes; its actions show only while it is chosen.
TEST_F(TableDialogsTest, ADishCardShowsTheLinesDetails)
{
    const QString currency = CashConfigHolder::current().currency;
    GoodsCartEntity beer;
    beer.id = QStringLiteral("b1");
    beer.name = QStringLiteral("啤酒");
    beer.isExtendUnit = 1;
    beer.unitName = QStringLiteral("箱");
    beer.number = 1.5;
    beer.totalPrice = 90;
    beer.typeEnum = QStringLiteral("sku");
    // One value holding two specs; the card splits it at the comma into the chips "冰镇" and "大瓶".
    beer.skuValue = QStringLiteral("冰镇,大瓶");
    GoodsCartRecipe lemon;
    lemon.name = QStringLiteral("柠檬");
    lemon.number = 2;
    beer.recipe = std::vector<GoodsCartRecipe>{lemon};
    beer.isGive = 1;
    beer.isTakeaway = 1;
    beer.totalPackPrice = 2;
    // "赠送" is also the chip of a given-away line, so its presence says nothing about the actions.
    // The checks before and after choosing the card therefore look for "退单".
    TableGoodsCard card(beer, 2, {QStringLiteral("退单"), QStringLiteral("赠送")});
    card.resize(700, 300);
    card.show();
    const QStringList shown = card.texts();
    // These four are compared by position: the number passed to the card, the name with its unit,
    // the quantity and the amount. The chips below are only looked for anywhere in the list.
    EXPECT_EQ(shown.mid(0, 4), (QStringList{"2", "啤酒[箱]", "1.5", currency + Utils::formatMoneyBySystem(90)}));
    for (const QString& t : {QStringLiteral("冰镇"), QStringLiteral("大瓶"), QStringLiteral("柠檬 * 2"), QStringLiteral("赠送"),
                             QStringLiteral("打包 ") + currency + Utils::formatMoneyBySystem(2)})
        EXPECT_TRUE(shown.contains(t)) << t.toStdString() << " not in " << shown.join('|').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("退单"))) << "no actions until chosen";
    card.setSelected(true);
    EXPECT_TRUE(card.texts().contains(QStringLiteral("退单")));
    // Choosing the card adds its actions, so it is fitted to its new content before the screenshot
    // is taken.
    card.adjustSize();
    saveScreenshot(&card, QStringLiteral("table_goods_card_details"));

    GoodsCartEntity meal;
    meal.id = QStringLiteral("m1");
    meal.name = QStringLiteral("双人套餐");
    meal.number = 1;
    meal.typeEnum = QStringLiteral("group");
    meal.groupSnap = {setMealDish("米饭", 2, "碗")};
    // No pack price is set, so the mark is the bare "打包"; the beer's fee of 2 makes it "打包 "
    // followed by the currency and the amount.
    meal.isTakeaway = 1;
    const QStringList mealShown = TableGoodsCard(meal, 1, {}).texts();
    EXPECT_TRUE(mealShown.contains(QStringLiteral("米饭 x2碗"))) << mealShown.join('|').toStdString();
    EXPECT_TRUE(mealShown.contains(QStringLiteral("打包"))) << "a take-away without a fee";

    GoodsCartEntity fee;
    fee.id = QStringLiteral("rt01");
    fee.name = QStringLiteral("房台费");
    fee.typeEnum = QStringLiteral("timeCharge");
    // 1.25 hours is 1 hour and 0.25 x 60 = 15 minutes, written "1:15". The type decides this: the
    // beer's 1.5 stays "1.5" and does not become "1:30".
    fee.number = 1.25;
    EXPECT_EQ(TableGoodsCard::quantityText(fee), QStringLiteral("1:15"));
    EXPECT_EQ(TableGoodsCard::quantityText(beer), QStringLiteral("1.5"));
}
