// The set-meal choices: capped groups replacing their oldest pick of another goods, picks merged
// by goods across groups, fixed groups in at once.
#include "controller/goods_choice/group_goods_selection.h"
#include "support/test_env.h"

namespace {
// Without a bar code argument the field stays unset, not empty. Goods that do carry the same code
// count as one goods, whatever their ids.
GoodsInfoGroupSnapGoods item(const char* id, const char* name, const char* bar = nullptr)
{
    GoodsInfoGroupSnapGoods g;
    g.id = QString::fromUtf8(id);
    g.name = QString::fromUtf8(name);
    if (bar)
        g.barCode = QString::fromUtf8(bar);
    g.unitName = "份";
    return g;
}
GoodsInfoGroupSnap groupOf(const char* title, qint64 number, std::vector<GoodsInfoGroupSnapGoods> goods)
{
    GoodsInfoGroupSnap g;
    g.title = QString::fromUtf8(title);
    g.number = number;
    g.goods = std::move(goods);
    return g;
}
GoodsInfoEntity meal(std::vector<GoodsInfoGroupSnap> groups)
{
    GoodsInfoEntity g;
    g.typeEnum = "group";
    g.groupSnap = std::move(groups);
    return g;
}
// Names come in the order the group holds its picks, and a goods picked twice appears twice.
QStringList picks(const GroupGoodsSelection& s, int group)
{
    QStringList out;
    for (const auto& e : s.picksOf(group))
        out << e.name.value_or(QString());
    return out;
}
} // namespace

using GroupGoodsSelectionTest = TestEnv;

TEST_F(GroupGoodsSelectionTest, AFullGroupReplacesItsOldestPickOfAnotherGoods)
{
    GroupGoodsSelection s(meal({groupOf("饮料", 2, {item("a", "A"), item("b", "B"), item("c", "C")})}));
    EXPECT_EQ(GroupGoodsSelection::heading(s.group(0)), "饮料(3选2)");
    s.press(0, 0);
    s.press(0, 1);
    EXPECT_EQ(picks(s, 0), (QStringList{"A", "B"}));
    // The group is full with A and B, so the oldest pick, A, makes room for C.
    s.press(0, 2);
    EXPECT_EQ(picks(s, 0), (QStringList{"B", "C"}));
    // The picks are B and C. B is the oldest but is the goods being pressed, so it is skipped and
    // C goes, leaving B twice.
    s.press(0, 1);
    EXPECT_EQ(picks(s, 0), (QStringList{"B", "B"}));
    ASSERT_EQ(s.pickedGoods().size(), 1u);
    EXPECT_EQ(s.pickedGoods()[0].number, 2);
    EXPECT_TRUE(s.isComplete());
}

TEST_F(GroupGoodsSelectionTest, FixedGroupsAreInAtOnceAndPicksMergeAcrossGroups)
{
    // The first and last groups offer one goods each, so they are filled without a press: one 米饭
    // and two 泡菜.
    GroupGoodsSelection s(meal({groupOf("", 1, {item("rice", "米饭", "201")}), groupOf("主菜", 1, {item("m1", "鱼香肉丝"), item("m2", "宫保鸡丁")}),
                                groupOf("加饭", 1, {item("rice2", "米饭", "201"), item("soup", "例汤")}), groupOf("小菜", 2, {item("x", "泡菜")})}));
    EXPECT_TRUE(s.hasChoice());
    // The numbers of all four groups add up, 1 + 1 + 1 + 2, fixed groups included. Three are in
    // from the start, so two presses complete the meal.
    EXPECT_EQ(s.requiredNumber(), 5);
    EXPECT_FALSE(s.isComplete());
    s.press(1, 1);
    s.press(2, 0); // the same bar code as the fixed rice
    ASSERT_NE(s.picked(item("rice", "米饭", "201")), nullptr);
    EXPECT_EQ(s.picked(item("rice", "米饭", "201"))->number, 2);
    EXPECT_TRUE(s.isComplete());
    QStringList merged;
    for (const auto& e : s.pickedGoods())
        merged << e.name.value_or(QString()) + "x" + QString::number(e.number);
    // The merged list follows the order of the groups, not of the presses: 泡菜 was in before 宫保鸡丁
    // was pressed but comes last. The second 米饭 joins the entry of the first.
    EXPECT_EQ(merged, (QStringList{"米饭x2", "宫保鸡丁x1", "泡菜x2"}));
}

TEST_F(GroupGoodsSelectionTest, MealsWithoutChoiceAndGroupsThatTakeNothing)
{
    // Two fixed groups of the same goods merge into one entry of 1 + 2 = 3.
    GroupGoodsSelection fixed(meal({groupOf("", 1, {item("a", "A")}), groupOf("", 2, {item("a", "A")})}));
    EXPECT_FALSE(fixed.hasChoice());
    ASSERT_EQ(fixed.pickedGoods().size(), 1u);
    EXPECT_EQ(fixed.pickedGoods()[0].number, 3);

    GroupGoodsSelection none(meal({}));
    EXPECT_FALSE(none.hasChoice());
    EXPECT_TRUE(none.pickedGoods().empty());

    // One group asks for 0 of its two goods, the other asks for 2 but offers none. Neither may
    // keep the meal from being complete, or it could not be ordered.
    GroupGoodsSelection zero(meal({groupOf("", 0, {item("a", "A"), item("b", "B")}), groupOf("空", 2, {})}));
    zero.press(0, 0);
    EXPECT_TRUE(zero.pickedGoods().empty());
    EXPECT_TRUE(zero.isComplete()) << "nothing is asked of a group of 0 or one without goods";
}
