#pragma once
// Exact decimal arithmetic for money. Amounts live as doubles in the records, but every sum,
// product and quotient goes through the shortest decimal text of the doubles, so 0.1 + 0.2 is 0.3.
#include <boost/multiprecision/cpp_int.hpp>
#include <QString>
#include <optional>
#include <string>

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
    using Int = boost::multiprecision::cpp_int;

    Decimal() = default;
    Decimal(long long v) : m_m(v) {} // NOLINT: whole numbers convert implicitly
    // The shortest decimal text that reads back as d (NaN and infinities give 0).
    static Decimal fromDouble(double d);
    // Plain or exponent notation, optional sign; nullopt for anything else.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const char* text) { return parse(std::string_view(text)); }
    static std::optional<Decimal> parseText(const QString& text) { return parse(text.trimmed().toStdString()); }

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    // Quotient rounded at `places` decimals by mode; throws std::domain_error on a zero divisor.
    Decimal divide(const Decimal& by, int places, RoundingMode mode = RoundingMode::Down) const;
    // True when this / by has a finite decimal expansion.
    bool dividesExactly(const Decimal& by) const;
    // The exact quotient when it is finite; nullopt otherwise.
    std::optional<Decimal> exactQuotient(const Decimal& by) const;

    Decimal round(int places, RoundingMode mode = RoundingMode::HalfUp) const;
    Decimal truncate(int places) const { return round(places, RoundingMode::Down); }

    int compare(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return compare(o) == 0; }
    auto operator<=>(const Decimal& o) const { return compare(o) <=> 0; }
    bool isZero() const { return m_m == 0; }
    bool isNegative() const { return m_m < 0; }
    int sign() const { return m_m < 0 ? -1 : (m_m > 0 ? 1 : 0); }
    Decimal abs() const { return isNegative() ? -*this : *this; }
    // Number of decimals after trailing zeros are dropped.
    int scale() const { return normalized().m_s; }
    Decimal wholePart() const { return round(0, RoundingMode::Down); }
    Decimal fractionPart() const { return *this - wholePart(); }

    // The nearest double (correctly rounded).
    double toDouble() const;
    long long toLongLong() const; // truncated toward zero; saturates
    // Plain decimal text without needless zeros ("12", "12.5", "-0.05").
    std::string toString() const;
    // Exactly `places` decimals, rounded by mode.
    std::string toFixed(int places, RoundingMode mode = RoundingMode::HalfUp) const;
    QString toQString() const { return QString::fromStdString(toString()); }

private:
    Decimal(Int m, int s) : m_m(std::move(m)), m_s(s) {}
    Decimal normalized() const;
    static Int pow10(int n);
    static void align(const Decimal& a, const Decimal& b, Int& am, Int& bm, int& s);
    Int m_m = 0; // value = m_m / 10^m_s
    int m_s = 0;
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
