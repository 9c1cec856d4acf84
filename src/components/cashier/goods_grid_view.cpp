/*
 * Hosts a list view laid out as a grid, with a footer below it, and turns raw pointer, wheel and
 * scroll events into taps, long presses, refreshes and page requests. Size changes run through
 * relayout, which computes one tile size and hands it to both the delegate and the list. Pointer
 * events are watched by a filter on the list's viewport, which keeps the state of the current
 * press from button down to release. The loading flag blocks further requests until new rows, a
 * model reset or a call to setLoading clears it.
 */
#include "components/cashier/goods_grid_view.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/cashier/goods_grid_delegate.h"
#include "components/cashier/goods_grid_model.h"
#include "components/cashier/goods_image_cache.h"
#include "components/shared/touch_scroll_behavior.h"
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

GoodsGridView::GoodsGridView(GoodsGridModel* model, GoodsGridDelegate* delegate, QWidget* parent)
    : QWidget(parent), m_model(model), m_delegate(delegate)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("goodsGrid"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(true);
    m_list->setLayoutMode(QListView::SinglePass);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Hidden bars take no room, so a layout cannot change the viewport's width and start another
    // one. Their values and ranges still work and serve below to find the top and the end.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The gap is already part of the grid size set in relayout; spacing here would come on top of
    // it.
    m_list->setSpacing(0);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setModel(model);
    m_list->setItemDelegate(delegate);
    // Mouse and wheel events of a scroll area arrive at its viewport, not at the list widget, so
    // the filter has to sit there.
    m_list->viewport()->installEventFilter(this);
    TouchScrollBehavior::apply(m_list);
    col->addWidget(m_list, 1);
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("loadMoreFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setFixedHeight(Scale::hi(44));
    // the paged lists' load-more face
    m_footer->setFont(MyThemeData::font(Scale::sp(20), 400, QStringLiteral("AimamaPuHuiTi")));
    m_footer->setStyleSheet(QStringLiteral("color: #9E9E9E; background: transparent;"));
    col->addWidget(m_footer);

    m_longPress = Clock::current().createTimer(this);
    m_longPress->setSingleShot(true);
    connect(m_longPress, &Timer::timeout, this, [this] {
        if (m_pressRow >= 0 && !m_moved) {
            // Remembered until the next press, so that letting go after a long press does not
            // count as a tap as well.
            m_longFired = true;
            Q_EMIT longPressed(m_pressRow);
        }
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        QScrollBar* bar = m_list->verticalScrollBar();
        // A list that fits has maximum 0 and value 0, which would look like the end; the first
        // test rules that out.
        if (bar->maximum() > 0 && v == bar->maximum())
            reachEnd();
    });
    // A picture that has arrived redraws the visible tiles, whose painting then asks the cache
    // again and finds it.
    connect(&GoodsImageCache::instance(), &GoodsImageCache::loaded, m_list->viewport(), qOverload<>(&QWidget::update));
    // Either signal ends a load. A list that comes back with the same ids sends neither, so in
    // that case the owner has to call setLoading(false).
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { setLoading(false); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { setLoading(false); });
    refreshFooter();
}

void GoodsGridView::setShape(int columns, double aspectRatio, double gap)
{
    // Both values are divisors in tileSize, so zero or negative ones are replaced by 1.
    m_columns = qMax(1, columns);
    m_aspect = aspectRatio > 0 ? aspectRatio : 1.0;
    m_gap = gap;
    relayout();
}

void GoodsGridView::setKind(GoodsTileLook::Kind kind)
{
    m_delegate->setKind(kind);
    m_list->viewport()->update();
}

QSize GoodsGridView::tileSize() const
{
    const int gap = Scale::wi(m_gap);
    const int width = m_list->viewport()->width();
    // A pixel less per column: the list wraps a cell that would touch its right edge.
    const int w = qMax(1, (width - gap * m_columns - m_columns) / m_columns);
    const int h = qMax(1, int(w / m_aspect + 0.5));
    // Whole rows fill the list: the tile's height gives a little, so that the bottom row is not
    // cut through its names and prices.
    const int room = m_list->viewport()->height();
    if (room <= h + gap)
        return {w, h};
    // Rounds to the nearest number of rows, so tiles may shrink or grow. With h 199 and gap 10, a
    // room of 800 holds 3.83 cells, so 4 rows of height 190; a room of 700 holds 3.35, so 3 rows
    // of height 223.
    const int rows = qMax(1, int(double(room) / (h + gap) + 0.5));
    return {w, qMax(1, room / rows - gap)};
}

void GoodsGridView::relayout()
{
    const QSize tile = tileSize();
    const int gap = Scale::wi(m_gap);
    // The delegate's tile and the list's cell must come from the same size and gap, or the drawing
    // and the hit areas drift apart.
    m_delegate->setTileSize(tile, gap);
    m_list->setGridSize(tile + QSize(gap, gap));
    m_list->doItemsLayout();
    m_list->viewport()->update();
}

void GoodsGridView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    relayout();
}

