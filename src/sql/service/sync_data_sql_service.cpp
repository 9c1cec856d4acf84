/*
 * Keeps the rows of the sync queue, writing them through two delayed batches, one for inserts and
 * one for deletes, or directly where a record must not wait. An acknowledged upload takes two
 * calls: noteAcknowledged puts its id on the journal and in m_noted, then delAcknowledged deletes
 * the row and takes the id out again. The journal is emptied only when m_noted and the delete
 * batch are both empty, so that its lines outlast the rows they stand for.
 */
#include "sql/service/sync_data_sql_service.h"
#include "service/core/logger_service.h"
#include "sql/history_purge.h"
#include "sql/required_columns.h"
#include "sql/service/sync_ack_journal.h"

namespace {
// One statement, prepared once: a run of uploads deletes thousands of rows, one at a time.
const QString kDeleteById = QStringLiteral("DELETE FROM \"syncData\" WHERE \"id\"=?");
} // namespace

SyncDataSqlService::SyncDataSqlService()
    : SqlRecordService(QStringLiteral("syncData")),
      m_inserts(kInsertDelayMs, QStringLiteral("syncData.batchAdd"), [this](const auto& r) { writeRecords(r); }),
      m_deletes(kDeleteDelayMs, QStringLiteral("syncData.batchDelById"), [this](const auto& ids) {
          // A record is never deleted before it was written: while its insert is still pending,
          // the delete waits too (else the late insert would bring it back after it was done).
          if (!m_inserts.flushNow())
              throw std::runtime_error("pending inserts were not written; the deletes wait for them");
          deleteIds(db(), ids);
      })
{
}

// Defined here because the header only forward-declares SyncAckJournal, and destroying the
// unique_ptr needs the whole type.
SyncDataSqlService::~SyncDataSqlService() = default;

void SyncDataSqlService::writeRecords(const std::vector<SyncDataInfoEntity>& records) const
{
    SqlConnection& c = db();
    c.transaction([&] {
        for (const SyncDataInfoEntity& r : records) {
            const Json row = rowOf(r);
            // The ignore rule turns a conflict into zero inserted rows instead of an error, so the
            // rest of the burst is kept. The count then tells a repeated id, passed over silently,
            // from a record dropped for another reason.
            if (table().insert(c, row, SqlConflict::ignore) == 0
                && table().count(c, SqlWhere().eq(QStringLiteral("id"), row.value("id", Json()))) == 0)
                // Skipped by the conflict rule (a repeated id is the one it is for): say which.
                LoggerService::log(QStringLiteral("sync record %1 not stored: required field(s) missing: %2")
                                       .arg(r.id.value_or(QString()), RequiredColumns::missing(table().def(), row)));
        }
    });
}

void SyncDataSqlService::deleteIds(SqlConnection& c, const std::vector<QString>& ids)
{
    c.transaction([&] {
        for (const QString& id : ids)
            c.execute(kDeleteById, {toStd(id)});
    });
}

void SyncDataSqlService::batchAdd(SyncDataInfoEntity record)
{
    if (record.isUp == 1) {
        try {
            // This passes a copy, because the retry below still needs the record whole when the
            // write throws.
            writeRecords({record});
            return;
        } catch (const std::exception& e) {
            logError("batchAdd", e);
        }
        m_inserts.add(std::move(record), 1000); // tried again until it is stored
        return;
    }
    m_inserts.add(std::move(record));
}

void SyncDataSqlService::batchDelById(QString id) { m_deletes.add(std::move(id)); }

bool SyncDataSqlService::noteAcknowledged(const QString& id)
{
    if (!m_journal)
        m_journal = std::make_unique<SyncAckJournal>(db().path());
    if (m_journal->append(id)) {
        m_noted.insert(id);
        return true;
    }
    if (!m_journalFailureLogged) {
        // Once: a journal that cannot be written fails for every upload of a run.
        m_journalFailureLogged = true;
        LoggerService::log(QStringLiteral("sync: the acknowledgement of %1 could not be put on the journal %2; its row is deleted "
                                          "before the next upload instead (logged once)")
                               .arg(id, m_journal->path()));
    }
    return false;
}

