/*
 * Binds records field by field into one prepared insert. at or jsonValue sets m_column, the sink
 * methods bind to that column, and run stores the row and readies the statement for the next.
 * Texts held in m_texts are lent to the statement, so they must stay unchanged until run has
 * executed it.
 */
#include "sql/sql_record_insert.h"
#include "sql/sql_statement.h"

SqlRecordInsert::SqlRecordInsert(const SqlTable& table, SqlConnection& c, const std::vector<std::string_view>& columns,
                                 SqlConflict rule, const QString& into)
    : m_texts(columns.size())
{
    m_rules.reserve(columns.size());
    for (std::string_view col : columns)
        m_rules.push_back(table.jsonRuleOf(col));
    // Points into the connection's statement cache, so no other new statement text may be prepared
    // on c while this object lives: a full cache is cleared.
    m_statement = &c.statement(table.insertSqlFor(columns, rule, into));
    m_statement->reset();
}

SqlRecordInsert::~SqlRecordInsert()
{
    // The borrowed texts go with this object.
    try {
        m_statement->reset();
        m_statement->clearBindings();
    } catch (...) {
    }
}

void SqlRecordInsert::jsonValue(size_t column, const Json& v)
{
    m_column = column;
    if (auto text = SqlTable::jsonTextFor(*m_rules[column], v)) {
        m_texts[column] = std::move(*text);
        m_statement->bindUtf8(index(), m_texts[column], SqlStatement::Text::borrowed);
    } else {
        // Copied, because the value passed by all is a temporary that is gone before run.
        m_statement->bind(index(), v, SqlStatement::Text::copied);
    }
}

void SqlRecordInsert::run()
{
    m_statement->run();
    m_statement->reset();
}

void SqlRecordInsert::null() { m_statement->bindNull(index()); }

void SqlRecordInsert::integer(qint64 v) { m_statement->bindInt(index(), v); }

void SqlRecordInsert::real(double v) { m_statement->bindReal(index(), v); }

void SqlRecordInsert::text(const QString& v)
{
    std::string& out = m_texts[m_column];
    const qsizetype n = v.size();
    const char16_t* d = reinterpret_cast<const char16_t*>(v.constData());
    // ASCII (ids, codes, numbers) into the column's text of the row before, without allocating.
    out.resize(size_t(n));
    qsizetype i = 0;
    for (; i < n && d[i] < 0x80; ++i)
        out[size_t(i)] = char(d[i]);
    // A non-ASCII character stops the loop and the whole string is converted instead: "Té" stops
    // at i = 1 and becomes three bytes.
    if (i < n)
        out = kvjson::utf8(v);
    m_statement->bindUtf8(index(), out, SqlStatement::Text::borrowed);
}

void SqlRecordInsert::json(Json v) { m_statement->bind(index(), v, SqlStatement::Text::copied); }
