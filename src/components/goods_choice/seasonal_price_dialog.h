#pragma once
// The price of a seasonal-price goods at the moment of sale: the amount on the keypad, starting
// from the price stored last time; the goods' first SKU carrying the new sale price, or nothing.
#include "model/goods_info_entity.h"
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class QLineEdit;

class SeasonalPriceDialog : public QWidget {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::optional<GoodsInfoSkuList>>;
    SeasonalPriceDialog(const GoodsInfoEntity& goods, Slot out, QWidget* parent = nullptr);
    void onKey(const QString& key);
    QLineEdit* amount() const { return m_amount; }
    NumKeyboard* keyboard() const { return m_keyboard; }

private:
    GoodsInfoSkuList m_sku;
    Slot m_out;
    QLineEdit* m_amount;
    NumKeyboard* m_keyboard;
};

// Nothing at once, without a dialog, for goods without SKUs.
QCoro::Task<std::optional<GoodsInfoSkuList>> seasonalPriceDialog(QWidget* context, GoodsInfoEntity goods);
