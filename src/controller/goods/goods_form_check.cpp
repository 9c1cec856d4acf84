/*
 * Judges the typed text of a goods form and answers with the message to show, empty meaning no
 * fault. The text rules run first and need no database; the bar code is looked up only once they
 * pass. The same clean and price functions also turn the accepted text into stored values, so what
 * is checked is what is saved.
 */
#include "controller/goods/goods_form_check.h"
#include "common/decimal.h"
#include "controller/shared/figure_bound.h"
#include "sql/service/goods_sku_sql_service.h"
#include <QRegularExpression>

QString GoodsFormCheck::clean(const QString& text)
{
    // Ideographic spaces go everywhere, even between characters; other whitespace goes only at the
    // ends.
    QString t = text;
    t.remove(QChar(0x3000));
    return t.trimmed();
}

std::optional<double> GoodsFormCheck::price(const QString& text)
{
    // At least one digit must come before the point: "12", "12." and "0.5" match, while ".5", "-1"
    // and "1e3" do not.
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]*)?$"));
    const QString t = text.trimmed();
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    // The point of a half-typed "12." is cut off before parsing, giving 12. "1.2345" has four
    // decimals and is refused rather than rounded.
    const std::optional<Decimal> d = Decimal::parseText(t.endsWith(QLatin1Char('.')) ? t.chopped(1) : t);
    if (!d || d->scale() > kPriceDecimals)
        return std::nullopt;
    return d->toDouble();
}

QString GoodsFormCheck::priceText(double price) { return Decimal::fromDouble(price).round(kPriceDecimals).toQString(); }

QString GoodsFormCheck::fieldFault(const GoodsFormFields& f)
{
    // The name is cleaned before the test, so one made only of spaces counts as missing.
    for (const QString& required : {f.spuCode, clean(f.name), f.categoryId, f.unitName, f.barCode.trimmed(), f.salePrice.trimmed()})
        if (required.isEmpty())
            return kIncomplete;
    if (!price(f.salePrice))
        return kBadPrice;
    // Optional prices may stay empty; anything typed must be a price.
    for (const QString& optional : {f.memberPrice, f.costPrice, f.packFee})
        if (!optional.trimmed().isEmpty() && !price(optional))
            return kBadPrice;
    using Kind = FigureBound::Kind;
    const std::pair<Kind, std::pair<QString, QString>> bounded[] = {
        {Kind::price, {QStringLiteral("单价"), f.salePrice}},   {Kind::price, {QStringLiteral("会员价"), f.memberPrice}},
        {Kind::price, {QStringLiteral("成本价"), f.costPrice}}, {Kind::price, {QStringLiteral("打包费"), f.packFee}},
        {Kind::stock, {QStringLiteral("库存"), f.stock}},       {Kind::sort, {QStringLiteral("排序"), f.sort}},
    };
    // Fields are tried in the order listed above, and the first refusal is the one shown.
    for (const auto& [kind, field] : bounded)
        if (const QString beyond = FigureBound::refusal(kind, field.first, field.second); !beyond.isEmpty())
            return beyond;
    return {};
}

QCoro::Task<QString> GoodsFormCheck::fault(GoodsFormFields f, QString ownGoodsId)
{
    const QString fields = fieldFault(f);
    if (!fields.isEmpty())
        co_return fields;
    GoodsSkuSqlService skus;
    // Looked up in its cleaned form, which is also how buildGoods stores it.
    auto find = skus.getInfoByCode(clean(f.barCode));
    const std::optional<GoodsInfoEntity> holder = co_await std::move(find);
    if (holder && holder->id != ownGoodsId)
        co_return kDuplicateCode;
    co_return QString();
}
