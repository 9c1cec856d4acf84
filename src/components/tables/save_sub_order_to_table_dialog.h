#pragma once
// "指定落单": the cashier picks the open table a batch is placed on when the batch's own link to a
// table no longer matches that table's open master order. Offered are the floor's open tables
// that have a master order, the batch's own table first and chosen; the result is the chosen
// table's master order, read when the dialog closes.
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QMap>
#include <QWidget>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class QPushButton;
class TableChoiceTile;

class SaveSubOrderToTableDialog : public QWidget {
    Q_OBJECT
public:
    SaveSubOrderToTableDialog(const OrderEntity& subOrder, std::vector<TableInfoEntity> offered, QWidget* parent = nullptr);

    // The floor's tables that may take the batch, in the order shown.
    static std::vector<TableInfoEntity> offeredTables(const std::vector<TableInfoEntity>& floor, const QMap<QString, OrderEntity>& orders,
                                                      const std::optional<QString>& ownTableId);

    QStringList shownIds() const;
    QString chosen() const { return m_chosen; }
    QWidget* tileOf(const QString& tableId) const;
    QPushButton* confirmButton() const { return m_confirm; }

private:
    // A tap on a tile chooses it, or clears the choice when it is the chosen one.
    void toggleChoice(const QString& tableId);

    std::vector<TableInfoEntity> m_tables;
    std::vector<TableChoiceTile*> m_tiles;
    QString m_chosen;
    QPushButton* m_confirm;
};

// The master order of the chosen table, or nothing when closed without a valid choice.
QCoro::Task<std::optional<OrderEntity>> saveSubOrderToTableDialog(QWidget* context, OrderEntity subOrder);
