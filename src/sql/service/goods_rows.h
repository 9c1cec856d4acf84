#pragma once
// The row form of a goods item, shared by the goods and SKU services: its lists are JSON text,
// its SKUs live in goodsSku (productId = goods id) and its stock on a read is their sum.
#include "model/goods_info_entity.h"
#include "sql/sql_table.h"
#include <vector>

namespace GoodsRows {
const SqlTable& goods();
const SqlTable& skus();
Json goodsRow(const GoodsInfoEntity& g);
// A goods item from its row holding skus; stock the exact sum of theirs when sumStock.
GoodsInfoEntity goodsOf(const Json& row, std::vector<GoodsInfoSkuList> skus, bool sumStock);
// The SKUs that a goods item stores: all of a 规格 or multi-unit item, else the first.
std::vector<GoodsInfoSkuList> skusToWrite(const GoodsInfoEntity& g);
} // namespace GoodsRows
