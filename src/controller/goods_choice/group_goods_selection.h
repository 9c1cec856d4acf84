#pragma once
// The choices of a set meal: each fixed group (one goods) is in at once, each choice group takes
// as many picks as its number, a press in a full group replacing its oldest pick of another
// goods. The picks of all groups are merged by goods (bar code, else id) for the buttons and the
// result. Headless: the set-meal dialog shows it and hands it the presses.
#include "model/goods_info_entity.h"
#include <QString>
#include <vector>

class GroupGoodsSelection {
public:
    explicit GroupGoodsSelection(const GoodsInfoEntity& goods);

    int groupCount() const { return int(m_groups.size()); }
    const GoodsInfoGroupSnap& group(int i) const { return m_groups[size_t(i)]; }
    // The group's number of goods to take; a group without one takes one.
    static qint64 numberOf(const GoodsInfoGroupSnap& g);
    static bool isChoice(const GoodsInfoGroupSnap& g);
    // "T(3选1)" for a choice group, the title for a fixed one.
    static QString heading(const GoodsInfoGroupSnap& g);
    // Some group leaves a choice (else no dialog is needed).
    bool hasChoice() const;
    qint64 requiredNumber() const { return m_required; }

    void press(int groupIndex, int goodsIndex);
    // The merged entry of a goods (by key), or null when it is not picked.
    const GoodsInfoGroupSnapGoods* picked(const GoodsInfoGroupSnapGoods& goods) const;
    // Merged picks in order of first occurrence.
    const std::vector<GoodsInfoGroupSnapGoods>& pickedGoods() const { return m_picked; }
    const std::vector<GoodsInfoGroupSnapGoods>& picksOf(int groupIndex) const { return m_selected[size_t(groupIndex)]; }
    // Every choice group is complete.
    bool isComplete() const;

    static QString keyOf(const GoodsInfoGroupSnapGoods& g);
    static std::vector<GoodsInfoGroupSnapGoods> merge(const std::vector<std::vector<GoodsInfoGroupSnapGoods>>& groups);

private:
    static GoodsInfoGroupSnapGoods entryOf(const GoodsInfoGroupSnapGoods& g, qint64 number);
    std::vector<GoodsInfoGroupSnap> m_groups;
    std::vector<std::vector<GoodsInfoGroupSnapGoods>> m_selected;
    std::vector<GoodsInfoGroupSnapGoods> m_picked;
    qint64 m_required = 0;
};
