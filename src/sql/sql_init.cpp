/*
 * Brings the database file up to the table catalogue at start-up. init lists the tables the file
 * lacks, creates each in its own transaction, completes the look-up indexes and settles
 * acknowledged uploads. A table that cannot be created stops it with an exception, while a failed
 * index build or settling is only noted in the debug output. The shared connection stays open only
 * when no table was missing.
 */
#include "sql/sql_init.h"
#include "sql/create_table_sql.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/service/sync_ack_journal.h"
#include "sql/service/till_mark_sql_service.h"
#include <QDebug>
#include <QSet>

QStringList SqlInit::getNoCreateTables(SqlConnection& c, const std::vector<std::pair<QString, QString>>& catalogue)
{
    QSet<QString> existing;
    // Reads names of every kind of object, so a view or index bearing a catalogue table's name
    // also counts as existing.
    for (const Json& r : c.query(QStringLiteral("SELECT name FROM sqlite_master"))) {
        const QString n = toQ(r.value("name", std::string()));
        if (!n.contains(QLatin1String("sqlite")))
            existing.insert(n);
    }
    QStringList missing;
    for (const auto& [name, statement] : catalogue)
        if (!existing.contains(name))
            missing << name;
    return missing;
}

void SqlInit::ensureIndexes(SqlConnection& c)
{
    // Keys have the form table/index: for a table unit and an index suffix sort, the key looked up
    // below is unit/unit_sort.
    QSet<QString> present;
    for (const Json& r : c.query(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type='index'")))
        present.insert(toQ(r.value("tbl_name", std::string())) + QLatin1Char('/') + toQ(r.value("name", std::string())));
    const QStringList tables = c.tableNames();
    for (const TableDef& t : CreateTableSql::tables()) {
        if (t.indexes.empty() || !tables.contains(t.name))
            continue;
        bool complete = true;
        for (const IndexDef& i : t.indexes)
            complete = complete && present.contains(t.name + QLatin1Char('/') + t.name + QLatin1Char('_') + QLatin1String(i.suffix));
        if (complete)
            continue;
        // A table of an older shape may lack an indexed column: the upgrade rebuilds it with
        // its indexes, so the opener only notes it.
        try {
            // One absent index runs all of the table's index statements; the transaction makes a
            // failure leave none of them half done.
            c.transaction([&] {
                for (const QString& s : t.indexStatements())
                    c.exec(s);
            });
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("index of %1 left to the upgrade: %2").arg(t.name, QString::fromUtf8(e.what()));
        }
    }
}

void SqlInit::createTable(SqlConnection& c, const TableDef& t)
{
    // The next start looks only for the table's name, so a table committed without its
    // carried-over marks would pass as finished.
    c.transaction([&] {
        c.exec(t.createStatement());
        for (const QString& s : t.indexStatements())
            c.exec(s);
        // In the same transaction: a kill before the commit leaves the table to make again.
        if (t.name == TillMarkSqlService().tableName())
            TillMarkSqlService::carryOverIn(c);
    });
}

void SqlInit::init()
{
    SqlDatabase& db = SqlDatabase::current();
    SqlConnection& c = db.connection();
    qDebug().noquote() << QStringLiteral("数据库存储路径:") + c.path();
    const QStringList missing = getNoCreateTables(c, CreateTableSql::getAllTables());
    qDebug().noquote() << QStringLiteral("noCreateTables:") + missing.join(QLatin1Char(','));
    for (const TableDef& t : CreateTableSql::tables())
        if (missing.contains(t.name))
            createTable(c, t);
    // Runs even when no table was missing, since an existing table may lack an index; those just
    // created already have theirs and are passed over.
    ensureIndexes(c);
    // Acknowledged uploads whose rows a kill left behind: gone before the sync table is read.
    try {
        SyncAckJournal::settle(c);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("acknowledged uploads left for the next opening: ") + QString::fromUtf8(e.what());
    }
    if (missing.isEmpty()) {
        qDebug().noquote() << QStringLiteral("表都存在，db已打开");
        return;
    }
    // Destroys the connection that c refers to, so nothing after this may use c.
    db.close();
}
