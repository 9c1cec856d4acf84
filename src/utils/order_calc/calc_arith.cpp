/*
 * Divides decimals, refusing a zero divisor with an OrderCalcError that carries the caller's name
 * for it.
 */
#include "utils/order_calc/calc_arith.h"
#include "utils/order_calc/order_calc_error.h"

Decimal CalcArith::divAt(const Decimal& a, const Decimal& b, int places, const char* what)
{
    if (b.isZero())
        throw OrderCalcError(std::string("division by zero: ") + what);
    const Decimal cut = a.divide(b, places, RoundingMode::Down);
    if (cut * b == a)
        return cut; // exact within the places: the common case, without the longer test
    // The exact result may have more decimals than places: 1 / 8 at 2 places is 0.125, while 1 / 3
    // gives 0.33.
    if (auto q = a.exactQuotient(b))
        return *q;
    return cut;
}

Decimal CalcArith::wholeQuotient(const Decimal& a, const Decimal& b, const char* what)
{
    if (b.isZero())
        throw OrderCalcError(std::string("division by zero: ") + what);
    return a.divide(b, 0, RoundingMode::Down);
}

// The sign follows a: -7 and 3 leave -1.
Decimal CalcArith::remainder(const Decimal& a, const Decimal& b, const char* what)
{
    return a - b * wholeQuotient(a, b, what);
}
