/*
 * Collects keypad and scale input as text and turns it into a goods once Enter passes the checks.
 * key() edits the price or the quantity text, depending on the active field, while reading()
 * overwrites the quantity whichever field is active. On a valid Enter, build() makes the goods for
 * m_result and the outcome asks the dialog to close; Esc closes without building.
 */
#include "controller/goods_choice/provisional_goods_entry.h"
#include "common/decimal.h"
#include "controller/goods_choice/goods_weight_entry.h"
#include "controller/shared/quantity_bound.h"
#include "utils/utils.h"

namespace {
double typedNumber(const QString& text)
{
    // Unreadable text counts as 0, which key() refuses for the quantity.
    auto d = Decimal::parseText(text);
    return d ? d->toDouble() : 0.0;
}
} // namespace

ProvisionalGoodsEntry::ProvisionalGoodsEntry(GoodsInfoEntity placeholder, int decimals)
    : m_placeholder(std::move(placeholder)), m_decimals(decimals), m_name(m_placeholder.name)
{
}

ProvisionalGoodsEntry::Outcome ProvisionalGoodsEntry::key(const QString& key)
{
    if (key == QLatin1String("esc"))
        return {true, {}};
    if (key == QLatin1String("enter")) {
        if (m_price.isEmpty())
            return {false, QStringLiteral("请输入商品金额")};
        if (m_number.isEmpty() || typedNumber(m_number) == 0)
            return {false, m_weigh ? QStringLiteral("请输入商品重量") : QStringLiteral("请输入商品数量")};
        if (const QString tooMuch = QuantityBound::refusal(typedNumber(m_number), m_weigh); !tooMuch.isEmpty())
            return {false, tooMuch};
        m_result = build();
        return {true, {}};
    }
    if (m_active == Field::price)
        m_price = Utils::virtualNumberKeyboardTextUpdate(m_price, key, m_decimals, true, true, 7);
    else
        m_number = Utils::virtualNumberKeyboardTextUpdate(m_number, key, 3, true, true, 6);
    return {};
}

void ProvisionalGoodsEntry::reading(double kg)
{
    // A negative weight leaves the last quantity text in place.
    if (kg < 0)
        return;
    m_number = GoodsWeightEntry::shortestText(kg);
}

GoodsInfoEntity ProvisionalGoodsEntry::build() const
{
    GoodsInfoEntity g;
    g.id = m_placeholder.id;
    g.categoryId = m_placeholder.categoryId;
    g.name = m_name.trimmed().isEmpty() ? QStringLiteral("无码商品") : m_name;
    g.unitName = m_weigh ? QStringLiteral("kg") : QString();
    g.isStock = 0;
    g.typeEnum = m_weigh ? QStringLiteral("weight") : QStringLiteral("normal");
    g.salesNumber = typedNumber(m_number);
    // The placeholder's first SKU supplies the fields not set here; each build gives it a new id,
    // so two goods made from one placeholder do not share a SKU id.
    GoodsInfoSkuList sku = m_placeholder.skuList.empty() ? GoodsInfoSkuList() : m_placeholder.skuList.front();
    sku.id = Utils::uuid();
    sku.salePrice = typedNumber(m_price);
    g.skuList = {sku};
    return g;
}
