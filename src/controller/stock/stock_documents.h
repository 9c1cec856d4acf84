#pragma once
// The stock documents as the backend takes them, built from the tab's lines: a stock in or out
// ("other", "other-out") with one line per selected line, or the stocktaking lines with the
// batch (or the fetched stock) each pick stored for its SKU.
#include "model/goods_in_out_stock_entity.h"
#include "model/goods_info_entity.h"
#include "model/goods_stock_batch_number_entity.h"
#include "model/goods_stocktaking_entity.h"
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace StockDocuments {
using BatchMap = std::map<QString, GoodsStockBatchNumberEntity>;

GoodsInOutStockEntity inOut(const QString& type, qint64 timeMs, const std::vector<GoodsInfoEntity>& lines);
std::vector<GoodsStocktakingEntity> stocktaking(const std::vector<GoodsInfoEntity>& lines, const BatchMap& batches);
// What a count line is counted against, for its card: "批次 B20231113 · 账面 30袋" for a chosen
// batch, "账面 50袋" for the SKU's whole stock; empty when its pick stored nothing.
QString bookText(const GoodsInfoEntity& line, const BatchMap& batches);
// Why the lines cannot go as a document (no line; a stock in or out of no quantity; a negative
// count), or nothing.
std::optional<QString> refusal(const std::vector<GoodsInfoEntity>& lines, bool counting);
} // namespace StockDocuments
