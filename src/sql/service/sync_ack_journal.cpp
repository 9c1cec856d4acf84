#include "sql/service/sync_ack_journal.h"
#include "sql/service/sync_data_sql_service.h"
#include "sql/sql_connection.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SyncAckJournal::SyncAckJournal(QString dbPath) : m_path(pathFor(dbPath)) {}

SyncAckJournal::~SyncAckJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SyncAckJournal::pathFor(const QString& dbPath) { return dbPath + QStringLiteral("-acked"); }

bool SyncAckJournal::open()
{
    if (m_fd >= 0)
        return true;
    const QByteArray p = QFile::encodeName(m_path);
    // This user's alone, like the database beside it.
    m_fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return false;
    struct stat st {};
    m_size = ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
    return true;
}

bool SyncAckJournal::append(const QString& id)
{
    if (m_broken || id.isEmpty() || id.contains(QLatin1Char('\n')) || id.contains(QChar(0)) || !open())
        return false;
    const QByteArray line = id.toUtf8() + '\n';
    ssize_t n;
    do
        n = ::write(m_fd, line.constData(), size_t(line.size()));
    while (n < 0 && errno == EINTR);
    if (n != ssize_t(line.size())) {
        // A part of a line must go: the next line glued to it would read as another id. When
        // it cannot, nothing more is written here, and the unended part is no line for the reader.
        if (n > 0 && ::ftruncate(m_fd, m_size) != 0) {
            ::close(m_fd);
            m_fd = -1;
            m_broken = true;
        }
        return false;
    }
    m_size += n;
    return true;
}

void SyncAckJournal::clear()
{
    if (m_broken || (m_size == 0 && m_fd >= 0))
        return;
    if (open() && ::ftruncate(m_fd, 0) == 0)
        m_size = 0;
}

std::vector<QString> SyncAckJournal::read(const QString& path)
{
    std::vector<QString> ids;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ids;
    const QByteArray all = f.readAll();
    qsizetype start = 0;
    for (qsizetype end = all.indexOf('\n'); end >= 0; start = end + 1, end = all.indexOf('\n', start)) {
        const QByteArray line = all.mid(start, end - start);
        if (!line.isEmpty() && !line.contains('\0'))
            ids.push_back(QString::fromUtf8(line));
    }
    return ids;
}

void SyncAckJournal::settle(SqlConnection& c)
{
    const QString path = pathFor(c.path());
    const std::vector<QString> ids = read(path);
    if (!ids.empty() && c.hasTable(QStringLiteral("syncData")))
        SyncDataSqlService::deleteIds(c, ids);
    // Only now: an id still on file when the delete failed is deleted by the next opening.
    if (QFile::exists(path))
        QFile::resize(path, 0);
}
