#include "service/device/com_led_service.h"
#include "common/clock.h"
#include "common/completer.h"
#include "common/registry.h"
#include "model/com_led_device_info_entity.h"
#include "service/core/logger_service.h"
#include "service/device/device_config.h"
#include "service/device/device_retry.h"
#include "service/device/serial_port.h"
#include "sql/service/device_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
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

ComLedService::ComLedService()
{
    m_retry = new DeviceRetry([this] { spawn(initDevice(), "LED display start"); }, this);
}

ComLedService::~ComLedService()
{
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

bool ComLedService::hasPort() const { return m_port && m_port->isOpen(); }

bool ComLedService::retryPending() const { return m_retry->pending(); }

int ComLedService::lookupCount() const { return m_retry->lookupCount(); }

void ComLedService::clear() { enqueue(kClear); }

QCoro::Task<void> ComLedService::writeData(QString text, int lamp)
{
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
        if (ok && !job.second.isEmpty())
            ok = send(job.second);
        job.done->complete(ok);
    }
    m_draining = false;
}

bool ComLedService::send(const QByteArray& bytes)
{
    if (!m_port)
        return true; // no display: nothing to write
    if (m_port->write(bytes) >= 0)
        return true;
    // Unplugged: the port is closed and opened again by the retry once it is back.
    LoggerService::log(QStringLiteral("客显写入失败：") + m_port->lastError());
    closePort();
    m_retry->reopen();
    return false;
}

QCoro::Task<void> ComLedService::initDevice()
{
    QPointer<ComLedService> self(this);
    m_retry->cancel();
    DeviceSqlService devices;
    auto read = devices.getComLedDeviceAllList();
    const std::vector<DeviceInfoEntity> rows = co_await std::move(read);
    if (!self || m_retry->pending())
        co_return; // gone, or another start ran meanwhile and timed its own attempt
    if (rows.empty()) {
        m_retry->lookup();
        co_return;
    }
    if (m_port)
        m_port->flush(); // a new start sends nothing left over from the old one
    closePort();
    m_device = rows.front();
    QString error;
    bool raised = false;
    if (openPort(*m_device, error, raised)) {
        enqueue(kInit);
        clear();
        co_return;
    }
    closePort();
    m_retry->reopen(raised ? error : QStringLiteral("客显连接失败：") + error);
}

QCoro::Task<bool> ComLedService::testDeviceIsOnline(const DeviceInfoEntity& device)
{
    const DeviceInfoEntity row = device; // before the first suspension
    ToastUtils::showLoading();
    if (m_port)
        m_port->flush();
    closePort();
    QString error;
    bool raised = false;
    if (openPort(row, error, raised)) {
        m_retry->cancel();
        m_device = row;
        ToastUtils::toastSuccess(QStringLiteral("连接成功"));
        clear();
        co_return true;
    }
    closePort();
    auto failed = failedConnectionTest(this, raised, QStringLiteral("客显测试失败：") + error);
    co_return co_await std::move(failed);
}

QCoro::Task<void> ComLedService::delDevice()
{
    m_retry->cancel();
    closePort();
    // A test or a start that opened a port meanwhile keeps its row.
    const std::optional<QString> stopped = m_device ? m_device->id : std::nullopt;
    return afterStopSecond(this, [this, stopped] {
        if (!hasPort() && m_device && m_device->id == stopped)
            m_device.reset();
    });
}

bool ComLedService::openPort(const DeviceInfoEntity& device, QString& error, bool& raised)
{
    raised = true;
    const std::optional<Json> config = serialRowSettings(device, QStringLiteral("客显"), error);
    if (!config)
        return false;
    const ComLedDeviceInfoEntity settings = ComLedDeviceInfoEntity::fromJson(*config);
    raised = false;
    m_port = SerialPort::make(*device.address);
    if (!m_port->open(SerialPort::Mode::write, int(settings.baudRate))) {
        error = m_port->lastError();
        return false;
    }
    return true;
}

void ComLedService::closePort()
{
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
}
