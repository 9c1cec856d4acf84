#pragma once
// The writer of a master-data table that has no table service of its own yet: the record's
// writer map as the row, each nested value (a list or a map) kept as its JSON text. The
// download only replaces such a table as a whole.
#include "sql/sql_record_service.h"

template <class R> class MasterTableWriter : public SqlRecordService<R> {
public:
    explicit MasterTableWriter(const QString& table) : SqlRecordService<R>(table) {}

    QCoro::Task<bool> batchAddByList(std::vector<R> list, SqlReplace* replace = nullptr)
    {
        return this->insertAll(std::move(list), replace);
    }

protected:
    Json rowOf(const R& r) const override
    {
        Json row = r.toJson();
        for (auto& [key, value] : row.items())
            if (value.is_structured())
                value = value.dump();
        return row;
    }
};
