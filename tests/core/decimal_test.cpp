/*
 * Checks decimal arithmetic for money by comparing results exactly, with no tolerance. One path
 * goes through the Money helpers, which take and return doubles; the other builds Decimal values
 * from text, integers or doubles and compares mostly their text, which shows every digit. The
 * cases then move to values around the signed 64-bit limits and to the trip through a double and
 * back. The tests share no state, so their order does not matter.
 */
#include "common/decimal.h"
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <tuple>
#include <vector>

// Binary floating point gets these wrong; the decimal helpers must not.
TEST(Decimal, MoneyArithmeticWhereDoublesFail)
{
    // Each wanted value is a double literal, so a helper must return the very double nearest to
    // the decimal answer. Plain 0.1 + 0.2 gives 0.30000000000000004 and would fail against 0.3.
    // The scale passed to div cuts only a quotient that does not end: 10 / 3 at 2 becomes 3.33,
    // while 1 / 8 at 2 keeps all of 0.125.
    struct Case {
        const char* what;
        double got;
        double want;
    } cases[] = {
        {"0.1 + 0.2", Money::add(0.1, 0.2), 0.3},
        {"1.1 * 3", Money::mul(1.1, 3), 3.3},
        {"0.3 - 0.1", Money::sub(0.3, 0.1), 0.2},
        {"19.99 * 100", Money::mul(19.99, 100), 1999},
        {"4.35 * 100", Money::mul(4.35, 100), 435},
        {"1 - 0.9", Money::sub(1, 0.9), 0.1},
        {"10 / 3 cut at 2", Money::div(10, 3, 2), 3.33},
        {"-10 / 3 cut at 2", Money::div(-10, 3, 2), -3.33},
        {"1 / 8 exact", Money::div(1, 8, 2), 0.125},
        {"round 2.675", Money::round(2.675, 2), 2.68},
        {"round 1.005", Money::round(1.005, 2), 1.01},
        {"round -1.005", Money::round(-1.005, 2), -1.01},
        {"truncate 2.679", Money::truncate(2.679, 2), 2.67},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Decimal, TextForms)
{
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
    EXPECT_EQ(Decimal::fromDouble(1e21).toString(), "1000000000000000000000");
    EXPECT_EQ(Decimal::fromDouble(-0.05).toString(), "-0.05");
    // With no mode given, a half moves away from zero here, so 2.5 gives 3. HalfEven picks the
    // even neighbour: 2 for 2.5, 4 for 3.5.
    EXPECT_EQ(Decimal::fromDouble(2.5).toFixed(0), "3");
    EXPECT_EQ(Decimal::fromDouble(2.5).toFixed(0, RoundingMode::HalfEven), "2");
    EXPECT_EQ(Decimal::fromDouble(3.5).toFixed(0, RoundingMode::HalfEven), "4");
    EXPECT_EQ(Decimal::fromDouble(12).toFixed(2), "12.00");
    // A negative that rounds to zero loses its sign, so no "-0.00" appears.
    EXPECT_EQ(Decimal::fromDouble(-0.001).toFixed(2), "0.00");
    EXPECT_EQ(Decimal::parse("1.5e2")->toString(), "150");
    // Text that is not wholly a number gives an empty result, so callers must test it before
    // dereferencing.
    EXPECT_FALSE(Decimal::parse("12a"));
    EXPECT_FALSE(Decimal::parse(""));
    EXPECT_FALSE(Decimal::parse("."));
}

TEST(Decimal, DivisionRules)
{
    EXPECT_THROW(Money::div(1, 0, 2), std::domain_error);
    // The receiver is the dividend: 1 / 40 ends at 0.025, while 1 / 3 repeats.
    EXPECT_TRUE(Decimal(1).dividesExactly(Decimal(40)));
    EXPECT_FALSE(Decimal(1).dividesExactly(Decimal(3)));
    EXPECT_EQ(Decimal(2).divide(Decimal(3), 4, RoundingMode::HalfUp).toString(), "0.6667");
    // Floor goes towards minus infinity, so -0.666... becomes -0.67; Ceiling on the next line
    // takes -3.5 up to -3.
    EXPECT_EQ(Decimal(-2).divide(Decimal(3), 2, RoundingMode::Floor).toString(), "-0.67");
    EXPECT_EQ(Decimal(7).divide(Decimal(-2), 0, RoundingMode::Ceiling).toString(), "-3");

    // The exact quotient: its decimals when finite, nothing otherwise, on both sides of 64 bits.
    const std::vector<std::tuple<const char*, const char*, const char*>> exact{
        {"1", "8", "0.125"},          {"-7.5", "0.25", "-30"},   {"0", "-5", "0"},
        {"12.34", "0.02", "617"},     {"1", "3", ""},            {"2.5", "-0.6", ""},
        {"0.000000000000000001", "4", "0.00000000000000000025"}, {"9223372036854775807", "0.5", "18446744073709551614"},
        {"92233720368547758070", "8", "11529215046068469758.75"}, {"1", "92233720368547758070", ""},
    };
    for (const auto& [a, b, q] : exact) {
        const auto r = Decimal::parse(a)->exactQuotient(*Decimal::parse(b));
        // A quotient that never ends comes back empty and is compared as empty text, as for 2.5 /
        // -0.6 = -4.1666...
        EXPECT_EQ(r ? r->toString() : std::string(), q) << a << " / " << b;
    }
}

// Mantissas beyond 64 bits take the arbitrary-precision path; results must not change at the
// boundary.
TEST(Decimal, AcrossTheSixtyFourBitBoundary)
{
    // This is 2^63 - 1, the largest signed 64-bit value, so adding 1 already leaves the range.
    const Decimal max = *Decimal::parse("9223372036854775807");
    EXPECT_EQ((max + Decimal(1)).toString(), "9223372036854775808");
    EXPECT_EQ((-max - Decimal(2)).toString(), "-9223372036854775809");
    EXPECT_EQ((max * Decimal(10)).toString(), "92233720368547758070");
    EXPECT_EQ((*Decimal::parse("0.000000000000000001") * max).toString(), "9.223372036854775807");
    EXPECT_EQ(Decimal::parse("123456789012345678901.5")->round(0).toString(), "123456789012345678902");
    EXPECT_GT(max + Decimal(1), max);
    EXPECT_LT(*Decimal::parse("1e-30"), *Decimal::parse("2e-30"));
    // The sum is done in doubles before Decimal sees it, so its error is kept and shown, not
    // repaired.
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), "0.30000000000000004");
    // Doubles near 1e15 are 0.125 apart, so ".2" is already enough to identify the stored .25.
    EXPECT_EQ(Decimal::fromDouble(1e15 + 0.25).toString(), "1000000000000000.2") << "shortest text that reads back";
    EXPECT_EQ(Decimal::fromDouble(999999999999999.9).toString(), "999999999999999.9");
    EXPECT_EQ(Decimal::fromDouble(123.456).toDouble(), 123.456);
    // 2^53 + 1 has no double of its own; the literal itself becomes 2^53 before the call.
    EXPECT_EQ(Decimal::fromDouble(9007199254740993.0).toString(), "9007199254740992");
    EXPECT_EQ(Decimal::parse("0.1234567890123456789")->toDouble(), 0.1234567890123456789);

    // The shortest text of doubles next to short decimals and next to powers of two, where the
    // steps between doubles change width.
    const std::vector<std::pair<double, const char*>> shortest{
        {std::nextafter(0.1, 1.0), "0.10000000000000002"}, {std::nextafter(0.5, 0.0), "0.49999999999999994"},
        {std::nextafter(1.0, 0.0), "0.9999999999999999"},  {std::nextafter(1.0, 2.0), "1.0000000000000002"},
        {std::ldexp(1.0, -20), "0.00000095367431640625"}, {std::nextafter(65536.0, 0.0), "65535.99999999999"},
        {999999.999999999, "999999.999999999"},           {0.000001, "0.000001"},
        {12.345678901, "12.345678901"},                   {-1.0 / 1024, "-0.0009765625"},
    };
    // Steps below a power of two are half as wide as those above it, so the neighbours of 1.0 need
    // 16 and 17 digits.
    for (const auto& [d, text] : shortest)
        EXPECT_EQ(Decimal::fromDouble(d).toString(), text) << text;

    // A large result that comes back within 64 bits is the same value as one that never left.
    const Decimal over = max + Decimal(1);
    EXPECT_TRUE((over - over).isZero());
    EXPECT_EQ(over - Decimal(1), max);
    EXPECT_EQ((*Decimal::parse("1e25") * *Decimal::parse("1e-25")).toString(), "1");
    EXPECT_EQ((-over).sign(), -1);
    // The value is one past LLONG_MAX, and the conversion clamps instead of wrapping to a negative
    // number.
    EXPECT_EQ(over.toLongLong(), LLONG_MAX) << "saturates";
    // LLONG_MIN has no positive counterpart in 64 bits, so code that negates it to get the digits
    // would overflow.
    EXPECT_EQ(Decimal(LLONG_MIN).toString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(LLONG_MIN).toLongLong(), LLONG_MIN);
    EXPECT_EQ((Decimal(LLONG_MIN) + Decimal(1)).toLongLong(), LLONG_MIN + 1);
}

// A value that goes into a record's double and is read back: up to 15 significant digits it is
// the value itself; past that it is what the double holds.
TEST(Decimal, ThroughADouble)
{
    // Leading zeros are not significant digits: the long fraction here still has just 15.
    const char* same[] = {"0", "12.5", "-0.05", "999999999999999", "0.000000000000123456789012345", "123456.789012345"};
    for (const char* t : same) {
        const Decimal d = *Decimal::parse(t);
        EXPECT_EQ(d.viaDouble().toString(), d.toString()) << t;
        EXPECT_EQ(Decimal::fromDouble(d.toDouble()).toString(), d.toString()) << t;
    }
    const char* longer[] = {"0.12345678901234567", "1234567890.1234567", "99999999999999999999", "-3.14159265358979323846"};
    for (const char* t : longer) {
        const Decimal d = *Decimal::parse(t);
        EXPECT_EQ(d.viaDouble().toString(), Decimal::fromDouble(d.toDouble()).toString()) << t;
    }
    // Doubles near 1e20 are 16384 apart, so twenty nines land on 1e20 itself.
    EXPECT_EQ(Decimal::parse("99999999999999999999")->viaDouble().toString(), "100000000000000000000");
}
