/*
 * Holds the quantities typed for the offered SKUs of one goods and turns them into a document
 * line. The constructor settles the base SKU, the unit of the total and the focused entry; key
 * edits that entry's text, and line books the total on the base SKU. m_texts runs parallel to the
 * goods' skuList, so one index serves both.
 */
#include "controller/stock/stock_quantity_entry.h"
#include "utils/utils.h"
#include <algorithm>

// goods has been moved from when m_texts is sized, so the size comes from m_goods, which must be
// declared before m_texts.
StockQuantityEntry::StockQuantityEntry(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base)
    : m_goods(std::move(goods)), m_texts(m_goods.skuList.size())
{
    if (!hasBaseSku(m_goods.skuList))
        m_base = std::move(base);
    m_baseUnit = m_goods.unitName;
    for (size_t i = 0; i < m_goods.skuList.size(); ++i)
        if (m_goods.skuList[i].defaultUnit == 1)
            m_focused = int(i);
    // Must follow the setting of m_base, which lineSkus prefers. An extra unit in front does not
    // rename the base unit, so the goods' own unit stays.
    const std::vector<GoodsInfoSkuList> skus = lineSkus();
    if (!skus.empty() && skus.front().isExtendUnit == 0)
        if (const auto& name = skus.front().skuUnitName; name && !name->isEmpty())
            m_baseUnit = *name;
}

std::vector<GoodsInfoSkuList> StockQuantityEntry::lineSkus() const
{
    return m_base ? std::vector<GoodsInfoSkuList>{*m_base} : baseSkus(m_goods.skuList);
}

// Two boxes with ratio 12 and three single pieces give 2 * 12 + 3 = 27. Text that does not parse
// counts as 0, a missing ratio as 1.
Decimal StockQuantityEntry::calcStockNumber(const std::vector<GoodsInfoSkuList>& skus, const std::vector<QString>& texts)
{
    Decimal sum;
    for (size_t i = 0; i < skus.size() && i < texts.size(); ++i) {
        const Decimal n = Decimal::parseText(texts[i]).value_or(Decimal());
        if (skus[i].isExtendUnit != 0)
            sum += n * Decimal::fromDouble(skus[i].skuUnitRatio.value_or(1.0));
        else
            sum += n;
    }
    return sum;
}

void StockQuantityEntry::focus(int i)
{
    // Other indexes are ignored, as key uses m_focused to index m_texts directly.
    if (i >= 0 && i < count())
        m_focused = i;
}

void StockQuantityEntry::key(const QString& key)
{
    if (m_texts.empty())
        return;
    QString& t = m_texts[size_t(m_focused)];
    t = Utils::virtualNumberKeyboardTextUpdate(t, key, kDecimals, true, true, kMaxLength);
}

QString StockQuantityEntry::label(int i) const { return QStringLiteral("请输入变动数量(%1)").arg(suffix(i)); }

QString StockQuantityEntry::suffix(int i) const
{
    const GoodsInfoSkuList& s = m_goods.skuList[size_t(i)];
    if (s.skuUnitName && !s.skuUnitName->isEmpty())
        return *s.skuUnitName;
    // A base SKU without a unit of its own is counted in the goods' unit; an extra unit's name
    // cannot be guessed.
    return s.isExtendUnit == 0 ? m_goods.unitName : QString();
}

QString StockQuantityEntry::ratioNote(int i) const
{
    const GoodsInfoSkuList& s = m_goods.skuList[size_t(i)];
    if (s.isExtendUnit != 1)
        return QString();
    return QStringLiteral("1%1 = %2%3").arg(suffix(i), Utils::endInteger(s.skuUnitRatio.value_or(0.0)), m_baseUnit);
}

QString StockQuantityEntry::subtotalText() const
{
    return QStringLiteral("变动小计：%1 %2").arg(total().toQString(), m_baseUnit);
}

std::vector<GoodsInfoSkuList> StockQuantityEntry::baseSkus(const std::vector<GoodsInfoSkuList>& offered)
{
    std::vector<GoodsInfoSkuList> out;
    for (const GoodsInfoSkuList& s : offered)
        if (s.isExtendUnit == 0)
            out.push_back(s);
    // The first offered SKU stands in when none is a base SKU, so the result is empty only for an
    // empty input; setGoodsInfo relies on this when it calls front().
    if (out.empty() && !offered.empty())
        out.push_back(offered.front());
    return out;
}

bool StockQuantityEntry::hasBaseSku(const std::vector<GoodsInfoSkuList>& offered)
{
    return std::any_of(offered.begin(), offered.end(), [](const GoodsInfoSkuList& s) { return s.isExtendUnit == 0; });
}

GoodsInfoEntity StockQuantityEntry::line() const
{
    GoodsInfoEntity out = GoodsInfoEntity::fromJson(m_goods.toJson());
    out.skuList = lineSkus();
    // The line's id becomes its SKU's id, replacing the goods' id. Duplicate checks and the batch
    // map both work with this id.
    if (!out.skuList.empty())
        out.id = out.skuList.front().id.value_or(QString());
    out.stockNumber = Num(total().toDouble());
    return out;
}
