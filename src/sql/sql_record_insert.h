#pragma once
// Rows written straight from records, without a row map per record: each written field of the
// record's key table is bound into one prepared insert (JSON columns as their text, by the
// table's rules), so the stored row is the one SqlTable::insertAll writes from
// encode(r.toJson()). The download's big tables go this way.
//
//   SqlRecordInsert::all(GoodsRows::goods(), c, goods, SqlConflict::replace, into);
#include "model/base/record_schema.h"
#include "sql/sql_connection.h"
#include "sql/sql_table.h"
#include <string>
#include <vector>

class SqlStatement;

class SqlRecordInsert : public kvjson::CellSink {
public:
    // Every record in one transaction (all or none); throws SqlError.
    template <class R>
    static void all(const SqlTable& table, SqlConnection& c, const std::vector<R>& records, SqlConflict rule,
                    const QString& into = QString())
    {
        if (records.empty())
            return;
        std::vector<const kvjson::FieldSpec<R>*> fields;
        std::vector<std::string_view> columns;
        for (const auto& f : R::schema().fields())
            if (f.write) {
                fields.push_back(&f);
                columns.push_back(f.key);
            }
        c.transaction([&] {
            SqlRecordInsert insert(table, c, columns, rule, into);
            for (const R& r : records) {
                for (size_t i = 0; i < fields.size(); ++i) {
                    if (insert.isJsonColumn(i))
                        insert.jsonValue(i, fields[i]->write(r));
                    else
                        fields[i]->cell(r, insert.at(i));
                }
                insert.run();
            }
        });
    }

    SqlRecordInsert(const SqlTable& table, SqlConnection& c, const std::vector<std::string_view>& columns, SqlConflict rule,
                    const QString& into);
    ~SqlRecordInsert() override;
    SqlRecordInsert(const SqlRecordInsert&) = delete;
    SqlRecordInsert& operator=(const SqlRecordInsert&) = delete;

    bool isJsonColumn(size_t column) const { return m_rules[column] != nullptr; }
    // A JSON column's value, kept as its rule says.
    void jsonValue(size_t column, const Json& v);
    // The sink for a plain column's value.
    kvjson::CellSink& at(size_t column)
    {
        m_column = column;
        return *this;
    }
    // Stores the bound row and readies the statement for the next.
    void run();

    void null() override;
    void integer(qint64 v) override;
    void real(double v) override;
    void text(const QString& v) override;
    void json(Json v) override;

private:
    int index() const { return int(m_column) + 1; }

    SqlStatement* m_statement = nullptr;
    std::vector<const JsonRule*> m_rules;
    // The texts of the row being bound, one per column, reused from row to row.
    std::vector<std::string> m_texts;
    size_t m_column = 0;
};
