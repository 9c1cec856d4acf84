#pragma once
// "交班详情": one past hand-over in full (takings by pay type, the difference with its reason,
// discounts, members, the shift's clerk, till and span) and "打印交班记录" for another copy of its
// receipt. Changes nothing.
#include "model/handover_work_record_entity.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

class HandoverWorkInfoDialog : public QWidget {
    Q_OBJECT
public:
    explicit HandoverWorkInfoDialog(HandoverWorkRecordEntity record, QWidget* parent = nullptr);
    const HandoverWorkRecordEntity& record() const { return m_record; }
    double difference() const { return m_difference; }
    QPushButton* printButton() const { return m_print; }
    // The value label of a row by its object name, null when the row is not shown.
    QLabel* value(const QString& objectName) const;

private:
    void print();

    HandoverWorkRecordEntity m_record;
    double m_difference;
    QPushButton* m_print;
};

// Opens the detail of a hand-over; completes when it is closed.
QCoro::Task<void> handoverWorkInfoDialog(QWidget* context, HandoverWorkRecordEntity record);
