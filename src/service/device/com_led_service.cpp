#include "service/device/com_led_service.h"
#include "common/registry.h"

ComLedService* ComLedService::to() { return Registry::instance().find<ComLedService>(); }

QCoro::Task<void> ComLedService::writeData(QString, int) { co_return; }

QCoro::Task<void> ComLedService::delDevice() { co_return; }
