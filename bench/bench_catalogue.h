#pragma once
// The catalogue the benchmarks share (benchmarks only): 100,000 goods with one SKU each, in 20
// top-level categories of ten children each (goods i in child i % 200), as records; store()
// writes them and their categories into the local database of the running till.
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "bench_wait.h"
#include <algorithm>
#include <vector>

constexpr int kCatalogueGoods = 100000;
constexpr int kCatalogueRoots = 20;
constexpr int kCatalogueChildren = 10; // per root

// Root r's child k: "c<r>s<k>", its goods' category "c<r>.c<r>s<k>".
inline QString catalogueChildId(int child) { return QStringLiteral("c%1s%2").arg(child % kCatalogueRoots).arg(child / kCatalogueRoots); }

inline GoodsInfoEntity catalogueGoods(int i)
{
    GoodsInfoEntity g;
    g.id = QStringLiteral("g%1").arg(i, 6, 10, QChar('0'));
    const int child = i % (kCatalogueRoots * kCatalogueChildren);
    g.categoryId = QStringLiteral("c%1.").arg(child % kCatalogueRoots) + catalogueChildId(child);
    g.shopId = QStringLiteral("shop1");
    g.name = QStringLiteral("商品%1号").arg(i);
    g.searchWord = QStringLiteral("商品%1号|sp%1|SPU%1").arg(i);
    g.typeEnum = QStringLiteral("normal");
    g.unitName = QStringLiteral("个");
    g.lowPrice = 3.5;
    g.isShowCash = 1;
    g.sort = i % 7;
    g.createdAt = 1700000000000 + i;
    g.images = std::vector<QString>{QStringLiteral("https://img.example/%1.png").arg(i)};
    GoodsInfoSkuList s;
    s.id = QStringLiteral("k%1").arg(i, 6, 10, QChar('0'));
    s.productId = g.id;
    s.barCode = QStringLiteral("69%1").arg(i, 11, 10, QChar('0'));
    s.salePrice = 3.5;
    s.originPrice = 4.0;
    s.costPrice = 2.0;
    s.stockNumber = 10;
    s.specSnap = QStringLiteral("默认");
    g.skuList = {s};
    return g;
}

struct Catalogue {
    std::vector<GoodsInfoEntity> goods;
    std::vector<GoodsCategoryInfoEntity> categories;

    Catalogue()
    {
        goods.reserve(kCatalogueGoods);
        for (int i = 0; i < kCatalogueGoods; ++i)
            goods.push_back(catalogueGoods(i));
        for (int r = 0; r < kCatalogueRoots; ++r) {
            GoodsCategoryInfoEntity root;
            root.id = QStringLiteral("c%1").arg(r);
            root.tree = root.id;
            root.name = QStringLiteral("分类%1").arg(r);
            root.sort = r;
            categories.push_back(root);
            for (int k = 0; k < kCatalogueChildren; ++k) {
                GoodsCategoryInfoEntity c;
                c.id = catalogueChildId(k * kCatalogueRoots + r);
                c.pid = root.id;
                c.tree = root.id + QLatin1Char('.') + c.id;
                c.name = QStringLiteral("子类%1-%2").arg(r).arg(k);
                c.sort = k;
                categories.push_back(c);
            }
        }
    }

    // Into the local database (its tables made), in pages of 1,000 goods.
    void store() const
    {
        GoodsSqlService goodsSql;
        for (size_t p = 0; p < goods.size(); p += 1000)
            benchWait(goodsSql.batchAddByList({goods.begin() + long(p), goods.begin() + long(std::min(p + 1000, goods.size()))}));
        GoodsCategorySqlService categorySql;
        benchWait(categorySql.batchAddByList(categories));
    }
};
