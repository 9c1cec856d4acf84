#pragma once
// The goods choice dialogs as the cashier controller opens them: each call opens the real dialog
// over the screen that is up (the main page), registered by the "/main" route.
#include "controller/goods_choice/goods_choice_dialogs.h"
#include <QWidget>
#include <functional>

class GoodsChoiceDialogsUi : public GoodsChoiceDialogs {
public:
    // context: the widget the dialogs open over (asked at each call).
    explicit GoodsChoiceDialogsUi(std::function<QWidget*()> context);
    // The navigator's current page.
    static QWidget* currentPage();

    QCoro::Task<std::optional<GoodsSkuChoice>> goodsSkuDialog(QString goodsId, std::optional<QString> value = std::nullopt,
                                                              std::optional<std::vector<GoodsCartRecipe>> recipeValueList = std::nullopt) override;
    QCoro::Task<GoodsCartEntity> goodsWeightDialog(GoodsCartEntity line, std::optional<double> initNum = std::nullopt,
                                                   std::optional<std::vector<GoodsInfoSkuList>> unitList = std::nullopt) override;
    QCoro::Task<std::optional<GoodsInfoSkuList>> goodsMultipleUnitDialog(GoodsInfoEntity goods) override;
    QCoro::Task<std::optional<GoodsInfoEntity>> addProvisionalGoodsDialog(GoodsInfoEntity goods) override;
    QCoro::Task<std::optional<GoodsInfoSkuList>> seasonalPriceDialog(GoodsInfoEntity goods) override;
    QCoro::Task<std::vector<GoodsInfoGroupSnapGoods>> groupGoodsDialog(GoodsInfoEntity goods) override;

private:
    std::function<QWidget*()> m_context;
};
