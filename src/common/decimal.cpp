#include "common/decimal.h"
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

using Int = Decimal::Int;

namespace {
// Most amounts have mantissas that fit in 64 bits; those take plain integer paths.
const Int kMaxSmall = LLONG_MAX;
const Int kMinSmall = -LLONG_MAX;

bool small(const Int& v, long long& out)
{
    if constexpr (sizeof(boost::multiprecision::limb_type) == 8) {
        const auto& be = v.backend();
        if (be.size() != 1)
            return false;
        const auto limb = be.limbs()[0];
        if (limb > static_cast<boost::multiprecision::limb_type>(LLONG_MAX))
            return false;
        out = be.sign() ? -static_cast<long long>(limb) : static_cast<long long>(limb);
        return true;
    } else {
        if (v > kMaxSmall || v < kMinSmall)
            return false;
        out = v.convert_to<long long>();
        return true;
    }
}

constexpr long long kPow10ll[] = {1LL,
                                  10LL,
                                  100LL,
                                  1000LL,
                                  10000LL,
                                  100000LL,
                                  1000000LL,
                                  10000000LL,
                                  100000000LL,
                                  1000000000LL,
                                  10000000000LL,
                                  100000000000LL,
                                  1000000000000LL,
                                  10000000000000LL,
                                  100000000000000LL,
                                  1000000000000000LL,
                                  10000000000000000LL,
                                  100000000000000000LL,
                                  1000000000000000000LL};

bool fitsSmall(__int128 v) { return v <= LLONG_MAX && v >= -static_cast<__int128>(LLONG_MAX); }

// Drops the trailing zeros of a 64-bit mantissa in place, before its one big integer is made
// (most amounts have none, so this is one remainder).
inline void stripSmall(long long& x, int& s)
{
    if (x == 0) {
        s = 0;
        return;
    }
    while (s > 0 && x % 10 == 0) {
        x /= 10;
        --s;
    }
}

// Both mantissas brought to the larger scale in 128 bits (false when a scale gap is too wide).
bool alignSmall(long long a, int sa, long long b, int sb, __int128& am, __int128& bm, int& s)
{
    s = std::max(sa, sb);
    if (s - sa > 18 || s - sb > 18)
        return false;
    am = static_cast<__int128>(a) * kPow10ll[s - sa];
    bm = static_cast<__int128>(b) * kPow10ll[s - sb];
    return true;
}

constexpr double kPow10d[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
} // namespace

Int Decimal::pow10(int n)
{
    static const std::vector<Int> table = [] {
        std::vector<Int> t(40);
        t[0] = 1;
        for (size_t i = 1; i < t.size(); ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    if (n < int(table.size()))
        return table[size_t(std::max(n, 0))];
    Int r = table.back();
    for (int i = int(table.size()) - 1; i < n; ++i)
        r *= 10;
    return r;
}

Decimal Decimal::fromDouble(double d)
{
    if (!std::isfinite(d))
        return Decimal();
    // Amounts with few decimals: the fewest places p for which k / 10^p reads back as d give the
    // shortest text. Kept well inside 2^53 so that k is the only such mantissa at p.
    for (int p = 0; p <= 9; ++p) {
        const double scaled = d * kPow10d[p];
        if (!(std::fabs(scaled) < 1e15))
            break;
        // Nearest integer, ties to even (as nearbyint in the default mode), without a library
        // call: adding and taking away 1.5 * 2^52 leaves no fraction for |scaled| < 2^51.
        const double shifted = scaled + 0x1.8p52;
        const double k = shifted - 0x1.8p52;
        if (k / kPow10d[p] == d) {
            long long x = static_cast<long long>(k);
            int s = p;
            stripSmall(x, s);
            return Decimal(Int(x), s);
        }
    }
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
    const size_t digitsFrom = i;
    unsigned long long acc = 0;
    int significant = 0; // digits after the leading zeros
    int scale = 0;
    bool any = false, point = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            if (significant > 0 || c != '0')
                ++significant;
            if (significant <= 18)
                acc = acc * 10 + unsigned(c - '0');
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
    Int m;
    if (significant <= 18) {
        m = acc;
    } else {
        std::string digits;
        for (size_t k = digitsFrom; k < t.size() && t[k] != 'e' && t[k] != 'E'; ++k)
            if (t[k] != '.')
                digits.push_back(t[k]);
        const size_t nz = digits.find_first_not_of('0');
        m = Int(digits.substr(nz)); // a leading 0 would read as octal
    }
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
    long long x;
    if (small(m_m, x)) {
        if ((m_s == 0 || x % 10 != 0) && (x != 0 || m_s == 0))
            return *this; // already as short as it gets
        int s = m_s;
        stripSmall(x, s);
        return Decimal(Int(x), s);
    }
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
    {
        long long x, y;
        __int128 a, b;
        int s;
        if (small(m_m, x) && small(o.m_m, y) && alignSmall(x, m_s, y, o.m_s, a, b, s) && fitsSmall(a + b)) {
            long long r = static_cast<long long>(a + b);
            stripSmall(r, s);
            return Decimal(Int(r), s);
        }
    }
    Int a, b;
    int s;
    align(*this, o, a, b, s);
    return Decimal(a + b, s).normalized();
}
Decimal Decimal::operator-(const Decimal& o) const
{
    {
        long long x, y;
        __int128 a, b;
        int s;
        if (small(m_m, x) && small(o.m_m, y) && alignSmall(x, m_s, y, o.m_s, a, b, s) && fitsSmall(a - b)) {
            long long r = static_cast<long long>(a - b);
            stripSmall(r, s);
            return Decimal(Int(r), s);
        }
    }
    Int a, b;
    int s;
    align(*this, o, a, b, s);
    return Decimal(a - b, s).normalized();
}
Decimal Decimal::operator*(const Decimal& o) const
{
    long long x, y;
    if (small(m_m, x) && small(o.m_m, y)) {
        const __int128 p = static_cast<__int128>(x) * y;
        if (fitsSmall(p)) {
            long long r = static_cast<long long>(p);
            int s = m_s + o.m_s;
            stripSmall(r, s);
            return Decimal(Int(r), s);
        }
    }
    return Decimal(m_m * o.m_m, m_s + o.m_s).normalized();
}
Decimal Decimal::operator-() const { return Decimal(-m_m, m_s); }

int Decimal::compare(const Decimal& o) const
{
    {
        long long x, y;
        __int128 a, b;
        int s;
        if (small(m_m, x) && small(o.m_m, y) && alignSmall(x, m_s, y, o.m_s, a, b, s))
            return a < b ? -1 : (a > b ? 1 : 0);
    }
    Int a, b;
    int s;
    align(*this, o, a, b, s);
    return a < b ? -1 : (a > b ? 1 : 0);
}

namespace {
// Whether a quotient with a remainder moves one away from zero: by the mode, the sign, how twice
// the remainder compares with the divisor (below 0, equal 0, above 0), and whether it is odd.
inline bool roundsAway(RoundingMode mode, bool neg, int twiceVsDivisor, bool oddQuotient)
{
    switch (mode) {
    case RoundingMode::Down: return false;
    case RoundingMode::Up: return true;
    case RoundingMode::Floor: return neg;
    case RoundingMode::Ceiling: return !neg;
    case RoundingMode::HalfUp: return twiceVsDivisor >= 0;
    case RoundingMode::HalfEven: return twiceVsDivisor > 0 || (twiceVsDivisor == 0 && oddQuotient);
    }
    return false;
}

// q = n / d rounded to an integer by mode (d > 0).
long long roundDivSmall(long long n, long long d, RoundingMode mode)
{
    long long q = n / d, r = n % d;
    if (r == 0)
        return q;
    const bool neg = n < 0;
    const unsigned long long twice = 2ull * (unsigned long long)(r < 0 ? -r : r);
    const unsigned long long ud = (unsigned long long)d;
    const bool away = roundsAway(mode, neg, twice < ud ? -1 : twice == ud ? 0 : 1, (q % 2) != 0);
    return away ? q + (neg ? -1 : 1) : q;
}

Int roundDiv(const Int& n, const Int& d, RoundingMode mode)
{
    long long sn, sd;
    if (small(n, sn) && small(d, sd))
        return Int(roundDivSmall(sn, sd, mode));
    Int q = n / d; // truncates toward zero
    Int r = n % d; // sign of n
    if (r == 0)
        return q;
    const bool neg = n < 0;
    Int twice = r * 2;
    if (twice < 0)
        twice = -twice;
    const bool away = roundsAway(mode, neg, twice < d ? -1 : twice == d ? 0 : 1, (q % 2) != 0);
    if (away)
        q += neg ? -1 : 1;
    return q;
}
} // namespace

Decimal Decimal::round(int places, RoundingMode mode) const
{
    if (m_s <= places)
        return *this;
    long long x;
    if (m_s - places <= 18 && small(m_m, x)) {
        long long r = roundDivSmall(x, kPow10ll[m_s - places], mode);
        int s = places;
        stripSmall(r, s);
        return Decimal(Int(r), s);
    }
    Int d = pow10(m_s - places);
    return Decimal(roundDiv(m_m, d, mode), places).normalized();
}

Decimal Decimal::divide(const Decimal& by, int places, RoundingMode mode) const
{
    if (by.m_m == 0)
        throw std::domain_error("division by zero");
    // (a/10^sa) / (b/10^sb) = a * 10^(sb + places - sa) / b, scaled by 10^-places
    int shift = by.m_s + places - m_s;
    long long x, y;
    if (shift >= -18 && shift <= 18 && small(m_m, x) && small(by.m_m, y)) {
        const __int128 n = shift >= 0 ? static_cast<__int128>(x) * kPow10ll[shift] : x;
        const __int128 d = shift >= 0 ? y : static_cast<__int128>(y) * kPow10ll[-shift];
        if (fitsSmall(n) && fitsSmall(d)) {
            long long sn = static_cast<long long>(n), sd = static_cast<long long>(d);
            if (sd < 0) {
                sd = -sd;
                sn = -sn;
            }
            long long r = roundDivSmall(sn, sd, mode);
            int s = places;
            stripSmall(r, s);
            return Decimal(Int(r), s);
        }
    }
    Int n = m_m, d = by.m_m;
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
    long long x, y;
    if (small(m_m, x) && small(by.m_m, y) && m_s <= 18 && by.m_s <= 18) {
        // In 128 bits: both operands below 2^63 times 10^18 fit.
        unsigned __int128 n = static_cast<unsigned __int128>(x < 0 ? -static_cast<__int128>(x) : x) * kPow10ll[by.m_s];
        unsigned __int128 d = static_cast<unsigned __int128>(y < 0 ? -static_cast<__int128>(y) : y) * kPow10ll[m_s];
        for (unsigned __int128 a = n, b = d; b != 0;) {
            const unsigned __int128 t = a % b;
            a = b;
            b = t;
            if (b == 0 && a > 1)
                d /= a;
        }
        int twos = 0, fives = 0;
        for (; d % 2 == 0; d /= 2)
            ++twos;
        for (; d % 5 == 0; d /= 5)
            ++fives;
        if (d != 1)
            return std::nullopt;
        return divide(by, std::max(twos, fives), RoundingMode::Down);
    }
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
    std::string d;
    bool neg;
    long long x;
    if (small(n.m_m, x)) {
        neg = x < 0;
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, neg ? -x : x);
        d.assign(buf, r.ptr);
    } else {
        Int m = n.m_m;
        neg = m < 0;
        if (neg)
            m = -m;
        d = m.str();
    }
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
    long long x;
    if (m_s >= 0 && m_s <= 22 && small(m_m, x) && x < (1ll << 53) && x > -(1ll << 53)) {
        // Both exact in binary, so one division is correctly rounded.
        const double d = double(x) / kPow10d[m_s];
        return d == 0 ? 0.0 : d;
    }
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
