/*
 * Turns a meal's groups into picks: the constructor copies the groups, adds up the numbers they
 * ask for and fills in the groups that have one goods, and press() then edits one group's list in
 * m_selected. m_picked is derived data, rebuilt by merge() after a change to m_selected, and
 * picked() and isComplete() read only it. Whoever changes m_selected must therefore merge again.
 * Completeness is a comparison of sums, m_picked against m_required.
 */
#include "controller/goods_choice/group_goods_selection.h"
#include <algorithm>

GroupGoodsSelection::GroupGoodsSelection(const GoodsInfoEntity& goods) : m_groups(goods.groupSnap)
{
    // One list per group, empty ones included, so an index into m_groups also fits m_selected.
    m_selected.resize(m_groups.size());
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const GoodsInfoGroupSnap& g = m_groups[i];
        const auto& list = g.goods.value_or(std::vector<GoodsInfoGroupSnapGoods>{});
        // A group without goods can never be completed: it asks for nothing.
        if (list.empty())
            continue;
        m_required += numberOf(g);
        if (list.size() == 1 && numberOf(g) > 0)
            m_selected[i].push_back(entryOf(list.front(), numberOf(g)));
    }
    m_picked = merge(m_selected);
}

qint64 GroupGoodsSelection::numberOf(const GoodsInfoGroupSnap& g) { return g.number.value_or(1); }

bool GroupGoodsSelection::isChoice(const GoodsInfoGroupSnap& g) { return g.goods && g.goods->size() > 1; }

QString GroupGoodsSelection::heading(const GoodsInfoGroupSnap& g)
{
    if (!isChoice(g))
        return g.title;
    return g.title + QStringLiteral("(%1选%2)").arg(g.goods->size()).arg(numberOf(g));
}

bool GroupGoodsSelection::hasChoice() const
{
    return std::any_of(m_groups.begin(), m_groups.end(), [](const GoodsInfoGroupSnap& g) { return isChoice(g); });
}

QString GroupGoodsSelection::keyOf(const GoodsInfoGroupSnapGoods& g)
{
    // The prefixes keep a bar code and an id with the same text from being taken for one goods.
    const QString bar = g.barCode.value_or(QString());
    return bar.isEmpty() ? QStringLiteral("id:") + g.id.value_or(QString()) : QStringLiteral("bar:") + bar;
}

GoodsInfoGroupSnapGoods GroupGoodsSelection::entryOf(const GoodsInfoGroupSnapGoods& g, qint64 number)
{
    GoodsInfoGroupSnapGoods e;
    e.id = g.id;
    e.name = g.name;
    e.categoryId = g.categoryId;
    e.barCode = g.barCode;
    e.unitName = g.unitName;
    e.number = number;
    return e;
}

std::vector<GoodsInfoGroupSnapGoods> GroupGoodsSelection::merge(const std::vector<std::vector<GoodsInfoGroupSnapGoods>>& groups)
{
    std::vector<GoodsInfoGroupSnapGoods> out;
    for (const auto& list : groups)
        for (const GoodsInfoGroupSnapGoods& e : list) {
            const QString key = keyOf(e);
            auto it = std::find_if(out.begin(), out.end(), [&](const GoodsInfoGroupSnapGoods& x) { return keyOf(x) == key; });
            if (it == out.end())
                out.push_back(e);
            else
                it->number += e.number;
        }
    return out;
}

void GroupGoodsSelection::press(int groupIndex, int goodsIndex)
{
    if (groupIndex < 0 || groupIndex >= groupCount())
        return;
    const GoodsInfoGroupSnap& g = m_groups[size_t(groupIndex)];
    if (!isChoice(g) || goodsIndex < 0 || goodsIndex >= int(g.goods->size()))
        return;
    const qint64 cap = numberOf(g);
    if (cap <= 0)
        return;
    const GoodsInfoGroupSnapGoods& pressed = (*g.goods)[size_t(goodsIndex)];
    auto& list = m_selected[size_t(groupIndex)];
    // Example with a number of 2 and the picks A, A: pressing B drops the first A and gives A, B;
    // pressing B again gives B, B. One more B finds no other goods, so the oldest B goes and a new
    // one is added, which leaves B, B.
    if (qint64(list.size()) >= cap) {
        const QString bar = pressed.barCode.value_or(QString());
        auto other = std::find_if(list.begin(), list.end(), [&](const GoodsInfoGroupSnapGoods& e) {
            return bar.isEmpty() ? e.id != pressed.id : e.barCode.value_or(QString()) != bar;
        });
        list.erase(other != list.end() ? other : list.begin());
    }
    list.push_back(entryOf(pressed, 1));
    m_picked = merge(m_selected);
}

// The pointer goes into m_picked, which press() replaces, so it must not be kept past the next
// press.
const GoodsInfoGroupSnapGoods* GroupGoodsSelection::picked(const GoodsInfoGroupSnapGoods& goods) const
{
    const QString key = keyOf(goods);
    for (const GoodsInfoGroupSnapGoods& e : m_picked)
        if (keyOf(e) == key)
            return &e;
    return nullptr;
}

bool GroupGoodsSelection::isComplete() const
{
    qint64 sum = 0;
    for (const GoodsInfoGroupSnapGoods& e : m_picked)
        sum += e.number;
    return sum == m_required;
}
