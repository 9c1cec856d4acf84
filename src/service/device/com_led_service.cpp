/*
 * Queues byte sequences for the display and writes them one job at a time through the port in
 * m_port. enqueue adds a job and starts drain when none is running; drain sends the first bytes,
 * waits the gap, sends the second and completes the job, which is what writeData waits for.
 * m_draining keeps a second drain from writing in between.
 */
#include "service/device/com_led_service.h"
#include "common/clock.h"
#include "common/completer.h"
#include "common/registry.h"
#include "model/com_led_device_info_entity.h"
#include "sql/service/device_sql_service.h"
#include "utils/async_utils.h"
#include <QPointer>
#include <QStringEncoder>

namespace {
const QByteArray kInit("\x1b\x40", 2);
const QByteArray kClear("\x0c", 1);

QByteArray gbk(const QString& text)
{
    QStringEncoder enc("GBK");
    if (enc.isValid()) {
        QByteArray out = enc.encode(text);
        if (!enc.hasError())
            return out;
    }
    return text.toLatin1(); // the amounts are ASCII, whose GBK bytes are the same
}
} // namespace

ComLedService::ComLedService() : SerialDeviceService(QStringLiteral("客显"), SerialPort::Mode::write) {}

ComLedService::~ComLedService()
{
    // Releases callers still waiting in writeData, which would otherwise never resume.
    for (Job& j : m_queue)
        j.done->complete(false);
    closePort();
}

ComLedService* ComLedService::to() { return Registry::instance().find<ComLedService>(); }

std::shared_ptr<ComLedService> ComLedService::init()
{
    auto s = std::make_shared<ComLedService>();
    spawn(s->initDevice(), "LED display start");
    return s;
}

void ComLedService::clear() { enqueue(kClear); }

QCoro::Task<void> ComLedService::writeData(QString text, int lamp)
{
    // For "12.50" and lamp 0x32 the bytes are 1B 51 41 31 32 2E 35 30 0D, then 100 ms later 1B 73
    // 32.
    QByteArray show("\x1b\x51\x41", 3);
    show += gbk(text);
    show += '\r';
    QByteArray lampBytes("\x1b\x73", 2);
    lampBytes += char(lamp & 0xFF);
    auto done = enqueue(std::move(show), lampGapMs, std::move(lampBytes));
    co_await *done;
}

std::shared_ptr<Completer<bool>> ComLedService::enqueue(QByteArray first, qint64 gapMs, QByteArray second)
{
    auto done = std::make_shared<Completer<bool>>();
    m_queue.push_back(Job{std::move(first), gapMs, std::move(second), done});
    if (!m_draining)
        spawn(drain(), "LED display write");
    return done;
}

QCoro::Task<void> ComLedService::drain()
{
    QPointer<ComLedService> self(this);
    m_draining = true;
    while (!m_queue.empty()) {
        // Taken out of the queue before the pause, so the destructor cannot complete this job; the
        // branch for a vanished service has to.
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        bool ok = send(job.first);
        if (ok && job.gapMs > 0) {
            // Nothing else is written in the gap: a text and its lamp stay together.
            auto pause = Clock::current().sleep(job.gapMs);
            co_await std::move(pause);
            if (!self) {
                job.done->complete(false);
                co_return;
            }
        }
        // A refused text drops its lamp as well.
        if (ok && !job.second.isEmpty())
            ok = send(job.second);
        job.done->complete(ok);
    }
    m_draining = false;
}

bool ComLedService::send(const QByteArray& bytes)
{
    // Counts as success, so without a display jobs still complete with true, after their usual
    // gap.
    if (!m_port)
        return true; // no display: nothing to write
    if (m_port->write(bytes) >= 0)
        return true;
    portFailed(QStringLiteral("客显写入失败：") + m_port->lastError());
    return false;
}

QCoro::Task<std::vector<DeviceInfoEntity>> ComLedService::readRows()
{
    DeviceSqlService devices;
    auto read = devices.getComLedDeviceAllList();
    co_return co_await std::move(read);
}

qint64 ComLedService::takeSettings(const Json& config) { return ComLedDeviceInfoEntity::fromJson(config).baudRate; }

void ComLedService::opened(bool tested)
{
    // The queue keeps the order: 1B 40 goes out before the 0C of clear.
    if (!tested)
        enqueue(kInit);
    clear();
}
