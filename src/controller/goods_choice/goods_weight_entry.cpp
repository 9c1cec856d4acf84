/*
 * Edits the caller's cart line in place, so that line must outlive this object. Keypad keys, scale
 * readings and unit chips all end in the texts m_weight and m_price or in the line's unit. The
 * line's number is parsed from the weight text, then the total is recomputed. lookUpUnit finds the
 * unit record whose ratio turns the weight into kilograms, and it has to run again whenever the
 * unit name changes.
 */
#include "controller/goods_choice/goods_weight_entry.h"
#include "common/decimal.h"
#include "controller/shared/quantity_bound.h"
#include "utils/utils.h"

namespace {
// Empty or unreadable text counts as 0, which the Enter checks in key treat as not entered.
double numberOf(const QString& text)
{
    auto d = Decimal::parseText(text);
    return d ? d->toDouble() : 0.0;
}
} // namespace

QString GoodsWeightEntry::shortestText(double v)
{
    QString s = Decimal::fromDouble(v).toQString();
    if (!s.contains(QLatin1Char('.')))
        s += QStringLiteral(".0");
    return s;
}

GoodsWeightEntry::GoodsWeightEntry(GoodsCartEntity& line, std::optional<double> initNum, std::vector<GoodsInfoSkuList> unitList,
                                   std::vector<UnitInfoEntity> units)
    : m_line(line), m_units(std::move(unitList)), m_unitTable(std::move(units))
{
    lookUpUnit();
    m_line.number = 0;
    m_price = Utils::formatMoneyBySystem(m_line.salePrice);
    // Must come before the units are handled, since applyDefault parses m_weight again.
    if (initNum) {
        m_weight = Utils::endInteger(*initNum, 3);
        m_line.number = numberOf(m_weight);
    }
    if (m_units.empty()) {
        // The line's own unit. It carries the line's price, so that pressing its chip keeps it.
        GoodsInfoSkuList own;
        own.id = m_line.skuId;
        // Not an extra unit, so unitLabel adds "(主)" to its name.
        own.isExtendUnit = 0;
        own.skuUnitName = m_line.unitName;
        own.salePrice = m_line.salePrice;
        own.costPrice = m_line.costPrice;
        own.barCode = m_line.barCode;
        own.coverImg = m_line.coverImg;
        m_units.push_back(own);
        m_selected = {true};
    } else {
        m_selected.assign(m_units.size(), false);
        for (size_t i = 0; i < m_units.size(); ++i)
            if (m_units[i].defaultUnit == 1) {
                m_selected[i] = true;
                applyDefault(m_units[i]);
            }
    }
    // Computed after the default unit is applied, as that may change the ratio: a weight of 2 at
    // ratio 0.5 gives 1 kg.
    if (m_unit)
        m_kg = Money::mul(m_line.number, ratio());
}

// Takes the first record with the line's unit name. Without one m_unit is empty, ratio() gives 0
// and showsKg() is true.
void GoodsWeightEntry::lookUpUnit()
{
    m_unit.reset();
    for (const UnitInfoEntity& u : m_unitTable)
        if (u.name.value_or(QString()) == m_line.unitName) {
            m_unit = u;
            return;
        }
}

double GoodsWeightEntry::ratio() const { return m_unit ? m_unit->ratio : 0.0; }

bool GoodsWeightEntry::showsKg() const { return !m_unit || m_unit->ratio != 1.0; }

QString GoodsWeightEntry::unitLabel(const GoodsInfoSkuList& sku)
{
    const QString name = sku.skuUnitName.value_or(QString());
    return sku.isExtendUnit == 1 ? name : name + QStringLiteral("(主)");
}

