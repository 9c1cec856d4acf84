#pragma once
// "预订详情": one reservation read-only ("房台信息", "联系人信息", "预定时间", "顾客人数",
// "订金(结算时会自动抵扣)", "备注"); a waiting one can be cancelled ("取消预订", asked first), which the
// backend confirms before anything is stored. Closed only by its close icon or a cancellation.
#include "model/table_subscribe_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class QPushButton;

class TableSubscribeInfoDialog : public QWidget {
    Q_OBJECT
public:
    explicit TableSubscribeInfoDialog(TableSubscribeEntity reservation, QWidget* parent = nullptr);
    QPushButton* cancelButton() const { return m_cancel; }
    // The titles and values shown, in order.
    QStringList lines() const { return m_lines; }
    QCoro::Task<void> cancelReservation();

private:
    TableSubscribeEntity m_reservation;
    QStringList m_lines;
    QPushButton* m_cancel = nullptr;
};

QCoro::Task<void> tableSubscribeInfoDialog(QWidget* context, TableSubscribeEntity reservation);
