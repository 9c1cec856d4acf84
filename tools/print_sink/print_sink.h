#pragma once
// A network printer on this machine, for the demo till and the tests: it listens on a TCP port
// of its own, takes each connection as one job (complete when the peer closes) and keeps its
// exact bytes. Given a folder, it also writes every job there as "<name>-<n>.bin" and each
// ticket of its raster (ESC/POS) or each label of its bitmaps (TSPL) as "<name>-<n>-<k>.png".
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <vector>

class PrintSink : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        keep,    // takes everything
        dropMid, // reads a little, then resets the connection with the rest unread
    };
    // Listens on a free port of the loopback address (or on port, when given).
    explicit PrintSink(Mode mode = Mode::keep, quint16 port = 0);
    // Every job is kept in folder too, under the printer's name.
    PrintSink(const QString& name, const QString& folder, quint16 port = 0);

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    const QString& name() const { return m_name; }
    const std::vector<QByteArray>& jobs() const { return m_jobs; }
    // The files written for the jobs so far (the .bin and .png files, in the order written).
    const QStringList& files() const { return m_files; }
    int connections() const { return m_connections; }
    // Forgets the last job taken (a connection test that the caller does not count).
    void forgetLastJob()
    {
        if (!m_jobs.empty())
            m_jobs.pop_back();
    }
    // Stops listening: the next connection is refused.
    void close() { m_server.close(); }

Q_SIGNALS:
    // A job was taken whole (and written, when there is a folder).
    void jobReceived(int index);

private:
    void listen(quint16 port);
    void keepJob(const QByteArray& job);

    QTcpServer m_server;
    Mode m_mode = Mode::keep;
    QString m_name;
    QString m_folder;
    std::vector<QByteArray> m_jobs;
    QStringList m_files;
    int m_connections = 0;
};
