#pragma once
// "商品改价": the new price of a goods on the keypad or the keys ("请输入商品数量", the goods'
// unit after it). The price when confirmed, else nothing; the caller stores it.
#include "components/goods/goods_keypad_dialog.h"
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class GoodsAdjustPriceDialog : public GoodsKeypadDialog {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::optional<double>>;
    GoodsAdjustPriceDialog(const GoodsInfoEntity& goods, Slot out, QWidget* parent = nullptr);

protected:
    bool accept(const QString& text) override;

private:
    Slot m_out;
};

QCoro::Task<std::optional<double>> goodsAdjustPriceDialog(QWidget* context, GoodsInfoEntity goods);
