/*
 * Turns goods items into database rows and back for the code that stores goods and SKUs. On a
 * write the list fields become JSON text and the SKUs to keep are picked; on a read the row is
 * decoded and joined with SKUs that the caller has already fetched.
 */
#include "sql/service/goods_rows.h"
#include "common/decimal.h"

const SqlTable& GoodsRows::goods()
{
    static const SqlTable t(QStringLiteral("goods"), {{"recipeInfoMap", JsonRule::whenSet},
                                                      {"images", JsonRule::always},
                                                      {"tips", JsonRule::always},
                                                      {"skuSnap", JsonRule::always},
                                                      {"groupSnap", JsonRule::always}});
    return t;
}

const SqlTable& GoodsRows::skus()
{
    static const SqlTable t(QStringLiteral("goodsSku"));
    return t;
}

Json GoodsRows::goodsRow(const GoodsInfoEntity& g) { return goods().encode(g.toJson()); }

GoodsInfoEntity GoodsRows::goodsOf(const Json& row, std::vector<GoodsInfoSkuList> skuList, bool sumStock)
{
    Json map = goods().decode(row);
    // Overrides any stored count before parsing, so the stock comes from the SKUs or stays 0.
    map["stockNumber"] = 0;
    GoodsInfoEntity g = GoodsInfoEntity::fromJson(map);
    if (sumStock) {
        double stock = 0;
        // Added through Money, since plain double addition drifts: 0.1 + 0.2 gives
        // 0.30000000000000004.
        for (const GoodsInfoSkuList& s : skuList)
            stock = Money::add(stock, s.stockNumber);
        g.stockNumber = Num(stock);
    }
    g.skuList = std::move(skuList);
    return g;
}

std::vector<GoodsInfoSkuList> GoodsRows::skusToWrite(const GoodsInfoEntity& g)
{
    // The size test also sends an empty list back here, so front() below has an element.
    if (g.typeEnum == QLatin1String("sku") || g.isMulUnit == 1 || g.skuList.size() <= 1)
        return g.skuList;
    return {g.skuList.front()};
}
