#include "support/test_env.h"
#include "utils/snowflake.h"
#include "utils/utils.h"

using SnowflakeTest = TestEnv;

TEST_F(SnowflakeTest, LayoutSequenceAndWrap)
{
    Snowflake s(100);
    const qint64 t = Snowflake::epoch + 1000;
    const qint64 first = s.generate(t);
    EXPECT_EQ(first, (1000LL << 22) + 409600);
    EXPECT_EQ(s.generate(t), first + 1);
    for (int i = 2; i < 4096; ++i)
        s.generate(t);
    clock().setNow(t); // a clock that does not move must not hang the generator
    const qint64 wrapped = s.generate(t);
    EXPECT_EQ(wrapped & 0xFFF, 0) << "the 4097th id starts a new millisecond";
    EXPECT_GT(wrapped >> 22, 1000);
}

// Ids asked for a time before the last one (a table's opening time, taken before the sync made
// an id meanwhile) go on from the last one: unique and in order, never an error.
TEST_F(SnowflakeTest, EarlierTimesGoOnFromTheLastId)
{
    Snowflake s(100);
    const qint64 t = Snowflake::epoch + 5000;
    std::vector<qint64> ids;
    for (qint64 at : {t, t, t - 1, t - 60000, t + 2, t + 1})
        ids.push_back(s.generate(at));
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_GT(ids[i], ids[i - 1]) << "id " << i;
    EXPECT_EQ(ids[2], ids[1] + 1); // the last millisecond's next sequence
    EXPECT_EQ(ids[3] >> 22, 5000);
    EXPECT_EQ(ids[4], (5002LL << 22) + 409600);
    EXPECT_EQ(ids[5], ids[4] + 1);

    Snowflake fresh(100);
    try {
        fresh.generate(Snowflake::epoch - 250);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Time is moving backwards.  Refusing to generate id for 250 milliseconds");
    }
    EXPECT_THROW(Snowflake(1024), std::invalid_argument);
}

TEST_F(SnowflakeTest, OneGeneratorPerProcessWithTheTerminalsNode)
{
    Snowflake& a = Snowflake::instance();
    EXPECT_EQ(&a, &Snowflake::instance());
    EXPECT_EQ(Snowflake::nodeFromTerminalId("abc"), Snowflake::nodeFromTerminalId("abc"));
    EXPECT_NE(Snowflake::nodeFromTerminalId("7f0e1a2b"), Snowflake::nodeFromTerminalId("9c3d4e5f"));
    const QString id = a.getRoundId(clock().now());
    EXPECT_TRUE(id.size() > 5);
    EXPECT_EQ(id.left(id.size() - 5).toLongLong() >> 22, clock().nowMs() - Snowflake::epoch);
}

TEST(RandomBit, CountsAndDigits)
{
    EXPECT_EQ(Utils::randomBit(0), QString());
    const QString s = Utils::randomBit(7);
    EXPECT_EQ(s.size(), 7);
    for (QChar c : s)
        EXPECT_TRUE(c.isDigit());
    // one well-seeded generator: many draws are not all equal
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(Utils::randomBit(5));
    EXPECT_GT(seen.size(), 40);
}
