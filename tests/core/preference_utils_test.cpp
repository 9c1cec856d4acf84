/*
 * Checks the settings store through its file: what one PreferenceUtils saves, another on the same
 * path must read back, and StartupRoute picks the first page from the stored token and terminal.
 * Inner scopes end the writer before the reader opens the file. A damaged file is dealt with by
 * checkFile(), which runs before the values are read. The last test covers the arguments that open
 * a customer display.
 */
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include "utils/startup_route.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
struct PrefsTest : TestEnv {
    QString path() { return QDir(dataDir()).filePath("preferences.json"); }
};
} // namespace

TEST_F(PrefsTest, FreshStoreGivesTheAbsentValues)
{
    PreferenceUtils p(path());
    EXPECT_EQ(p.getString(PreferencesKey::token), "");
    EXPECT_FALSE(p.getMap(PreferencesKey::terminal));
    EXPECT_EQ(p.getInteger(PreferencesKey::orderSerial), 0);
    // The flag reads as true when nothing is stored, unlike the other values, which come back
    // empty or zero.
    EXPECT_TRUE(p.getBool());
}

TEST_F(PrefsTest, ValuesPersistUnderTheKeyNamesInAPrivateFile)
{
    {
        PreferenceUtils p(path());
        p.saveString(PreferencesKey::token, "tok");
        p.saveMap(PreferencesKey::storeInfo, Json::parse(R"({"id":"9","shopName":"一号店"})"));
        p.saveMap(PreferencesKey::cashConfig, Json::object());
        // Well past the 32-bit limit of 2,147,483,647, so the number must be kept in 64 bits all
        // the way to the file and back.
        p.saveInteger(PreferencesKey::orderSerial, 12345678901234LL);
        p.saveBool(false);
    }
    PreferenceUtils p(path());
    EXPECT_EQ(p.getString(PreferencesKey::token), "tok");
    // Comparing the dumped text also pins the order of the keys and the unescaped Chinese
    // characters.
    EXPECT_EQ(p.getMap(PreferencesKey::storeInfo)->dump(), R"({"id":"9","shopName":"一号店"})");
    ASSERT_TRUE(p.getMap(PreferencesKey::cashConfig));
    EXPECT_TRUE(p.getMap(PreferencesKey::cashConfig)->empty()) << "an empty map reads back empty, not null";
    EXPECT_EQ(p.getInteger(PreferencesKey::orderSerial), 12345678901234LL);
    EXPECT_FALSE(p.getBool());

    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Json disk = Json::parse(f.readAll().toStdString());
    EXPECT_EQ(disk["token"], "tok");
    // A reader of the file has to parse such a value a second time.
    EXPECT_EQ(disk["storeInfo"], R"({"id":"9","shopName":"一号店"})") << "maps are kept as JSON text";
    // The mask picks out the group's and others' rights, so zero means that neither may read or
    // write the file.
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0)
        << "the file holds the sign-in tokens";
}

TEST_F(PrefsTest, EmptyTextUnderAMapKeyReadsAsNullAndClearRemovesIsHandle)
{
    PreferenceUtils p(path());
    p.saveString(PreferencesKey::storeInfo, "");
    EXPECT_FALSE(p.getMap(PreferencesKey::storeInfo));
    // Saved as false first, since true is also the default: the true after clear() then shows that
    // the stored flag is gone.
    p.saveBool(false);
    p.clear();
    EXPECT_TRUE(p.getBool());
    // No token was saved, so this also covers removing a key that isn't there.
    p.removeKey(PreferencesKey::token);
    EXPECT_EQ(p.getString(PreferencesKey::token, "dflt"), "dflt");
}

TEST_F(PrefsTest, ADamagedFileIsDeletedAtStartAndTheTillSignsInAfresh)
{
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The token itself is legible, but the text breaks off, and the file is then dropped as a
        // whole.
        f.write("{\"token\":\"abc\", broken");
    }
    PreferenceUtils p(path());
    EXPECT_TRUE(p.checkFile());
    EXPECT_FALSE(QFile::exists(path())) << "deleted before the next read";
    EXPECT_EQ(StartupRoute::choose(p), "/clerk/login");
    PreferenceUtils good(path());
    good.saveString(PreferencesKey::token, "t");
    // False means that the file was sound, and it must then stay in place.
    EXPECT_FALSE(good.checkFile());
    EXPECT_TRUE(QFile::exists(path()));
}

TEST_F(PrefsTest, FirstRouteFollowsTokenAndTerminal)
{
    PreferenceUtils p(path());
    p.saveMap(PreferencesKey::terminal, Json::parse(R"({"id":"t1"})"));
    EXPECT_EQ(StartupRoute::choose(p), "/clerk/login") << "no token wins over a stored terminal";
    p.saveString(PreferencesKey::token, "");
    EXPECT_EQ(StartupRoute::choose(p), "/clerk/login") << "an empty token is no token";
    p.saveString(PreferencesKey::token, "tok");
    EXPECT_EQ(StartupRoute::choose(p), "/data-sync");
    p.removeKey(PreferencesKey::terminal);
    // With a token but no terminal the till has to be set up first. The token is looked at before
    // the terminal, as the first two checks show.
    EXPECT_EQ(StartupRoute::choose(p), "/init-terminal");
}

TEST(CustomerDisplayArgs, ModesByArguments)
{
    // No arguments at all is not an error but gives an empty result.
    EXPECT_FALSE(CustomerDisplayArgs::parse({}));
    auto a = CustomerDisplayArgs::parse({"x", "3", ""});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->windowId, 3);
    auto b = CustomerDisplayArgs::parse({"x", "3", "{}"});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->windowId, 3);
    // A list is valid JSON, yet the third argument must be an object or empty text. Leaving it
    // out, as in the last check, is refused too.
    EXPECT_THROW(CustomerDisplayArgs::parse({"x", "3", "[]"}), std::invalid_argument);
    EXPECT_THROW(CustomerDisplayArgs::parse({"x", "three", "{}"}), std::invalid_argument);
    EXPECT_THROW(CustomerDisplayArgs::parse({"x", "3"}), std::invalid_argument);
}
