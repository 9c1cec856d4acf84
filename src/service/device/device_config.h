#pragma once
// What the scale and the LED display services share of a serial device row and its test.
#include "model/device_info_entity.h"
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// A device row's settings map: its config as a map, or as the JSON text of one (as older rows
// and some backends keep it). Null when it is neither.
std::optional<Json> deviceConfigMap(const DeviceInfoEntity& device);
// The port name and settings map of a serial row, or null with error set ("<who>没有串口地址",
// "<who>没有配置").
std::optional<Json> serialRowSettings(const DeviceInfoEntity& device, const QString& who, QString& error);
// A connection test that did not open its port: the busy spinner goes and "连接失败" shows at once,
// or, after an error (raised), 3 s later with the error logged. False, always.
QCoro::Task<bool> failedConnectionTest(QPointer<QObject> owner, bool raised, QString logText);
// The stop's second: waits 1 s, then runs forget unless owner went away meanwhile.
QCoro::Task<void> afterStopSecond(QPointer<QObject> owner, std::function<void()> forget);
