#pragma once
// One shift hand-over with its totals by pay kind, pay type and sale type and the goods sold.
#include "model/base/record_schema.h"
#include "model/order_entity.h"
#include "model/sale_statistic_info_entity.h"

// Totals of one pay type within a shift.
struct SaleStatisticPaymentInfo {
    std::optional<QString> id; // the payTypeId, or the payType when there is none
    std::optional<QString> payType;
    std::optional<QString> payName;
    double totalAmount = 0.0;
    qint64 totalNumber = 0;
    double payAmount = 0.0;
    qint64 payNumber = 0;
    double refundAmount = 0.0;
    qint64 refundNumber = 0;
    qint64 isIdeal = 0;

    KV_RECORD(SaleStatisticPaymentInfo)
};

// Totals of one kind of sale: "sale" (销售) or "memberCharge" (储值).
struct SaleStatisticSaleType {
    std::optional<QString> id;
    std::optional<QString> name;
    double totalAmount = 0.0;
    qint64 totalNumber = 0;
    double payAmount = 0.0;
    qint64 payNumber = 0;
    double refundAmount = 0.0;
    qint64 refundNumber = 0;

    KV_RECORD(SaleStatisticSaleType)
};

struct HandoverWorkRecordEntity {
    std::optional<QString> id;
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
    std::optional<QString> shopId;
    std::optional<QString> cashierId;
    std::optional<OrderEntityCashierSnap> cashierSnap;
    std::optional<QString> terminalId;
    std::optional<OrderEntityTerminalSnap> terminalSnap;
    double prepareAmount = 0.0;
    double totalTurnoverAmount = 0.0;
    double receivedAmount = 0.0;
    qint64 totalOrderNumber = 0;
    double totalOrderAmount = 0.0;
    double realCashAmount = 0.0;
    qint64 totalRefundOrderNumber = 0;
    double totalRefundOrderAmount = 0.0;
    double cashPayAmount = 0.0;
    qint64 cashPayNumber = 0;
    double wechatPayAmount = 0.0;
    qint64 wechatPayNumber = 0;
    double aliPayAmount = 0.0;
    qint64 aliPayNumber = 0;
    double cloudPayAmount = 0.0;
    double cloudPayNumber = 0.0; // counts held as reals, as the backend sends them
    double bankPayAmount = 0.0;
    double bankPayNumber = 0.0;
    double otherPayAmount = 0.0;
    double otherPayNumber = 0.0;
    double memberDepositAmount = 0.0;
    qint64 memberDepositNumber = 0;
    double memberChargeOrderAmount = 0.0;
    double memberChargeOrderNumber = 0.0;
    double toZeroAmount = 0.0;
    double discountAmount = 0.0;
    double memberDiscountAmount = 0.0;
    double totalDiscountAmount = 0.0;
    std::optional<QString> remark;
    std::vector<SaleStatisticInfoEntity> productList;
    double memberPayAmount = 0.0;
    qint64 memberPayNumber = 0;
    std::vector<SaleStatisticPaymentInfo> paymentList;
    std::vector<SaleStatisticSaleType> saleTypeList;

    KV_RECORD(HandoverWorkRecordEntity)
};
