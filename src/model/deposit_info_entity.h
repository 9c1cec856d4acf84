#pragma once
// A deposit: goods a member leaves in the shop's keeping, with its lines and the people involved.
// status: 0 waiting (待核销), 1 redeemed, -1 expired, -2 abandoned.
#include "model/base/record_schema.h"
#include "model/goods_info_entity.h"

struct DepositInfoEntityMemberSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> telephone;
    std::optional<QString> headImg;

    KV_RECORD(DepositInfoEntityMemberSnap)
};

struct DepositInfoEntityCreatorSnap {
    std::optional<QString> id;
    std::optional<QString> telephone;
    std::optional<QString> name;
    std::optional<QString> code;

    KV_RECORD(DepositInfoEntityCreatorSnap)
};

struct DepositInfoEntityOperatorSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<QString> telephone;
    QString headImg;

    KV_RECORD(DepositInfoEntityOperatorSnap)
};

// One goods line of a deposit; its keys are the cart line's, so it reads as one too.
struct DepositCartEntity {
    QString name;
    std::optional<QString> coverImg;
    QString productId;
    QString skuId;
    Num salePrice = 0.0;
    Num totalPrice = 0.0;
    std::optional<QString> barCode;
    Json categoryInfo;
    Num number = 1;
    qint64 isDecimal = 0;
    QString typeEnum = QStringLiteral("normal");
    std::vector<GoodsInfoGroupSnap> groupSnap;
    std::optional<QString> skuValue;
    std::optional<QString> unitName;

    KV_RECORD(DepositCartEntity)
};

struct DepositInfoEntity {
    std::optional<QString> id;
    QString showCode;
    std::optional<qint64> storeMonth;
    std::optional<qint64> expiredAt;
    qint64 status = 0;
    QString shopId;
    std::optional<QString> userId;
    QString operatorId;
    std::optional<DepositInfoEntityOperatorSnap> operatorSnap;
    std::optional<qint64> operatorAt;
    std::optional<QString> memberId;
    std::optional<DepositInfoEntityMemberSnap> memberSnap;
    std::vector<DepositCartEntity> productList;
    std::optional<QString> creatorId;
    std::optional<DepositInfoEntityCreatorSnap> creatorSnap;
    std::optional<qint64> createdAt;
    std::optional<qint64> creatorAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(DepositInfoEntity)
};
