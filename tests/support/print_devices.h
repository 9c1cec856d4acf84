#pragma once
// Printers for tests, with real parts: a TCP sink that stands for a network printer and keeps the
// exact bytes of each job, and a CUPS server of the test's own (its own directories, port and
// domain socket under a temp dir) with raw queues that deliver to such a sink; and the decoding
// of an ESC/POS job's raster back into pictures.
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <vector>

// A network printer: each connection is one job; a job is complete when the peer closes.
class PrinterSink : public QObject {
public:
    enum class Mode {
        keep,     // takes everything
        dropMid,  // reads a little, then resets the connection with the rest unread
    };
    explicit PrinterSink(Mode mode = Mode::keep);
    quint16 port() const { return m_server.serverPort(); }
    const std::vector<QByteArray>& jobs() const { return m_jobs; }
    int connections() const { return m_connections; }
    // Stops listening: the next connection is refused.
    void close() { m_server.close(); }

private:
    QTcpServer m_server;
    Mode m_mode;
    std::vector<QByteArray> m_jobs;
    int m_connections = 0;
};

// A private cupsd, started by the test and stopped with it.
class CupsSandbox {
public:
    CupsSandbox();
    ~CupsSandbox();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    // The domain socket clients talk to.
    QString server() const;
    // A raw queue delivering to a TCP port (a PrinterSink).
    bool addRawQueue(const QString& name, quint16 port);
    bool disableQueue(const QString& name);

private:
    bool run(const QString& program, const QStringList& args);
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    bool m_ok = false;
    QString m_error;
};

// Decodes the raster of an ESC/POS job (GS v 0 bands and ESC * 33 stripes) back into one
// picture per ticket (a ticket ends with its cut).
std::vector<QImage> decodeEscPosRaster(const QByteArray& job);
// The share of pixels that differ between two one-bit pictures after each is blurred by one
// pixel (so a glyph's edge moving by a pixel does not count); 1.0 when the sizes differ much.
double rasterDifference(const QImage& a, const QImage& b);
