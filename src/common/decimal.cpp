#include "common/decimal.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

using Int = Decimal::Int;

Int Decimal::pow10(int n)
{
    Int r = 1;
    static const Int ten = 10;
    for (int i = 0; i < n; ++i)
        r *= ten;
    return r;
}

Decimal Decimal::fromDouble(double d)
{
    if (!std::isfinite(d))
        return Decimal();
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d); // shortest round-trip form
    return parse(std::string_view(buf, size_t(res.ptr - buf))).value_or(Decimal());
}

std::optional<Decimal> Decimal::parse(std::string_view t)
{
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        neg = t[i++] == '-';
    std::string digits;
    int scale = 0;
    bool any = false, point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            any = true;
            if (point)
                ++scale;
        } else if (c == '.' && !point) {
            point = true;
        } else
            break;
    }
    if (!any)
        return std::nullopt;
    long exp = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            eneg = t[i++] == '-';
        size_t start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            exp = exp * 10 + (t[i] - '0');
            if (exp > 100000)
                return std::nullopt;
            ++i;
        }
        if (i == start)
            return std::nullopt;
        if (eneg)
            exp = -exp;
    }
    if (i != t.size())
        return std::nullopt;
    const size_t nz = digits.find_first_not_of('0');
    Int m(nz == std::string::npos ? std::string("0") : digits.substr(nz)); // a leading 0 would read as octal
    if (neg)
        m = -m;
    long s = long(scale) - exp;
    if (s < 0) {
        m *= pow10(int(-s));
        s = 0;
    }
    return Decimal(m, int(s)).normalized();
}

Decimal Decimal::normalized() const
{
    Int m = m_m;
    int s = m_s;
    static const Int ten = 10;
    while (s > 0 && m % ten == 0) {
        m /= ten;
        --s;
    }
    if (m == 0)
        s = 0;
    return Decimal(m, s);
}

void Decimal::align(const Decimal& a, const Decimal& b, Int& am, Int& bm, int& s)
{
    s = std::max(a.m_s, b.m_s);
    am = a.m_m * pow10(s - a.m_s);
    bm = b.m_m * pow10(s - b.m_s);
}

Decimal Decimal::operator+(const Decimal& o) const
{
    Int a, b;
    int s;
    align(*this, o, a, b, s);
    return Decimal(a + b, s).normalized();
}
Decimal Decimal::operator-(const Decimal& o) const
{
    Int a, b;
    int s;
    align(*this, o, a, b, s);
    return Decimal(a - b, s).normalized();
}
Decimal Decimal::operator*(const Decimal& o) const { return Decimal(m_m * o.m_m, m_s + o.m_s).normalized(); }
Decimal Decimal::operator-() const { return Decimal(-m_m, m_s); }

int Decimal::compare(const Decimal& o) const
{
    Int a, b;
    int s;
    align(*this, o, a, b, s);
    return a < b ? -1 : (a > b ? 1 : 0);
}

namespace {
// q = n / d rounded to an integer by mode (d > 0).
Int roundDiv(const Int& n, const Int& d, RoundingMode mode)
{
    Int q = n / d; // truncates toward zero
    Int r = n % d; // sign of n
    if (r == 0)
        return q;
    const bool neg = n < 0;
    Int twice = r * 2;
    if (twice < 0)
        twice = -twice;
    bool away = false;
    switch (mode) {
    case RoundingMode::Down: away = false; break;
    case RoundingMode::Up: away = true; break;
    case RoundingMode::Floor: away = neg; break;
    case RoundingMode::Ceiling: away = !neg; break;
    case RoundingMode::HalfUp: away = twice >= d; break;
    case RoundingMode::HalfEven: away = twice > d || (twice == d && (q % 2) != 0); break;
    }
    if (away)
        q += neg ? -1 : 1;
    return q;
}
} // namespace

Decimal Decimal::round(int places, RoundingMode mode) const
{
    if (m_s <= places)
        return *this;
    Int d = pow10(m_s - places);
    return Decimal(roundDiv(m_m, d, mode), places).normalized();
}

