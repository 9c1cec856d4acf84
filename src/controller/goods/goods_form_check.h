#pragma once
// The one check of a goods form before it is stored, for the add and edit pages and the quick
// new-goods dialog alike: what must be filled in, what a price may be (its format and its
// bound, FigureBound), the bound of the stock and sort numbers, and a bar code that another
// goods item already carries.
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

    // Trimmed, without ideographic spaces (U+3000): names and bar codes as stored.
    static QString clean(const QString& text);
    // A price typed in a form: a non-negative plain decimal with at most `decimals` places.
    static std::optional<double> price(const QString& text, int decimals);
    // The fault of the fields alone (the toast's text), or empty.
    static QString fieldFault(const GoodsFormFields& f, int decimals);
    // fieldFault, then the bar code: taken when a SKU of another existing goods item holds it
    // (ownGoodsId: the goods being edited, empty for new goods).
    static QCoro::Task<QString> fault(GoodsFormFields f, QString ownGoodsId, int decimals);
};
