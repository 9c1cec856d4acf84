#include "common/decimal.h"
#include <boost/multiprecision/cpp_int.hpp>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

using Int = boost::multiprecision::cpp_int;

struct Decimal::Big {
    Int v;
};

namespace {
constexpr const long long* kPow10ll = Decimal::kPow10;

bool fitsSmall(__int128 v) { return v <= LLONG_MAX && v >= -static_cast<__int128>(LLONG_MAX); }

bool fitsSmall(const Int& v, long long& out)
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
        if (v > Int(LLONG_MAX) || v < -Int(LLONG_MAX))
            return false;
        out = v.convert_to<long long>();
        return true;
    }
}

Int toInt(__int128 v)
{
    const bool neg = v < 0;
    const unsigned __int128 u = neg ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    Int r = static_cast<unsigned long long>(u >> 64);
    r <<= 64;
    r += static_cast<unsigned long long>(u);
    return neg ? Int(-r) : r;
}

Int pow10(int n)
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

// Drops the trailing zeros of a 64-bit mantissa (most amounts have none, so this is one remainder).
inline void stripSmall(long long& x, int& s)
{
    if (x == 0) {
        s = 0;
        return;
    }
    while (s >= 4 && x % 10000 == 0) {
        x /= 10000;
        s -= 4;
    }
    while (s > 0 && x % 10 == 0) {
        x /= 10;
        --s;
    }
}

// Whether k / 10^p reads back as d (|d| below a million, k the nearest p-place mantissa), found
// in integers instead of by a division: 1 or 0, or -1 when d is too small for the exact test.
// With d = M * 2^E, the quotient reads back when it lies within half a step of d, that is when
// |M * 10^p - |k| * 2^-E| < 10^p / 2 (half that below a power of two, where the steps below d are
// half as wide). A tie cannot occur: it would need a 54-bit mantissa, more than k can have.
inline int readsBackAt(double d, long long k, int p)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const int biased = int((bits >> 52) & 0x7ff);
    const int shift = 1075 - biased; // -E
    if (biased == 0 || shift > 73)
        return -1;
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const unsigned long long ak = k < 0 ? 0ull - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
    const __int128 diff = static_cast<__int128>(m) * kPow10ll[p] - (static_cast<__int128>(ak) << shift);
    const bool narrowBelow = diff > 0 && m == (std::uint64_t(1) << 52);
    return (diff < 0 ? -diff : diff) * (narrowBelow ? 4 : 2) < kPow10ll[p] ? 1 : 0;
}

// The p-place mantissa of d when it reads back as d (|d| below a million).
inline std::optional<long long> mantissaAt(double d, int p)
{
    const double scaled = d * Decimal::kPow10d[p];
    const double k = (scaled + 0x1.8p52) - 0x1.8p52; // nearest integer, see fromDouble
    const int read = readsBackAt(d, static_cast<long long>(k), p);
    if (read >= 0 ? read == 1 : k / Decimal::kPow10d[p] == d)
        return static_cast<long long>(k);
    return std::nullopt;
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
[[gnu::always_inline]] inline long long roundDivSmall(long long n, long long d, RoundingMode mode)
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
    if (fitsSmall(n, sn) && fitsSmall(d, sd))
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

// The two forms' builders and the large mantissa's paths; every result leaves here in its
// shortest form, in 64 bits whenever it fits.
struct DecimalAccess {
    static Decimal small(long long x, int s)
    {
        stripSmall(x, s);
        Decimal d;
        d.m_x = x;
        d.m_s = s;
        return d;
    }
    static Decimal big(Int m, int s)
    {
        if (m == 0)
            return Decimal();
        static const Int ten = 10;
        while (s > 0 && m % ten == 0) {
            m /= ten;
            --s;
        }
        long long x;
        if (fitsSmall(m, x))
            return small(x, s);
        Decimal d;
        d.m_s = s;
        d.m_big = std::make_shared<const Decimal::Big>(Decimal::Big{std::move(m)});
        return d;
    }
    static Decimal wide(__int128 m, int s) { return fitsSmall(m) ? small(static_cast<long long>(m), s) : big(toInt(m), s); }
    static Int mantissa(const Decimal& d) { return d.m_big ? d.m_big->v : Int(d.m_x); }
    static void align(const Decimal& a, const Decimal& b, Int& am, Int& bm, int& s)
    {
        s = std::max(a.m_s, b.m_s);
        am = mantissa(a) * pow10(s - a.m_s);
        bm = mantissa(b) * pow10(s - b.m_s);
    }
    static long long x(const Decimal& d) { return d.m_x; }
    static int s(const Decimal& d) { return d.m_s; }
    static bool isSmall(const Decimal& d) { return !d.m_big; }
};

using A = DecimalAccess;

Decimal Decimal::fromLlongMin() { return A::big(Int(LLONG_MIN), 0); }

int Decimal::bigSign() const { return m_big->v < 0 ? -1 : 1; }

Decimal Decimal::fromDouble(double d)
{
    if (!std::isfinite(d))
        return Decimal();
    // Below a million (every price, weight and quantity) the fewest places come from two tests:
    // whole numbers and money's two places first, else 9 places, where a mantissa that reads back
    // is the only one and its trailing zeros dropped give the fewest places. When no 2-place
    // mantissa reads back, no shorter one does either.
    if (std::fabs(d) < 1e6) {
        const long long whole = static_cast<long long>(d);
        if (double(whole) == d)
            return raw(whole, 0);
        if (auto k = mantissaAt(d, 2))
            return A::small(*k, 2);
        if (auto k = mantissaAt(d, 9))
            return A::small(*k, 9);
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, d);
        return parse(std::string_view(buf, size_t(res.ptr - buf))).value_or(Decimal());
    }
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
        if (k / kPow10d[p] == d)
            return A::small(static_cast<long long>(k), p);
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
    const long s = long(scale) - exp;
    if (significant <= 18 && s >= 0 && s <= INT_MAX) {
        const long long m = static_cast<long long>(acc);
        return A::small(neg ? -m : m, int(s));
    }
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
    if (s < 0)
        return A::big(m * pow10(int(-s)), 0);
    return A::big(std::move(m), int(s));
}

