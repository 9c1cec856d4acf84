/*
 * Both forms start from the same cut fen count, so they never disagree on the amount; dividing
 * whole fen by 100 needs two decimals at most, and nothing is rounded up on the way.
 */
#include "utils/yuan_text.h"
#include "common/decimal.h"

namespace {
Decimal fen(double amount) { return (Decimal::fromDouble(amount) * Decimal(100)).truncate(0); }
} // namespace

QString YuanText::full(double amount)
{
    return QStringLiteral("¥") + QString::fromStdString(fen(amount).divide(Decimal(100), 2).toFixed(2));
}

QString YuanText::shortForm(double amount)
{
    const Decimal f = fen(amount);
    const Decimal yuan = f.divide(Decimal(100), 2);
    const long long cents = f.toLongLong();
    int places = 2;
    if (cents % 100 == 0)
        places = 0;
    else if (cents % 10 == 0)
        places = 1;
    return QString::fromStdString(yuan.toFixed(places, RoundingMode::Down));
}
