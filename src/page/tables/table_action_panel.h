#pragma once
// The selected-table panel at the floor's right edge: the table's header (name and service
// clerk, opening time or "空闲", and in "restaurant" the guests, member and prepay buttons),
// then by the table's state the order tabs ("已下订单", "订单记录", "预点订单", "更多功能"), today's
// reservations, or the start tile ("开台"/"开单"/"点单"). It stores nothing: every control calls
// a TableController operation or opens a dialog; it is rebuilt when the selection or its order
// changes.
#include "model/goods_cart_entity.h"
#include "model/order_entity.h"
#include "model/table_info_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;
class TableController;

class TableActionPanel : public QWidget {
    Q_OBJECT
public:
    TableActionPanel(TableController* controller, QWidget* parent = nullptr);

    // A button of the panel by its text (null when not shown).
    QPushButton* button(const QString& text) const;
    // The texts on screen, in order (tests read them).
    QStringList texts() const;

    // The handlers (the buttons call them; tests too).
    QCoro::Task<void> shiftTable();
    QCoro::Task<void> mergeTables();
    QCoro::Task<void> settle();
    QCoro::Task<void> lineAction(GoodsCartEntity line, QString action);
    // The guests button: "-信息修改" on the table's party.
    QCoro::Task<void> changeGuests();
    // The member button: the order's member fetched by id, shown in the member drawer.
    QCoro::Task<void> showMember();
    // A tap on a dish card: its line chosen, or the choice cleared when it was the chosen one.
    void selectLine(const QString& lineId);
    QCoro::Task<void> prepay();
    QCoro::Task<void> loginMember();
    QCoro::Task<void> issuePreOrders();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();
    void scheduleRebuild();
    QWidget* buildHeader(const TableInfoEntity& table);
    QWidget* buildOrderArea(const TableInfoEntity& table);
    QWidget* buildLinesTab(const TableInfoEntity& table);
    QWidget* buildSubOrdersTab(bool preOrders);
    QWidget* buildMoreTab();
    QWidget* buildReservations(const TableInfoEntity& table);
    QWidget* buildStartArea(const TableInfoEntity& table);
    QPushButton* addButton(QWidget* parent, const QString& text, std::function<void()> onClick, bool filled = true);

    TableController* m_controller;
    QVBoxLayout* m_body;
    QWidget* m_content = nullptr;
    bool m_rebuildQueued = false;
};
