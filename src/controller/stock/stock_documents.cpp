/*
 * Converts the selected lines into the backend's documents and describes or refuses them. refusal
 * is meant to run before a builder, since inOut and stocktaking pass on the quantities they find.
 * Both builders fill the common fields through fillShared; stocktaking then adds what the pick
 * stored in the batch map for the line's SKU. No state is kept between calls.
 */
#include "controller/stock/stock_documents.h"
#include "utils/utils.h"

namespace {
const GoodsInfoSkuList& firstSku(const GoodsInfoEntity& line)
{
    // The static empty SKU allows a reference to be returned for a line without SKUs; otherwise
    // the reference points into the line and must not outlive it.
    static const GoodsInfoSkuList none;
    return line.skuList.empty() ? none : line.skuList.front();
}

// The goods the line's SKU belongs to (the line's own id is its SKU's).
QString goodsIdOf(const GoodsInfoEntity& line)
{
    const QString id = firstSku(line).productId.value_or(QString());
    return id.isEmpty() ? line.id : id;
}

// What both kinds of line take of the goods and of its SKU.
template <class L> void fillShared(L& l, const GoodsInfoEntity& g)
{
    // L only needs fields of these names, so one copy serves both line types.
    const GoodsInfoSkuList& s = firstSku(g);
    l.name = g.name;
    l.unitName = g.unitName;
    l.spuCode = g.spuCode;
    l.shelfSwitch = g.shelfSwitch;
    l.skuId = s.id;
    l.productId = goodsIdOf(g);
    l.barCode = s.barCode;
    l.isExtendUnit = s.isExtendUnit;
    l.skuUnitName = s.skuUnitName;
    l.skuUnitRatio = s.skuUnitRatio;
    l.salePrice = s.salePrice;
    l.costPrice = s.costPrice;
    l.specSnap = s.specSnap;
}
} // namespace

GoodsInOutStockEntity StockDocuments::inOut(const QString& type, qint64 timeMs, const std::vector<GoodsInfoEntity>& lines)
{
    GoodsInOutStockEntity doc;
    doc.type = type;
    doc.time = timeMs;
    std::vector<GoodsInOutStockList> list;
    for (const GoodsInfoEntity& g : lines) {
        GoodsInOutStockList l;
        fillShared(l, g);
        l.id = g.id;
        l.shopId = g.shopId;
        l.categoryId = g.categoryId;
        l.shelfLife = g.shelfLife;
        l.shelfWarnLine = g.shelfWarnLine;
        l.originPrice = firstSku(g).originPrice;
        // StockQuantityEntry::line has already converted the quantity to the base unit: two boxes
        // of 12 go out as 24.
        l.number = g.stockNumber.toDouble();
        list.push_back(std::move(l));
    }
    doc.list = std::move(list);
    return doc;
}

std::vector<GoodsStocktakingEntity> StockDocuments::stocktaking(const std::vector<GoodsInfoEntity>& lines, const BatchMap& batches)
{
    std::vector<GoodsStocktakingEntity> out;
    for (const GoodsInfoEntity& g : lines) {
        GoodsStocktakingEntity l;
        fillShared(l, g);
        l.productName = g.name;
        l.inventoryNumber = g.stockNumber.toDouble();
        // Picks store under the line's id, which StockQuantityEntry::line takes from the first
        // SKU, so this SKU id finds the entry. Without one, the count is still sent, just without
        // batch data.
        auto it = batches.find(l.skuId.value_or(QString()));
        if (it != batches.end()) {
            l.thisBatch = it->second.thisBatch;
            l.purchaseMapId = it->second.id;
            l.originNumber = it->second.stockNumber;
        }
        out.push_back(std::move(l));
    }
    return out;
}

QString StockDocuments::bookText(const GoodsInfoEntity& line, const BatchMap& batches)
{
    const GoodsInfoSkuList& sku = firstSku(line);
    auto it = batches.find(sku.id.value_or(QString()));
    if (it == batches.end() || !it->second.stockNumber)
        return QString();
    const QString unit = sku.skuUnitName.value_or(QString()).isEmpty() ? line.unitName : *sku.skuUnitName;
    const QString book = QStringLiteral("账面 %1%2").arg(Utils::endInteger(*it->second.stockNumber, 3), unit);
    const QString batch = it->second.thisBatch.value_or(QString());
    return batch.isEmpty() ? book : QStringLiteral("批次 %1 · %2").arg(batch, book);
}

std::optional<QString> StockDocuments::refusal(const std::vector<GoodsInfoEntity>& lines, bool counting)
{
    if (lines.empty())
        return QStringLiteral("请先选择商品");
    for (const GoodsInfoEntity& g : lines) {
        const double n = g.stockNumber.toDouble();
        // Zero is a valid count for an empty shelf, but a stock in or out of zero moves nothing.
        // The first line that fails is the one named.
        if (counting ? n < 0 : n <= 0)
            return counting ? QStringLiteral("%1 的盘点数量不能小于0").arg(g.name) : QStringLiteral("%1 的数量须大于0").arg(g.name);
    }
    return std::nullopt;
}
