#pragma once
// What the checkout page shows: the order being settled, the pay type tiles and the chosen one,
// the member of this checkout, the member's coupons and the promotions in force, the amount
// entered minus the amount still due, the receipt switch and the pieces count.
#include "common/observable.h"
#include "model/coupon_info_entity.h"
#include "model/member_info_entity.h"
#include "model/order_entity.h"
#include "model/pay_type_info_entity.h"
#include "model/sale_promotion_entity.h"
#include <vector>

class PaymentState {
public:
    Observable<OrderEntity> order;
    Observable<std::vector<PayTypeInfoEntity>> payTypeList;
    Observable<PayTypeInfoEntity> payType;
    // No member when its id is empty.
    Observable<MemberInfoEntity> member;
    Observable<std::vector<CouponInfoEntity>> couponList;
    // The promotions in force now; those the last recomputation applied have isOk.
    Observable<std::vector<SalePromotionEntity>> salePromotionList;
    Observable<double> difference{0.0};
    Observable<bool> printReceipt{true};
    Observable<double> pieceCount{0.0};
};