void GoodsGridView::setHasMore(bool more)
{
    m_hasMore = more;
    refreshFooter();
}

void GoodsGridView::setLoading(bool loading)
{
    m_loading = loading;
    refreshFooter();
}

QString GoodsGridView::footerText() const { return m_footer->text(); }

void GoodsGridView::refreshFooter()
{
    // Loading wins over the other two states, whatever m_hasMore says.
    if (m_loading)
        m_footer->setText(QStringLiteral("加载中..."));
    else if (!m_hasMore)
        m_footer->setText(QStringLiteral("没有更多了"));
    else
        m_footer->setText(QStringLiteral("上拉加载更多"));
}

void GoodsGridView::scrollToTop() { m_list->verticalScrollBar()->setValue(0); }

QRect GoodsGridView::tileRect(int row) const
{
    const QRect cell = m_list->visualRect(m_model->index(row));
    // The same half-gap offset as in the delegate's paint and in the tap test of eventFilter;
    // change all three together.
    const QRect tile(cell.topLeft() + QPoint(0, Scale::wi(m_gap) / 2), tileSize());
    return QRect(m_list->viewport()->mapTo(this, tile.topLeft()), tile.size());
}

void GoodsGridView::pullDown()
{
    if (m_loading)
        return;
    Q_EMIT refreshRequested();
}

void GoodsGridView::reachEnd()
{
    // One page at a time: a load that has not answered yet is not asked again.
    if (m_loading || !m_hasMore || m_model->rowCount() == 0)
        return;
    // Set before the signal, so that a listener that answers at once can clear it again and the
    // footer does not stay on loading.
    setLoading(true);
    Q_EMIT loadMoreRequested();
}

// Only observes the viewport's events: they pass on to the base filter, so the list still handles
// them itself.
bool GoodsGridView::eventFilter(QObject* o, QEvent* e)
{
    if (o != m_list->viewport())
        return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::Resize:
        // The columns follow the width the list really got (the outer widget's resize comes first).
        relayout();
        break;
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        m_pressPos = me->position().toPoint();
        // indexAt gives an invalid index, with row -1, where there is no cell; such a press starts
        // no timer and cannot become a tap.
        m_pressRow = m_list->indexAt(m_pressPos).row();
        m_pressAtTop = m_list->verticalScrollBar()->value() == 0;
        m_moved = false;
        m_longFired = false;
        if (m_pressRow >= 0)
            m_longPress->start(longPressMs);
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Small jitter of a finger is tolerated; beyond it the press counts as a drag for good,
        // even if the pointer returns.
        if ((me->position().toPoint() - m_pressPos).manhattanLength() > Scale::wi(12)) {
            m_moved = true;
            m_longPress->stop();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        m_longPress->stop();
        const QPoint pos = me->position().toPoint();
        // Tested before the tap. The press must have begun with the list at its top: from y 50 to
        // y 150 is exactly 100 and asks for a refresh.
        if (m_pressAtTop && pos.y() - m_pressPos.y() >= pullDistance) {
            pullDown();
        } else if (!m_moved && !m_longFired && m_pressRow >= 0 && m_list->indexAt(pos).row() == m_pressRow) {
            // Only a tap on the tile itself, not on the gap beside it.
            const QRect cell = m_list->visualRect(m_model->index(m_pressRow));
            const QRect tile(cell.topLeft() + QPoint(0, Scale::wi(m_gap) / 2), tileSize());
            if (tile.contains(pos))
                Q_EMIT tapped(m_pressRow);
        }
        m_pressRow = -1;
        break;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        if (m_list->verticalScrollBar()->value() == 0 && we->angleDelta().y() > 0) {
            // A usual wheel notch is 120 and adds 40, so the third notch in a row at the top
            // reaches 120 and refreshes. Scrolling down, or a wheel event away from the top,
            // starts the count again.
            m_wheelPull += we->angleDelta().y() / 120.0 * 40;
            if (m_wheelPull >= pullDistance) {
                m_wheelPull = 0;
                pullDown();
            }
        } else {
            m_wheelPull = 0;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}
