#pragma once
// The arithmetic terms of the order calculation, all exact in decimal:
//  - "rounded to n places": half away from zero on the decimal value (1.005 -> 1.01);
//  - "divided at n places": the exact quotient when it has a finite expansion, otherwise the
//    quotient cut toward zero at n decimals; a zero divisor ends the recomputation.
// Amounts are read from the records' doubles once per formula and written back once.
#include "common/decimal.h"
#include <QString>

class CalcArith {
public:
    explicit CalcArith(int cashDecimals) : m_cash(cashDecimals < 0 ? 0 : cashDecimals) {}

    int cashDecimals() const { return m_cash; }

    static Decimal dec(double v) { return Decimal::fromDouble(v); }
    static double num(const Decimal& v) { return v.toDouble(); }

    // Rounded to the cash decimals.
    Decimal cashD(const Decimal& v) const { return v.round(m_cash, RoundingMode::HalfUp); }
    double cash(const Decimal& v) const { return num(cashD(v)); }
    double cash(double v) const { return cash(dec(v)); }

    static Decimal roundAt(const Decimal& v, int places) { return v.round(places, RoundingMode::HalfUp); }
    // what names the divisor in the error.
    static Decimal divAt(const Decimal& a, const Decimal& b, int places, const char* what = "divisor");
    // a / b cut toward zero to a whole number (b not 0).
    static Decimal wholeQuotient(const Decimal& a, const Decimal& b, const char* what = "divisor");
    // a - b * trunc(a / b).
    static Decimal remainder(const Decimal& a, const Decimal& b, const char* what = "divisor");
    // True when v has no fractional part.
    static bool isWhole(const Decimal& v) { return v.scale() == 0; }

private:
    int m_cash;
};
