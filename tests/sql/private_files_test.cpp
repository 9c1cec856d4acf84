// The till's files are this user's alone: the data folder 0700, the database with its WAL and
// shared-memory files, the log files and the update folder 0600 / 0700, whether the till makes
// them now (under a permissive umask) or an earlier release left them open.
#include "platform_service/app_paths.h"
#include "platform_service/install_settings.h"
#include "sql_test_env.h"
#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace {
// Gives the till a folder of its own and a umask under which an ordinary new file would be 0644
// and a new folder 0755, so the 600 and 700 expected below cannot come from the process defaults.
struct PrivateFilesTest : SqlTestEnv {
    QString till;
    mode_t oldMask = 0;
    void SetUp() override
    {
        SqlTestEnv::SetUp();
        oldMask = ::umask(022); // as a desktop session has it
        till = QDir(dataDir()).filePath("till");
        // The registered settings object is changed in place, before the test body opens the
        // database, so the files made there land under till.
        auto* s = Registry::instance().find<InstallSettings>();
        s->dataDir = till;
        s->preferencesDir = till;
    }
    // The umask belongs to the whole process; left at 022 it would carry over into later tests.
    void TearDown() override
    {
        ::umask(oldMask);
        SqlTestEnv::TearDown();
    }
    // Gives the permission bits as octal text: a mode of 0100600 masked with 0777 becomes "600". A
    // failed stat gives "absent", so a missing file fails the comparison as well.
    static QString modeOf(const QString& path)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return "absent";
        return QString::number(st.st_mode & 0777, 8);
    }
    QString at(const QString& rel) const { return QDir(till).filePath(rel); }
    // An empty relative path stands for the till folder itself. A mismatch does not end the loop,
    // so one run reports each wrong path.
    void expectModes(const std::vector<std::pair<QString, QString>>& want)
    {
        for (const auto& [rel, mode] : want)
            EXPECT_EQ(modeOf(rel.isEmpty() ? till : at(rel)), mode) << rel.toStdString();
    }
};
} // namespace

TEST_F(PrivateFilesTest, WhatTheTillMakesIsForThisUserOnly)
{
    SqlInit::init();
    // A write, so that the WAL and shared-memory files have a reason to exist; SQLite normally
    // removes them when the last connection closes.
    db().exec("INSERT INTO syncData (id, type, syncType, isUp, route, content, createdAt) VALUES ('s1', 'orderEvent', 'init', 1, 'closed', '{}', 1)");
    logger->error("a failure", "#0 x");
    // Called for their effect on disk: the returned paths are ignored and both folders are checked
    // below.
    AppPaths::updateDir();
    AppPaths::cacheDir();
    ASSERT_TRUE(QFile::exists(at("cash_data-wal")));
    expectModes({{"", "700"},
                 {"cash_data", "600"},
                 {"cash_data-wal", "600"},
                 {"cash_data-shm", "600"},
                 {"log", "700"},
                 {"log/" + QFileInfo(logger->dayFilePath()).fileName(), "600"},
                 {"update", "700"},
                 {"cache", "700"}});
}

TEST_F(PrivateFilesTest, WhatAnEarlierReleaseLeftOpenIsClosedAtStart)
{
    const auto open = [](const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); };
    const auto write = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    QDir().mkpath(till);
    for (const char* f : {"cash_data", "cash_data-wal", "cash_data-shm", "preferences.json", "log/20240101.log", "log/old/20231201.log",
                          "update/setup_9.9.9.exe", "cache/goods-images/a.png"})
        write(at(f));
    // chmod is not subject to the umask, so the starting modes are exact. The folders are opened
    // after the files inside them were written.
    for (const char* d : {"", "log", "log/old", "update", "cache", "cache/goods-images"})
        open(at(d), 0755);
    for (const char* f : {"cash_data", "cash_data-wal", "cash_data-shm", "preferences.json", "log/20240101.log", "log/old/20231201.log",
                          "cache/goods-images/a.png"})
        open(at(f), 0644);
    // Starts executable, unlike the other files: 0755 has to end as 0700, losing the group and
    // other bits but keeping the owner's.
    open(at("update/setup_9.9.9.exe"), 0755);
    open(till, 0755);

    AppPaths::restrictToUser();
    expectModes({{"", "700"},
                 {"cash_data", "600"},
                 {"cash_data-wal", "600"},
                 {"cash_data-shm", "600"},
                 {"preferences.json", "600"},
                 {"log", "700"},
                 {"log/20240101.log", "600"},
                 {"log/old", "700"},
                 {"log/old/20231201.log", "600"},
                 {"update", "700"},
                 {"update/setup_9.9.9.exe", "700"}, // still runnable by its owner
                 {"cache/goods-images", "700"},
                 {"cache/goods-images/a.png", "600"}});

    // a database file left open is closed when it is opened, and its WAL follows it
    { SqlConnection make(at("other.db")); }
    // The first connection closed at the end of its block, so this loosens a file at rest and the
    // next open has to tighten it.
    open(at("other.db"), 0644);
    SqlConnection c(at("other.db"));
    // The first write brings the WAL into being. SQLite gives it the database file's mode, so that
    // mode must be tightened before this point.
    c.exec("CREATE TABLE t (x)");
    expectModes({{"other.db", "600"}, {"other.db-wal", "600"}});
}
