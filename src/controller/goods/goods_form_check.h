#pragma once
// The one check of a goods form before it is stored, for the add and edit pages and the quick
// new-goods dialog alike: what must be filled in, what a price may be (its format, its decimals
// and its bound, FigureBound), the bound of the stock and sort numbers, and a bar code that
// another goods item already carries.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct GoodsFormFields {
    QString spuCode;
    QString name; // as typed
    QString categoryId;
    QString unitName;
    QString barCode; // as typed
    QString salePrice;
    QString memberPrice; // optional
    QString costPrice;   // optional
    QString packFee;     // optional
    QString stock;       // the opening stock, digits; empty where it is not typed
    QString sort;        // digits, optional
};

class GoodsFormCheck {
public:
    static inline const QString kIncomplete = QStringLiteral("商品信息不完整");
    static inline const QString kBadPrice = QStringLiteral("价格格式不正确");
    static inline const QString kDuplicateCode = QStringLiteral("条码编号重复");
    // The decimals of a goods price, whatever the shop's money shows (a price per kilogram may
    // need them): what the price-adjust keypad takes, so a goods it priced is saved by the forms.
    static constexpr int kPriceDecimals = 3;

    // Trimmed, without ideographic spaces (U+3000): names and bar codes as stored.
    static QString clean(const QString& text);
    // A price typed in a form: a non-negative plain decimal with at most kPriceDecimals places.
    static std::optional<double> price(const QString& text);
    // A stored price as the forms show it: at most kPriceDecimals places, no needless zeros
    // ("12", "12.5", "12.345"), so an untouched price is saved as it was.
    static QString priceText(double price);
    // The fault of the fields alone (the toast's text), or empty.
    static QString fieldFault(const GoodsFormFields& f);
    // fieldFault, then the bar code: taken when a SKU of another existing goods item holds it
    // (ownGoodsId: the goods being edited, empty for new goods).
    static QCoro::Task<QString> fault(GoodsFormFields f, QString ownGoodsId);
};
