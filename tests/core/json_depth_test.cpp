// Outside text nested far too deep is refused with a reason, before a value is built: the
// decoder, the customer-display window's arguments and the preferences file.
#include "common/json_parse.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include "utils/startup_route.h"
#include <QDir>
#include <QFile>

namespace {
// Opens the given number of levels and closes them again with nothing inside, so nested(3) gives
// "[[[]]]".
std::string nested(int levels, char open = '[', char close = ']') { return std::string(levels, open) + std::string(levels, close); }
} // namespace

TEST(JsonDepth, TextNestedPastTheLimitIsRefusedWithItsReason)
{
    // Each pass opens one more object as the value of the one before. The 1 and the 20,000 closing
    // braces make the text valid JSON, so depth is the one ground for refusing it.
    std::string objects;
    for (int i = 0; i < 20000; ++i)
        objects += "{\"a\":";
    objects += "1" + std::string(20000, '}');
    const struct {
        const char* name;
        std::string text;
        bool read;
        // Kept apart from read because the last row is refused for its syntax and must not be
        // reported as too deep.
        bool tooDeep;
    } cases[] = {
        {"20,000 lists, 40 KB", nested(20000), false, true},
        {"20,000 objects", objects, false, true},
        {"one past the limit", nested(kMaxJsonDepth + 1), false, true},
        {"at the limit", nested(kMaxJsonDepth), true, false},
        {"brackets inside a text do not count", "[\"" + nested(20000) + "\"]", true, false},
        {"an escaped quote keeps the text open", "[\"\\\"" + std::string(20000, '[') + "\"]", true, false},
        {"not JSON", "[1,", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonParseResult r = parseJsonChecked(c.text);
        EXPECT_EQ(r.value.has_value(), c.read);
        EXPECT_EQ(r.tooDeep, c.tooDeep);
        EXPECT_EQ(r.error.empty(), c.read);
        // The rows follow kMaxJsonDepth but this number is spelled out, so a new limit that the
        // message reports has to be entered here too.
        if (c.tooDeep)
            EXPECT_NE(r.error.find("nested deeper than 64"), std::string::npos) << r.error;
        EXPECT_EQ(readJson(QString::fromStdString(c.text)).has_value(), c.read);
        EXPECT_EQ(isJsonText(c.text), c.read);
    }
}

TEST(JsonDepth, TheCustomerDisplaysArgumentsAreRefused)
{
    // The object adds a level of its own around the 20,000 lists. The window id "1" is valid,
    // which leaves the third argument as the cause of the exception.
    const std::string deep = "{\"a\":" + nested(20000) + "}";
    try {
        CustomerDisplayArgs::parse({"x", "1", QString::fromStdString(deep)});
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
    }
}

using JsonDepthFiles = TestEnv;

// A preferences file of 20,000 nested lists counts as damaged: the till signs in afresh.
TEST_F(JsonDepthFiles, APreferencesFileNestedTooDeepIsDamaged)
{
    const QString path = QDir(dataDir()).filePath("deep-preferences.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString("{\"token\":\"abc\",\"x\":" + nested(20000) + "}"));
    }
    // The file does hold a token, so ending at the login route shows that nothing was salvaged
    // from it.
    PreferenceUtils p(path);
    EXPECT_TRUE(p.checkFile());
    EXPECT_EQ(StartupRoute::choose(p), "/clerk/login");
}
