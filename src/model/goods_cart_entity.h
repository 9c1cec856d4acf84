#pragma once
// One line of an order or a kitchen ticket, with the options chosen for it. A line is copied by
// writing it and reading the map back; the four read-only fields return to their defaults then.
#include "model/base/record_schema.h"
#include "model/goods_info_entity.h"

// A chosen cooking option and how many of it.
struct GoodsCartRecipe {
    std::optional<QString> name;
    qint64 number = 0;

    KV_RECORD(GoodsCartRecipe)
};

// A sales clerk credited with a line (copied from a SalesClerkEntity).
struct SalesClerkSnap {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> code;

    KV_RECORD(SalesClerkSnap)
};

// One 规格 dimension and its value.
struct GoodsCartSkuSnap {
    std::optional<QString> name;
    std::optional<QString> value;

    KV_RECORD(GoodsCartSkuSnap)
};

// A SKU in the cart's shape; registered, held by no other record.
struct GoodsCartSkuList {
    std::optional<QString> id;
    std::optional<QString> barCode;
    std::optional<QString> productId;
    std::optional<double> originPrice;
    std::optional<double> costPrice;
    std::optional<double> memberPrice;
    std::optional<double> mealPrice;
    std::optional<double> salePrice;
    std::optional<qint64> stockNumber;
    Json tagSnap; // any value, kept unconverted
    std::optional<QString> specSnap;
    std::optional<QString> coverImg;

    KV_RECORD(GoodsCartSkuList)
};

struct GoodsCartEntity {
    QString id; // line identity: equal ids merge when goods are added
    QString name;
    QString unitName;
    std::optional<QString> coverImg;
    QString productId;
    QString skuId;
    double salePrice = 0.0;
    double packFee = 0.0;
    double originPrice = 0.0;
    std::optional<double> memberPrice;
    std::optional<double> memberPrice2;
    std::optional<double> memberPrice3;
    std::optional<double> memberPrice4;
    qint64 enableLabel = 0;
    std::optional<double> firstShared;
    std::optional<double> secondShared;
    double totalPrice = 0.0;
    double totalOriginPrice = 0.0;
    double totalPackPrice = 0.0;
    double costPrice = 0.0;
    double totalCostPrice = 0.0;
    double totalRecipePrice = 0.0;
    double discountPrice = 0.0;
    std::optional<QString> discountDesc;
    std::optional<QString> categoryCode;
    QString categoryId;
    QString categoryName;
    std::optional<QString> barCode;
    std::optional<QString> spuCode;
    double number = 0.0;
    double refundNumber = 0.0; // negative: quantity refunded
    qint64 isDecimal = 0;
    qint64 isStock = 0;
    qint64 isGive = 0;
    qint64 isTakeaway = 0;
    qint64 isExtendUnit = 0;
    double skuUnitRatio = 0.0;
    qint64 shelfSwitch = 0;
    qint64 isSalesLock = 0;
    QString typeEnum = QStringLiteral("normal"); // a GoodsType name
    std::vector<GoodsInfoGroupSnapGoods> groupSnap; // set-meal dishes
    std::optional<QString> skuValue; // the SKU's 规格 text
    std::optional<std::vector<GoodsCartRecipe>> recipe;
    std::optional<std::vector<SalesClerkSnap>> guideList;
    // In memory only (never written):
    bool isMemberPrice = false;
    double maxRefundPrice = 0.0;
    double maxRefundNumber = 0.0;
    QString parentGroupCategoryName;

    KV_RECORD(GoodsCartEntity)
};
