#pragma once
// The middle panel of the checkout page: the member of this checkout (sign-in or registration,
// the member's card with balance and level, points, top-up) and the whole-order discount,
// promotion and coupon tiles.
#include <QWidget>

class PaymentController;
class QLabel;
class QStackedWidget;

class PaymentMemberPanel : public QWidget {
    Q_OBJECT
public:
    explicit PaymentMemberPanel(PaymentController* controller, QWidget* parent = nullptr);

    void signIn();
    void removeMember();
    void openDrawer();
    void discount();
    void points();
    void topUp();
    void promotions();
    void coupons();
    bool hasMemberCard() const;
    QString memberText() const;

private:
    void sync();
    QWidget* tile(const QString& name, const QString& caption, uint glyph, void (PaymentMemberPanel::*action)());

    PaymentController* m_c;
    QStackedWidget* m_views;
    QLabel* m_name;
    QLabel* m_phone;
    QLabel* m_balance;
    QLabel* m_level;
    QLabel* m_score;
};
