#pragma once
// One order of any kind (counter sale, table master order and its sub-orders, refund, online
// order, held order, top-up, quick collection) with every record nested in it. It is the row of
// the local order tables and the content of order sync records.
#include "model/base/record_schema.h"
#include "model/coupon_info_entity.h"
#include "model/goods_cart_entity.h"

struct OrderEntityShopSnap {
    std::optional<QString> id;
    std::optional<QString> shopName;
    std::optional<QString> logo;
    std::optional<QString> shopCode;

    KV_RECORD(OrderEntityShopSnap)
};

// The clerk who made the order; read from the clerk's employee snapshot map.
struct OrderEntityCashierSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<QString> telephone;
    QString headImg;

    KV_RECORD(OrderEntityCashierSnap)
};

struct OrderEntityTerminalSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> macId;

    KV_RECORD(OrderEntityTerminalSnap)
};

struct OrderEntityMemberSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<QString> levelId;
    std::optional<QString> headImg;
    qint64 score = 0;
    double amount = 0.0;
    std::optional<double> discountRatio;
    std::optional<QString> discountType;
    std::optional<QString> levelName;

    KV_RECORD(OrderEntityMemberSnap)
};

// The customer who placed an online order.
struct OrderEntityCreatorSnap {
    std::optional<QString> telephone;
    std::optional<QString> headImg;
    std::optional<QString> nickName;

    KV_RECORD(OrderEntityCreatorSnap)
};

struct OrderEntityAddressSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<QString> lat; // coordinates as text
    std::optional<QString> lng;
    std::optional<QString> city;
    std::optional<QString> detail;

    KV_RECORD(OrderEntityAddressSnap)
};

struct OrderEntityOperatorSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> telephone;

    KV_RECORD(OrderEntityOperatorSnap)
};

// One party's stay at a table.
struct OrderEntityTableParty {
    std::optional<QString> id;
    std::optional<QString> orderId;
    std::optional<QString> tableId;
    std::optional<QString> shopId;
    std::optional<QString> status;
    std::optional<QString> tableName;
    std::optional<qint64> counts; // guests
    std::optional<QString> reckonId; // time-charge rule
    std::optional<qint64> openTime;
    std::optional<qint64> endTime;
    std::optional<qint64> pauseDuration; // milliseconds the time charge was paused, never charged

    KV_RECORD(OrderEntityTableParty)
};

// One payment step; also the row of the local payments table. Refunds have negative amounts.
struct OrderEntityPaymentList {
    std::optional<QString> id;
    std::optional<QString> orderId;
    std::optional<QString> payType; // a PayType name
    std::optional<QString> payTypeId;
    std::optional<QString> memberId;
    std::optional<QString> payName;
    std::optional<QString> authCode;
    std::optional<Num> amount;
    std::optional<Num> received;
    std::optional<Num> changeFee;
    qint64 status = 0; // 1 once paid
    qint64 isIdeal = 0;
    qint64 isPrePay = 0;
    qint64 isOpenCashDrawer = 0;
    std::optional<QString> tradeNumber;
    std::optional<QString> relationId;
    std::optional<QString> mainstayId;
    std::optional<qint64> createdAt;
    // In memory only:
    std::optional<QString> memberName;
    std::optional<QString> userId;
    std::optional<QString> telephone;

    KV_RECORD(OrderEntityPaymentList)
};

// One discount applied to an order.
struct OrderEntityDiscountAmountList {
    std::optional<QString> id;
    std::optional<QString> type; // a DiscountType name
    std::optional<QString> name;
    std::optional<double> percentage;
    std::optional<qint64> score;
    qint64 isSubOrder = 0;
    std::optional<double> amount;
    std::vector<QString> relationList;

    KV_RECORD(OrderEntityDiscountAmountList)
};

// One refund of an order.
struct OrderEntityRefundOrderList {
    std::optional<QString> id;
    std::optional<double> refundAmount;
    std::optional<QString> orderNo;
    std::optional<std::vector<GoodsCartEntity>> cartList;

    KV_RECORD(OrderEntityRefundOrderList)
};

struct OrderEntity {
    QString id;
    std::optional<QString> masterId; // master order of a sub-order; refunded order of a refund
    QString orderNo;
    QString shopId;
    std::optional<OrderEntityShopSnap> shopSnap;
    QString merchantId;
    QString cashierId;
    std::optional<OrderEntityCashierSnap> cashierSnap;
    QString serialNo = QStringLiteral("1");
    QString status;    // an OrderStatus name
    qint64 isMaster = 0;
    qint64 isAccepted = 1;
    QString orderType = QStringLiteral("cashier"); // an OrderType name
    QString sendType = QStringLiteral("normal");   // an OrderSendType name
    QString productType = QStringLiteral("product"); // "fastPay" for a quick collection
    std::vector<GoodsCartEntity> cartList;
    QString actionOrderGoods;                   // read only: the selected line's id
    Num paidAmount = 0.0;                       // read only
    double fastAmount = 0.0;                    // read only
    QString printType = QStringLiteral("common"); // read only: "common", "preOrder", "subOrder"
    std::vector<CouponInfoEntity> couponInfo;   // read only
    std::optional<std::vector<OrderEntityRefundOrderList>> refundOrderList; // read only
    double totalRecipePrice = 0.0;
    double originAmount = 0.0;
    double productAmount = 0.0;
    Num payAmount = 0.0;
    double refundAmount = 0.0;
    double amount = 0.0;
    double packFee = 0.0;
    double totalCostPrice = 0.0;
    std::optional<QString> tableId;
    std::optional<QString> familiarizeId; // on-account customer charged
    std::optional<QString> predateOrderId;
    std::optional<QString> userCouponId;  // applied coupon ids joined with ","
    std::optional<OrderEntityTableParty> tableParty;
    double discountAmount = 0.0;
    std::vector<OrderEntityDiscountAmountList> discountAmountList;
    std::optional<QString> memberId;
    std::optional<QString> userId;
    std::optional<OrderEntityMemberSnap> memberSnap;
    std::optional<OrderEntityCreatorSnap> creatorSnap;
    std::optional<QString> terminalId;
    std::optional<OrderEntityTerminalSnap> terminalSnap;
    std::optional<std::vector<Json>> discountInfo; // elements kept unchanged
    std::vector<OrderEntityPaymentList> paymentList;
    std::optional<OrderEntityAddressSnap> addressSnap;
    QString remark;
    qint64 isHandle = 0; // read only: 0 waiting, 1 accepted, -1 refunded (online orders)
    std::optional<qint64> deductScore;
    std::optional<qint64> paidTime;
    std::optional<double> reckonFee;
    std::optional<qint64> reckonHoldTime; // whole minutes
    std::optional<QString> guideId;
    std::optional<QString> guideName;
    std::optional<QString> claimNo;
    std::optional<qint64> claimAt;
    std::optional<qint64> claimStatus;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(OrderEntity)
};
