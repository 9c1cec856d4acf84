/*
 * Connects the controller's dialog interface to the free functions that open the dialogs. Each
 * method asks m_context for the widget to open over, moves its arguments on and returns the
 * resulting task unchanged, so results and cancelling are left to the dialog functions.
 */
#include "components/goods_choice/goods_choice_dialogs_ui.h"
#include "common/navigator.h"
#include "components/goods_choice/add_provisional_goods_dialog.h"
#include "components/goods_choice/goods_multiple_unit_dialog.h"
#include "components/goods_choice/goods_sku_dialog.h"
#include "components/goods_choice/goods_weight_dialog.h"
#include "components/goods_choice/group_goods_dialog.h"
#include "components/goods_choice/seasonal_price_dialog.h"

// context must hold a callable, since calling an empty std::function throws. It is kept rather
// than its result, so a page change between two calls is picked up.
GoodsChoiceDialogsUi::GoodsChoiceDialogsUi(std::function<QWidget*()> context) : m_context(std::move(context)) {}

QWidget* GoodsChoiceDialogsUi::currentPage()
{
    // Null when there is no navigator, when it has no current page, or when that page is not a
    // QWidget; qobject_cast passes a null pointer through.
    Navigator* nav = Navigator::find();
    return nav ? qobject_cast<QWidget*>(nav->currentPage()) : nullptr;
}

// Each returns the dialog's task directly: nothing is awaited on a braced argument list here.
QCoro::Task<std::optional<GoodsSkuChoice>> GoodsChoiceDialogsUi::goodsSkuDialog(QString goodsId, std::optional<QString> value,
                                                                                std::optional<std::vector<GoodsCartRecipe>> recipeValueList)
{
    // The leading :: is needed here and in the methods below: without it the name would be looked
    // up in the class first and find the method itself instead of the free function.
    return ::goodsSkuDialog(m_context(), std::move(goodsId), std::move(value), std::move(recipeValueList));
}

QCoro::Task<GoodsCartEntity> GoodsChoiceDialogsUi::goodsWeightDialog(GoodsCartEntity line, std::optional<double> initNum,
                                                                     std::optional<std::vector<GoodsInfoSkuList>> unitList)
{
    return ::goodsWeightDialog(m_context(), std::move(line), initNum, std::move(unitList));
}

QCoro::Task<std::optional<GoodsInfoSkuList>> GoodsChoiceDialogsUi::goodsMultipleUnitDialog(GoodsInfoEntity goods)
{
    return ::goodsMultipleUnitDialog(m_context(), std::move(goods));
}

QCoro::Task<std::optional<GoodsInfoEntity>> GoodsChoiceDialogsUi::addProvisionalGoodsDialog(GoodsInfoEntity goods)
{
    return ::addProvisionalGoodsDialog(m_context(), std::move(goods));
}

QCoro::Task<std::optional<GoodsInfoSkuList>> GoodsChoiceDialogsUi::seasonalPriceDialog(GoodsInfoEntity goods)
{
    return ::seasonalPriceDialog(m_context(), std::move(goods));
}

QCoro::Task<std::vector<GoodsInfoGroupSnapGoods>> GoodsChoiceDialogsUi::groupGoodsDialog(GoodsInfoEntity goods)
{
    return ::groupGoodsDialog(m_context(), std::move(goods));
}
