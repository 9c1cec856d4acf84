/*
 * Inserts hand-over records, their snapshots and lists as JSON text, and looks up the latest end
 * time as a plain call, not a coroutine.
 */
#include "sql/service/handover_work_record_sql_service.h"

HandoverWorkRecordSqlService::HandoverWorkRecordSqlService()
    : SqlRecordService(QStringLiteral("handoverWorkRecord"),
                       {{"cashierSnap", JsonRule::always}, {"terminalSnap", JsonRule::always}, {"productList", JsonRule::always},
                        {"paymentList", JsonRule::always}, {"saleTypeList", JsonRule::always}})
{
}

QCoro::Task<qint64> HandoverWorkRecordSqlService::add(HandoverWorkRecordEntity r) { return insertRecord(std::move(r)); }

std::optional<qint64> HandoverWorkRecordSqlService::latestEndTime() const
{
    return guard("latestEndTime", std::optional<qint64>{}, [&]() -> std::optional<qint64> {
        // Descending order with a limit of 1 makes this the largest endTime.
        const auto rows = table().select(db(), SqlWhere().notNull("endTime"), {{QStringLiteral("endTime"), true}}, 1);
        if (rows.empty())
            return std::nullopt;
        const Json& v = rows.front().value("endTime", Json());
        // get would cut a fraction such as 1.5 to 1, so anything but an integer counts as no end
        // time.
        if (!v.is_number_integer())
            return std::nullopt;
        return v.get<qint64>();
    });
}
