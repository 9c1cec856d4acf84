#pragma once
// One payment step by the customer's payment code (scanned, or typed on the keypad): the code
// chooses the wallet, the payment service sends the step, and the waiting panel follows the
// step until it is paid (the service's success closes this dialog, and only this one). Every
// code taken is a step of its own with a fresh id. "重新扫码" is offered only once the customer
// is no longer paying, and a step that got no answer is asked about first.
#include "model/order_entity.h"
#include "service/pay_callback.h"
#include <QWidget>
#include <qcoro/qcorotask.h>
#include <utility>

class NumKeyboard;
class QLabel;
class QPushButton;
class QStackedWidget;

class ScanCodePayDialog : public QWidget {
    Q_OBJECT
public:
    ScanCodePayDialog(OrderEntityPaymentList row, PayCallback callback, bool isOnlinePay, QWidget* parent = nullptr);

    void onKey(const QString& key);
    // Takes the code typed (the "支付" key); completes when the step was refused or handed over.
    QCoro::Task<void> submit();
    // The wallet icon of the waiting panel for a code: glyph and colour.
    static std::pair<uint, QColor> payTypeImage(const QString& code);

    QString codeText() const { return m_code; }
    QString amountText() const { return m_amount; }
    bool isWaiting() const;
    const OrderEntityPaymentList& row() const { return m_row; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* queryButton() const { return m_query; }
    QPushButton* rescanButton() const { return m_rescan; }
    NumKeyboard* keyboard() const { return m_keyboard; }

private:
    QCoro::Task<void> onEnter(OrderEntityPaymentList row);
    QCoro::Task<void> rescan();
    QCoro::Task<void> query();
    void showCode();
    void syncPanel();
    void syncButtons();

    OrderEntityPaymentList m_row;
    QString m_tileId; // the tile's own pay type id, hashed afresh at every submission
    PayCallback m_callback;
    QString m_amount;
    QString m_code;
    bool m_busy = false;
    QStackedWidget* m_panels;
    QLabel* m_codeLabel;
    QLabel* m_wallet;
    QLabel* m_status;
    QPushButton* m_query;
    QPushButton* m_rescan;
    NumKeyboard* m_keyboard;
};

// Completes when the dialog closes; the outcome reaches the caller only through the callback.
QCoro::Task<void> scanCodePayDialog(OrderEntityPaymentList row, PayCallback callback, bool isOnlinePay = false);
