#pragma once
// Carries a database file of an older release to schema version 23 (PRAGMA user_version). Each
// step of the ladder (rebuild a table keeping its rows, or re-create one empty) runs in one
// transaction together with the version it reaches, so a crash or an error mid-step leaves the
// file as it was before that step and the next run starts there. A rebuild copies the columns
// that the old and the new table both have. Afterwards every catalogue table that still lacks
// a column of its current declaration, or declares one with another type affinity (the order
// tables' shop ids were numbers once), is rebuilt the same way, at any version up to 23.
#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class SqlConnection;

class SqlUpgrade {
public:
    static constexpr int kVersion = 23;

    // The page's status line ("正在升级数据库", "升级数据库成功").
    std::function<void(const QString&)> onStatus;
    // Called inside a step after each of its statements, with "table:stage" (tests use it to
    // break a step in the middle). Runs on the database worker.
    std::function<void(const QString&)> onStage;

    // True when the file is at version 23 and 23 is recorded; false (logged) on any failure,
    // the version then left as the last finished step recorded it. A file of a version above 23
    // (written by a newer program) is left untouched: false, and newerFile() tells it.
    QCoro::Task<bool> updateDbSql();
    // The version the file had when updateDbSql read it, and whether it was above 23.
    int foundVersion() const { return m_found; }
    bool newerFile() const { return m_found > kVersion; }

    // The holding copies of the rebuilt tables.
    static QStringList holdingTables();
    static QString holdingName(const QString& table);

    // One rebuild of table in the current shape, in one transaction; setVersion > 0 records it.
    static void rebuild(SqlConnection& c, const QString& table, int setVersion,
                        const std::function<void(const QString&)>& stage = {});

private:
    int m_found = 0;
    static bool runLadder(SqlConnection& c, int from, const std::function<void(const QString&)>& stage);
    static void reconcile(SqlConnection& c, const std::function<void(const QString&)>& stage);
};