void SyncDataSqlService::delAcknowledged(QString id)
{
    // Taken out before the delete, or compactJournal below would not find m_noted empty. When the
    // delete fails, the id moves to m_deletes, and its pending entry holds the journal back
    // instead.
    m_noted.erase(id);
    // A record whose insert still waits is deleted after it, by the batch.
    if (m_inserts.pending().empty()) {
        try {
            SqlConnection& c = db();
            SqlConnection::RelaxedSync relaxed(c);
            c.execute(kDeleteById, {toStd(id)});
            compactJournal(false);
            return;
        } catch (const std::exception& e) {
            logError("delAcknowledged", e);
        }
    }
    m_deletes.add(std::move(id));
}

void SyncDataSqlService::compactJournal(bool force)
{
    // An acknowledged id whose delete failed waits in the batch, and its line with it.
    if (m_journal && m_noted.empty() && m_deletes.pending().empty() && (force || m_journal->size() >= kJournalCompactBytes))
        m_journal->clear();
}

void SyncDataSqlService::markSetAside(QString id, QString reason)
{
    guard("markSetAside", false, [&] {
        // The update finds only stored rows, so a record still waiting in the batch is written
        // first.
        m_inserts.flushNow();
        const Json values{{"syncType", toStd(kSetAside)}, {"setAsideReason", toStd(reason.left(kSetAsideReasonChars))}};
        return table().update(db(), values, SqlWhere().eq(QStringLiteral("id"), toStd(id))) > 0;
    });
}

void SyncDataSqlService::batchDelByIds(QStringList ids)
{
    for (QString& id : ids)
        m_deletes.add(std::move(id), kDeleteIdsDelayMs);
}

QCoro::Task<bool> SyncDataSqlService::add(SyncDataInfoEntity record)
{
    co_return guard("add", false, [&] {
        writeRecords({record});
        return true;
    });
}

QCoro::Task<bool> SyncDataSqlService::addAll(std::vector<SyncDataInfoEntity> records)
{
    co_return guard("addAll", false, [&] {
        writeRecords(records);
        return true;
    });
}

QCoro::Task<std::vector<SyncDataInfoEntity>> SyncDataSqlService::getList(int page)
{
    return pageWhere(page, kPageSize, SqlWhere(), {{QStringLiteral("createdAt"), false}});
}

QCoro::Task<std::vector<SyncDataInfoEntity>> SyncDataSqlService::getAllList()
{
    return listWhere(SqlWhere(), {{QStringLiteral("createdAt"), false}}, -1, 0, "getAllList");
}

QCoro::Task<bool> SyncDataSqlService::delHistoryData() { co_return HistoryPurge::syncData(); }

QCoro::Task<std::optional<SyncRowCounts>> SyncDataSqlService::counts()
{
    flush();
    co_return guard("counts", std::optional<SyncRowCounts>(), [&]() -> std::optional<SyncRowCounts> {
        // IS gives 0 or 1 even for NULL, where = would give NULL, so a row without syncType is
        // still counted, and one without isUp counts as down. Rows with isUp 1, 0 and NULL plus
        // one set aside give up 1, down 2, aside 1; COALESCE makes the sums of an empty table 0.
        const auto rows = db().query(QStringLiteral("SELECT COALESCE(SUM(isUp = 1 AND NOT aside), 0) AS up, "
                                                    "COALESCE(SUM(isUp IS NOT 1 AND NOT aside), 0) AS down, COALESCE(SUM(aside), 0) AS aside "
                                                    "FROM (SELECT isUp, syncType IS ? AS aside FROM syncData)"),
                                     {toStd(kSetAside)});
        if (rows.size() != 1)
            return std::nullopt;
        const Json& r = rows.front();
        return SyncRowCounts{r.value("up", 0), r.value("down", 0), r.value("aside", 0)};
    });
}

bool SyncDataSqlService::flush()
{
    // Kept in two variables so that a failed insert write does not stop the deletes from being
    // tried.
    const bool a = m_inserts.flushNow();
    const bool b = m_deletes.flushNow();
    if (b)
        compactJournal(true);
    return a && b;
}
