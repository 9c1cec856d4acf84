#pragma once
// The money of a member top-up order ("会员充值"): one or more payment steps over a reduced set
// of pay types, through the payment service. When the payments cover the amount due the dialog
// closes and hands a copy of the paid order to the callback, which records the top-up. The
// payment state lives in the payment service, so one top-up dialog is open at a time; each
// opening keeps its own order, so a payment that arrives after the dialog was closed completes
// the top-up it belongs to.
#include "model/order_entity.h"
#include "service/pay_callback.h"
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class MessagePopupMenu;
class PayTypeTileRow;
class NumKeyboard;
class QHBoxLayout;
class QLabel;

using TopUpCallback = std::function<QCoro::Task<void>(OrderEntity)>;

class PaymentDialog : public QWidget {
    Q_OBJECT
public:
    PaymentDialog(OrderEntity order, TopUpCallback callback, QWidget* parent = nullptr);
    ~PaymentDialog() override;

    void onKey(const QString& key);
    QCoro::Task<void> settle();
    void tapTile(int index);
    QStringList tileNames() const;
    QWidget* tile(const QString& name) const;
    QString paidText() const;
    QString amountText() const;
    QString besideText() const;
    NumKeyboard* keyboard() const { return m_keyboard; }

    // What one opening keeps: its order and callback, whether it is complete.
    struct TopUp {
        OrderEntity order;
        TopUpCallback callback;
        bool done = false;
        QPointer<PaymentDialog> dialog;
    };
    // The owner of the steps of a top-up: adds each paid row to its own order and completes it.
    static PayCallback paidHandler(std::shared_ptr<TopUp> topUp);

private:
    void sync();
    void rebuildTiles();
    std::shared_ptr<TopUp> m_topUp;
    QLabel* m_due;
    QLabel* m_paid;
    MessagePopupMenu* m_paidMenu;
    PayTypeTileRow* m_tileRow;
    QLabel* m_payName;
    QLabel* m_amount;
    QLabel* m_beside;
    NumKeyboard* m_keyboard;
};

// Completes when the dialog has closed; the paid order reaches the caller only through callback.
QCoro::Task<void> paymentDialog(OrderEntity order, TopUpCallback callback);
