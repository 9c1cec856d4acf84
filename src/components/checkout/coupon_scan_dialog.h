#pragma once
// The checkout's coupon dialog "选择优惠券": the member's coupons ("全部优惠券") or a coupon found
// by its number, scanned or typed ("扫码核券"). A coupon chosen is handed to the caller, who puts
// it on the order; a coupon already on the order is never handed over again.
#include "common/observable.h"
#include "model/coupon_info_entity.h"
#include "model/order_entity.h"
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class DataNull;
class MemberCoupon;
class NumKeyboard;
class PublicTextField;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

struct CouponDialogHooks {
    // Marks each coupon's isSelect for the order being settled, usable ones first (the checkout's
    // coupon check).
    std::function<std::vector<CouponInfoEntity>(std::vector<CouponInfoEntity>)> checkCoupons;
    // Takes a chosen coupon; true when it went onto the order (the dialog then closes).
    std::function<bool(const CouponInfoEntity&)> onPick;
    // Finds a coupon by its number (the backend, unless a test gives another).
    std::function<QCoro::Task<std::optional<CouponInfoEntity>>(QString)> lookup;
};

class CouponScanDialog : public QWidget {
    Q_OBJECT
public:
    CouponScanDialog(const OrderEntity& order, Observable<std::vector<CouponInfoEntity>>& coupons, CouponDialogHooks hooks,
                     QWidget* parent = nullptr);

    // 0: every coupon, 1: scan a coupon.
    void setView(int view);
    int view() const { return m_view; }
    void onKey(const QString& key);
    // A tap on a card of the list / on the looked-up card.
    void pickFromList(const CouponInfoEntity& coupon);
    void pickLookedUp();

    QString number() const;
    const CouponInfoEntity& lookedUp() const { return m_found; }
    QList<MemberCoupon*> listCards() const;
    MemberCoupon* lookedUpCard() const { return m_foundCard; }
    QPushButton* viewButton(int view) const { return m_viewButtons[view]; }
    NumKeyboard* keyboard() const { return m_keyboard; }
    // True while a lookup runs.
    bool isLooking() const { return m_looking; }

private:
    bool isOnOrder(const CouponInfoEntity& c) const;
    void hand(const CouponInfoEntity& c);
    void rebuildList();
    void showFound();
    QCoro::Task<void> search(QString number);

    Observable<std::vector<CouponInfoEntity>>& m_coupons;
    CouponDialogHooks m_hooks;
    QSet<QString> m_onOrder; // coupon ids on the order, and those handed over since opening
    CouponInfoEntity m_found;
    int m_view = 0;
    bool m_looking = false;
    QPushButton* m_viewButtons[2] = {};
    QStackedWidget* m_pages;
    QVBoxLayout* m_list;
    QWidget* m_listBox;
    PublicTextField* m_number;
    QVBoxLayout* m_foundSlot;
    MemberCoupon* m_foundCard = nullptr;
    DataNull* m_foundNone = nullptr;
    NumKeyboard* m_keyboard;
};

// Completes when the dialog closes (its close mark, Escape, or a coupon taken).
QCoro::Task<void> couponScanDialog(QWidget* context, const OrderEntity& order, Observable<std::vector<CouponInfoEntity>>& coupons,
                                   CouponDialogHooks hooks);
