/*
 * Turns a serial device row's config into a settings map, checking the port address first, and
 * times the end of a failed connection test or a stop. The two coroutines hold owner as a
 * QPointer, so after a wait they can tell whether it was destroyed.
 */
#include "service/device/device_config.h"
#include "common/clock.h"
#include "common/json_parse.h"
#include "service/core/logger_service.h"
#include "utils/toast_utils.h"

std::optional<Json> deviceConfigMap(const DeviceInfoEntity& device)
{
    if (device.config.is_object())
        return device.config;
    // Text such as {"baudRate":9600} gives the map; text that does not parse, or parses to a list
    // such as [1], falls through to null.
    if (device.config.is_string())
        if (auto parsed = readJson(std::string_view(device.config.get_ref<const std::string&>())); parsed && parsed->is_object())
            return parsed;
    return std::nullopt;
}

std::optional<Json> serialRowSettings(const DeviceInfoEntity& device, const QString& who, QString& error)
{
    // Checked first, so a row lacking both reports only the missing address.
    if (device.address.value_or(QString()).trimmed().isEmpty()) {
        error = who + QStringLiteral("没有串口地址");
        return std::nullopt;
    }
    std::optional<Json> config = deviceConfigMap(device);
    if (!config)
        error = who + QStringLiteral("没有配置");
    return config;
}

QCoro::Task<bool> failedConnectionTest(QPointer<QObject> owner, bool raised, QString logText)
{
    if (raised) {
        auto pause = Clock::current().sleep(3000);
        co_await std::move(pause);
        if (!owner)
            co_return false;
    }
    // The toast takes the busy spinner's place: left up, it would hold the page under it.
    ToastUtils::dismiss();
    ToastUtils::toastError(QStringLiteral("连接失败"));
    if (raised)
        LoggerService::log(logText);
    co_return false;
}

QCoro::Task<void> afterStopSecond(QPointer<QObject> owner, std::function<void()> forget)
{
    auto pause = Clock::current().sleep(1000);
    co_await std::move(pause);
    if (owner)
        forget();
}
