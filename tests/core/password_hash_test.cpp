/*
 * Checks how passwords are kept: make() turns one into a salted digest, verify() accepts that
 * digest for the same text alone, and isDigest() tells whether stored text has the right form. A
 * digest is four parts joined by "$", beginning with the scheme and the number of rounds. The
 * second test takes a good one apart and spoils one part at a time.
 */
#include "support/test_env.h"
#include "utils/password_hash.h"
#include "utils/utils.h"

namespace {
class PasswordHashTest : public TestEnv {};

TEST_F(PasswordHashTest, SaltedDigestVerifiesOnlyItsOwnPassword)
{
    const QString a = PasswordHash::make(QStringLiteral("123456"));
    const QString b = PasswordHash::make(QStringLiteral("123456"));
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$120000$")));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("123456"), a));
    // The digests differ, so verify() has to work from the salt kept in the one it is given.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("123456"), b));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("123457"), a));
    EXPECT_FALSE(PasswordHash::verify(QString(), a));
    // Neither the MD5 that the backend takes nor the password itself is in the digest.
    EXPECT_FALSE(a.contains(Utils::md5(QStringLiteral("123456"))));
    EXPECT_FALSE(a.contains(QStringLiteral("123456")));

    const QString cjk = PasswordHash::make(QStringLiteral("密码ab12"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("密码ab12"), cjk));
    // The passwords differ in one character, the simplified and the traditional form of the same
    // word, and these are not treated as equal.
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("密碼ab12"), cjk));
}

TEST_F(PasswordHashTest, AnythingElseStoredNeverMatches)
{
    const QString good = PasswordHash::make(QStringLiteral("123456"));
    const QStringList parts = good.split(QLatin1Char('$'));
    const QStringList stored = {
        QString(),
        Utils::md5(QStringLiteral("123456")),         // what an older till kept
        QStringLiteral("123456"),
        QStringLiteral("pbkdf2-sha256$1$") + parts[2] + QLatin1Char('$') + parts[3], // too few rounds
        QStringLiteral("pbkdf2-sha1$120000$") + parts[2] + QLatin1Char('$') + parts[3],
        parts[0] + QLatin1Char('$') + parts[1] + QStringLiteral("$!!$") + parts[3],
        parts[0] + QLatin1Char('$') + parts[1] + QLatin1Char('$') + parts[2] + QStringLiteral("$AAAA"),
        good + QStringLiteral("$x"),
    };
    for (const QString& s : stored) {
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("123456"), s)) << s.toStdString();
        // verify() is also false for a sound digest of another password, so the form is checked
        // separately.
        EXPECT_FALSE(PasswordHash::isDigest(s)) << s.toStdString();
    }
    EXPECT_TRUE(PasswordHash::isDigest(good));
}
} // namespace
