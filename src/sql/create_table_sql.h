#pragma once
// The table catalogue: the thirty-one tables of the local database, in the order that every walk
// over all tables follows (creating the missing ones, dropping all, emptying all). Each table is
// declared as data; its CREATE statement and the column check of every statement come from it.
#include <QString>
#include <utility>
#include <vector>

struct ColumnDef {
    const char* name;
    const char* type; // declared type with its width ("TEXT(32)"); empty for none
    bool notNull;
};

struct IndexDef {
    const char* suffix;  // index name: <table>_<suffix>
    const char* columns; // column list, e.g. "productId"
};

struct TableDef {
    QString name;
    const std::vector<ColumnDef>* columns;
    std::vector<IndexDef> indexes;

    bool hasColumn(const QString& column) const;
    std::vector<QString> columnNames() const;
    // "CREATE TABLE IF NOT EXISTS name (...)", optionally under another name (a staging copy).
    QString createStatement(const QString& asName = QString()) const;
    // Statements that (re)create the look-up indexes on table asName (default: this table).
    std::vector<QString> indexStatements(const QString& asName = QString()) const;
};

namespace CreateTableSql {
// The thirty-one tables in catalogue order, each with its CREATE statement (a new list each call).
std::vector<std::pair<QString, QString>> getAllTables();
const std::vector<TableDef>& tables();
// The declaration of a catalogue table, or null.
const TableDef* table(const QString& name);
} // namespace CreateTableSql
