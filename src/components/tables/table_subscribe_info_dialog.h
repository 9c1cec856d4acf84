#pragma once
// The detail of one reservation (as the list shows it, its shown state included): contact, table,
// persons, arrival, deposit, note, made at; a waiting one can be cancelled ("取消预订"), which the
// backend confirms first.
#include "model/table_subscribe_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class QPushButton;

class TableSubscribeInfoDialog : public QWidget {
    Q_OBJECT
public:
    explicit TableSubscribeInfoDialog(TableSubscribeEntity reservation, QWidget* parent = nullptr);
    QPushButton* cancelButton() const { return m_cancel; }
    QStringList lines() const { return m_lines; }
    QCoro::Task<void> cancelReservation();

private:
    TableSubscribeEntity m_reservation;
    QStringList m_lines;
    QPushButton* m_cancel = nullptr;
};

QCoro::Task<void> tableSubscribeInfoDialog(QWidget* context, TableSubscribeEntity reservation);
