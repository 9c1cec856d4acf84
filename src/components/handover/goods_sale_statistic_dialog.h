#pragma once
// "商品销售报表": the goods sold in the running shift with quantity, 规格 and amount, their total,
// and "打印小票", which hands the same report to the receipt printers and closes.
#include "model/handover_work_record_entity.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

class GoodsSaleStatisticDialog : public QWidget {
    Q_OBJECT
public:
    explicit GoodsSaleStatisticDialog(HandoverWorkRecordEntity record, QWidget* parent = nullptr);
    double totalPrice() const { return m_total; }
    QList<QWidget*> rows() const { return m_rows; }
    QLabel* totalLabel() const { return m_totalLabel; }
    QPushButton* printButton() const { return m_print; }
    // The printed document: the goods lines, their total, the span and the clerk.
    GoodsSaleStatisticPrintEntity printDocument() const;
    // One goods line's name text (with "【赠送】" for a gift).
    static QString nameText(const SaleStatisticInfoEntity& line);

private:
    void print();

    HandoverWorkRecordEntity m_record;
    double m_total = 0.0;
    QList<QWidget*> m_rows;
    QLabel* m_totalLabel;
    QPushButton* m_print;
};

// Opens the report over context; completes when it closes (true after printing).
QCoro::Task<std::optional<bool>> goodsSaleStatisticDialog(QWidget* context, HandoverWorkRecordEntity record);
