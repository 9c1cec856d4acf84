/*
 * Lays out its tiles by hand, without a QLayout. The height follows from width, column count and
 * ratio, and both the size reported to the parent and the placing of the tiles use the same
 * rounded tile size. Adding a tile or resizing the grid places them all anew.
 */
#include "components/shared/ratio_grid.h"
#include <QResizeEvent>

RatioGrid::RatioGrid(int columns, double ratio, int spacing, QWidget* parent)
    : QWidget(parent), m_columns(qMax(1, columns)), m_ratio(ratio), m_spacing(spacing)
{
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void RatioGrid::addTile(QWidget* tile)
{
    tile->setParent(this);
    m_tiles << tile;
    tile->show();
    updateGeometry();
    place();
}

// Width 620 with 3 columns and a spacing of 10 gives (620 - 20) / 3 = 200.
int RatioGrid::tileWidth(int width) const { return qMax(0, (width - (m_columns - 1) * m_spacing) / m_columns); }

int RatioGrid::heightForWidth(int width) const
{
    // Rounds up, so a part-filled last row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (int(m_tiles.size()) + m_columns - 1) / m_columns;
    if (rows == 0)
        return 0;
    const int h = int(tileWidth(width) / m_ratio);
    return rows * h + (rows - 1) * m_spacing;
}

QSize RatioGrid::sizeHint() const
{
    const int w = qMax(width(), 600);
    return {w, heightForWidth(w)};
}

void RatioGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int h = heightForWidth(e->size().width());
    // Setting the height resizes the widget again; the check ends that round once the height fits.
    if (minimumHeight() != h)
        setFixedHeight(h);
    place();
}

void RatioGrid::place()
{
    const int w = tileWidth(width());
    const int h = int(w / m_ratio);
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int r = i / m_columns, c = i % m_columns;
        m_tiles[i]->setGeometry(c * (w + m_spacing), r * (h + m_spacing), w, h);
    }
}
