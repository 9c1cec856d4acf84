#pragma once
// The start-up opener: opens the database file, creates the catalogue tables that are missing
// (and the look-up indexes; SqlInit::createTable), and closes the connection when it created any, so that the next
// table-service call opens the new file again. It changes no table that exists and never
// writes the schema version (the data-sync page's upgrade does).
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class SqlConnection;
struct TableDef;

namespace SqlInit {
// Throws on failure (start-up decides what to do).
void init();
// The catalogue's tables, in its order, that the file does not hold.
QStringList getNoCreateTables(SqlConnection& c, const std::vector<std::pair<QString, QString>>& catalogue);
// Creates any missing look-up index of the catalogue tables present.
void ensureIndexes(SqlConnection& c);
// Creates a catalogue table that the file lacks, with its look-up indexes, in one transaction;
// the marks of what this till took are filled in there from what an earlier release stored
// (TillMarkSqlService::carryOverIn). Throws.
void createTable(SqlConnection& c, const TableDef& t);
} // namespace SqlInit
