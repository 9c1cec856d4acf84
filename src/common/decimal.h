#pragma once
// Exact decimal arithmetic for money. Amounts live as doubles in the records, but every sum,
// product and quotient goes through the shortest decimal text of the doubles, so 0.1 + 0.2 is 0.3.
#include <QString>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class RoundingMode {
    HalfUp,   // ties away from zero (the cash rounding)
    HalfEven, // ties to the even digit
    Down,     // toward zero (truncation)
    Up,       // away from zero
    Floor,    // toward minus infinity
    Ceiling,  // toward plus infinity
};

class Decimal {
public:
    Decimal() = default;
    Decimal(long long v) : m_x(v) // NOLINT: whole numbers convert implicitly
    {
        if (v == LLONG_MIN) [[unlikely]]
            *this = fromLlongMin();
    }
    // The shortest decimal text that reads back as d (NaN and infinities give 0).
    static Decimal fromDouble(double d);
    // Plain or exponent notation, optional sign; nullopt for anything else.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const char* text) { return parse(std::string_view(text)); }
    static std::optional<Decimal> parseText(const QString& text) { return parse(text.trimmed().toStdString()); }

    // Amounts whose mantissas fit in 64 bits take the inline paths; the rest go out of line.
    Decimal operator+(const Decimal& o) const
    {
        long long a, b, r;
        int s;
        if (alignedSmall(*this, o, a, b, s) && !__builtin_add_overflow(a, b, &r) && r != LLONG_MIN)
            return smallOf(r, s);
        return plusWide(o);
    }
    Decimal operator-(const Decimal& o) const
    {
        long long a, b, r;
        int s;
        if (alignedSmall(*this, o, a, b, s) && !__builtin_sub_overflow(a, b, &r) && r != LLONG_MIN)
            return smallOf(r, s);
        return minusWide(o);
    }
    Decimal operator*(const Decimal& o) const
    {
        long long r;
        if (!m_big && !o.m_big && !__builtin_mul_overflow(m_x, o.m_x, &r) && r != LLONG_MIN)
            return smallOf(r, m_s + o.m_s);
        return timesWide(o);
    }
    Decimal operator-() const { return m_big ? negatedWide() : raw(-m_x, m_s); }
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    // Quotient rounded at `places` decimals by mode; throws std::domain_error on a zero divisor.
    Decimal divide(const Decimal& by, int places, RoundingMode mode = RoundingMode::Down) const;
    // True when this / by has a finite decimal expansion.
    bool dividesExactly(const Decimal& by) const;
    // The exact quotient when it is finite; nullopt otherwise.
    std::optional<Decimal> exactQuotient(const Decimal& by) const;

    Decimal round(int places, RoundingMode mode = RoundingMode::HalfUp) const
    {
        return m_s <= places ? *this : roundedWide(places, mode);
    }
    Decimal truncate(int places) const { return round(places, RoundingMode::Down); }

    int compare(const Decimal& o) const
    {
        long long a, b;
        int s;
        if (alignedSmall(*this, o, a, b, s))
            return (a > b) - (a < b);
        return compareWide(o);
    }
    bool operator==(const Decimal& o) const { return compare(o) == 0; }
    auto operator<=>(const Decimal& o) const { return compare(o) <=> 0; }
    // A large mantissa is never zero: values are kept in their shortest form.
    bool isZero() const { return !m_big && m_x == 0; }
    bool isNegative() const { return sign() < 0; }
    int sign() const { return m_big ? bigSign() : (m_x < 0 ? -1 : (m_x > 0 ? 1 : 0)); }
    Decimal abs() const { return isNegative() ? -*this : *this; }
    // Number of decimals after trailing zeros are dropped.
    int scale() const { return m_s; }
    Decimal wholePart() const { return round(0, RoundingMode::Down); }
    Decimal fractionPart() const { return *this - wholePart(); }

