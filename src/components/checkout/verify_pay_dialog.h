#pragma once
// A member's payment step authorised by a one-time SMS code: "发送验证码" has the backend send
// the code to the member's phone (and a countdown before the next), the cashier types it, and
// the payment service has the backend check it before the step counts as paid. The dialog
// stays open after a step that leaves an amount due; the closing of a paid order removes it.
#include "model/order_entity.h"
#include "service/pay_callback.h"
#include <QWidget>
#include <qcoro/qcorotask.h>

class NumKeyboard;
class QLabel;
class QPushButton;
class Timer;

class VerifyPayDialog : public QWidget {
    Q_OBJECT
public:
    VerifyPayDialog(OrderEntityPaymentList row, PayCallback callback, QWidget* parent = nullptr);

    void onKey(const QString& key);
    QCoro::Task<void> submit();
    QCoro::Task<void> getVerifyCode();
    int countdown() const { return m_countdown; }
    QString codeText() const { return m_code; }
    QPushButton* sendLink() const { return m_send; }
    QLabel* countdownLabel() const { return m_countdownLabel; }
    NumKeyboard* keyboard() const { return m_keyboard; }

private:
    void sync();
    OrderEntityPaymentList m_row;
    PayCallback m_callback;
    QString m_amount;
    QString m_code;
    int m_countdown = 0;
    Timer* m_timer;
    QLabel* m_codeLabel;
    QLabel* m_countdownLabel;
    QPushButton* m_send;
    NumKeyboard* m_keyboard;
};

QCoro::Task<void> verifyPayDialog(OrderEntityPaymentList row, PayCallback callback);
