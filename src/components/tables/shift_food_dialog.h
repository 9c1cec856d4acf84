#pragma once
// "转菜": some or all of one dish line of this table moves to another occupied table. At the left
// the other occupied tables with their orders by dining area; at the right this table, an arrow
// and the chosen target, the dish, and "转菜数量:" with minus, the quantity (a tap opens the keypad,
// or the weighing for a weighed dish) and plus, never above what the line holds. "确认" is enabled
// with a target and a quantity above 0; the move (TableController::shiftFood) closes the dialog
// when it went through.
#include "model/area_info_entity.h"
#include "model/goods_cart_entity.h"
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QMap>
#include <QWidget>
#include <vector>
#include <qcoro/qcorotask.h>

class QPushButton;
class TableCard;
class TablePickGrid;
class TableTargetSlot;

class ShiftFoodDialog : public QWidget {
    Q_OBJECT
public:
    ShiftFoodDialog(TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areas, std::vector<TableInfoEntity> tables,
                    QMap<QString, OrderEntity> orders, GoodsCartEntity line, QWidget* parent = nullptr);

    TablePickGrid* grid() const { return m_grid; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* minusButton() const { return m_minus; }
    QPushButton* plusButton() const { return m_plus; }
    QPushButton* quantityBox() const { return m_quantityBox; }
    TableCard* targetCard() const;
    double quantity() const { return m_quantity; }
    QString chosenId() const { return m_target.id.value_or(QString()); }
    // At most two decimals, cut; a whole number without any.
    static QString quantityText(double quantity);

    void plus();
    void minus();
    QCoro::Task<void> editQuantity();
    QCoro::Task<void> confirm();

private:
    void choose(const QString& tableId);
    void setQuantity(double quantity);
    bool weighed() const;
    TableInfoEntity m_table;
    QMap<QString, OrderEntity> m_orders;
    GoodsCartEntity m_line;
    TableInfoEntity m_target;
    double m_quantity = 0;
    TablePickGrid* m_grid;
    TableTargetSlot* m_slot;
    QPushButton* m_minus;
    QPushButton* m_plus;
    QPushButton* m_quantityBox;
    QPushButton* m_confirm;
    bool m_busy = false;
};

QCoro::Task<void> shiftFoodDialog(QWidget* context, TableInfoEntity table, OrderEntity order, std::vector<AreaInfoEntity> areaList,
                                  std::vector<TableInfoEntity> tables, QMap<QString, OrderEntity> orders, GoodsCartEntity line);
