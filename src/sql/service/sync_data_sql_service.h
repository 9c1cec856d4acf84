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
#include <memory>
#include <set>

class SyncAckJournal;

class SyncDataSqlService : public SqlRecordService<SyncDataInfoEntity> {
public:
    static constexpr qint64 kInsertDelayMs = 500;
    static constexpr qint64 kDeleteDelayMs = 2000;
    static constexpr qint64 kDeleteIdsDelayMs = 500;
    static constexpr int kPageSize = 20;
    static constexpr int kSetAsideReasonChars = 256; // the column's width
    // The journal is emptied when it holds this much and nothing acknowledged waits for its delete.
    static constexpr qint64 kJournalCompactBytes = 64 * 1024;

    SyncDataSqlService();
    ~SyncDataSqlService() override;

    // Hands a record to the queue. Outgoing: stored now (a failure keeps it pending for a retry).
    void batchAdd(SyncDataInfoEntity record);
    // The backend acknowledged this outgoing record: deleted 2 s after the last acknowledgement.
    void batchDelById(QString id);
    // The backend acknowledged this outgoing record: its id goes on the journal beside the
    // database (one short write), so that a kill from here on sends it never again. False when
    // that failed: delAcknowledged must then come before anything else is sent.
    bool noteAcknowledged(const QString& id);
    // The acknowledged record's row, deleted now in a short write that waits for no disk flush
    // (batched when it cannot be written now). The journal is emptied once it has grown and
    // every id in it is deleted.
    void delAcknowledged(QString id);
    // The rows of these ids deleted in one transaction, on any connection (the opening's settle
    // of the journal has no service yet).
    static void deleteIds(SqlConnection& c, const std::vector<QString>& ids);
    // Applied incoming records: deleted 500 ms later.
    void batchDelByIds(QStringList ids);
    // A record that can never be applied or sent: kept for whoever looks into it, marked by
    // this "syncType" with its reason beside it, passed over by the replay and left out of the
    // counts of what waits; the history purge takes it after ten days like any applied row.
    static inline const QString kSetAside = QStringLiteral("setAside");
    void markSetAside(QString id, QString reason);
    // One record now; true when stored (or already stored under that id).
    QCoro::Task<bool> add(SyncDataInfoEntity record);
    // Records in one transaction (a database reset puts back what it kept); true when stored.
    QCoro::Task<bool> addAll(std::vector<SyncDataInfoEntity> records);

    QCoro::Task<std::vector<SyncDataInfoEntity>> getList(int page);
    QCoro::Task<std::vector<SyncDataInfoEntity>> getAllList();
    QCoro::Task<bool> delHistoryData();
    // Stored rows by direction: outgoing (not acknowledged) and incoming (not applied), and the
    // rows set aside. Nothing (the failure logged) when the table cannot be read.
    QCoro::Task<std::optional<SyncRowCounts>> counts();

    // Writes what is pending now (before the program ends); true when nothing is left.
    bool flush();
    size_t pendingInserts() const { return m_inserts.pending().size(); }
    size_t pendingDeletes() const { return m_deletes.pending().size(); }

private:
    void writeRecords(const std::vector<SyncDataInfoEntity>& records) const;
    void compactJournal(bool force);

    SqlDelayedBatch<SyncDataInfoEntity> m_inserts;
    SqlDelayedBatch<QString> m_deletes;
    std::unique_ptr<SyncAckJournal> m_journal; // opened at the first acknowledgement
    std::set<QString> m_noted; // on the journal, the row still to delete
    bool m_journalFailureLogged = false;
};
