/*
 * Brings an older database file to the current schema in two passes: runLadder() goes by the
 * recorded version number, then reconcile() compares the live tables with the catalogue and mends
 * what still differs. Both run on the database worker; updateDbSql() awaits them and only then
 * records version 23. rebuildInside(), recreateEmpty() and createWithIndexes() open no transaction
 * of their own, so their callers must, or an error halfway could leave a table parked under its
 * holding name.
 */
#include "sql/sql_upgrade.h"
#include "common/clock.h"
#include "service/core/logger_service.h"
#include "sql/create_table_sql.h"
#include "sql/sql_connection.h"
#include "sql/sql_database.h"
#include "sql/sql_error.h"
#include "sql/sql_init.h"
#include "sql/sql_names.h"
#include <QSet>
#include <map>

namespace {
using Stage = std::function<void(const QString&)>;

void note(const Stage& stage, const QString& table, const char* what)
{
    if (stage)
        stage(table + QLatin1Char(':') + QLatin1String(what));
}

int rowCount(SqlConnection& c, const QString& table)
{
    const auto r = c.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(SqlNames::quote(table)));
    return r.empty() ? 0 : r.front().value("n", 0);
}

// The type affinity SQLite gives a declared column type: what it turns a stored value into.
QString affinityOf(const QString& declared)
{
    // The order of the tests is SQLite's own and matters: FLOATING POINT contains INT and so is
    // INTEGER, not REAL. VARCHAR(20) gives TEXT; DECIMAL(10,2) matches nothing and gives NUMERIC.
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

// A live table's columns with their declared types.
std::map<QString, QString> declaredTypes(SqlConnection& c, const QString& table)
{
    std::map<QString, QString> out;
    for (const Json& r : c.query(QStringLiteral("PRAGMA table_info(%1)").arg(SqlNames::quote(table))))
        out[toQ(r.value("name", std::string()))] = toQ(r.value("type", std::string()));
    return out;
}

void createWithIndexes(SqlConnection& c, const TableDef& def)
{
    c.exec(def.createStatement());
    for (const QString& s : def.indexStatements())
        c.exec(s);
}

// The rebuild of one table inside the caller's transaction.
void rebuildInside(SqlConnection& c, const QString& table, const Stage& stage)
{
    const TableDef* def = CreateTableSql::table(table);
    if (!def)
        throw SqlError(QStringLiteral("not a table of the catalogue: %1").arg(table));
    const QString holding = SqlUpgrade::holdingName(table);
    const bool live = c.hasTable(table);
    if (c.hasTable(holding)) {
        // A holding copy with rows beside an empty table is what an interrupted rebuild of an
        // older release left: those rows are the table's, so they are copied back, not dropped.
        if (rowCount(c, holding) > 0 && (!live || rowCount(c, table) == 0)) {
            // The empty table makes room for one in the current shape, and the holding copy stays
            // as the source of the rows.
            if (live)
                c.exec(QStringLiteral("DROP TABLE %1").arg(SqlNames::quote(table)));
        } else {
            // Here the holding copy is empty or the table has rows of its own, so the table wins
            // and takes over the holding name.
            c.exec(QStringLiteral("DROP TABLE %1").arg(SqlNames::quote(holding)));
            if (live)
                c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(SqlNames::quote(table), SqlNames::quote(holding)));
        }
    } else if (live) {
        c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(SqlNames::quote(table), SqlNames::quote(holding)));
    }
    note(stage, table, "renamed");
    createWithIndexes(c, *def);
    note(stage, table, "created");
    if (!c.hasTable(holding))
        return;
    const QStringList old = c.tableColumns(holding);
    QStringList common;
    // With old columns id, name, price and new ones id, name, tax, only id and name are copied:
    // price is lost and tax gets its default.
    for (const QString& col : def->columnNames())
        if (old.contains(col))
            common << SqlNames::quote(col);
    if (!common.isEmpty()) {
        const QString list = common.join(QLatin1Char(','));
        // One list names both target and source, so a changed column order does not matter.
        // Storing applies the new column's affinity: a number 7 becomes the text "7" in a TEXT
        // column.
        c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3;").arg(SqlNames::quote(table), list, SqlNames::quote(holding)));
    }
    note(stage, table, "copied");
    // Copied inside the same transaction: the holding copy has served its purpose.
    c.exec(QStringLiteral("DROP TABLE %1").arg(SqlNames::quote(holding)));
}

void recreateEmpty(SqlConnection& c, const QString& table, const Stage& stage)
{
    c.exec(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(SqlNames::quote(table)));
    createWithIndexes(c, *CreateTableSql::table(table));
    note(stage, table, "created");
}

const QStringList kOrderTables{QStringLiteral("orders"), QStringLiteral("subOrders"), QStringLiteral("netOrder")};
} // namespace

// goodsSku gives tempGoodsSku. The scheme has to stay as it is, since rebuildInside() finds a copy
// left by an interrupted run only by this name.
QString SqlUpgrade::holdingName(const QString& table) { return QStringLiteral("temp") + table.left(1).toUpper() + table.mid(1); }

QStringList SqlUpgrade::holdingTables()
{
    QStringList out;
    for (const TableDef& t : CreateTableSql::tables())
        out << holdingName(t.name);
    return out;
}

