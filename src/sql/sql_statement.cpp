/*
 * Runs one SQL text through SQLite: the constructor compiles it, the bind calls fill its
 * placeholders, and run() or rows() step it to the end. Both reset the statement after success and
 * after a step error, so it can be bound and run again without being compiled anew. Bound values
 * outlive that reset, and borrowed pointers with them, until they are replaced or cleared. fail()
 * takes its message from the connection, so it has to be called before the connection is used for
 * something else.
 */
#include "sql/sql_statement.h"
#include "sql/sql_error.h"
#include <sqlite3.h>

SqlStatement::SqlStatement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql)
{
    const QByteArray u = sql.toUtf8();
    // A failed prepare leaves m_stmt null, so nothing leaks although the destructor does not run
    // for a constructor that throws.
    if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail("prepare");
}

SqlStatement::~SqlStatement() { sqlite3_finalize(m_stmt); }

void SqlStatement::fail(const char* what) const
{
    throw SqlError(QStringLiteral("%1 failed: %2 [%3]")
                       .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_db)), m_sql.left(300)),
                   sqlite3_extended_errcode(m_db));
}

void SqlStatement::bindAll(const std::vector<Json>& args)
{
    // SQLite refuses to bind to a statement that is in the middle of its rows, hence the reset
    // first.
    reset();
    sqlite3_clear_bindings(m_stmt);
    // SQLite treats an unbound placeholder as NULL without complaint, so two values for three
    // placeholders have to be stopped here.
    if (int(args.size()) != sqlite3_bind_parameter_count(m_stmt))
        throw SqlError(QStringLiteral("%1 values for %2 placeholders [%3]")
                           .arg(args.size())
                           .arg(sqlite3_bind_parameter_count(m_stmt))
                           .arg(m_sql.left(300)));
    for (size_t i = 0; i < args.size(); ++i)
        bind(int(i) + 1, args[i]);
}

void SqlStatement::bind(int index, const Json& v, Text text)
{
    int rc = SQLITE_OK;
    const auto keep = text == Text::borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT;
    switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case Json::value_t::boolean:
        rc = sqlite3_bind_int(m_stmt, index, v.get<bool>() ? 1 : 0);
        break;
    case Json::value_t::number_integer:
        rc = sqlite3_bind_int64(m_stmt, index, v.get<std::int64_t>());
        break;
    // The JSON parser gives non-negative whole numbers this type, so a plain 5 read from JSON text
    // arrives here, not in the case above.
    case Json::value_t::number_unsigned:
        rc = sqlite3_bind_int64(m_stmt, index, std::int64_t(v.get<std::uint64_t>()));
        break;
    case Json::value_t::number_float:
        rc = sqlite3_bind_double(m_stmt, index, v.get<double>());
        break;
    case Json::value_t::string: {
        // A reference, not a copy: under borrowed SQLite keeps this pointer, which must lead to
        // the caller's own string.
        const std::string& s = v.get_ref<const std::string&>();
        rc = sqlite3_bind_text64(m_stmt, index, s.data(), s.size(), keep, SQLITE_UTF8);
        break;
    }
    case Json::value_t::binary: {
        const auto& b = v.get_binary();
        rc = sqlite3_bind_blob64(m_stmt, index, b.data(), b.size(), keep);
        break;
    }
    case Json::value_t::array:
    case Json::value_t::object:
        throw SqlError(QStringLiteral("a list or a map cannot be stored as value %1 (encode it as JSON text) [%2]")
                           .arg(index)
                           .arg(m_sql.left(300)));
    }
    if (rc != SQLITE_OK)
        fail("bind");
}

void SqlStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail("bind");
}

void SqlStatement::bindInt(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail("bind");
}

void SqlStatement::bindReal(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail("bind");
}

void SqlStatement::bindUtf8(int index, const std::string& text, Text keep)
{
    if (sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), keep == Text::borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
        fail("bind");
}

int SqlStatement::run()
{
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // The reset leaves the step's error as the connection's last one, so fail() still reports
        // the right cause.
        sqlite3_reset(m_stmt);
        fail("step");
    }
    // SQLite counts only INSERT, UPDATE and DELETE here; after a CREATE or DROP this is still the
    // count of an earlier statement.
    const int changed = sqlite3_changes(m_db);
    sqlite3_reset(m_stmt);
    return changed;
}

std::vector<Json> SqlStatement::rows()
{
    std::vector<Json> out;
    const int n = sqlite3_column_count(m_stmt);
    std::vector<std::string> names;
    names.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        names.emplace_back(sqlite3_column_name(m_stmt, i));
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        Json row = Json::object();
        for (int i = 0; i < n; ++i) {
            // Two result columns of the same name share one key and the later one wins, so a join
            // needs aliases to keep both.
            Json& cell = row[names[size_t(i)]];
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_INTEGER:
                cell = std::int64_t(sqlite3_column_int64(m_stmt, i));
                break;
            case SQLITE_FLOAT:
                cell = sqlite3_column_double(m_stmt, i);
                break;
            case SQLITE_TEXT:
                cell = std::string(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                                   size_t(sqlite3_column_bytes(m_stmt, i)));
                break;
            case SQLITE_BLOB: {
                const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, i));
                // SQLite's pointer is valid only until the next step, so the bytes are copied out.
                // An empty blob arrives as null with length 0 and becomes an empty value.
                cell = Json::binary(std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(m_stmt, i)));
                break;
            }
            default:
                cell = nullptr;
            }
        }
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        fail("step");
    }
    sqlite3_reset(m_stmt);
    return out;
}

void SqlStatement::reset() { sqlite3_reset(m_stmt); }

void SqlStatement::clearBindings() { sqlite3_clear_bindings(m_stmt); }
