#pragma once
// "商品库存分布": the purchase batches the backend keeps for one SKU, ten a page, with their
// quantities, dates and shelf life left. Read-only from the stock query; selectable for a
// stocktaking, where "确认" returns the tapped batch (and does nothing before one is tapped).
#include "model/goods_stock_batch_number_entity.h"
#include "model/goods_stock_sku_info_entity.h"
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class NumberPagination;
class QPushButton;
class QVBoxLayout;
class TapRow;

class GoodsStockDistributionDialog : public QWidget {
    Q_OBJECT
public:
    using Slot = std::shared_ptr<std::optional<GoodsStockBatchNumberEntity>>;
    GoodsStockDistributionDialog(GoodsStockSkuInfoEntity sku, bool selectable, Slot out, QWidget* parent = nullptr);

    // The cells of a batch row as shown: batch, taken in, left, made, expires, days left.
    static QStringList cellsOf(const GoodsStockBatchNumberEntity& b);
    // "yyyy-MM-dd" in local time; empty for a batch without the date.
    static QString dateText(const std::optional<qint64>& ms);

    QList<TapRow*> rows() const;
    const std::vector<GoodsStockBatchNumberEntity>& batches() const { return m_batches; }
    NumberPagination* pager() const { return m_pager; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void load(int page);
    void redrawRows();
    GoodsStockSkuInfoEntity m_sku;
    bool m_selectable;
    Slot m_out;
    std::vector<GoodsStockBatchNumberEntity> m_batches;
    std::optional<qint64> m_selectedId;
    quint64 m_generation = 0;
    QWidget* m_rowsWidget;
    QVBoxLayout* m_rowCol;
    NumberPagination* m_pager;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};

QCoro::Task<std::optional<GoodsStockBatchNumberEntity>> goodsStockDistributionDialog(QWidget* context, GoodsStockSkuInfoEntity sku, bool selectable);