Decimal Decimal::plusWide(const Decimal& o) const
{
    __int128 a, b;
    int s;
    if (!m_big && !o.m_big && alignSmall(m_x, m_s, o.m_x, o.m_s, a, b, s))
        return A::wide(a + b, s);
    Int am, bm;
    A::align(*this, o, am, bm, s);
    return A::big(am + bm, s);
}

Decimal Decimal::minusWide(const Decimal& o) const
{
    __int128 a, b;
    int s;
    if (!m_big && !o.m_big && alignSmall(m_x, m_s, o.m_x, o.m_s, a, b, s))
        return A::wide(a - b, s);
    Int am, bm;
    A::align(*this, o, am, bm, s);
    return A::big(am - bm, s);
}

Decimal Decimal::timesWide(const Decimal& o) const
{
    if (!m_big && !o.m_big)
        return A::wide(static_cast<__int128>(m_x) * o.m_x, m_s + o.m_s);
    return A::big(A::mantissa(*this) * A::mantissa(o), m_s + o.m_s);
}

Decimal Decimal::negatedWide() const { return A::big(-m_big->v, m_s); }

Decimal Decimal::stripped(long long x, int s) { return A::small(x, s); }

int Decimal::compareWide(const Decimal& o) const
{
    __int128 a, b;
    int s;
    if (!m_big && !o.m_big && alignSmall(m_x, m_s, o.m_x, o.m_s, a, b, s))
        return a < b ? -1 : (a > b ? 1 : 0);
    Int am, bm;
    A::align(*this, o, am, bm, s);
    return am < bm ? -1 : (am > bm ? 1 : 0);
}

// n / 10^k rounded by mode (0 < k <= 18): a division by each power as a constant, which the
// compiler turns into a multiplication; rounding to the cash decimals is among the commonest steps.
static long long roundDivPow10(long long n, int k, RoundingMode mode)
{
    switch (k) {
#define KV_ROUND_CASE(K) \
    case K: return roundDivSmall(n, kPow10ll[K], mode);
        KV_ROUND_CASE(1) KV_ROUND_CASE(2) KV_ROUND_CASE(3) KV_ROUND_CASE(4) KV_ROUND_CASE(5) KV_ROUND_CASE(6)
        KV_ROUND_CASE(7) KV_ROUND_CASE(8) KV_ROUND_CASE(9) KV_ROUND_CASE(10) KV_ROUND_CASE(11) KV_ROUND_CASE(12)
        KV_ROUND_CASE(13) KV_ROUND_CASE(14) KV_ROUND_CASE(15) KV_ROUND_CASE(16) KV_ROUND_CASE(17) KV_ROUND_CASE(18)
#undef KV_ROUND_CASE
    }
    return roundDivSmall(n, kPow10ll[k], mode);
}

