#pragma once
// The wait of a member-balance or member-card step: the state of the step as the payment service
// reports it, a new query and "取消支付" once the wait is over. Neither a tap beside it nor
// Escape closes it; its step's success does. Leaving it does not withdraw the step.
#include "model/order_entity.h"
#include <QWidget>

class QLabel;
class QPushButton;

class LoadingPayDialog : public QWidget {
    Q_OBJECT
public:
    explicit LoadingPayDialog(OrderEntityPaymentList row, QWidget* parent = nullptr);
    QLabel* statusLabel() const { return m_status; }
    QPushButton* queryButton() const { return m_query; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void sync();
    OrderEntityPaymentList m_row;
    QLabel* m_status;
    QPushButton* m_query;
    QPushButton* m_cancel;
};

// Opens the wait dialog and returns as soon as it is shown.
void loadingPayDialog(OrderEntityPaymentList row);
