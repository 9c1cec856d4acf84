#pragma once
// The observable state of a goods form (new goods and editing alike): the chooser entries, the
// switches and the texts of its fields, which the form writes as they are typed.
#include "common/observable.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include <QString>
#include <vector>

struct ChooserEntry {
    QString value;
    QString text;
    int indent = 0; // design units
    bool operator==(const ChooserEntry&) const = default;
};

class GoodsFormState {
public:
    Observable<std::vector<ChooserEntry>> categoryItems;
    std::vector<GoodsCategoryInfoEntity> categoryList; // every local category, as last loaded
    Observable<GoodsCategoryInfoEntity> selectCategory;
    Observable<QString> unitName;
    Observable<std::vector<ChooserEntry>> unitItems;
    Observable<bool> isStock{false};
    Observable<bool> enableLabel{true};
    Observable<bool> status{true};
    Observable<bool> isShowCash{true};
    Observable<bool> isShowMall{true};
    Observable<QString> typeEnum{QStringLiteral("normal")};
    // The form is filled (the page builds its fields then).
    Observable<bool> loaded{false};
    // A save is running: its button stays disabled until it ends.
    Observable<bool> saving{false};

    // The texts of the fields.
    Observable<QString> name, salePrice, stock, memberPrice, costPrice, barCode, sort, spuCode, packFee;

    // The goods being edited (a fresh record for new goods).
    GoodsInfoEntity goodsInfo;
};
