/*
 * Keeps the picker's choice consistent while categories are tapped and checks it against the table
 * at the end. Both tap methods change the choice inside one update, removing what conflicts with
 * the tapped entry before toggling it, and confirm() reads the result without altering it.
 */
#include "controller/goods/category_picker_model.h"
#include "sql/service/goods_category_sql_service.h"
#include <QSet>
#include <algorithm>

CategoryPickerModel::CategoryPickerModel(std::vector<GoodsCategoryInfoEntity> given) : choice(std::move(given)) {}

bool CategoryPickerModel::isChosen(const QString& id) const
{
    const auto& list = choice.get();
    return std::any_of(list.begin(), list.end(), [&](const GoodsCategoryInfoEntity& c) { return c.id == id; });
}

void CategoryPickerModel::removeId(std::vector<GoodsCategoryInfoEntity>& list, const QString& id) const
{
    std::erase_if(list, [&](const GoodsCategoryInfoEntity& c) { return c.id == id; });
}

void CategoryPickerModel::tapAll(const GoodsCategoryInfoEntity& parent, const std::vector<GoodsCategoryInfoEntity>& children)
{
    const bool wasChosen = isChosen(parent.id);
    choice.update([&](std::vector<GoodsCategoryInfoEntity>& list) {
        // With children A1 and A2 of A, the choice {A1} becomes {A}, and a second tap makes it
        // empty. Choices under other parents stay.
        for (const GoodsCategoryInfoEntity& c : children)
            removeId(list, c.id);
        if (wasChosen)
            removeId(list, parent.id);
        else
            list.push_back(parent);
    });
}

void CategoryPickerModel::tapChild(const GoodsCategoryInfoEntity& parent, const GoodsCategoryInfoEntity& child)
{
    choice.update([&](std::vector<GoodsCategoryInfoEntity>& list) {
        // The parent leaves whichever way the child toggles: {A} with A1 tapped becomes {A1}.
        removeId(list, parent.id);
        const bool chosen = std::any_of(list.begin(), list.end(), [&](const GoodsCategoryInfoEntity& c) { return c.id == child.id; });
        if (chosen)
            removeId(list, child.id);
        else
            list.push_back(child);
    });
}

std::optional<std::vector<GoodsCategoryInfoEntity>> CategoryPickerModel::confirm(const GoodsCategorySqlService& table) const
{
    QSet<QString> existing;
    try {
        for (const GoodsCategoryInfoEntity& c : table.listIn(SqlWhere()))
            existing.insert(c.id);
    } catch (const std::exception&) {
        // A failed read is kept apart from an empty result, which means that none of the chosen
        // categories exists any more.
        return std::nullopt;
    }
    std::vector<GoodsCategoryInfoEntity> out;
    // Keeps the order of choosing and hands back the chosen copies, not the rows just read.
    for (const GoodsCategoryInfoEntity& c : choice.get())
        if (existing.contains(c.id))
            out.push_back(c);
    return out;
}
