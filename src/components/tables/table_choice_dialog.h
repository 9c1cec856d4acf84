#pragma once
// A choice of tables as tiles, filtered by dining area: one table ("转台": the free tables; "转菜":
// the other occupied ones) or several ("合单": the other occupied tables with their orders). The
// confirmed choice goes back to the caller, which runs the operation.
#include "model/area_info_entity.h"
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QMap>
#include <QWidget>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class QPushButton;
class CategoryTabBar;

class TableChoiceDialog : public QWidget {
    Q_OBJECT
public:
    TableChoiceDialog(const QString& title, std::vector<TableInfoEntity> tables, QMap<QString, OrderEntity> orders,
                      std::vector<AreaInfoEntity> areas, bool several, QWidget* parent = nullptr);

    // Taps a table (several: toggles it; one: chooses it alone).
    void toggle(const QString& tableId);
    QStringList chosen() const { return m_chosen; }
    QStringList shownIds() const;
    void chooseArea(int index);
    QPushButton* confirmButton() const { return m_confirm; }
    QWidget* tileOf(const QString& tableId) const;

private:
    void rebuild();
    std::vector<TableInfoEntity> m_tables;
    QMap<QString, OrderEntity> m_orders;
    std::vector<AreaInfoEntity> m_areas;
    bool m_several;
    QString m_area;
    QStringList m_chosen;
    QWidget* m_grid;
    CategoryTabBar* m_areaTabs;
    QPushButton* m_confirm;
    std::vector<QWidget*> m_tiles;
};

// The chosen table ids (one for a single choice), or nothing when closed or none chosen.
QCoro::Task<std::optional<QStringList>> tableChoiceDialog(QWidget* context, QString title, std::vector<TableInfoEntity> tables,
                                                          QMap<QString, OrderEntity> orders, std::vector<AreaInfoEntity> areas, bool several);
