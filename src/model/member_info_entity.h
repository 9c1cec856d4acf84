#pragma once
// A member of the shop's membership scheme, with level, cards and coupons. Lives on the backend
// only; a record without id stands for no member.
#include "model/base/record_schema.h"
#include "model/coupon_info_entity.h"
#include "model/member_card_info_entity.h"
#include "model/member_level_entity.h"

// The shop where the member registered.
struct RegisterShopInfo {
    std::optional<QString> id;
    std::optional<QString> shopName;
    std::optional<QString> address;
    std::optional<QString> phone;

    KV_RECORD(RegisterShopInfo)
};

struct MemberInfoEntity {
    std::optional<QString> id;
    std::optional<QString> merchantId;
    std::optional<QString> shopId;
    QString headImg;
    std::optional<QString> userId;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<QString> code; // member card number
    double amount = 0.0;         // stored-value balance
    std::optional<QString> birthDay;
    qint64 score = 0;
    qint64 sex = 1; // 1 male, anything else female
    std::optional<double> consumeAmount;
    std::optional<qint64> consumeNumber;
    std::optional<qint64> lastConsumeAt;
    QString levelId;
    std::optional<QString> password; // MD5 hex of the payment password
    std::optional<MemberLevelEntity> levelInfo;
    std::optional<RegisterShopInfo> registerShopInfo;
    std::optional<qint64> createdAt;
    std::vector<MemberCardInfoEntity> cardList;
    std::vector<CouponInfoEntity> couponList;

    KV_RECORD(MemberInfoEntity)
};
