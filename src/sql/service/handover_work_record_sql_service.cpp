#include "sql/service/handover_work_record_sql_service.h"

HandoverWorkRecordSqlService::HandoverWorkRecordSqlService()
    : SqlRecordService(QStringLiteral("handoverWorkRecord"),
                       {{"cashierSnap", JsonRule::always}, {"terminalSnap", JsonRule::always}, {"productList", JsonRule::always},
                        {"paymentList", JsonRule::always}, {"saleTypeList", JsonRule::always}})
{
}

QCoro::Task<qint64> HandoverWorkRecordSqlService::add(HandoverWorkRecordEntity r) { return insertRecord(std::move(r)); }
