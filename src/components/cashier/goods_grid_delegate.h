#pragma once
// Paints the goods of a grid model as image or text tiles, leaving the grid's gap around each.
#include "controller/cashier/goods_tile_look.h"
#include <QStyledItemDelegate>
#include <functional>

class GoodsGridModel;

class GoodsGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using TimeSpans = std::function<void(GoodsTileLook::Inputs&)>;
    GoodsGridDelegate(GoodsGridModel* model, TimeSpans timeSpans, QObject* parent = nullptr);

    void setKind(GoodsTileLook::Kind kind) { m_kind = kind; }
    GoodsTileLook::Kind kind() const { return m_kind; }
    void setTileSize(QSize tile, int gap)
    {
        m_tile = tile;
        m_gap = gap;
    }
    QSize tileSize() const { return m_tile; }
    // What the tile of a row shows now (tests read it; painting uses it).
    GoodsTileLook lookAt(int row) const;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    GoodsGridModel* m_model;
    TimeSpans m_timeSpans;
    GoodsTileLook::Kind m_kind = GoodsTileLook::Kind::text;
    QSize m_tile{200, 200};
    int m_gap = 10;
};
