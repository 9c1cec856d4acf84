#pragma once
// The goods catalogue: a goods item (SPU) with its SKUs, 规格 dimensions, set-meal groups and the
// cooking options offered with it. A goods item is the row of the local goods table, a SKU the
// row of the SKU table.
#include "model/base/record_schema.h"
#include "model/goods_augment_entity.h"

// One SKU.
struct GoodsInfoSkuList {
    std::optional<QString> id;
    std::optional<QString> barCode;
    std::optional<QString> productId;
    double originPrice = 0.0;
    std::optional<double> firstShared;
    std::optional<double> secondShared;
    double costPrice = 0.0;
    std::optional<double> memberPrice;
    std::optional<double> memberPrice2;
    std::optional<double> memberPrice3;
    std::optional<double> memberPrice4;
    std::optional<double> salePrice;
    double stockNumber = 0.0;
    std::optional<double> pauseNumber; // sell-out remainder; null: no limit
    qint64 isExtendUnit = 0;
    qint64 defaultUnit = 0;
    std::optional<QString> skuUnitName;
    std::optional<double> skuUnitRatio;
    std::optional<QString> specSnap;
    std::optional<QString> coverImg;
    std::optional<qint64> createdAt;

    KV_RECORD(GoodsInfoSkuList)
};

// One 规格 dimension: its name and its options separated by ",".
struct GoodsInfoSkuSnap {
    std::optional<QString> name;
    std::optional<QString> value;

    KV_RECORD(GoodsInfoSkuSnap)
};

// One goods item of a set-meal group, and one set-meal dish of a cart line.
struct GoodsInfoGroupSnapGoods {
    std::optional<QString> id;
    std::optional<QString> name;
    QString categoryId;
    QString unitName;
    double salePrice = 0.0;
    double totalPrice = 0.0;
    qint64 number = 0;
    qint64 refundNumber = 0;
    std::optional<QString> barCode;
    std::optional<QString> spuCode;

    KV_RECORD(GoodsInfoGroupSnapGoods)
};

// One group of a set meal.
struct GoodsInfoGroupSnap {
    QString title;
    std::optional<std::vector<GoodsInfoGroupSnapGoods>> goods;
    std::optional<qint64> number; // how many of the group's goods are chosen

    KV_RECORD(GoodsInfoGroupSnap)
};

// A cooking-option group offered with a goods item: the group id and the ids of its options
// that the item allows.
struct GoodsInfoRecipeInfoMap {
    std::optional<QString> id;
    std::optional<std::vector<QString>> content;

    KV_RECORD(GoodsInfoRecipeInfoMap)
};

// An option group in expanded form, with the option records themselves.
struct GoodsInfoRecipeListMap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<qint64> number;
    std::optional<std::vector<GoodsAugmentContent>> content;

    KV_RECORD(GoodsInfoRecipeListMap)
};

struct GoodsInfoEntity {
    QString id;
    QString categoryId; // the category's path: "parent.child", or the own id at the top level
    std::optional<QString> categoryCode;
    QString unitName;
    std::optional<QString> strategyId; // the "productDiscount" promotion listing this item
    QString shopId;
    QString name;
    double lowPrice = 0.0;
    double packFee = 0.0;
    std::optional<double> lowMemberPrice;
    QString coverImg;
    std::optional<std::vector<QString>> images;
    QString searchWord; // name|pinyin initials|spuCode
    std::optional<std::vector<QString>> tips;
    qint64 status = 0;
    QString typeEnum = QStringLiteral("normal"); // a GoodsType name
    qint64 isStock = 0;
    qint64 isMulUnit = 0; // 1: each SKU is a sale unit named by its skuUnitName
    qint64 isPauseSale = 0;
    double pauseNumber = 0.0;
    qint64 enableLabel = 0;
    qint64 isDel = 0;
    double salesNumber = 0.0;
    Num stockNumber = 0; // only a JSON number is taken
    std::optional<QString> description;
    std::optional<QString> pluCode;
    std::vector<GoodsInfoSkuList> skuList; // read only: the SKUs live in their own table
    std::vector<GoodsInfoSkuSnap> skuSnap;
    QString spuCode;
    std::vector<GoodsInfoGroupSnap> groupSnap;
    std::vector<GoodsInfoRecipeInfoMap> recipeInfoMap;
    qint64 sort = 0;
    qint64 isShowMall = 0;
    qint64 isShowCash = 0;
    qint64 shelfSwitch = 0;
    std::optional<qint64> shelfLife;
    std::optional<qint64> shelfWarnLine;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;
    qint64 printNumber = 1; // read only: price labels to print, set by the price-label page

    KV_RECORD(GoodsInfoEntity)
};
