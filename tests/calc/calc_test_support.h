#pragma once
// Small builders and one-line summaries for the tables of worked orders: records are written as
// JSON with single quotes, and results are compared as the texts a cashier would read.
#include "common/decimal.h"
#include "model/order_entity.h"
#include "model/sale_promotion_entity.h"
#include "utils/order_calc/order_calc_context.h"
#include <QStringList>
#include <string>

// JSON written with ' for " (the tables stay readable).
inline Json J(std::string text)
{
    for (char& c : text)
        if (c == '\'')
            c = '"';
    return Json::parse(text);
}

inline OrderEntity orderOf(const std::string& json) { return OrderEntity::fromJson(J(json)); }

inline std::vector<SalePromotionEntity> promotionsOf(const std::string& jsonList)
{
    std::vector<SalePromotionEntity> out;
    for (const auto& p : J(jsonList))
        out.push_back(SalePromotionEntity::fromJson(p));
    return out;
}

// A context of 2 cash decimals with the given promotions in force.
inline OrderCalcContext contextWith(const std::vector<SalePromotionEntity>& promotions = {}, int decimals = 2)
{
    OrderCalcContext ctx;
    ctx.decimalsDigits = decimals;
    for (const auto& p : promotions)
        ctx.promotions.push_back(&p);
    return ctx;
}

inline QString num(double v) { return QString::fromStdString(Decimal::fromDouble(v).toString()); }

// "id sale x number = total" per line.
inline QString linesOf(const OrderEntity& o)
{
    QStringList out;
    for (const auto& l : o.cartList)
        out << QStringLiteral("%1 %2x%3=%4").arg(l.id, num(l.salePrice), num(l.number), num(l.totalPrice));
    return out.join(QStringLiteral(", "));
}

// "type amount" per discount entry.
inline QString entriesOf(const OrderEntity& o)
{
    QStringList out;
    for (const auto& e : o.discountAmountList)
        out << QStringLiteral("%1 %2").arg(e.type.value_or(QString()), num(e.amount.value_or(0)));
    return out.join(QStringLiteral(", "));
}

inline QString totalsOf(const OrderEntity& o)
{
    return QStringLiteral("origin %1 pay %2 discount %3").arg(num(o.originAmount), num(o.payAmount.toDouble()), num(o.discountAmount));
}

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// One worked order: its JSON, the promotions in force, and what the cashier then reads.
struct WorkedOrder {
    const char* name;
    std::string order;
    std::string promotions; // a JSON list
    const char* lines;
    const char* entries;
    const char* totals;
};
