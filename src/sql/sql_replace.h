#pragma once
// A full replace of a table family (a master-data download): the new rows go into staging
// copies of the tables, page by page, and commit() swaps all of them in at once, in one
// transaction. Until then the till keeps selling from the old rows; a failure (or a replace
// that is dropped without commit) leaves them as they were.
//
//   SqlReplace r({"goods", "goodsSku"});
//   if (!co_await r.begin()) ...;
//   for each page: co_await goods.batchAddByList(page, &r);
//   bool ok = co_await r.commit();
//
// Rows given to write() are gathered into chunks of many pages; each chunk is written on the
// database worker in one short transaction while the caller converts the next pages (the
// write lock is never held across a wait for the network, so sales go on being stored), and
// the last chunk is written inside the swap's own transaction.
#include "common/completer.h"
#include "common/json.h"
#include "sql/sql_record_insert.h"
#include "sql/sql_table.h"
#include <functional>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class SqlReplace {
public:
    // Rows gathered before a chunk goes to the worker.
    static constexpr size_t kChunkRows = 6000;

    explicit SqlReplace(QStringList tables, size_t chunkRows = kChunkRows);
    ~SqlReplace(); // drops the staging copies when not committed
    SqlReplace(const SqlReplace&) = delete;
    SqlReplace& operator=(const SqlReplace&) = delete;

    // Creates empty staging copies (dropping any left by an earlier attempt).
    QCoro::Task<bool> begin();
    // Queues rows (table's row form) for its staging copy. False (logged) when table is not
    // part of the replace, or once an earlier chunk could not be written: the replace then
    // never swaps. A bad row may surface here on a later call, or at commit().
    QCoro::Task<bool> write(const SqlTable& table, std::vector<Json> rows, SqlConflict rule = SqlConflict::replace);
    // The same for records, bound into their rows straight from their fields on the worker
    // (SqlRecordInsert): nothing per record is made on this thread.
    template <class R>
    QCoro::Task<bool> writeRecords(const SqlTable& table, std::vector<R> records, SqlConflict rule = SqlConflict::replace)
    {
        const size_t n = records.size();
        // Pages of one table go into one batch of the chunk (one statement, checked once).
        if (Part* open = openPart(table, rule, typeTag<R>())) {
            auto& batch = *std::static_pointer_cast<std::vector<R>>(open->records);
            batch.insert(batch.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
            return queue(table, rule, n, {});
        }
        auto shared = std::make_shared<std::vector<R>>(std::move(records));
        Writer write = [shared](SqlConnection& c, const SqlTable& t, SqlConflict r, const QString& into) {
            SqlRecordInsert::all(t, c, *shared, r, into);
        };
        return queue(table, rule, n, std::move(write), shared, typeTag<R>());
    }

    // Writes what is queued and swaps the staging copies in, with their look-up indexes, in
    // one transaction; false (logged) keeps the old rows.
    QCoro::Task<bool> commit();
    // Drops the staging copies; the live tables stay as they were.
    void abort();

    bool isActive() const { return m_begun && !m_done; }
    const QStringList& tables() const { return m_tables; }
    // Where the rows of table go while the replace runs; empty when table is not part of it.
    QString stagingName(const QString& table) const;
    static QString stagingPrefix() { return QStringLiteral("staging_"); }

    // Writes queued rows into a staging copy (on the worker, inside the chunk's transaction).
    using Writer = std::function<void(SqlConnection&, const SqlTable&, SqlConflict, const QString& into)>;
    // Rows of one table queued for its staging copy, written in the order queued.
    struct Part {
        SqlTable table;
        SqlConflict rule;
        QString into;
        Writer write;
        std::shared_ptr<void> records; // the batch of records the writer holds, if any
        const void* type = nullptr;    // their type
    };
    // What the chunks on the worker share with the replace.
    struct Progress;

private:
    // Queues a part (none: rows appended to an open one) and sends the chunk once it is full.
    QCoro::Task<bool> queue(const SqlTable& table, SqlConflict rule, size_t rows, Writer write,
                            std::shared_ptr<void> records = nullptr, const void* type = nullptr);
    // The last queued part of table when it is a batch of records of type under rule.
    Part* openPart(const SqlTable& table, SqlConflict rule, const void* type);
    template <class R> static const void* typeTag()
    {
        static const char tag = 0;
        return &tag;
    }
    QCoro::Task<bool> sendChunk();

    QStringList m_tables;
    size_t m_chunkRows;
    bool m_begun = false;
    bool m_done = false;
    std::vector<Part> m_parts;
    size_t m_queuedRows = 0;
    std::shared_ptr<Progress> m_progress;
    std::optional<Completer<void>> m_inFlight; // the chunk being written
};
