#pragma once
// Which cart lines a coupon reaches, for a check outside a recomputation (the checkout's coupon
// list, OrderCalcUtils' totals): by bar code, by category (the line's category or its top-level part before the first
// "."), or the whole order. A price-locked line is never in any scope. The recomputation itself
// numbers the cart's keys once instead (RecalcState::reach).
#include <QSet>
#include <QString>
#include <optional>

struct GoodsCartEntity;

class CartScope {
public:
    CartScope() = default; // the whole order
    static CartScope byBarCodes(QSet<QString> codes);
    static CartScope byCategories(QSet<QString> ids);

    bool contains(const GoodsCartEntity& line) const;
    bool isWholeOrder() const { return !m_barCodes && !m_categoryIds; }

private:
    std::optional<QSet<QString>> m_barCodes;
    std::optional<QSet<QString>> m_categoryIds;
};
