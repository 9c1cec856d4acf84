// Backend JSON of each record family, read and written back: the written text must equal the
// expected text exactly (key order, int and real, nulls). Set KV_UPDATE_FIXTURES=1 to rewrite
// the expected texts after a deliberate change, then review the diff.
#include "model/base/json_convert.h"
#include "model/json_convert_class_collection.h"
#include "support/test_env.h"
#include <QDir>
#include <QFile>

namespace {

const char* const kFamilies[] = {"order", "goods", "catalogue", "promotion", "shop", "table", "member", "device", "handover"};

QString fixturePath(const QString& family)
{
    return QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(QStringLiteral("tests/fixtures/model/%1.json").arg(family));
}

} // namespace

class RecordFixtures : public TestEnv {};

TEST_F(RecordFixtures, BackendJsonReadAndWrittenBack)
{
    const bool update = qEnvironmentVariableIsSet("KV_UPDATE_FIXTURES");
    for (const char* family : kFamilies) {
        Json file = fixtureJson(QStringLiteral("model/%1.json").arg(QLatin1String(family)));
        ASSERT_TRUE(file.contains("cases")) << family;
        int n = 0;
        for (auto& c : file["cases"]) {
            const std::string type = c["type"].get<std::string>();
            const RecordType* t = jsonConvert.classes()[type];
            ASSERT_NE(t, nullptr) << type;
            Json written;
            try {
                written = t->write(t->read(c["in"]));
            } catch (const std::exception& e) {
                ADD_FAILURE() << family << " case " << n << " (" << type << "): " << e.what();
                continue;
            }
            if (update)
                c["out"] = written;
            else
                EXPECT_EQ(written.dump(), c["out"].dump()) << family << " case " << n << " (" << type << ")";
            // Reading the written map back gives the same map again.
            EXPECT_EQ(t->write(t->read(written)).dump(), written.dump()) << family << " case " << n;
            ++n;
        }
        if (update) {
            QFile f(fixturePath(QLatin1String(family)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray::fromStdString(file.dump(1, ' ', false)) + "\n");
        }
    }
}
