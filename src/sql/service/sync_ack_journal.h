#pragma once
// The ids of uploaded records that the backend has acknowledged, appended to a file beside the
// database, one line and one write each, before the next record goes out. The rows themselves
// are deleted after that send, so the delete no longer stands between an acknowledgement and the
// next upload. A kill in between leaves the id on file, and the next opening of the database
// deletes its row before anything reads the sync table: nothing acknowledged is sent again.
// (Like the relaxed delete it takes over from, a line waits for no disk flush: a power cut may
// undo it, and the backend keeps a repeated id once.)
#include <QString>
#include <vector>

class SqlConnection;

class SyncAckJournal {
public:
    // The journal of the database at dbPath.
    explicit SyncAckJournal(QString dbPath);
    ~SyncAckJournal();
    SyncAckJournal(const SyncAckJournal&) = delete;
    SyncAckJournal& operator=(const SyncAckJournal&) = delete;

    static QString pathFor(const QString& dbPath);

    // Puts the id on file; false when it could not be written whole (or holds a line break),
    // and the caller must then delete the row before anything else is sent.
    bool append(const QString& id);
    // Empties the file; only when every id in it has been deleted from the table.
    void clear();
    // Bytes written since the file was last emptied.
    qint64 size() const { return m_size; }
    const QString& path() const { return m_path; }

    // The ids on file: whole lines only, since a line cut short is no id.
    static std::vector<QString> read(const QString& path);
    // Deletes the rows of the ids on file in one transaction, then empties it. Run when the
    // database is opened, before the sync table is read. Throws when the delete fails (the
    // file then stays as it is, for the next opening).
    static void settle(SqlConnection& c);

private:
    bool open();

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_broken = false; // a line cut short could not be taken back: no more lines
};
