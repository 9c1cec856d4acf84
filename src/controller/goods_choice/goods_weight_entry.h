#pragma once
// What the weight dialog keeps while a weighed line is weighed: the weight and unit-price texts
// typed on the keypad or read from the scale, the sale-unit chips, the weight in kilograms, and
// the line itself, which it edits in place (number, prices, total, unit). Headless: the dialog
// shows it and hands it keys, scale readings and chip presses.
//
// A weight is divided by its unit's ratio only when the unit has one above zero; the unit made
// from the line when no unit list is given keeps the line's own price.
#include "model/goods_cart_entity.h"
#include "model/goods_info_entity.h"
#include "model/unit_info_entity.h"
#include <QString>
#include <optional>
#include <vector>

class GoodsWeightEntry {
public:
    enum class Field { number, price };
    struct Outcome {
        bool close = false;
        QString toast; // an info toast to show (the dialog stays open)
    };

    GoodsWeightEntry(GoodsCartEntity& line, std::optional<double> initNum, std::vector<GoodsInfoSkuList> unitList,
                     std::vector<UnitInfoEntity> units);

    Outcome key(const QString& key);
    // One scale reading in kilograms.
    void reading(double kg);
    void pressUnit(int index);
    void setActiveField(Field f) { m_active = f; }
    Field activeField() const { return m_active; }

    const QString& weightText() const { return m_weight; }
    const QString& priceText() const { return m_price; }
    double kgWeight() const { return m_kg; }
    // "等于(kg)" is shown beside the weight (no unit, or one whose ratio is not 1).
    bool showsKg() const;
    const std::vector<GoodsInfoSkuList>& units() const { return m_units; }
    const std::vector<bool>& unitSelected() const { return m_selected; }
    // "斤" for an extra unit, "千克(主)" for the main one.
    static QString unitLabel(const GoodsInfoSkuList& sku);
    const GoodsCartEntity& line() const { return m_line; }
    // Called when the dialog closes, confirmed or not: the line gets a fresh id.
    void finish();
    // 2 -> "2.0", 0.333 -> "0.333".
    static QString shortestText(double v);

private:
    void lookUpUnit();
    void applyDefault(const GoodsInfoSkuList& sku);
    void recompute();
    double ratio() const;

    GoodsCartEntity& m_line;
    std::vector<GoodsInfoSkuList> m_units;
    std::vector<bool> m_selected;
    std::vector<UnitInfoEntity> m_unitTable;
    std::optional<UnitInfoEntity> m_unit;
    Field m_active = Field::number;
    QString m_weight;
    QString m_price;
    double m_kg = 0.0;
};
