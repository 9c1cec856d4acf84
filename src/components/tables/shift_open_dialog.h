#pragma once
// "转台": the party of a table moves to a free table. At the left the free tables by dining area,
// at the right the moved table with its order, an arrow and the chosen target (an empty tile until
// one is tapped); "确认" is enabled only with a target, moves the party through
// TableController::shiftTable and closes the dialog.
#include "model/area_info_entity.h"
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QWidget>
#include <vector>
#include <qcoro/qcorotask.h>

class QPushButton;
class TableCard;
class TablePickGrid;
class TableTargetSlot;

class ShiftOpenDialog : public QWidget {
    Q_OBJECT
public:
    ShiftOpenDialog(TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areas,
                    std::vector<TableInfoEntity> tables, QWidget* parent = nullptr);

    TablePickGrid* grid() const { return m_grid; }
    QPushButton* confirmButton() const { return m_confirm; }
    TableCard* targetCard() const;
    QString chosenId() const { return m_target.id.value_or(QString()); }
    QCoro::Task<void> confirm();

private:
    void choose(const QString& tableId);
    TableInfoEntity m_table;
    TableInfoEntity m_target;
    TablePickGrid* m_grid;
    TableTargetSlot* m_slot;
    QPushButton* m_confirm;
    bool m_busy = false;
};

// Opens the dialog over context; completes when it closes.
QCoro::Task<void> shiftOpenDialog(QWidget* context, TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areaList,
                                  std::vector<TableInfoEntity> tables);
