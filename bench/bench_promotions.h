/*
 * Builds a fixed list of promotion records in four rounds, each adding one record per discount
 * type, and returns it by value. The caller's function turns a goods number into a bar code, which
 * ties the promotions to the caller's own catalogue. The goods list and the category made in a
 * round are shared by that round's records, so several promotions compete for the same goods.
 */
#pragma once
// Twenty promotions of the five kinds, all stacking (benchmarks only): per kind four, scoped to
// goods by the bar codes barCodeOf(n) of some n in 0..39, to the categories c0..c3, or to the
// whole order.
#include "model/sale_promotion_entity.h"
#include <functional>
#include <string>
#include <vector>

// barCodeOf must hold a function, since an empty std::function throws when called. It is called 20
// times.
inline std::vector<SalePromotionEntity> benchPromotions(const std::function<std::string(int)>& barCodeOf)
{
    std::vector<SalePromotionEntity> out;
    const Json stack = {{"coupon", 1}, {"order", 1}, {"memberPrice", 1}};
    // Round k adds its records in a fixed order, so their places are known: sd2 is at index 10,
    // iv2 at 11. All records have the same times, so age cannot rank one above another.
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        Json goods = Json::array();
        // Round k takes the first five goods of its ten: 0 to 4, 10 to 14, 20 to 24 and 30 to 34.
        // The other half of 0 to 39 is in no goods list.
        for (int j = 0; j < 5; ++j)
            goods.push_back({{"barCode", barCodeOf(k * 10 + j)}});
        const Json category = Json::array({{{"id", "c" + n}}});
        out.push_back(SalePromotionEntity::fromJson({{"merchantId", "m8001"}, {"createdAt", 1000}, {"updatedAt", 1000}, {"id", "sd" + n}, {"title", "折扣" + n}, {"discountType", "saleDiscount"},
                                                      {"specifyType", "ratio"}, {"discountRatio", 0.9}, {"overlying", stack},
                                                      {"relationType", "product"}, {"relationSnap", goods}}));
        out.push_back(SalePromotionEntity::fromJson({{"merchantId", "m8001"}, {"createdAt", 1000}, {"updatedAt", 1000}, {"id", "iv" + n}, {"title", "第二件半价" + n}, {"discountType", "intervalDiscount"},
                                                      {"specifyType", "ratio"}, {"discountRatio", 0.5}, {"minNumberPerOrder", 2},
                                                      {"isCycle", 1}, {"overlying", stack}, {"relationType", "category"},
                                                      {"relationSnap", category}}));
        // Round 0 covers the whole order, rounds 1 to 3 one category each. The two rules pair a
        // limit of 50 with 5 off and a limit of 200 with 25 off.
        out.push_back(SalePromotionEntity::fromJson(
            {{"merchantId", "m8001"}, {"createdAt", 1000}, {"updatedAt", 1000}, {"id", "rd" + n}, {"title", "满减" + n}, {"discountType", "reduction"}, {"overlying", stack},
             {"relationType", k == 0 ? "all" : "category"}, {"relationSnap", category},
             {"conditionRules", Json::array({{{"limitAmount", 50}, {"discountAmount", 5}}, {{"limitAmount", 200}, {"discountAmount", 25}}})}}));
        out.push_back(SalePromotionEntity::fromJson(
            {{"merchantId", "m8001"}, {"createdAt", 1000}, {"updatedAt", 1000}, {"id", "pd" + n}, {"title", "商品优惠" + n}, {"discountType", "productDiscount"}, {"overlying", stack},
             {"relationType", "product"}, {"relationSnap", goods},
             {"conditionRules", Json::array({{{"minNumberPerOrder", 2}, {"discountRatio", 0.95}}})}}));
        out.push_back(SalePromotionEntity::fromJson({{"merchantId", "m8001"}, {"createdAt", 1000}, {"updatedAt", 1000}, {"id", "cf" + n}, {"title", "低价赠" + n}, {"discountType", "cheapFree"},
                                                      {"minNumberPerOrder", 3}, {"giveNumber", 1}, {"overlying", stack},
                                                      {"relationType", k == 0 ? "all" : "category"}, {"relationSnap", category}}));
    }
    return out;
}

