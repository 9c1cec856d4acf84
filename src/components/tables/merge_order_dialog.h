#pragma once
// "合单": the open orders of other tables join this table's bill. At the left the other occupied
// tables with their orders by dining area (a tap chooses or unchooses a table), at the right the
// chosen tables in the order chosen, an arrow and this table; "确认" is enabled with at least one
// chosen table, merges through TableController::mergeOrder under the busy overlay and closes with
// "合单成功".
#include "model/area_info_entity.h"
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QMap>
#include <QWidget>
#include <vector>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QPushButton;
class TablePickGrid;

class MergeOrderDialog : public QWidget {
    Q_OBJECT
public:
    MergeOrderDialog(TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areas, std::vector<TableInfoEntity> tables,
                     QMap<QString, OrderEntity> orders, QWidget* parent = nullptr);

    TablePickGrid* grid() const { return m_grid; }
    QPushButton* confirmButton() const { return m_confirm; }
    QStringList chosenIds() const;
    // The tables of the right column's row, in the order chosen.
    QStringList shownChosen() const;
    QCoro::Task<void> confirm();

private:
    void toggle(const QString& tableId);
    void showChosen();
    TableInfoEntity m_table;
    QMap<QString, OrderEntity> m_orders;
    std::vector<TableInfoEntity> m_chosen;
    TablePickGrid* m_grid;
    QWidget* m_chosenRow;
    QHBoxLayout* m_chosenCards;
    QPushButton* m_confirm;
    bool m_busy = false;
};

QCoro::Task<void> mergeOrderDialog(QWidget* context, TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areaList,
                                   std::vector<TableInfoEntity> tables, QMap<QString, OrderEntity> orders);
