#pragma once
// The orders controller's observable state: the lists of the orders page and of the online
// orders page, the record chosen in each, and the refund being prepared. A chosen record is the
// one shown; an empty id (or no id) means none is chosen.
#include "common/observable.h"
#include "model/goods_cart_entity.h"
#include "model/member_card_verify_record_entity.h"
#include "model/member_charge_record_entity.h"
#include "model/order_entity.h"
#include <QString>
#include <vector>

class OrderState {
public:
    // This shift's local orders (with the open and held orders from before the shift on top), and
    // the backend's order history.
    Observable<std::vector<OrderEntity>> orderList;
    Observable<std::vector<OrderEntity>> netApiOrderList;
    // This shift's stored-value and member-card top-ups, and the member-card uses.
    Observable<std::vector<MemberChargeRecordEntity>> chargeOrderList;
    Observable<std::vector<MemberChargeRecordEntity>> cardChargeOrderList;
    Observable<std::vector<MemberCardVerifyRecordEntity>> memberCardVerifyRecordList;
    // The refund lines being edited.
    Observable<std::vector<GoodsCartEntity>> refundCartList;
    // The order of the detail panel.
    Observable<OrderEntity> orderInfo;
    Observable<MemberChargeRecordEntity> chargeOrderInfo;
    Observable<MemberCardVerifyRecordEntity> memberCardVerifyRecordInfo;
    // The refund order being prepared, and why it cannot be confirmed as it stands (a failed
    // computation, more than is left); empty when it can.
    Observable<OrderEntity> refundOrderInfo;
    Observable<QString> refundError;
    // The online order of the online orders page's detail panel, and that page's list.
    Observable<OrderEntity> netOrderInfo;
    Observable<std::vector<OrderEntity>> netOrderList;
    // The orders page's section: 0 sales orders, 1 stored-value orders, 2 card-use orders. It
    // lives with the main screen, so the section survives switching tabs.
    Observable<int> orderTabIndex{0};
};
