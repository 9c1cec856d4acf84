/*
 * Changes the lines of a deposit cart and answers whether a change took place. New quantities go
 * through setNumber, which writes quantity and total together, so the two cannot drift apart.
 * Changes find their line by SKU id, and a refused change leaves the cart as it was.
 */
#include "controller/members/deposit_cart.h"
#include "common/decimal.h"
#include "model/goods_info_entity.h"
#include <cmath>

namespace {
void setNumber(DepositCartEntity& line, const Decimal& number)
{
    // Quantity 3 at a price of 1.1 gives a total of 3.3; multiplied as doubles it would be
    // 3.3000000000000003.
    line.number = DepositCart::numberOf(number.toDouble());
    line.totalPrice = (number * Decimal::fromDouble(line.salePrice.toDouble())).toDouble();
}
Decimal numberOfLine(const DepositCartEntity& line) { return Decimal::fromDouble(line.number.toDouble()); }
} // namespace

Num DepositCart::numberOf(double v)
{
    // 2.0 is stored as the integer 2, while 1.5 stays a decimal. The finite and size tests guard
    // the cast, which is undefined for values outside the range of qint64.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return Num(qint64(v));
    return Num(v);
}

DepositCartEntity DepositCart::lineOf(const GoodsInfoEntity& goods, const GoodsInfoSkuList& sku, double number)
{
    DepositCartEntity line;
    line.productId = goods.id;
    line.skuId = sku.id.value_or(QString());
    line.name = goods.name;
    line.coverImg = goods.coverImg;
    line.typeEnum = goods.typeEnum;
    line.groupSnap = goods.groupSnap;
    line.unitName = goods.unitName;
    line.barCode = sku.barCode;
    line.skuValue = sku.specSnap;
    line.salePrice = sku.salePrice.value_or(0.0);
    setNumber(line, Decimal::fromDouble(number));
    return line;
}

std::optional<QString> DepositCart::refusalOf(const GoodsInfoEntity& goods)
{
    if (goods.typeEnum == QLatin1String("group") || goods.typeEnum == QLatin1String("saleGroup"))
        return QStringLiteral("套餐商品不支持寄存，请单个选择");
    // pickGoods takes the first SKU without a further test and relies on this refusal.
    if (goods.skuList.empty())
        return QStringLiteral("商品格式错误");
    return std::nullopt;
}

DepositCartEntity* DepositCart::lineBySku(Cart& cart, const QString& skuId)
{
    // The pointer leads into the vector, so it must not be used after lines are added or removed.
    for (auto& line : cart)
        if (line.skuId == skuId)
            return &line;
    return nullptr;
}

bool DepositCart::add(Cart& cart, const QString& skuId, double by)
{
    DepositCartEntity* line = lineBySku(cart, skuId);
    // Written as a negation so that NaN is refused as well.
    if (!line || !(by > 0))
        return false;
    setNumber(*line, numberOfLine(*line) + Decimal::fromDouble(by));
    return true;
}

bool DepositCart::update(Cart& cart, const QString& skuId, double number)
{
    DepositCartEntity* line = lineBySku(cart, skuId);
    if (!line || !(number > 0) || !std::isfinite(number))
        return false;
    setNumber(*line, Decimal::fromDouble(number));
    return true;
}

bool DepositCart::subtract(Cart& cart, const QString& skuId)
{
    DepositCartEntity* line = lineBySku(cart, skuId);
    // A quantity of 1 is refused too; taking the line out is the job of remove.
    if (!line || !(line->number.toDouble() > 1))
        return false;
    setNumber(*line, numberOfLine(*line) - Decimal(1));
    return true;
}

bool DepositCart::remove(Cart& cart, const QString& skuId)
{
    return std::erase_if(cart, [&](const DepositCartEntity& l) { return l.skuId == skuId; }) > 0;
}

void DepositCart::put(Cart& cart, const DepositCartEntity& line)
{
    // Only the quantity is merged: the line in the cart keeps its own price and name.
    if (lineBySku(cart, line.skuId))
        add(cart, line.skuId, line.number.toDouble());
    else
        cart.push_back(line);
}

std::optional<QString> DepositCart::refusalOf(const Cart& cart)
{
    if (cart.empty())
        return QStringLiteral("请选择寄存商品");
    for (const auto& line : cart)
        if (!(line.number.toDouble() > 0))
            return QStringLiteral("商品数量必须大于0");
    return std::nullopt;
}
