/*
 * Gives the database tests their shared fixture: SetUp registers a logger, queries run on the
 * current database's connection, and put() builds a row from the table's own column list. Rows
 * come back as JSON objects keyed by column name, so a test names just the columns it checks.
 * Creating the tables is left to the derived fixture or to the test itself.
 */
#pragma once
// Tests of the local database: a temp data directory holding a fresh "cash_data".
#include "sql/create_table_sql.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_init.h"
#include "sql/sql_table.h"
#include "common/registry.h"
#include "service/core/logger_service.h"
#include "support/test_env.h"
#include <QDir>
#include <QFile>

struct SqlTestEnv : TestEnv {
    LoggerService* logger = nullptr;
    void SetUp() override
    {
        TestEnv::SetUp();
        logger = Registry::instance().put(std::make_shared<LoggerService>());
    }
    SqlConnection& db() { return SqlDatabase::current().connection(); }
    std::vector<Json> rows(const QString& sql, const std::vector<Json>& args = {}) { return db().query(sql, args); }
    Json one(const QString& sql, const std::vector<Json>& args = {})
    {
        auto r = rows(sql, args);
        return r.empty() ? Json() : r.front();
    }
    int count(const QString& table)
    {
        return one(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\"").arg(table)).value("n", -1);
    }
    QStringList ids(const QString& sql, const std::vector<Json>& args = {})
    {
        QStringList out;
        for (const Json& r : rows(sql, args))
            out << toQ(r.value("id", std::string()));
        return out;
    }
    // Inserts a row whose NOT NULL columns hold placeholders, overridden by values.
    void put(const QString& table, Json values)
    {
        // NOT NULL columns get "x" when the declared type starts with TEXT or is empty, and 0
        // otherwise; nullable columns stay out of the row unless values names them. The caller's
        // values go in last, so they win.
        Json row = Json::object();
        for (const ColumnDef& c : *CreateTableSql::table(table)->columns) {
            if (!c.notNull)
                continue;
            const QString type = QString::fromLatin1(c.type);
            row[c.name] = type.startsWith("TEXT") || type.isEmpty() ? Json("x") : Json(0);
        }
        for (auto it = values.begin(); it != values.end(); ++it)
            row[it.key()] = it.value();
        SqlTable(table).insert(db(), row, SqlConflict::none);
    }
    // Today's error log.
    QString errorLog()
    {
        QFile file(logger->dayFilePath());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
};
