#pragma once
// Fixture of the printing tests: a fresh local database, the shop and clerk in the preferences,
// a TCP sink that stands for a network printer and keeps the exact bytes of each job, and,
// where a test asks for it, a CUPS server of the test's own (its own directories, port and
// domain socket under the test's temp dir) with raw queues that deliver to such a sink.
#include "common/json.h"
#include "model/device_info_entity.h"
#include "support/test_env.h"
#include <QByteArray>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QTcpSocket;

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

// A printer device of this till: enabled, its settings the defaults with `settings` over them.
DeviceInfoEntity testPrinter(const QString& id, const QString& subType, const QString& connection = QStringLiteral("network"),
                             const QString& address = QStringLiteral("127.0.0.1"), qint64 port = 9100, Json settings = Json::object());
// A cart line named (and identified) by name, in a category path, with a label.
struct GoodsCartEntity;
GoodsCartEntity testLine(const QString& name, const QString& category, double number = 1);
// The context of the tests' shop: 云间小馆, 2 decimals, ￥, categories c1 热菜, c2 主食, c3 饮品,
// at the fake clock's start.
struct PrintContext;
PrintContext testContext();

class PrintTestEnv : public TestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    static DeviceInfoEntity device(const QString& id, const QString& subType, const QString& connection, const QString& address,
                                   qint64 port, Json settings = Json::object())
    {
        return testPrinter(id, subType, connection, address, port, std::move(settings));
    }
    // Stores a device row as the device set-up would.
    void storeDevice(const DeviceInfoEntity& d);

    // Moves virtual time (for the print queue's pause) while the network and the CUPS server
    // answer in real time, until done or the real-time limit.
    bool drive(const std::function<bool()>& done, int realMs = 30000);

    std::vector<Json> rows(const QString& sql);
    Json taskRow(const QString& where = QString());
    int taskCount();
};

// Starts a task and keeps its result once it completes (tests wait with PrintTestEnv::drive).
template <class T> std::shared_ptr<std::optional<T>> started(QCoro::Task<T> task)
{
    auto out = std::make_shared<std::optional<T>>();
    auto keep = [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> o) -> QCoro::Task<void> { *o = co_await std::move(t); };
    keep(std::move(task), out);
    return out;
}

// Decodes the raster of an ESC/POS job (GS v 0 bands and ESC * 33 stripes) back into one
// picture per ticket (a ticket ends with its cut).
std::vector<QImage> decodeEscPosRaster(const QByteArray& job);
// The share of pixels that differ between two one-bit pictures after each is blurred by one
// pixel (so a glyph's edge moving by a pixel does not count); 1.0 when the sizes differ much.
double rasterDifference(const QImage& a, const QImage& b);
// Where the tests put the pictures they write (build/tests/screenshots/print).
QString printScreenshotDir();
