#include "utils/order_calc/cart_scope.h"
#include "model/goods_cart_entity.h"
#include <algorithm>

namespace {
constexpr qsizetype kFew = 8;

quint64 markOf(QStringView k)
{
    const unsigned last = k.isEmpty() ? 0u : k.back().unicode();
    return quint64(1) << ((unsigned(k.size()) * 31u + last) & 63u);
}
} // namespace

CartScope::Keys::Keys(QSet<QString> s) : set(std::move(s))
{
    if (set.size() <= kFew) {
        few.assign(set.begin(), set.end());
        for (const QString& k : few) {
            marks |= markOf(k);
            dotted.push_back(k.contains(QLatin1Char('.')));
        }
    }
}

bool CartScope::Keys::contains(QStringView key) const
{
    if (set.size() <= kFew) {
        if (!(marks & markOf(key)))
            return false;
        // Codes of one scope mostly differ in their last character: that is looked at first.
        return std::any_of(few.begin(), few.end(), [&](const QString& k) {
            return k.size() == key.size() && (key.isEmpty() || k.back() == key.back()) && key == k;
        });
    }
    return set.contains(key.toString());
}

bool CartScope::Keys::contains(const QString& key) const
{
    if (set.size() <= kFew)
        return contains(QStringView(key));
    return set.contains(key);
}

bool CartScope::Keys::containsCategory(const QString& id) const
{
    if (set.size() > kFew) {
        if (set.contains(id))
            return true;
        const qsizetype dot = id.indexOf(QLatin1Char('.'));
        return dot >= 0 && set.contains(QStringView(id).left(dot).toString());
    }
    // A key without "." that the id starts with, followed by ".", is the id's top-level part:
    // no scan for the dot is needed.
    for (size_t i = 0; i < few.size(); ++i) {
        const QString& k = few[i];
        if (k.size() == id.size() ? k == id
                                  : !dotted[i] && k.size() < id.size() && id.at(k.size()) == QLatin1Char('.') &&
                                        QStringView(id).left(k.size()) == k)
            return true;
    }
    return false;
}

CartScope CartScope::byBarCodes(QSet<QString> codes)
{
    CartScope s;
    s.m_barCodes.emplace(std::move(codes));
    return s;
}

CartScope CartScope::byCategories(QSet<QString> ids)
{
    CartScope s;
    s.m_categoryIds.emplace(std::move(ids));
    return s;
}

bool CartScope::contains(const GoodsCartEntity& line) const
{
    if (m_barCodes && (!line.barCode || !m_barCodes->contains(*line.barCode)))
        return false;
    if (line.isSalesLock == 1)
        return false;
    if (m_categoryIds)
        return m_categoryIds->containsCategory(line.categoryId);
    return true;
}
