#pragma once
// "/order/payment" ("订单结算"): one order settled in one or more payment steps. Three panels
// under the sub-header: the order, the member and discounts, and payment with the keypad. The
// page shows the checkout controller's state and changes it only through the controller.
#include <QPixmap>
#include <QWidget>

class PageSubHeader;
class PaymentController;
class PaymentMemberPanel;
class PaymentOrderPanel;
class PaymentPayPanel;

class PaymentPage : public QWidget {
    Q_OBJECT
public:
    explicit PaymentPage(QWidget* parent = nullptr);
    PaymentController* controller() const { return m_controller; }
    PaymentOrderPanel* orderPanel() const { return m_order; }
    PaymentMemberPanel* memberPanel() const { return m_member; }
    PaymentPayPanel* payPanel() const { return m_pay; }
    PageSubHeader* header() const { return m_header; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PaymentController* m_controller;
    PageSubHeader* m_header;
    PaymentOrderPanel* m_order;
    PaymentMemberPanel* m_member;
    PaymentPayPanel* m_pay;
    QPixmap m_background;
};