void SqlUpgrade::rebuild(SqlConnection& c, const QString& table, int setVersion, const Stage& stage)
{
    c.transaction([&] {
        rebuildInside(c, table, stage);
        // Recorded inside the transaction, so shape and number change together; 0, as reconcile()
        // passes, leaves the number alone.
        if (setVersion > 0)
            c.setUserVersion(setVersion);
    });
}

bool SqlUpgrade::runLadder(SqlConnection& c, int v, const Stage& stage)
{
    // A step runs when the file's version is less than below, and then records below as the
    // version. From version 13 the steps 14, 15, 16, 20 and 21 run. The entries must be in rising
    // order: v stays at the starting version, so a lower entry further down would set the recorded
    // number back.
    struct Step {
        int below;
        std::function<void()> run;
    };
    auto orders = [&] {
        for (const QString& t : kOrderTables)
            rebuildInside(c, t, stage);
    };
    // rebuildInside() builds the current declaration whatever the step, so a file of version 7 has
    // its order tables rebuilt five times into the same shape.
    const std::vector<Step> ladder{
        {8, [&] {
             c.exec(QStringLiteral("DROP TABLE IF EXISTS \"handoverWorkRecord\";"));
             orders();
         }},
        {9, [&] { rebuildInside(c, QStringLiteral("paymentList"), stage); }},
        {10, orders},
        {12, [&] { recreateEmpty(c, QStringLiteral("handoverWorkRecord"), stage); }},
        {13, orders},
        {14, orders},
        {15, [&] { recreateEmpty(c, QStringLiteral("memberChargeRecord"), stage); }},
        {16, [&] { rebuildInside(c, QStringLiteral("goodsSku"), stage); }},
        {20, orders},
        {21, [&] { rebuildInside(c, QStringLiteral("paymentList"), stage); }},
    };
    bool ran = false;
    for (const Step& s : ladder) {
        if (v >= s.below)
            continue;
        // Each step has its own transaction, so an error in a later one keeps the earlier ones and
        // their version number.
        c.transaction([&] {
            s.run();
            c.setUserVersion(s.below);
        });
        ran = true;
    }
    return ran;
}

void SqlUpgrade::reconcile(SqlConnection& c, const Stage& stage)
{
    const QStringList present = c.tableNames();
    for (const TableDef& t : CreateTableSql::tables()) {
        if (!present.contains(t.name)) {
            SqlInit::createTable(c, t);
            continue;
        }
        // A column missing, or one whose declared type would store its values otherwise (an id
        // declared a number turns "007" into 7): rebuilt in the current shape, rows kept.
        const std::map<QString, QString> cols = declaredTypes(c, t.name);
        bool current = true;
        for (const ColumnDef& col : *t.columns) {
            const auto live = cols.find(QString::fromLatin1(col.name));
            // Affinities are compared, not the declared words, so VARCHAR(20) and TEXT count as
            // equal. The end() test comes first because live cannot be read for a missing column.
            // A live column that the catalogue lacks does not cause a rebuild.
            current = current && live != cols.end() && affinityOf(live->second) == affinityOf(QString::fromLatin1(col.type));
        }
        if (!current)
            rebuild(c, t.name, 0, stage);
    }
}

QCoro::Task<bool> SqlUpgrade::updateDbSql()
{
    auto status = [this](const QString& s) {
        if (onStatus)
            onStatus(s);
    };
    int v = 0;
    try {
        v = SqlDatabase::current().connection().userVersion();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("upgrade: no database: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
    // Stored before the version check, so that newerFile() can explain a false result.
    m_found = v;
    if (v > kVersion) {
        // Marking it down would have this program run on tables it does not know.
        LoggerService::log(QStringLiteral("upgrade: the database is of version %1, newer than this program's %2; left as it is")
                               .arg(v)
                               .arg(kVersion));
        co_return false;
    }
    // Steers only the status lines and the pause: the job below also runs for a file of version 0
    // or 23.
    const bool ladder = v != 0 && v != kVersion;
    if (ladder)
        status(QStringLiteral("正在升级数据库"));
    try {
        // Copied so that the job on the worker holds its own callback and does not reach into this
        // object.
        Stage stage = onStage;
        // On the worker: rebuilding a catalogue of 100,000 SKUs takes longer than a frame.
        std::function<void(SqlConnection&)> job = [v, stage](SqlConnection& c) {
            runLadder(c, v, stage);
            reconcile(c, stage);
        };
        auto task = SqlDatabase::current().inWorker<void>(std::move(job));
        co_await task;
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("upgrade from version %1 failed: %2").arg(v).arg(QString::fromUtf8(e.what())));
        co_return false;
    }
    if (ladder) {
        status(QStringLiteral("升级数据库成功"));
        auto pause = Clock::current().sleep(2000);
        co_await pause;
    }
    try {
        // The ladder's last number is 21, so the final one is set here. A program closed during
        // the pause leaves 21 or 22, and the next run then has no ladder step to do, only the
        // comparison in reconcile().
        SqlDatabase::current().connection().setUserVersion(kVersion);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("upgrade: version not recorded: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
    co_return true;
}