Decimal Decimal::divide(const Decimal& by, int places, RoundingMode mode) const
{
    if (by.m_m == 0)
        throw std::domain_error("division by zero");
    // (a/10^sa) / (b/10^sb) = a * 10^(sb + places - sa) / b, scaled by 10^-places
    Int n = m_m, d = by.m_m;
    int shift = by.m_s + places - m_s;
    if (shift >= 0)
        n *= pow10(shift);
    else
        d *= pow10(-shift);
    if (d < 0) {
        d = -d;
        n = -n;
    }
    return Decimal(roundDiv(n, d, mode), places).normalized();
}

std::optional<Decimal> Decimal::exactQuotient(const Decimal& by) const
{
    if (by.m_m == 0)
        throw std::domain_error("division by zero");
    Int n = m_m * pow10(by.m_s), d = by.m_m * pow10(m_s);
    Int g = boost::multiprecision::gcd(n, d);
    if (g != 0) {
        n /= g;
        d /= g;
    }
    if (d < 0) {
        d = -d;
        n = -n;
    }
    int twos = 0, fives = 0;
    while (d % 2 == 0) {
        d /= 2;
        ++twos;
    }
    while (d % 5 == 0) {
        d /= 5;
        ++fives;
    }
    if (d != 1)
        return std::nullopt;
    int places = std::max(twos, fives);
    return divide(by, places, RoundingMode::Down);
}

bool Decimal::dividesExactly(const Decimal& by) const { return exactQuotient(by).has_value(); }

std::string Decimal::toString() const
{
    Decimal n = normalized();
    Int m = n.m_m;
    bool neg = m < 0;
    if (neg)
        m = -m;
    std::string d = m.str();
    if (n.m_s > 0) {
        if (int(d.size()) <= n.m_s)
            d.insert(0, std::string(size_t(n.m_s - int(d.size()) + 1), '0'));
        d.insert(d.size() - size_t(n.m_s), ".");
    }
    return neg ? "-" + d : d;
}

std::string Decimal::toFixed(int places, RoundingMode mode) const
{
    Decimal r = round(places, mode);
    std::string s = r.toString();
    if (places <= 0)
        return s;
    auto dot = s.find('.');
    int have = dot == std::string::npos ? 0 : int(s.size() - dot - 1);
    if (dot == std::string::npos)
        s += '.';
    s.append(size_t(places - have), '0');
    return s;
}

double Decimal::toDouble() const
{
    std::string s = toString();
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d == 0 ? 0.0 : d; // no negative zero
}

long long Decimal::toLongLong() const
{
    Int w = round(0, RoundingMode::Down).m_m;
    if (w > Int(LLONG_MAX))
        return LLONG_MAX;
    if (w < Int(LLONG_MIN))
        return LLONG_MIN;
    return w.convert_to<long long>();
}

namespace Money {
double add(double a, double b) { return (Decimal::fromDouble(a) + Decimal::fromDouble(b)).toDouble(); }
double sub(double a, double b) { return (Decimal::fromDouble(a) - Decimal::fromDouble(b)).toDouble(); }
double mul(double a, double b) { return (Decimal::fromDouble(a) * Decimal::fromDouble(b)).toDouble(); }
double div(double a, double b, int places)
{
    Decimal x = Decimal::fromDouble(a), y = Decimal::fromDouble(b);
    if (auto q = x.exactQuotient(y))
        return q->toDouble();
    return x.divide(y, places, RoundingMode::Down).toDouble();
}
double round(double v, int places, RoundingMode mode) { return Decimal::fromDouble(v).round(places, mode).toDouble(); }
double truncate(double v, int places) { return Decimal::fromDouble(v).truncate(places).toDouble(); }
QString fixed(double v, int places) { return QString::fromStdString(Decimal::fromDouble(v).toFixed(places)); }
} // namespace Money
