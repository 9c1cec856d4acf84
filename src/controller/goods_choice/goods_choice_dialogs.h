#pragma once
// The dialogs that settle what a goods needs before it becomes a cart line (规格 and add-ons,
// weight, sale unit, ad-hoc goods, seasonal price, set-meal choices). The cashier controller
// opens them from the headless layer through this interface; the user interface registers its
// implementation (Registry::put<GoodsChoiceDialogs>) and tests register a fake. Each dialog
// gives the choice, or nothing when the cashier cancels; absent, every dialog counts as cancelled.
#include "model/goods_cart_entity.h"
#include "model/goods_info_entity.h"
#include <QString>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

// What the 规格 and add-on dialog confirmed.
struct GoodsSkuChoice {
    // The SKU in force at confirmation (for a "sku" goods the one of the chosen values, else the
    // goods' first SKU); none when the goods has no SKU of the chosen values.
    std::optional<GoodsInfoSkuList> sku;
    // The chosen add-ons in the order they were chosen; none when no add-on was chosen.
    std::optional<std::vector<GoodsCartRecipe>> recipe;
    double totalRecipePrice = 0.0;
};

class GoodsChoiceDialogs {
public:
    virtual ~GoodsChoiceDialogs() = default;
    // The registered implementation, or null.
    static GoodsChoiceDialogs* find();

    // Spec values and add-ons of the goods (read from the local table by id); value and
    // recipeValueList are the choice to open on.
    virtual QCoro::Task<std::optional<GoodsSkuChoice>> goodsSkuDialog(QString goodsId, std::optional<QString> value = std::nullopt,
                                                                      std::optional<std::vector<GoodsCartRecipe>> recipeValueList = std::nullopt) = 0;
    // Weighs the line: the line comes back edited (with a fresh id); number 0 means cancelled.
    // unitList: the goods' SKUs offered as sale units; initNum: the weight shown at opening.
    virtual QCoro::Task<GoodsCartEntity> goodsWeightDialog(GoodsCartEntity line, std::optional<double> initNum = std::nullopt,
                                                           std::optional<std::vector<GoodsInfoSkuList>> unitList = std::nullopt) = 0;
    // The chosen sale unit: one of the goods' SKUs, unchanged.
    virtual QCoro::Task<std::optional<GoodsInfoSkuList>> goodsMultipleUnitDialog(GoodsInfoEntity goods) = 0;
    // An ad-hoc goods made for this sale from the placeholder goods "SPU00001".
    virtual QCoro::Task<std::optional<GoodsInfoEntity>> addProvisionalGoodsDialog(GoodsInfoEntity goods) = 0;
    // The goods' first SKU carrying the price just entered in salePrice.
    virtual QCoro::Task<std::optional<GoodsInfoSkuList>> seasonalPriceDialog(GoodsInfoEntity goods) = 0;
    // The dishes chosen for a set meal; an empty list means nothing was chosen.
    virtual QCoro::Task<std::vector<GoodsInfoGroupSnapGoods>> groupGoodsDialog(GoodsInfoEntity goods) = 0;
};
