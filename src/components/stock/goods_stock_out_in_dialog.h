#pragma once
// "商品变动数量": the quantity of a picked goods on a stock document, one box per SKU offered
// (the focused box takes the keypad's and the keyboard's keys), their subtotal in base units,
// and the document line on "确认" or Enter; the close mark or Escape cancel.
#include "controller/stock/stock_quantity_entry.h"
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class NumKeyboard;
class QLabel;
class QPushButton;

class GoodsStockOutInDialog : public QWidget {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::optional<GoodsInfoEntity>>;
    GoodsStockOutInDialog(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base, Slot out, QWidget* parent = nullptr);

    void onKey(const QString& key);
    const StockQuantityEntry& entry() const { return m_entry; }
    QPushButton* box(int i) const { return m_boxes[size_t(i)]; }
    QLabel* subtotal() const { return m_subtotal; }
    NumKeyboard* keyboard() const { return m_keyboard; }

private:
    void redraw();
    StockQuantityEntry m_entry;
    Slot m_out;
    std::vector<QPushButton*> m_boxes;
    QLabel* m_subtotal;
    NumKeyboard* m_keyboard;
};

QCoro::Task<std::optional<GoodsInfoEntity>> goodsStockOutInDialog(QWidget* context, GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base = std::nullopt);
