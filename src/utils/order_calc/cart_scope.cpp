/*
 * Tests a cart line against an optional set of bar codes or category ids, filled by one of two
 * factories.
 */
#include "utils/order_calc/cart_scope.h"
#include "model/goods_cart_entity.h"

CartScope CartScope::byBarCodes(QSet<QString> codes)
{
    CartScope s;
    s.m_barCodes = std::move(codes);
    return s;
}

CartScope CartScope::byCategories(QSet<QString> ids)
{
    CartScope s;
    s.m_categoryIds = std::move(ids);
    return s;
}

bool CartScope::contains(const GoodsCartEntity& line) const
{
    // A set that is present but empty matches no line, unlike an absent one, which sets no limit.
    if (m_barCodes && (!line.barCode || !m_barCodes->contains(*line.barCode)))
        return false;
    if (line.isSalesLock == 1)
        return false;
    if (m_categoryIds) {
        if (m_categoryIds->contains(line.categoryId))
            return true;
        // A line in category "12.3" is also reached through "12".
        const qsizetype dot = line.categoryId.indexOf(QLatin1Char('.'));
        return dot >= 0 && m_categoryIds->contains(line.categoryId.left(dot));
    }
    return true;
}
