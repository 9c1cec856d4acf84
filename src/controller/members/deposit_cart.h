#pragma once
// The goods cart of a new deposit voucher as pure operations: at most one line per SKU, and
// after every change a line's total is its quantity times its unit price, multiplied exactly.
// A quantity is never set to 0 or below: such a change keeps the old quantity.
#include "model/deposit_info_entity.h"
#include <QString>
#include <optional>
#include <vector>

struct GoodsInfoEntity;
struct GoodsInfoSkuList;

namespace DepositCart {
using Cart = std::vector<DepositCartEntity>;

// A new line of that SKU of the goods at that quantity.
DepositCartEntity lineOf(const GoodsInfoEntity& goods, const GoodsInfoSkuList& sku, double number = 1);
// Why the goods cannot go into a deposit ("套餐商品不支持寄存，请单个选择", "商品格式错误"), or none.
std::optional<QString> refusalOf(const GoodsInfoEntity& goods);

DepositCartEntity* lineBySku(Cart& cart, const QString& skuId);
// Quantity + by (1 for a tap or plus, the weight taken for weighed goods). False when the
// SKU is not in the cart or by is not above 0.
bool add(Cart& cart, const QString& skuId, double by = 1);
// Sets the quantity; false (nothing changed) when it is not above 0.
bool update(Cart& cart, const QString& skuId, double number);
// Quantity - 1, only while it is above 1 (1.5 gives 0.5, which then stays).
bool subtract(Cart& cart, const QString& skuId);
bool remove(Cart& cart, const QString& skuId);
// Appends a line, or adds its quantity to the line of its SKU.
void put(Cart& cart, const DepositCartEntity& line);
// A cart that cannot be deposited: "请选择寄存商品" when empty, "商品数量必须大于0" for a line ≤ 0.
std::optional<QString> refusalOf(const Cart& cart);

// A quantity as stored: a whole number as an integer, else the decimal.
Num numberOf(double v);
} // namespace DepositCart
