#pragma once
// The typed half of the generic table operations: a table service over records of type R
// (R::fromJson / R::toJson) is its table's declaration plus one-line operations built from these.
// Every operation catches its own errors (logged) and completes with its failure value.
#include "sql/sql_service.h"
#include <qcoro/qcorotask.h>

template <class R> class SqlRecordService : public SqlService {
public:
    using Record = R;

public:
    // Writes inside a caller's transaction (SqlConnection::transaction, SyncPublish::commit):
    // these throw SqlError, so a failure rolls the whole change back.
    qint64 insertIn(const R& r, SqlConflict rule = SqlConflict::replace) const
    {
        return table().insert(db(), rowOf(r), rule);
    }
    bool upsertIn(const R& r) const { return table().upsert(db(), rowOf(r)); }
    int updateIn(const Json& values, const SqlWhere& where, SqlConflict rule = SqlConflict::none) const
    {
        return table().update(db(), values, where, rule);
    }
    int deleteIn(const SqlWhere& where) const { return table().remove(db(), where); }
    // Reads inside a caller's transaction, throwing like the writes: a figure computed from a
    // list that failed to read must not be stored.
    std::vector<R> listIn(const SqlWhere& where, const SqlOrderBy& order = {}) const
    {
        return read(table().select(db(), where, order), true);
    }
    int countIn(const SqlWhere& where) const { return table().count(db(), where); }

protected:
    using SqlService::SqlService;

    // The record's writer map with its JSON columns encoded; the row's JSON columns decoded
    // and read back with the record's reader. A service with its own rules overrides them.
    virtual Json rowOf(const R& r) const { return table().encode(r.toJson()); }
    virtual R recordOf(const Json& row) const { return R::fromJson(table().decode(row)); }

    std::vector<R> read(const std::vector<Json>& rows, bool throwing, const char* op = "read") const
    {
        return readAll<R>(rows, [this](const Json& row) { return recordOf(row); }, throwing, op);
    }

    // Insert with a conflict rule: the row id (0 when nothing was written or on failure).
    QCoro::Task<qint64> insertRecord(R r, SqlConflict rule = SqlConflict::replace, const char* op = "add") const
    {
        co_return guard(op, qint64(0), [&] { return table().insert(db(), rowOf(r), rule); });
    }
    QCoro::Task<bool> insertOk(R r, SqlConflict rule = SqlConflict::replace, const char* op = "add") const
    {
        co_return guard(op, false, [&] { return table().insert(db(), rowOf(r), rule) > 0; });
    }
    // Insert, or update every column of the stored row with that id: a pushed change of a row
    // that the till lacks is stored, not dropped.
    QCoro::Task<bool> upsertRecord(R r, const char* op = "updateInfo") const
    {
        co_return guard(op, false, [&] { return table().upsert(db(), rowOf(r)); });
    }
    QCoro::Task<int> updateWhere(Json values, SqlWhere where, SqlConflict rule = SqlConflict::none, const char* op = "update") const
    {
        co_return guard(op, 0, [&] { return table().update(db(), values, where, rule); });
    }
    QCoro::Task<int> deleteWhere(SqlWhere where, const char* op = "delete") const
    {
        co_return guard(op, 0, [&] { return table().remove(db(), where); });
    }
    QCoro::Task<int> deleteById(QString id, const char* op = "delById") const
    {
        co_return guard(op, 0, [&] { return table().remove(db(), SqlWhere().eq(QStringLiteral("id"), toStd(id))); });
    }
    QCoro::Task<int> countWhere(SqlWhere where, const char* op = "count") const
    {
        co_return guard(op, 0, [&] { return table().count(db(), where); });
    }
    // A list read: on failure the empty list; a row that cannot be read is left out (logged).
    QCoro::Task<std::vector<R>> listWhere(SqlWhere where, SqlOrderBy order = {}, int limit = -1, int offset = 0,
                                          const char* op = "getList") const
    {
        std::vector<Json> rows;
        try {
            rows = table().select(db(), where, order, limit, offset);
        } catch (const std::exception& e) {
            logError(op, e);
            co_return std::vector<R>{};
        }
        co_return guard(op, std::vector<R>{}, [&] { return read(rows, false, op); });
    }
    // One page (from 1) of size rows.
    QCoro::Task<std::vector<R>> pageWhere(int page, int size, SqlWhere where, SqlOrderBy order, const char* op = "getList") const
    {
        return listWhere(std::move(where), std::move(order), size, (qMax(1, page) - 1) * size, op);
    }
    QCoro::Task<std::optional<R>> firstWhere(SqlWhere where, SqlOrderBy order = {}, const char* op = "getInfoById") const
    {
        co_return guard(op, std::optional<R>{}, [&]() -> std::optional<R> {
            const auto rows = table().select(db(), where, order, 1);
            if (rows.empty())
                return std::nullopt;
            return recordOf(rows.front());
        });
    }
    QCoro::Task<std::optional<R>> byId(QString id, const char* op = "getInfoById") const
    {
        return firstWhere(SqlWhere().eq(QStringLiteral("id"), toStd(id)), {}, op);
    }
    // The whole list in one transaction (into the staging copy of a replace when given).
    QCoro::Task<bool> insertAll(std::vector<R> list, SqlReplace* replace = nullptr, const char* op = "batchAddByList") const
    {
        auto toRow = [this](const R& r) { return rowOf(r); };
        return writeBatch(std::move(list), toRow, SqlConflict::replace, replace, op);
    }
    // Only a full replace: the table holds exactly list afterwards, or (false) the old rows.
    QCoro::Task<bool> replaceWith(std::vector<R> list) const;
};

#include "sql/sql_replace.h"

template <class R> QCoro::Task<bool> SqlRecordService<R>::replaceWith(std::vector<R> list) const
{
    SqlReplace r({tableName()});
    if (!co_await r.begin())
        co_return false;
    auto write = insertAll(std::move(list), &r);
    if (!co_await write)
        co_return false;
    auto commit = r.commit();
    co_return co_await commit;
}
