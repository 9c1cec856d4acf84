/*
 * Checks how the system settings controller formats a byte count, sums the log folder, picks up
 * stored settings and uploads the log files. Each test prepares its files or preferences under the
 * test environment and then puts a controller in the Registry; results are read from its state,
 * from the toasts and from the calls the backend recorded. The upload test needs a sign-in first,
 * because it looks for the session's token in the headers of the uploads.
 */
#include "api/api_test_env.h"
#include "common/registry.h"
#include "controller/cashier/main_controller.h"
#include "controller/sign_in/system_config_controller.h"
#include "platform_service/app_paths.h"
#include "support/dev_backend.h"
#include "support/test_env.h"
#include "utils/preference_utils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
class SystemConfigTest : public TestEnv {
protected:
    static void write(const QString& path, int bytes)
    {
        // Opening a file for writing does not create its parent folders, so "/old/deeper" has to
        // exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }
};

TEST_F(SystemConfigTest, LogSizeInKilobytes)
{
    // A kilobyte is 1000 bytes here, rounded to two decimals with at least one shown: 12345 gives
    // 12.345 and so "12.35", 12300 keeps "12.3", and 999 rounds up to "1.0".
    struct {
        qint64 bytes;
        const char* text;
    } cases[] = {{0, "0.0"}, {1000, "1.0"}, {12350, "12.35"}, {12300, "12.3"}, {12345, "12.35"}, {999, "1.0"}, {4, "0.0"}, {1234567, "1234.57"}};
    for (auto k : cases)
        EXPECT_EQ(SystemConfigController::kilobytesText(k.bytes), k.text) << k.bytes;
}

TEST_F(SystemConfigTest, TheLogFolderCountsWithItsSubfolders)
{
    const QString logs = AppPaths::logDir();
    // 1000 + 2350 + 10000 = 13350 bytes, shown as "13.35"; leaving out either subfolder level
    // would give a smaller figure.
    write(logs + "/20240101.log", 1000);
    write(logs + "/old/20231201.log", 2350);
    write(logs + "/old/deeper/x.log", 10000);
    auto c = std::make_shared<SystemConfigController>();
    Registry::instance().put(c);
    c->onReady();
    EXPECT_EQ(c->state.logSize.get(), "13.35");
}

TEST_F(SystemConfigTest, ShowsTheCashierScreensSettings)
{
    // The preferences are saved before either controller exists, and nothing is refreshed
    // afterwards, so the values must be picked up while the two are created and registered.
    PreferenceUtils::instance().saveMap(PreferencesKey::cashConfig, Json{{"decimalsDigits", 1}, {"prepareAmount", 200.0}, {"autoLockScreen", 5}});
    PreferenceUtils::instance().saveMap(PreferencesKey::terminal, Json{{"id", "t1"}, {"name", "POS-1"}});
    PreferenceUtils::instance().saveMap(PreferencesKey::cashierInfo, Json{{"id", "c1"}});
    Registry::instance().put(std::make_shared<MainController>());
    auto* c = Registry::instance().put(std::make_shared<SystemConfigController>());
    EXPECT_EQ(c->state.cashConfig.get().decimalsDigits, 1);
    EXPECT_EQ(c->state.cashConfig.get().prepareAmount, 200.0);
    EXPECT_EQ(c->state.cashConfig.get().autoLockScreen, 5);
}

class SystemConfigUploadTest : public ApiTestEnv {};

// The log files go to the backend one by one under the sign-in; "上传成功" only when the backend
// took every one, else how many did not go.
TEST_F(SystemConfigUploadTest, UploadSendsEveryEntryOfTheFolderThenSaysDone)
{
    signIn();
    auto* c = Registry::instance().put(std::make_shared<SystemConfigController>());
    const QString logs = AppPaths::logDir();
    // Lists top-level files only, which is enough to start the first upload with an empty folder.
    for (const QString& f : QDir(logs).entryList(QDir::Files))
        QFile::remove(QDir(logs).filePath(f));
    runTask(c->uploadLogFile());
    EXPECT_TRUE(toasts().toasts.isEmpty()); // nothing to send, nothing said
    EXPECT_FALSE(toasts().loading);

    auto write = [](const QString& path, int bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    const QString path = QStringLiteral("/netty/store-client/oss/upload-error-file");
    // A null fault sets no rule. The second rule fails one upload of the two, the third fails
    // both, and the expected text carries those counts.
    const struct {
        const char* name;
        Json fault;
        QString toast;
    } cases[] = {
        {"all taken", Json(), QStringLiteral("success: 上传成功")},
        {"one refused", {{"code", 500}, {"message", "oss down"}}, QStringLiteral("error: ") + SystemConfigController::uploadFailedText(1, 2)},
        {"no reply", {{"drop", true}, {"times", 0}}, QStringLiteral("error: ") + SystemConfigController::uploadFailedText(2, 2)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        backend().post(QStringLiteral("faults/clear"));
        // Clears the calls recorded for the previous case but keeps the session, so the same token
        // still holds.
        backend().post(QStringLiteral("reset"), Json{{"keepSessions", true}});
        toasts().toasts.clear();
        // the folder holds these two (a failure of the case before logged into it)
        QDir(logs).removeRecursively();
        write(logs + "/20240101.log", 10);
        write(logs + "/old/20240102.log", 20);
        if (!k.fault.is_null()) {
            Json rule = k.fault;
            // Ties the fault to the upload path.
            rule["path"] = path.toStdString();
            fault(rule);
        }
        runTask(c->uploadLogFile());
        EXPECT_EQ(toasts().toasts, QStringList{k.toast});
        EXPECT_FALSE(toasts().loading);
        const Json uploads = calls(path);
        // Two calls in the failing cases as well: a failed file is not sent again, and it does not
        // stop the next one.
        ASSERT_EQ(uploads.size(), 2u);
        EXPECT_NE(uploads[0].dump().find("20240101.log"), std::string::npos);
        EXPECT_NE(uploads[1].dump().find("20240102.log"), std::string::npos);
        for (const Json& u : uploads)
            EXPECT_NE(u["headers"].value("authorization", std::string()).find(token().toStdString()), std::string::npos);
    }
}
} // namespace
