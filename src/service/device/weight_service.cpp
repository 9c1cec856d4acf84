/*
 * Turns the bytes of the scale's port into weights for the current listener. Once the base class
 * has a port open, opened() puts a SerialReader on it; each chunk then reaches onChunk(), which
 * has the maker's frame parser cut it up and passes the capped weights to report(). A read failure
 * goes to portFailed(), which closes the port and leaves reopening to the base class.
 */
#include "service/device/weight_service.h"
#include "common/registry.h"
#include "service/core/logger_service.h"
#include "service/device/scale_frames.h"
#include "service/device/serial_reader.h"
#include "sql/service/device_sql_service.h"
#include "utils/async_utils.h"

WeightService::WeightService() : SerialDeviceService(QStringLiteral("电子称"), SerialPort::Mode::read) {}

// Called here because a base destructor would no longer reach this class's closePort(), which
// stops the reader before the port goes.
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

QCoro::Task<std::vector<DeviceInfoEntity>> WeightService::readRows()
{
    DeviceSqlService devices;
    auto read = devices.getWeightDeviceAllList();
    co_return co_await std::move(read);
}

// Runs before the port opens, so m_config already holds maxWeight when the first chunk comes.
qint64 WeightService::takeSettings(const Json& config)
{
    m_config = WeightDeviceInfoEntity::fromJson(config);
    return m_config.baudRate;
}

void WeightService::opened(bool tested)
{
    m_parseWithoutListener = tested;
    m_reader = std::make_unique<SerialReader>(m_port.get(), readWaitMs);
    connect(m_reader.get(), &SerialReader::received, this, [this](const QByteArray& chunk) { onChunk(chunk); });
    connect(m_reader.get(), &SerialReader::failed, this,
            [this](const QString& e) { portFailed(QStringLiteral("电子称读取失败：") + e); });
    m_reader->start();
}

void WeightService::closePort()
{
    // The reader first: its worker must be gone before the descriptor it waits on.
    if (m_reader) {
        m_reader->close();
        m_reader.reset();
    }
    SerialDeviceService::closePort();
}

void WeightService::onChunk(const QByteArray& chunk)
{
    if (!m_device || !hasPort())
        return; // forgotten or closed while the chunk was on its way
    // After an ordinary start, chunks without a listener are not even added to the frame buffer.
    if (!m_listener && !m_parseWithoutListener)
        return;
    if (m_device->subType != QLatin1String("public"))
        return;
    const QString vendor = m_device->vendorId.value_or(QString());
    std::vector<double> weights;
    if (vendor == QLatin1String("dinjian")) {
        // m_frameBuffer carries an unfinished frame over to the next chunk.
        weights = ScaleFrames::dinjian(m_frameBuffer, chunk);
    } else if (vendor == QLatin1String("dahua")) {
        QString error;
        weights = ScaleFrames::dahua(m_frameBuffer, chunk, &error);
        if (!error.isEmpty())
            LoggerService::log(QStringLiteral("电子称数据错误：") + error);
    } else {
        return;
    }
    // Only the upper side is limited: with a maxWeight of 15, a reading of 15.2 is reported as 15,
    // while -0.3 passes unchanged.
    const double cap = double(m_config.maxWeight);
    for (double kg : weights)
        report(kg > cap ? cap : kg);
}
