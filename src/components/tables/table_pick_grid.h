#pragma once
// The left side of the table dialogs ("转台", "转菜", "合单"): the dining-area tabs ("全部", then
// one per area) over a scrolling grid of table tiles, each the table card with its order where
// one is given, the chosen ones outlined. It shows and reports taps; the dialog owns the choice.
#include "model/area_info_entity.h"
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QMap>
#include <QWidget>
#include <functional>
#include <vector>

class CategoryTabBar;
class TableChoiceTile;

class TablePickGrid : public QWidget {
    Q_OBJECT
public:
    // side: a tile's width and height in design units.
    TablePickGrid(std::vector<TableInfoEntity> tables, QMap<QString, OrderEntity> orders, std::vector<AreaInfoEntity> areas, int perRow,
                  double side, QWidget* parent = nullptr);

    // A tap on a table's tile.
    std::function<void(const QString& tableId)> onTap;
    void setChosen(const QStringList& tableIds);
    // Tab 0: every table; tab i: the tables of the i-th area.
    void chooseArea(int index);
    QStringList shownIds() const;
    QWidget* tileOf(const QString& tableId) const;
    CategoryTabBar* areaTabs() const { return m_areaTabs; }
    const TableInfoEntity* table(const QString& tableId) const;

private:
    void rebuild();
    std::vector<TableInfoEntity> m_tables;
    QMap<QString, OrderEntity> m_orders;
    std::vector<AreaInfoEntity> m_areas;
    int m_perRow;
    double m_side;
    QString m_area;
    QStringList m_chosen;
    QWidget* m_grid;
    CategoryTabBar* m_areaTabs;
    std::vector<TableChoiceTile*> m_tiles;
};
