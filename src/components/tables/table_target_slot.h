#pragma once
// The place of the chosen target in the move dialogs: an empty grey tile until a table is chosen,
// then that table's card.
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QWidget>
#include <optional>

class RoundedPanel;
class TableCard;

class TableTargetSlot : public QWidget {
    Q_OBJECT
public:
    // side: the tile's width and height in design units.
    TableTargetSlot(double side, QWidget* parent = nullptr);
    void setTarget(const TableInfoEntity& table, std::optional<OrderEntity> order);
    TableCard* card() const { return m_card; }

private:
    RoundedPanel* m_empty;
    TableCard* m_card;
};
