#pragma once
// "商品沽清": the remainder of one SKU (0: sold out) on the keypad or the keys, at most 3
// decimals and 6 characters. The goods with its first SKU's pauseNumber set, or nothing; the
// caller stores it.
#include "components/goods/goods_keypad_dialog.h"
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CheckGoodsDialog : public GoodsKeypadDialog {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::optional<GoodsInfoEntity>>;
    CheckGoodsDialog(const GoodsInfoEntity& goods, Slot out, QWidget* parent = nullptr);

protected:
    bool accept(const QString& text) override;

private:
    Slot m_out;
};

// Nothing at once, without a dialog, for goods without SKUs.
QCoro::Task<std::optional<GoodsInfoEntity>> checkGoodsDialog(QWidget* context, GoodsInfoEntity goods);
