#pragma once
// The tile of one table wherever tables are shown or offered (the floor, the move, merge and
// place-order dialogs): a header strip coloured by the table's state with its name and
// guests/capacity, over a body with the order's amount and the time since the party sat down
// (occupied), or the free or reserved glyph. It draws only; frames and taps are the caller's.
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QWidget>
#include <optional>

class TableCard : public QWidget {
    Q_OBJECT
public:
    TableCard(TableInfoEntity table, std::optional<OrderEntity> order, QWidget* parent = nullptr);

    const TableInfoEntity& table() const { return m_table; }
    void setData(TableInfoEntity table, std::optional<OrderEntity> order);

    // What the tile shows, for tests and the accessibility text.
    static QColor stripColor(const TableInfoEntity& table, const std::optional<OrderEntity>& order);
    static QString guestsText(const TableInfoEntity& table, const std::optional<OrderEntity>& order);
    // "¥" and the amount cut to whole cents, without trailing zeros.
    static QString amountText(double payAmount);
    // The time since the party's opening, "HH时MM分" ("" before the first whole second).
    static QString elapsedText(const OrderEntity& order, qint64 nowMs);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TableInfoEntity m_table;
    std::optional<OrderEntity> m_order;
};