void GoodsWeightEntry::applyDefault(const GoodsInfoSkuList& sku)
{
    m_line.skuId = sku.id.value_or(QString());
    m_line.salePrice = sku.salePrice.value_or(0.0);
    m_line.originPrice = m_line.salePrice;
    m_line.memberPrice = sku.memberPrice;
    m_line.skuValue = sku.specSnap;
    m_line.barCode = sku.barCode;
    m_line.firstShared = sku.firstShared;
    m_line.secondShared = sku.secondShared;
    m_line.costPrice = sku.costPrice;
    m_line.isExtendUnit = sku.isExtendUnit;
    m_line.skuUnitRatio = sku.skuUnitRatio.value_or(1.0);
    if (sku.skuUnitName)
        m_line.unitName = *sku.skuUnitName;
    m_price = shortestText(m_line.salePrice);
    // Has to follow the change of unitName, or the ratio would belong to the previous unit. A SKU
    // without a unit name leaves the line's own.
    lookUpUnit();
    m_line.number = numberOf(m_weight);
    m_line.totalPrice = Money::mul(m_line.number, m_line.salePrice);
}

// The total is stored on the line, so this must follow a change of number or salePrice.
void GoodsWeightEntry::recompute()
{
    m_line.totalPrice = Utils::formatMoneyBySystemNum(Money::mul(m_line.number, m_line.salePrice));
}

// Escape sets the number to 0, the sign of a cancelled dialog. Enter checks weight, upper bound
// and price in that order and reports the first refusal; other keys edit the active field.
GoodsWeightEntry::Outcome GoodsWeightEntry::key(const QString& key)
{
    if (key == QLatin1String("esc")) {
        m_line.number = 0;
        return {true, {}};
    }
    if (key == QLatin1String("enter")) {
        if (m_weight.isEmpty() || numberOf(m_weight) == 0)
            return {false, QStringLiteral("请输入商品重量")};
        if (const QString tooMuch = QuantityBound::refusal(numberOf(m_weight), true); !tooMuch.isEmpty())
            return {false, tooMuch};
        if (m_price.isEmpty() || numberOf(m_price) == 0)
            return {false, QStringLiteral("请输入商品单价")};
        return {true, {}};
    }
    if (m_active == Field::number) {
        m_weight = Utils::virtualNumberKeyboardTextUpdate(m_weight, key, 3, true, true, 7);
        m_line.number = numberOf(m_weight);
        recompute();
        lookUpUnit();
        if (m_unit)
            m_kg = Money::mul(m_line.number, ratio());
    } else {
        m_price = Utils::virtualNumberKeyboardTextUpdate(m_price, key, 2, true, true, 7);
        const double p = numberOf(m_price);
        // A typed price replaces the original and member prices too, so the three agree.
        m_line.salePrice = p;
        m_line.originPrice = p;
        m_line.memberPrice = p;
        recompute();
    }
    return {};
}

void GoodsWeightEntry::reading(double kg)
{
    if (kg < 0)
        return;
    const double r = ratio();
    // A unit without a ratio (or none at all) cannot convert: the scale's kilograms stand.
    const double weight = r > 0 ? Utils::divide(kg, r, 3) : kg;
    m_weight = shortestText(weight);
    m_kg = r > 0 ? Money::mul(numberOf(m_weight), r) : kg;
    m_line.number = numberOf(m_weight);
    recompute();
}

// Keeps the weight text and changes what it is measured in: 2 stays 2, but going from ratio 1 to
// 0.5 takes the kilograms from 2 to 1. An index out of range changes nothing.
void GoodsWeightEntry::pressUnit(int index)
{
    if (index < 0 || index >= int(m_units.size()))
        return;
    m_selected.assign(m_units.size(), false);
    m_selected[size_t(index)] = true;
    const GoodsInfoSkuList& sku = m_units[size_t(index)];
    m_line.id = Utils::uuid();
    m_line.skuId = sku.id.value_or(QString());
    m_line.isExtendUnit = sku.isExtendUnit;
    m_line.unitName = sku.skuUnitName.value_or(QString());
    m_line.salePrice = sku.salePrice.value_or(0.0);
    m_line.costPrice = sku.costPrice;
    m_line.barCode = sku.barCode;
    m_line.coverImg = sku.coverImg;
    m_price = Utils::endInteger(m_line.salePrice);
    lookUpUnit();
    if (m_unit)
        m_kg = Money::mul(numberOf(m_weight), ratio());
    recompute();
}

// Also replaces an id that pressUnit has set.
void GoodsWeightEntry::finish() { m_line.id = Utils::uuid(); }
