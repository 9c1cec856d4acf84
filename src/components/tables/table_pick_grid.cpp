/*
 * Shows the tables as square tiles under a row of area tabs, and passes taps on through onTap. A
 * tab tap goes to chooseArea, which turns the tab index into the area id in m_area (empty for no
 * filter) and has rebuild make the tiles anew. A tile is found by position: m_tiles[i] belongs to
 * shownIds()[i], so rebuild and shownIds must filter m_tables by the same condition in the same
 * order. The choice is kept in m_chosen, so new tiles are outlined like the old ones.
 */
#include "components/tables/table_pick_grid.h"
#include "common/screen_scale.h"
#include "components/shared/category_tab_bar.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/tables/table_choice_tile.h"
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

TablePickGrid::TablePickGrid(std::vector<TableInfoEntity> tables, QMap<QString, OrderEntity> orders, std::vector<AreaInfoEntity> areas, int perRow,
                             double side, QWidget* parent)
    : QWidget(parent), m_tables(std::move(tables)), m_orders(std::move(orders)), m_areas(std::move(areas)), m_perRow(perRow), m_side(side)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Scale::hi(12));
    m_areaTabs = new CategoryTabBar(CategoryTabBar::Style::boxed, 56, this);
    QStringList labels{QStringLiteral("全部")};
    for (const auto& a : m_areas)
        labels << a.name.value_or(QString());
    m_areaTabs->setTabs(labels);
    connect(m_areaTabs, &CategoryTabBar::tapped, this, [this](int i) { chooseArea(i); });
    col->addWidget(m_areaTabs);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("tableGrid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    m_grid = new QWidget();
    // rebuild casts this widget's layout to QGridLayout without a check, so the type must stay the
    // same.
    auto* grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(Scale::wi(12));
    scroll->setWidget(m_grid);
    TouchScrollBehavior::apply(scroll);
    col->addWidget(scroll, 1);
    rebuild();
}

void TablePickGrid::chooseArea(int index)
{
    // Tab 0 is "全部", so tab i stands for m_areas[i - 1]: with three areas, 3 gives m_areas[2],
    // while 0, -1 or 4 clears the filter.
    m_area = index <= 0 || index > int(m_areas.size()) ? QString() : m_areas[size_t(index - 1)].id.value_or(QString());
    m_areaTabs->setCurrent(std::max(0, index));
    rebuild();
}

void TablePickGrid::setChosen(const QStringList& tableIds)
{
    m_chosen = tableIds;
    const QStringList ids = shownIds();
    for (size_t i = 0; i < m_tiles.size() && int(i) < ids.size(); ++i)
        m_tiles[i]->setChosen(m_chosen.contains(ids[qsizetype(i)]));
}

QStringList TablePickGrid::shownIds() const
{
    QStringList ids;
    for (const auto& t : m_tables)
        if (m_area.isEmpty() || t.areaId == m_area)
            ids << t.id.value_or(QString());
    return ids;
}

QWidget* TablePickGrid::tileOf(const QString& tableId) const
{
    // A table hidden by the area filter gives index -1 and so a null tile, though table() still
    // finds it.
    const int i = int(shownIds().indexOf(tableId));
    return i >= 0 && i < int(m_tiles.size()) ? m_tiles[size_t(i)] : nullptr;
}

// The result points into m_tables, which stays unchanged after construction, so it is valid as
// long as the grid lives.
const TableInfoEntity* TablePickGrid::table(const QString& tableId) const
{
    for (const auto& t : m_tables)
        if (t.id == tableId)
            return &t;
    return nullptr;
}

void TablePickGrid::rebuild()
{
    for (QWidget* w : m_tiles) {
        // deleteLater waits for the event loop, so the old tile is hidden first or it would still
        // show among the new ones.
        w->hide();
        w->deleteLater();
    }
    m_tiles.clear();
    auto* grid = static_cast<QGridLayout*>(m_grid->layout());
    int n = 0;
    const int side = Scale::wi(m_side);
    for (const auto& t : m_tables) {
        if (!m_area.isEmpty() && t.areaId != m_area)
            continue;
        const QString id = t.id.value_or(QString());
        const auto it = m_orders.constFind(id);
        auto* tile = new TableChoiceTile(t, it == m_orders.constEnd() ? std::nullopt : std::optional<OrderEntity>(*it), m_grid);
        tile->setObjectName(QStringLiteral("tile_") + id);
        tile->setFixedSize(side, side);
        tile->setChosen(m_chosen.contains(id));
        // onTap is read at the tap, not here, since the constructor builds the first tiles before
        // an owner can set it.
        tile->onTap = [this, id] {
            if (onTap)
                onTap(id);
        };
        // With four per row the sixth tile (n = 5) lands in row 1, column 1; m_perRow must not be
        // 0.
        grid->addWidget(tile, n / m_perRow, n % m_perRow, Qt::AlignLeft | Qt::AlignTop);
        m_tiles.push_back(tile);
        ++n;
    }
    grid->setRowStretch(n / m_perRow + 1, 1);
    grid->setColumnStretch(m_perRow, 1);
}
