#pragma once
// The sync queue: every change the till publishes (outgoing, isUp 1) and every change the
// backend pushes (incoming) until it is done. An outgoing record is written at once, before the
// call returns: it is the till's promise that the sale reaches the backend. Incoming records are
// written in batches 500 ms after a burst; a repeated id is ignored instead of losing the batch.
// A write or delete that fails stays pending and is tried again.
#include "model/sync_data_info_entity.h"
#include "sql/sql_delayed_batch.h"
#include "sql/sql_record_service.h"
#include "sql/sync_row_counts.h"
#include <QStringList>

class SyncDataSqlService : public SqlRecordService<SyncDataInfoEntity> {
public:
    static constexpr qint64 kInsertDelayMs = 500;
    static constexpr qint64 kDeleteDelayMs = 2000;
    static constexpr qint64 kDeleteIdsDelayMs = 500;
    static constexpr int kPageSize = 20;

    SyncDataSqlService();
    ~SyncDataSqlService() override;

    // Hands a record to the queue. Outgoing: stored now (a failure keeps it pending for a retry).
    void batchAdd(SyncDataInfoEntity record);
    // The backend acknowledged this outgoing record: deleted 2 s after the last acknowledgement.
    void batchDelById(QString id);
    // The same, at once, in a short write that waits for no disk flush: it is on file before
    // the next send, so a kill right after sends nothing acknowledged again (a power cut may
    // undo it, and the backend keeps a repeated id once). Batched when it cannot be written now.
    void delAcknowledged(QString id);
    // Applied incoming records: deleted 500 ms later.
    void batchDelByIds(QStringList ids);
    // A pushed record that could not be applied: kept, marked by this "syncType", and passed
    // over by the replay.
    static inline const QString kSetAside = QStringLiteral("setAside");
    void markSetAside(QString id);
    // One record now; true when stored (or already stored under that id).
    QCoro::Task<bool> add(SyncDataInfoEntity record);
    // Records in one transaction (a database reset puts back what it kept); true when stored.
    QCoro::Task<bool> addAll(std::vector<SyncDataInfoEntity> records);

    QCoro::Task<std::vector<SyncDataInfoEntity>> getList(int page);
    QCoro::Task<std::vector<SyncDataInfoEntity>> getAllList();
    QCoro::Task<bool> delHistoryData();
    // Stored rows by direction: outgoing (not acknowledged) and incoming (not applied). Nothing
    // (the failure logged) when the table cannot be read.
    QCoro::Task<std::optional<SyncRowCounts>> counts();

    // Writes what is pending now (before the program ends); true when nothing is left.
    bool flush();
    size_t pendingInserts() const { return m_inserts.pending().size(); }
    size_t pendingDeletes() const { return m_deletes.pending().size(); }

private:
    void writeRecords(const std::vector<SyncDataInfoEntity>& records) const;
    void deleteIds(const std::vector<QString>& ids) const;

    SqlDelayedBatch<SyncDataInfoEntity> m_inserts;
    SqlDelayedBatch<QString> m_deletes;
};
