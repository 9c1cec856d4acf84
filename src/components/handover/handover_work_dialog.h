#pragma once
// "关班": the shift's figures once more, the cash handed in with the difference to what is due,
// a reason, and the two ways to end: "关班" (the shift) and "营业结束" (the business day). The
// first press of either runs the closing; both stay inert until it has failed.
#include "model/cashier_info_entity.h"
#include "model/handover_work_record_entity.h"
#include "model/shop_info_entity.h"
#include "model/terminal_info_entity.h"
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class HandoverWorkDialog : public QWidget {
    Q_OBJECT
public:
    HandoverWorkDialog(HandoverWorkRecordEntity record, const ShopInfoEntity& shop, const TerminalInfoEntity& terminal,
                       const CashierInfoEntity& clerk, QWidget* parent = nullptr);

    const HandoverWorkRecordEntity& record() const { return m_record; }
    double difference() const { return m_difference; }
    QLineEdit* amountField() const { return m_amount; }
    QPlainTextEdit* reasonField() const { return m_reason; }
    QLabel* differenceLabel() const { return m_differenceLabel; }
    QPushButton* closeShiftButton() const { return m_closeShift; }
    QPushButton* endOfBusinessButton() const { return m_endOfBusiness; }
    // A quick reason: the text itself into an empty field, else "，" and the text after it.
    void appendReason(const QString& text);
    bool isClosing() const { return m_closing; }

private:
    void amountChanged(const QString& text);
    QCoro::Task<void> confirm(bool isEndOfBusiness);
    void setClosing(bool closing);

    HandoverWorkRecordEntity m_record;
    double m_difference = 0.0;
    bool m_closing = false;
    QLineEdit* m_amount;
    QPlainTextEdit* m_reason;
    QLabel* m_differenceLabel = nullptr;
    QPushButton* m_closeShift;
    QPushButton* m_endOfBusiness;
};

// Opens the dialog over context with the shift page's copy of its record; completes when the
// dialog goes: true when the shift was closed, nothing when the dialog was closed or could not
// be opened (a record without its times).
QCoro::Task<std::optional<bool>> handoverWorkDialog(QWidget* context, HandoverWorkRecordEntity record, ShopInfoEntity shop,
                                                    TerminalInfoEntity terminal, CashierInfoEntity clerk);