Decimal Decimal::roundedWide(int places, RoundingMode mode) const
{
    if (m_s - places <= 18 && !m_big)
        return A::small(roundDivPow10(m_x, m_s - places, mode), places);
    return A::big(roundDiv(A::mantissa(*this), pow10(m_s - places), mode), places);
}

Decimal Decimal::divide(const Decimal& by, int places, RoundingMode mode) const
{
    if (by.isZero())
        throw std::domain_error("division by zero");
    // (a/10^sa) / (b/10^sb) = a * 10^(sb + places - sa) / b, scaled by 10^-places
    int shift = by.m_s + places - m_s;
    if (shift >= -18 && shift <= 18 && !m_big && !by.m_big) {
        const __int128 n = shift >= 0 ? static_cast<__int128>(m_x) * kPow10ll[shift] : m_x;
        const __int128 d = shift >= 0 ? by.m_x : static_cast<__int128>(by.m_x) * kPow10ll[-shift];
        if (fitsSmall(n) && fitsSmall(d)) {
            long long sn = static_cast<long long>(n), sd = static_cast<long long>(d);
            if (sd < 0) {
                sd = -sd;
                sn = -sn;
            }
            return A::small(roundDivSmall(sn, sd, mode), places);
        }
    }
    Int n = A::mantissa(*this), d = A::mantissa(by);
    if (shift >= 0)
        n *= pow10(shift);
    else
        d *= pow10(-shift);
    if (d < 0) {
        d = -d;
        n = -n;
    }
    return A::big(roundDiv(n, d, mode), places);
}

std::optional<Decimal> Decimal::exactQuotient(const Decimal& by) const
{
    if (by.isZero())
        throw std::domain_error("division by zero");
    if (!m_big && !by.m_big && m_s <= 18 && by.m_s <= 18) {
        const long long x = m_x, y = by.m_x;
        const unsigned long long ux = x < 0 ? 0ull - static_cast<unsigned long long>(x) : static_cast<unsigned long long>(x);
        const unsigned long long uy = y < 0 ? 0ull - static_cast<unsigned long long>(y) : static_cast<unsigned long long>(y);
        if (m_s <= 9 && by.m_s <= 9 && ux < (1ull << 32) && uy < (1ull << 32)) {
            // Money mostly: both sides within 64 bits. With d = 2^a 5^b d' and d' prime to 10,
            // n / d ends exactly when d' divides n; the places needed are the twos and fives of
            // d that n does not cancel. No greatest common divisor is needed.
            const unsigned long long n = ux * static_cast<unsigned long long>(kPow10ll[by.m_s]);
            unsigned long long d = uy * static_cast<unsigned long long>(kPow10ll[m_s]);
            if (n == 0)
                return Decimal();
            int twos = std::countr_zero(d), fives = 0;
            d >>= twos;
            for (; d % 5 == 0; d /= 5)
                ++fives;
            if (n % d != 0)
                return std::nullopt;
            twos -= std::min(twos, std::countr_zero(n));
            for (unsigned long long m = n; fives > 0 && m % 5 == 0; m /= 5)
                --fives;
            return divide(by, std::max(twos, fives), RoundingMode::Down);
        }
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
    Int n = A::mantissa(*this) * pow10(by.m_s), d = A::mantissa(by) * pow10(m_s);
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
    std::string d;
    bool neg;
    if (!m_big) {
        neg = m_x < 0;
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, neg ? -m_x : m_x);
        d.assign(buf, r.ptr);
    } else {
        Int m = m_big->v;
        neg = m < 0;
        if (neg)
            m = -m;
        d = m.str();
    }
    if (m_s > 0) {
        if (int(d.size()) <= m_s)
            d.insert(0, std::string(size_t(m_s - int(d.size()) + 1), '0'));
        d.insert(d.size() - size_t(m_s), ".");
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

double Decimal::toDoubleWide() const
{
    std::string s = toString();
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d == 0 ? 0.0 : d; // no negative zero
}

long long Decimal::toLongLong() const
{
    const Decimal whole = round(0, RoundingMode::Down);
    if (!whole.m_big)
        return whole.m_x;
    return whole.m_big->v < 0 ? LLONG_MIN : LLONG_MAX;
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
