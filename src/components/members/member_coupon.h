#pragma once
// A member coupon as a card: a coupon-shaped stub at the left (the amount or the ratio and its
// threshold; the theme colour when the coupon is usable on the order, grey otherwise) and, at the
// right, its title, validity and scope. Display only; a tap is reported through clicked().
#include "components/shared/tap_card.h"
#include "model/coupon_info_entity.h"

class QLabel;

class MemberCoupon : public TapCard {
    Q_OBJECT
public:
    // selected: the coupon is already on the order.
    MemberCoupon(CouponInfoEntity coupon, bool selected, QWidget* parent = nullptr);

    const CouponInfoEntity& coupon() const { return m_coupon; }
    // The texts the card shows, top to bottom: stub value, threshold, title, validity, scope.
    QStringList texts() const;

    static QString valueText(const CouponInfoEntity& c);
    static QString thresholdText(const CouponInfoEntity& c);
    static QString scopeText(const CouponInfoEntity& c);
    // "有效期：" and the expiry date (today's when the coupon has none), todayMs giving today.
    static QString validityText(const CouponInfoEntity& c, qint64 todayMs);

private:
    CouponInfoEntity m_coupon;
    bool m_selected;
    QLabel* m_value;
    QLabel* m_threshold;
    QLabel* m_title;
    QLabel* m_validity;
    QLabel* m_scope;
    QWidget* m_stub;
};
