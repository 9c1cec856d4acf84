#pragma once
// A sales promotion of the merchant with its combination switches, tiers, targets and member
// levels; the row of the local promotions table.
#include "model/base/record_schema.h"

// Each switch is 1 when the promotion may be combined with that thing.
struct SalePromotionOverlying {
    qint64 coupon = 0;
    qint64 memberPrice = 0;
    qint64 order = 0;

    KV_RECORD(SalePromotionOverlying)
};

// One tier of the promotion's conditions.
struct SalePromotionConditionRules {
    std::optional<double> limitAmount;
    std::optional<double> discountAmount;
    std::optional<double> discountRatio;
    std::optional<double> minNumberPerOrder;

    KV_RECORD(SalePromotionConditionRules)
};

// One target goods item or category.
struct SalePromotionRelationSnap {
    std::optional<QString> id;
    std::optional<QString> skuId;
    std::optional<QString> barCode;

    KV_RECORD(SalePromotionRelationSnap)
};

// One member level the promotion is limited to.
struct SalePromotionMatchCrowd {
    std::optional<QString> id;

    KV_RECORD(SalePromotionMatchCrowd)
};

struct SalePromotionEntity {
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> merchantId;
    std::optional<qint64> supportCashier;
    std::optional<qint64> supportMiniapp;
    std::optional<qint64> status;
    std::optional<qint64> allSelect;
    std::optional<qint64> isCycle;
    std::optional<QString> periodType; // "date", "day", "week", "month"
    std::vector<QString> relationList;
    SalePromotionOverlying overlying;
    std::vector<QString> periodDay;
    std::vector<QString> periodTime;
    std::optional<QString> discountType; // a DiscountType name
    std::optional<QString> specifyType;  // "ratio" or "specify"
    Json discountRatio;                  // any value, used as a number
    std::optional<double> discountAmount;
    qint64 startAt = 0;
    qint64 expireAt = 0; // 0: no end for "day", "week" and "month"
    std::optional<qint64> limitNumber;
    std::optional<double> limitAmount;
    Json ratioConfig;
    Json extraAmount;
    Json fixedAmount;
    Json giveNumber;
    std::optional<std::vector<SalePromotionConditionRules>> conditionRules;
    Json giveRelationList;
    std::optional<QString> relationType; // a RelationType name
    std::optional<std::vector<SalePromotionRelationSnap>> relationSnap;
    std::optional<QString> matchCrowdType; // "level": only for members of the listed levels
    std::optional<std::vector<SalePromotionMatchCrowd>> matchCrowd;
    std::optional<double> scoreRatio;
    std::optional<QString> detail;
    Json smsNotify;
    std::optional<qint64> minNumberPerOrder;
    Json maxNumberPerOrder;
    bool isOk = false; // read only: in force for the order being settled
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(SalePromotionEntity)
};
