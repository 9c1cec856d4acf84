#pragma once
// What the ad-hoc goods dialog keeps: the kind (a piece count or a weight in kilograms), the name,
// the unit price and the quantity typed on the keypad or read from the scale, and the one-off
// goods it makes from the catalogue's placeholder goods. Headless: the dialog shows it.
#include "model/goods_info_entity.h"
#include <QString>
#include <optional>

class ProvisionalGoodsEntry {
public:
    enum class Field { price, number };
    struct Outcome {
        bool close = false;
        QString toast;
    };

    // placeholder: the catalogue's goods "SPU00001" (with at least one SKU); decimals: the
    // shop's money decimals, which the price takes.
    ProvisionalGoodsEntry(GoodsInfoEntity placeholder, int decimals);

    void setWeigh(bool weigh) { m_weigh = weigh; }
    bool isWeigh() const { return m_weigh; }
    void setName(const QString& name) { m_name = name; }
    const QString& name() const { return m_name; }
    void setActiveField(Field f) { m_active = f; }
    Field activeField() const { return m_active; }
    const QString& priceText() const { return m_price; }
    const QString& numberText() const { return m_number; }

    Outcome key(const QString& key);
    void reading(double kg);
    // The goods built at a valid "确认" (none before).
    const std::optional<GoodsInfoEntity>& result() const { return m_result; }

private:
    GoodsInfoEntity build() const;
    GoodsInfoEntity m_placeholder;
    int m_decimals;
    bool m_weigh = false;
    QString m_name;
    QString m_price;
    QString m_number{QStringLiteral("1")};
    Field m_active = Field::price;
    std::optional<GoodsInfoEntity> m_result;
};
