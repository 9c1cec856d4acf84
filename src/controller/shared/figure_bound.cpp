/*
 * Checks typed figures against the limit of their kind and words the refusal.
 */
#include "controller/shared/figure_bound.h"
#include "common/decimal.h"

double FigureBound::max(Kind kind)
{
    switch (kind) {
    case Kind::price:
        return maxPrice;
    case Kind::stock:
        return maxStock;
    case Kind::sort:
        return maxSort;
    }
    return 0;
}

QString FigureBound::refusal(Kind kind, const QString& what, const QString& text)
{
    QString t = text.trimmed();
    // A half-typed "12." is read as 12.
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    const std::optional<Decimal> v = Decimal::parseText(t);
    const Decimal bound = Decimal::fromDouble(max(kind));
    // The sign is ignored: for stock, -100000000 is refused like 100000000, while 99999999 passes.
    if (!v || v->abs() <= bound)
        return QString();
    return QStringLiteral("%1不能超过%2").arg(what, bound.toQString());
}
