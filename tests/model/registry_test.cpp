// Every registered record type by name, in registry order, with the map its writer makes of a
// record read from an empty map: every key, in order, with the defaults, nulls and kinds.
#include "model/base/json_convert.h"
#include "model/json_convert_class_collection.h"
#include "support/test_env.h"
#include <QDir>
#include <QFile>

class Registry120 : public TestEnv {};

TEST_F(Registry120, EveryNameReadsAndWritesItsFreshRecord)
{
    const Json golden = fixtureJson("model/fresh_records.json");
    const auto& classes = jsonConvert.classes();
    ASSERT_EQ(classes.entries().size(), 120u);
    Json actual = Json::object();
    for (const auto& e : classes.entries())
        actual[e.name] = e.write(e.read(Json::object()));
    if (qEnvironmentVariableIsSet("KV_UPDATE_FIXTURES")) {
        QFile f(QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath("tests/fixtures/model/fresh_records.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(actual.dump(1)) + "\n");
        return;
    }
    std::vector<std::string> want, got;
    for (auto it = golden.begin(); it != golden.end(); ++it)
        want.push_back(it.key());
    for (const auto& e : classes.entries())
        got.push_back(e.name);
    EXPECT_EQ(got, want);
    for (auto it = golden.begin(); it != golden.end(); ++it) {
        ASSERT_TRUE(classes.containsKey(it.key())) << it.key();
        EXPECT_EQ(actual[it.key()].dump(), it.value().dump()) << it.key();
    }
    EXPECT_FALSE(classes.containsKey("TreeNode"));
    EXPECT_FALSE(classes.containsKey("orderEntity"));
    EXPECT_EQ(classes["List<OrderEntity>"], nullptr);
    EXPECT_TRUE(classes.containsKey(QStringLiteral("OrderEntity")));
    EXPECT_THROW(classes["OrderEntity"]->write(std::any(42)), std::bad_any_cast);
}
