#pragma once
// A scrolling grid of goods tiles over a GoodsGridModel: a fixed number of columns with tiles of
// a fixed aspect ratio, drag-scrolled by any pointer; a pull down at the top (100 logical pixels)
// asks for a refresh without drawing an indicator, reaching the end asks for the next page under
// the load-more footer. A tap on a tile reports its row, a long press opens the goods' details.
#include "controller/cashier/goods_tile_look.h"
#include <QWidget>
#include <functional>

class GoodsGridDelegate;
class GoodsGridModel;
class QLabel;
class QListView;
class Timer;

class GoodsGridView : public QWidget {
    Q_OBJECT
public:
    static constexpr int pullDistance = 100;
    static constexpr qint64 longPressMs = 600;

    GoodsGridView(GoodsGridModel* model, GoodsGridDelegate* delegate, QWidget* parent = nullptr);

    // Columns, width / height of a tile, and the gap between tiles (design units).
    void setShape(int columns, double aspectRatio, double gap = 10);
    void setKind(GoodsTileLook::Kind kind);
    int columns() const { return m_columns; }
    double aspectRatio() const { return m_aspect; }
    QSize tileSize() const;
    // The footer: more to load, no more, loading.
    void setHasMore(bool more);
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    QString footerText() const;
    void scrollToTop();

    QListView* listView() const { return m_list; }
    GoodsGridModel* model() const { return m_model; }
    GoodsGridDelegate* delegate() const { return m_delegate; }
    // The tile's rectangle in the view's coordinates (tests tap it).
    QRect tileRect(int row) const;

    // What a pull at the top and the end of the list do (tests call them too).
    void pullDown();
    void reachEnd();

Q_SIGNALS:
    void tapped(int row);
    void longPressed(int row);
    void refreshRequested();
    void loadMoreRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();
    void refreshFooter();
    GoodsGridModel* m_model;
    GoodsGridDelegate* m_delegate;
    QListView* m_list;
    QLabel* m_footer;
    Timer* m_longPress;
    int m_columns = 5;
    double m_aspect = 1.0;
    double m_gap = 10;
    bool m_hasMore = true;
    bool m_loading = false;
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_pressAtTop = false;
    bool m_moved = false;
    bool m_longFired = false;
    double m_wheelPull = 0;
};
