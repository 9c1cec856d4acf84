#pragma once
// A table's tile in the table pickers: the table card inside a frame drawn in the primary colour
// while it is chosen; a tap goes to onTap.
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QWidget>
#include <functional>
#include <optional>

class TableChoiceTile : public QWidget {
public:
    TableChoiceTile(const TableInfoEntity& table, std::optional<OrderEntity> order, QWidget* parent);

    std::function<void()> onTap;
    bool chosen() const { return m_chosen; }
    void setChosen(bool chosen);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_chosen = false;
};
