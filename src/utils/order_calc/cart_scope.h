#pragma once
// Which cart lines a coupon or promotion reaches: by bar code, by category (the line's category
// or its top-level part before the first "."), or the whole order. A price-locked line is never
// in any scope.
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

struct GoodsCartEntity;

class CartScope {
public:
    CartScope() = default; // the whole order
    static CartScope byBarCodes(QSet<QString> codes);
    static CartScope byCategories(QSet<QString> ids);

    bool contains(const GoodsCartEntity& line) const;
    bool isWholeOrder() const { return !m_barCodes && !m_categoryIds; }
    // The keys of a scope by goods or by category (null when it is not one).
    const QSet<QString>* barCodes() const { return m_barCodes ? &m_barCodes->set : nullptr; }
    const QSet<QString>* categoryIds() const { return m_categoryIds ? &m_categoryIds->set : nullptr; }

private:
    // A few keys (most scopes) are compared in place; more are hashed.
    struct Keys {
        QSet<QString> set;
        std::vector<QString> few; // the set's keys when it has only a few
        quint64 marks = 0;        // a bit per length and last character of the few: most misses end here
        explicit Keys(QSet<QString> s);
        std::vector<bool> dotted; // per key of the few: whether it has a "." (never a top-level part)
        bool contains(QStringView key) const;
        bool contains(const QString& key) const;
        // The category id itself or its top-level part before the first ".".
        bool containsCategory(const QString& id) const;
    };
    std::optional<Keys> m_barCodes;
    std::optional<Keys> m_categoryIds;
};
