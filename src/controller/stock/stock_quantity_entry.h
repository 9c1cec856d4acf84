#pragma once
// What the stock quantity dialog edits: one quantity text per SKU offered, the SKU the keypad
// types into, and their sum in base units. An extra unit (isExtendUnit 1) counts its ratio of
// base units, the base unit one; the base unit's name is the base SKU's. The line always books
// the base SKU: a scanned box's bar code offers the box alone, so the pick hands the goods' base
// SKU in beside it.
#include "common/decimal.h"
#include "model/goods_info_entity.h"
#include <QString>
#include <optional>
#include <vector>

class StockQuantityEntry {
public:
    static constexpr int kDecimals = 3;
    static constexpr int kMaxLength = 6;

    // base: the goods' base SKU when none of the SKUs offered is one (a scanned extra unit).
    explicit StockQuantityEntry(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> base = std::nullopt);

    // The sum in base units of the quantity texts (one per SKU, empty or no number: 0).
    static Decimal calcStockNumber(const std::vector<GoodsInfoSkuList>& skus, const std::vector<QString>& texts);

    const GoodsInfoEntity& goods() const { return m_goods; }
    int count() const { return int(m_goods.skuList.size()); }
    const QString& text(int i) const { return m_texts[size_t(i)]; }
    int focused() const { return m_focused; }
    void focus(int i);
    // A keypad key other than "enter" and "esc" on the focused text.
    void key(const QString& key);

    Decimal total() const { return calcStockNumber(m_goods.skuList, m_texts); }
    const QString& baseUnitName() const { return m_baseUnit; }
    // "请输入变动数量(箱)", the suffix "箱", and under an extra unit "1箱 = 12袋" (else empty). A
    // base SKU without a unit name of its own takes the goods' unit.
    QString label(int i) const;
    QString suffix(int i) const;
    QString ratioNote(int i) const;
    // "变动小计：27 袋"
    QString subtotalText() const;
    // The document line: the goods with its base SKUs (the base handed in, or the first offered,
    // when none of the offered is one), their first's id, and the total as its stock number.
    GoodsInfoEntity line() const;
    // The base SKUs of the SKUs offered, or the first of them when none is.
    static std::vector<GoodsInfoSkuList> baseSkus(const std::vector<GoodsInfoSkuList>& offered);
    // Whether one of these SKUs is a base unit.
    static bool hasBaseSku(const std::vector<GoodsInfoSkuList>& offered);

private:
    std::vector<GoodsInfoSkuList> lineSkus() const;
    GoodsInfoEntity m_goods;
    std::optional<GoodsInfoSkuList> m_base;
    std::vector<QString> m_texts;
    int m_focused = 0;
    QString m_baseUnit;
};
