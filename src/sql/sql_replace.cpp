#include "sql/sql_replace.h"
#include "service/core/logger_service.h"
#include "sql/create_table_sql.h"
#include "sql/sql_database.h"
#include "sql/sql_error.h"
#include "sql/sql_names.h"

SqlReplace::SqlReplace(QStringList tables) : m_tables(std::move(tables)) {}

SqlReplace::~SqlReplace()
{
    if (isActive())
        abort();
}

QString SqlReplace::stagingName(const QString& table) const
{
    return isActive() && m_tables.contains(table) ? stagingPrefix() + table : QString();
}

QCoro::Task<bool> SqlReplace::begin()
{
    try {
        SqlConnection& c = SqlDatabase::current().connection();
        c.transaction([&] {
            for (const QString& t : m_tables) {
                const TableDef* def = CreateTableSql::table(t);
                if (!def)
                    throw SqlError(QStringLiteral("not a table of the catalogue: %1").arg(t));
                const QString staging = stagingPrefix() + t;
                c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlNames::quote(staging)));
                c.exec(def->createStatement(staging));
            }
        });
        m_begun = true;
        m_done = false;
        co_return true;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("replace of %1 could not begin: %2").arg(m_tables.join(','), QString::fromUtf8(e.what())));
    }
    co_return false;
}

QCoro::Task<bool> SqlReplace::commit()
{
    if (!isActive()) {
        LoggerService::log(QStringLiteral("replace of %1 committed without begin").arg(m_tables.join(',')));
        co_return false;
    }
    const QStringList tables = m_tables;
    try {
        // On the worker: building the indexes of 100,000 rows takes a while.
        std::function<void(SqlConnection&)> job = [tables](SqlConnection& c) {
            c.transaction([&] {
                for (const QString& t : tables) {
                    const TableDef* def = CreateTableSql::table(t);
                    c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlNames::quote(t)));
                    c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(SqlNames::quote(stagingPrefix() + t), SqlNames::quote(t)));
                    for (const QString& s : def->indexStatements())
                        c.exec(s);
                }
            });
        };
        auto task = SqlDatabase::current().inWorker<void>(std::move(job));
        co_await task;
        m_done = true;
        co_return true;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("replace of %1 failed, the old rows stay: %2").arg(tables.join(','), QString::fromUtf8(e.what())));
    }
    abort();
    co_return false;
}

void SqlReplace::abort()
{
    if (!m_begun)
        return;
    m_done = true;
    try {
        SqlConnection& c = SqlDatabase::current().connection();
        for (const QString& t : m_tables)
            c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(SqlNames::quote(stagingPrefix() + t)));
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("replace of %1: staging copies not dropped: %2").arg(m_tables.join(','), QString::fromUtf8(e.what())));
    }
}
