/*
 * Holds one goods item as plain fields, whose initialisers are the values left standing when a key
 * cannot be converted.
 */
#pragma once
// A goods item in the shape of the backend's goods API (reached only through the registry).
#include "model/base/record_schema.h"
#include "model/goods_info_entity.h"

struct ApiGoodsInfoEntity {
    QString id;
    QString categoryId;
    QString unitName;
    QString shopId;
    QString name;
    std::vector<QString> type;
    double lowPrice = 0.0;
    double packFee = 0.0;
    std::optional<double> lowMemberPrice;
    QString coverImg;
    std::optional<std::vector<QString>> images;
    QString searchWord;
    std::optional<std::vector<QString>> tips;
    qint64 status = 0;
    QString typeEnum = QStringLiteral("normal");
    // The integer converter takes 1 or "1" but gives nothing for a JSON true, which leaves such a
    // flag at 0.
    qint64 isStock = 0;
    qint64 isPauseSale = 0;
    qint64 enableLabel = 0;
    qint64 isDel = 0;
    qint64 isShowMall = 0;
    qint64 isShowCash = 0;
    qint64 salesNumber = 0; // an integer here
    // Num keeps 2.5 as 2.5, where salesNumber would cut it to 2; a number sent as text is refused.
    Num stockNumber = 0;
    std::optional<QString> description;
    std::vector<GoodsInfoSkuList> skuList;
    std::vector<GoodsInfoSkuSnap> skuSnap;
    std::vector<GoodsInfoGroupSnap> groupSnap;
    qint64 sort = 0;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;

    KV_RECORD(ApiGoodsInfoEntity)
};
