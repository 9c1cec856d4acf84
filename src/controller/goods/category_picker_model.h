#pragma once
// The choice of the category picker: for each top-level category either the whole category or
// some of its children, never both. Membership is by id, so a given record (a printer's stored
// copy) counts as the shown category with that id.
#include "common/observable.h"
#include "model/goods_category_info_entity.h"
#include <optional>
#include <vector>

class GoodsCategorySqlService;

class CategoryPickerModel {
public:
    explicit CategoryPickerModel(std::vector<GoodsCategoryInfoEntity> given);

    Observable<std::vector<GoodsCategoryInfoEntity>> choice;

    bool isChosen(const QString& id) const;
    // "全部" of parent: its shown children leave the choice; the parent toggles.
    void tapAll(const GoodsCategoryInfoEntity& parent, const std::vector<GoodsCategoryInfoEntity>& children);
    // A child: the parent's "全部" leaves the choice; the child toggles.
    void tapChild(const GoodsCategoryInfoEntity& parent, const GoodsCategoryInfoEntity& child);
    // The choice without the categories the table no longer holds; nothing when the table
    // cannot be read (the dialog stays open).
    std::optional<std::vector<GoodsCategoryInfoEntity>> confirm(const GoodsCategorySqlService& table) const;

private:
    void removeId(std::vector<GoodsCategoryInfoEntity>& list, const QString& id) const;
};
