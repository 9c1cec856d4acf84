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
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class SqlReplace {
public:
    explicit SqlReplace(QStringList tables);
    ~SqlReplace(); // drops the staging copies when not committed
    SqlReplace(const SqlReplace&) = delete;
    SqlReplace& operator=(const SqlReplace&) = delete;

    // Creates empty staging copies (dropping any left by an earlier attempt).
    QCoro::Task<bool> begin();
    // Swaps the staging copies in, with their look-up indexes; false (logged) keeps the old rows.
    QCoro::Task<bool> commit();
    // Drops the staging copies; the live tables stay as they were.
    void abort();

    bool isActive() const { return m_begun && !m_done; }
    const QStringList& tables() const { return m_tables; }
    // Where the rows of table go while the replace runs; empty when table is not part of it.
    QString stagingName(const QString& table) const;
    static QString stagingPrefix() { return QStringLiteral("staging_"); }

private:
    QStringList m_tables;
    bool m_begun = false;
    bool m_done = false;
};