    // The nearest double (correctly rounded).
    double toDouble() const
    {
        // Both exact in binary, so one division is correctly rounded; whole amounts need none.
        if (!m_big && m_s <= 22 && m_x < (1ll << 53) && m_x > -(1ll << 53))
            return m_s == 0 ? double(m_x) : double(m_x) / kPow10d[m_s];
        return toDoubleWide();
    }
    // What this value reads back as after a trip through a double (fromDouble(toDouble())): the
    // value itself whenever it has at most 15 significant digits, as no two such values share a
    // double. Lets a caller that writes a double keep the decimal a later read would give.
    Decimal viaDouble() const
    {
        if (!m_big && m_x < kPow10[15] && m_x > -kPow10[15] && m_s < 290) // well above the subnormals
            return *this;
        return fromDouble(toDouble());
    }
    long long toLongLong() const; // truncated toward zero; saturates
    // Plain decimal text without needless zeros ("12", "12.5", "-0.05").
    std::string toString() const;
    // Exactly `places` decimals, rounded by mode.
    std::string toFixed(int places, RoundingMode mode = RoundingMode::HalfUp) const;
    QString toQString() const { return QString::fromStdString(toString()); }

    // The powers of ten a 64-bit mantissa and a double hold exactly.
    static constexpr long long kPow10[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                                           100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                                           1000000000000LL, 10000000000000LL, 100000000000000LL,
                                           1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                                           1000000000000000000LL};
    static constexpr double kPow10d[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

private:
    // The arbitrary-precision mantissa, only for values whose mantissa does not fit in 64 bits;
    // money almost never needs it, so the common value is two plain integers and no allocation.
    struct Big;
    friend struct DecimalAccess;
    static Decimal raw(long long x, int s)
    {
        Decimal d;
        d.m_x = x;
        d.m_s = s;
        return d;
    }
    // x / 10^s in its shortest form (|x| <= LLONG_MAX); most results have no zeros to drop.
    static Decimal smallOf(long long x, int s) { return s == 0 || x % 10 != 0 ? raw(x, s) : stripped(x, s); }
    // Both 64-bit mantissas at the larger scale, when neither overflows on the way.
    static bool alignedSmall(const Decimal& a, const Decimal& b, long long& am, long long& bm, int& s)
    {
        if (a.m_big || b.m_big)
            return false;
        if (a.m_s == b.m_s) {
            am = a.m_x;
            bm = b.m_x;
            s = a.m_s;
            return true;
        }
        if (a.m_s < b.m_s) {
            s = b.m_s;
            bm = b.m_x;
            return s - a.m_s <= 18 && !__builtin_mul_overflow(a.m_x, kPow10[s - a.m_s], &am);
        }
        s = a.m_s;
        am = a.m_x;
        return s - b.m_s <= 18 && !__builtin_mul_overflow(b.m_x, kPow10[s - b.m_s], &bm);
    }
    static Decimal stripped(long long x, int s);
    Decimal plusWide(const Decimal& o) const;
    Decimal minusWide(const Decimal& o) const;
    Decimal timesWide(const Decimal& o) const;
    Decimal negatedWide() const;
    Decimal roundedWide(int places, RoundingMode mode) const;
    int compareWide(const Decimal& o) const;
    double toDoubleWide() const;
    static Decimal fromLlongMin();
    int bigSign() const;
    long long m_x = 0; // value = m_x / 10^m_s while m_big is empty; |m_x| <= LLONG_MAX
    int m_s = 0;       // never negative; no trailing zeros in the mantissa when above 0
    std::shared_ptr<const Big> m_big; // value = big / 10^m_s when set
};

// The money helpers used across the till, on doubles, each exact in decimal.
namespace Money {
double add(double a, double b);
double sub(double a, double b);
double mul(double a, double b);
// a / b exact when finite, else cut toward zero at `places`; throws std::domain_error when b is 0.
double div(double a, double b, int places);
double round(double v, int places, RoundingMode mode = RoundingMode::HalfUp);
double truncate(double v, int places);
// Fixed decimals with cash rounding (half away from zero) on the decimal text.
QString fixed(double v, int places);
} // namespace Money
