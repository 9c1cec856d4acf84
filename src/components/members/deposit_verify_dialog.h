#pragma once
// "寄存券核销": the pick-up code typed on the keypad or the hardware keys, "查找" shows the voucher
// the backend has in effect for it, "核销" marks it collected (the pick-up receipt prints and the
// page's list reloads) and closes, "清除" starts again. Enter looks up, or collects the one shown.
#include "model/deposit_info_entity.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class DepositManageController;
class DigitKeypad;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class DepositVerifyDialog : public QWidget {
    Q_OBJECT
public:
    explicit DepositVerifyDialog(DepositManageController* controller, QWidget* parent = nullptr);
    ~DepositVerifyDialog() override;

    void onKey(const QString& key);
    QCoro::Task<void> lookUp();
    QCoro::Task<void> collect();
    QCoro::Task<void> enter();
    void clear();
    QString code() const { return m_code; }
    const DepositInfoEntity& shown() const { return m_shown; }
    QLabel* codeField() const { return m_codeField; }
    QPushButton* button(const QString& name) const; // "find", "clear", "verify"
    DigitKeypad* keypad() const { return m_keypad; }
    QWidget* details() const { return m_details; }

private:
    void showDeposit();
    DepositManageController* m_c;
    QString m_keyHandler;
    QString m_code;
    DepositInfoEntity m_shown;
    QLabel* m_codeField;
    DigitKeypad* m_keypad;
    QStackedWidget* m_detailStack;
    QWidget* m_details = nullptr;
    QPushButton* m_find;
    QPushButton* m_clear;
    QPushButton* m_verify;
};

QCoro::Task<void> depositVerifyDialog(QWidget* context);
