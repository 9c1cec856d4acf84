#pragma once
// Table reservations and their states ("waitEffectuate", "effectuate", "cancel", "expire").
#include "model/enums.h"
#include "model/table_subscribe_entity.h"
#include "sql/sql_record_service.h"

class TableSubscribeSqlService : public SqlRecordService<TableSubscribeEntity> {
public:
    static constexpr int kPageSize = 20;

    TableSubscribeSqlService();

    QCoro::Task<qint64> add(TableSubscribeEntity s);
    QCoro::Task<bool> updateInfo(TableSubscribeEntity s);
    QCoro::Task<int> updateStatusById(QString id, TableSubscribeStatus status);
    QCoro::Task<int> delById(QString id);
    // A page of 20, latest change first; an empty day or table id and no status filter nothing.
    QCoro::Task<std::vector<TableSubscribeEntity>> getList(int page, QString day, std::optional<TableSubscribeStatus> status = {},
                                                          QString tableId = QString());
    // Every reservation of the day (any day: empty) still waiting for its party, earliest
    // arrival first.
    QCoro::Task<std::vector<TableSubscribeEntity>> getWaitingOfDay(QString day);
    // A reservation of the table still waiting for its party.
    QCoro::Task<std::optional<TableSubscribeEntity>> getEffectuateSubscribeByTable(QString tableId);
    QCoro::Task<std::optional<TableSubscribeEntity>> getInfoById(QString id);
};
