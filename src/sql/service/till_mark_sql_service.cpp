#include "sql/service/till_mark_sql_service.h"
#include "common/clock.h"
#include "sql/sql_connection.h"

namespace {
const QString kTillMarkTable = QStringLiteral("tillMark");
const QString kTillMarkId = QStringLiteral("id");
const QString kTillMarkKind = QStringLiteral("kind");
} // namespace

TillMarkSqlService::TillMarkSqlService() : SqlService(kTillMarkTable) {}

const char* TillMarkSqlService::nameOf(Kind kind) { return kind == Kind::order ? "order" : "payment"; }

void TillMarkSqlService::markIn(Kind kind, const QString& id) const
{
    table().insert(db(), Json{{"id", toStd(id)}, {"kind", nameOf(kind)}, {"createdAt", Clock::current().nowMs()}}, SqlConflict::replace);
}

void TillMarkSqlService::unmarkIn(const QString& id) const { table().remove(db(), SqlWhere().eq(kTillMarkId, toStd(id))); }

QSet<QString> TillMarkSqlService::markedIn(Kind kind, const std::vector<QString>& ids) const
{
    QSet<QString> out;
    if (ids.empty())
        return out;
    std::vector<Json> values;
    values.reserve(ids.size());
    for (const QString& id : ids)
        values.push_back(toStd(id));
    for (const Json& row : table().select(db(), SqlWhere().eq(kTillMarkKind, nameOf(kind)).in(kTillMarkId, std::move(values)), {}, -1, 0, {kTillMarkId}))
        out.insert(toQ(row.value("id", std::string())));
    return out;
}

SqlWhere& TillMarkSqlService::marked(SqlWhere& where, const QString& column, Kind kind)
{
    return where.inSelect(column, kTillMarkTable, kTillMarkId, SqlWhere().eq(kTillMarkKind, nameOf(kind)));
}

SqlWhere& TillMarkSqlService::notMarked(SqlWhere& where, const QString& column, Kind kind)
{
    return where.notInSelect(column, kTillMarkTable, kTillMarkId, SqlWhere().eq(kTillMarkKind, nameOf(kind)));
}

QCoro::Task<bool> TillMarkSqlService::mark(Kind kind, QString id) const
{
    co_return guard("mark", false, [&] {
        markIn(kind, id);
        return true;
    });
}

QCoro::Task<bool> TillMarkSqlService::unmark(QString id) const
{
    co_return guard("unmark", false, [&] {
        unmarkIn(id);
        return true;
    });
}

QCoro::Task<bool> TillMarkSqlService::isMarked(Kind kind, QString id) const
{
    co_return guard("isMarked", false, [&] { return !markedIn(kind, {id}).isEmpty(); });
}
