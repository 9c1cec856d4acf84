#include "service/device/serial_device_service.h"
#include "service/core/logger_service.h"
#include "service/device/device_config.h"
#include "service/device/device_retry.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

SerialDeviceService::SerialDeviceService(QString who, SerialPort::Mode mode) : m_who(std::move(who)), m_mode(mode)
{
    m_retry = new DeviceRetry([this] { spawn(initDevice(), "serial device start"); }, this);
}

// The services close their own ports (theirs may have a reader in front): nothing is left here.
SerialDeviceService::~SerialDeviceService() = default;

bool SerialDeviceService::hasPort() const { return m_port && m_port->isOpen(); }

QString SerialDeviceService::portInUse() const { return hasPort() ? m_port->name() : QString(); }

bool SerialDeviceService::retryPending() const { return m_retry->pending(); }

int SerialDeviceService::lookupCount() const { return m_retry->lookupCount(); }

void SerialDeviceService::closePort()
{
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
}

void SerialDeviceService::dropHeldPort()
{
    if (m_port)
        m_port->flush();
    closePort();
}

void SerialDeviceService::portFailed(const QString& logText)
{
    // Unplugged or gone: the port is opened again by the retry once it is back.
    LoggerService::log(logText);
    closePort();
    m_retry->reopen();
}

QCoro::Task<void> SerialDeviceService::initDevice()
{
    QPointer<SerialDeviceService> self(this);
    // A start replaces whatever attempt was pending: one chain of attempts at a time.
    m_retry->cancel();
    auto read = readRows();
    const std::vector<DeviceInfoEntity> rows = co_await std::move(read);
    if (!self || m_retry->pending())
        co_return; // gone, or another start ran meanwhile and timed its own attempt
    if (rows.empty()) {
        m_retry->lookup();
        co_return;
    }
    dropHeldPort();
    m_device = rows.front();
    QString error;
    bool raised = false;
    if (openPort(*m_device, error, raised)) {
        opened(false);
        co_return;
    }
    closePort();
    m_retry->reopen(raised ? error : m_who + QStringLiteral("连接失败：") + error);
}

QCoro::Task<bool> SerialDeviceService::testDeviceIsOnline(const DeviceInfoEntity& device)
{
    const DeviceInfoEntity row = device; // before the first suspension
    ToastUtils::showLoading();
    // The test takes the place of a port held already (a second press after a failed save).
    dropHeldPort();
    QString error;
    bool raised = false;
    if (openPort(row, error, raised)) {
        m_retry->cancel();
        m_device = row;
        ToastUtils::toastSuccess(QStringLiteral("连接成功"));
        opened(true);
        co_return true;
    }
    closePort();
    auto failed = failedConnectionTest(this, raised, m_who + QStringLiteral("测试失败：") + error);
    co_return co_await std::move(failed);
}

QCoro::Task<void> SerialDeviceService::delDevice()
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

bool SerialDeviceService::openPort(const DeviceInfoEntity& device, QString& error, bool& raised)
{
    raised = true;
    const std::optional<Json> config = serialRowSettings(device, m_who, error);
    if (!config)
        return false;
    const qint64 baudRate = takeSettings(*config);
    raised = false;
    m_port = SerialPort::make(*device.address);
    if (!m_port->open(m_mode, int(baudRate))) {
        error = m_port->lastError();
        return false;
    }
    return true;
}
