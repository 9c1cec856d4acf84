#pragma once
// A member's coupon, the goods or categories it is limited to, its holder, and the merchant's
// coupon templates (rows of the local coupon-template table).
#include "model/base/record_schema.h"

// One goods item ("product" scope, by bar code) or category ("category" scope, by id).
struct CouponInfoRelationList {
    std::optional<QString> id;
    std::optional<QString> barCode;
    std::optional<QString> name;

    KV_RECORD(CouponInfoRelationList)
};

struct CouponInfoMemberSnap {
    std::optional<QString> id;
    std::optional<QString> headImg;
    std::optional<QString> name;

    KV_RECORD(CouponInfoMemberSnap)
};

struct CouponInfoEntity {
    std::optional<QString> id;
    std::optional<QString> shopId;
    std::optional<QString> couponId;
    std::optional<QString> title;
    std::optional<QString> memberId;
    std::optional<CouponInfoMemberSnap> memberSnap;
    std::optional<qint64> type; // 1: ratio coupon; anything else: amount coupon
    QString getType = QStringLiteral("vir");
    std::optional<double> ratio; // share still paid (0.8 takes 20 % off)
    double amount = 0.0;
    double maxRatioAmount = 0.0;
    double limitAmount = 0.0; // threshold of the goods in scope
    std::optional<qint64> status;
    std::optional<QString> getMethod;
    std::optional<QString> classType; // a RelationType name; other values: the whole order
    Json editor;
    std::vector<CouponInfoRelationList> relationList;
    Json remark;
    Json checkAt;
    std::optional<qint64> expireTime;
    std::optional<qint64> startTime;
    std::optional<qint64> furnishMeal;
    std::optional<qint64> furnishExpress;
    std::optional<qint64> furnishDraw;
    std::optional<qint64> furnishVir;
    std::optional<qint64> updatedAt;
    std::optional<qint64> createdAt;
    bool isSelect = false; // in memory only: usable for the order being settled

    KV_RECORD(CouponInfoEntity)
};

struct CouponInfoTemplateEntity {
    std::optional<QString> id;
    std::optional<qint64> status;
    std::optional<QString> templateId;
    std::optional<QString> title;
    std::optional<QString> shopId;
    std::optional<qint64> fromTime;
    std::optional<qint64> toTime;
    std::optional<qint64> number;
    std::optional<qint64> limitNumber;
    std::optional<qint64> leftNumber;
    double amount = 0.0;
    double limitAmount = 0.0;
    std::optional<qint64> isShow;
    std::optional<QString> getType;
    std::optional<qint64> type;
    std::optional<double> ratio;
    std::optional<double> maxRatioAmount;
    std::optional<QString> track;
    std::optional<qint64> effectType;
    std::optional<qint64> effectDays;
    std::vector<CouponInfoRelationList> relationList;
    std::optional<QString> classType;
    std::optional<qint64> furnishMeal;
    std::optional<qint64> furnishExpress;
    std::optional<qint64> furnishDraw;
    std::optional<qint64> furnishVir;
    std::optional<qint64> updatedAt;
    std::optional<qint64> createdAt;

    KV_RECORD(CouponInfoTemplateEntity)
};
