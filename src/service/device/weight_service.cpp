#include "service/device/weight_service.h"
#include "common/clock.h"
#include "common/registry.h"
#include "service/core/logger_service.h"
#include "service/device/device_config.h"
#include "service/device/device_retry.h"
#include "service/device/scale_frames.h"
#include "service/device/serial_port.h"
#include "service/device/serial_reader.h"
#include "sql/service/device_sql_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

WeightService::WeightService()
{
    m_retry = new DeviceRetry([this] { spawn(initDevice(), "scale start"); }, this);
}

WeightService::~WeightService() { closePort(); }

WeightService* WeightService::to() { return Registry::instance().find<WeightService>(); }

std::shared_ptr<WeightService> WeightService::init()
{
    auto s = std::make_shared<WeightService>();
    spawn(s->initDevice(), "scale start");
    return s;
}

void WeightService::report(double kg)
{
    if (m_listener) {
        // The listener may empty the slot (its dialog closes): call a copy.
        Listener l = m_listener;
        l(kg);
    }
}

bool WeightService::hasPort() const { return m_port && m_port->isOpen(); }

bool WeightService::retryPending() const { return m_retry->pending(); }

int WeightService::lookupCount() const { return m_retry->lookupCount(); }

QCoro::Task<void> WeightService::initDevice()
{
    QPointer<WeightService> self(this);
    // A start replaces whatever attempt was pending: one chain of attempts at a time.
    m_retry->cancel();
    DeviceSqlService devices;
    auto read = devices.getWeightDeviceAllList();
    const std::vector<DeviceInfoEntity> rows = co_await std::move(read);
    if (!self)
        co_return;
    if (m_retry->pending())
        co_return; // another start ran meanwhile and timed its own attempt
    if (rows.empty()) {
        m_retry->lookup();
        co_return;
    }
    closePort();
    m_device = rows.front();
    m_parseWithoutListener = false;
    QString error;
    bool raised = false;
    if (openPort(*m_device, error, raised))
        co_return;
    closePort();
    m_retry->reopen(raised ? error : QStringLiteral("电子称连接失败：") + error);
}

QCoro::Task<bool> WeightService::testDeviceIsOnline(const DeviceInfoEntity& device)
{
    const DeviceInfoEntity row = device; // before the first suspension
    ToastUtils::showLoading();
    // The test takes the place of a port held already (a second press after a failed save).
    closePort();
    QString error;
    bool raised = false;
    if (openPort(row, error, raised)) {
        m_retry->cancel();
        m_device = row;
        m_parseWithoutListener = true;
        ToastUtils::toastSuccess(QStringLiteral("连接成功"));
        co_return true;
    }
    closePort();
    auto failed = failedConnectionTest(this, raised, QStringLiteral("电子称测试失败：") + error);
    co_return co_await std::move(failed);
}

QCoro::Task<void> WeightService::delDevice()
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

bool WeightService::openPort(const DeviceInfoEntity& device, QString& error, bool& raised)
{
    raised = true;
    const std::optional<Json> config = serialRowSettings(device, QStringLiteral("电子称"), error);
    if (!config)
        return false;
    m_config = WeightDeviceInfoEntity::fromJson(*config);
    raised = false;
    m_port = SerialPort::make(*device.address);
    if (!m_port->open(SerialPort::Mode::read, int(m_config.baudRate))) {
        error = m_port->lastError();
        return false;
    }
    m_reader = std::make_unique<SerialReader>(m_port.get(), readWaitMs);
    connect(m_reader.get(), &SerialReader::received, this, [this](const QByteArray& chunk) { onChunk(chunk); });
    connect(m_reader.get(), &SerialReader::failed, this, [this](const QString& e) { onReadFailed(e); });
    m_reader->start();
    return true;
}

void WeightService::closePort()
{
    // The reader first: its worker must be gone before the descriptor it waits on.
    if (m_reader) {
        m_reader->close();
        m_reader.reset();
    }
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
}

void WeightService::onChunk(const QByteArray& chunk)
{
    if (!m_device || !hasPort())
        return; // forgotten or closed while the chunk was on its way
    if (!m_listener && !m_parseWithoutListener)
        return;
    if (m_device->subType != QLatin1String("public"))
        return;
    const QString vendor = m_device->vendorId.value_or(QString());
    std::vector<double> weights;
    if (vendor == QLatin1String("dinjian")) {
        weights = ScaleFrames::dinjian(m_frameBuffer, chunk);
    } else if (vendor == QLatin1String("dahua")) {
        QString error;
        weights = ScaleFrames::dahua(m_frameBuffer, chunk, &error);
        if (!error.isEmpty())
            LoggerService::log(QStringLiteral("电子称数据错误：") + error);
    } else {
        return;
    }
    const double cap = double(m_config.maxWeight);
    for (double kg : weights)
        report(kg > cap ? cap : kg);
}

void WeightService::onReadFailed(const QString& error)
{
    // Unplugged or gone: the port is closed and opened again by the retry once it is back.
    LoggerService::log(QStringLiteral("电子称读取失败：") + error);
    closePort();
    m_retry->reopen();
}
