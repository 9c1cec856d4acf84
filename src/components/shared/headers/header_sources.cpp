/*
 * Collects the values and actions the headers use from whichever services exist at the time of the
 * call. The observables are borrowed from the service objects, which must outlive the headers
 * listening to them, and an absent service leaves its pointer null. A service that starts later is
 * not picked up by a HeaderSources already made.
 */
#include "components/shared/headers/header_sources.h"
#include "components/printing/printer_task_dialog.h"
#include "components/sign_in/shop_info_dialog.h"
#include "components/startup/await_sync_data_dialog.h"
#include "components/startup/down_system_data_dialog.h"
#include "service/device/com_led_service.h"
#include "service/device/weight_service.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include <QCoreApplication>

HeaderSources HeaderSources::current()
{
    HeaderSources s;
    if (auto* socket = SocketService::to()) {
        s.currentTime = &socket->currentTime;
        s.connected = &socket->isConnected;
    }
    if (auto* sync = SyncDataService::to())
        s.pendingCount = &sync->remainingCount;
    s.shopInfoDialog = [](QWidget* context) { ::shopInfoDialog(context); };
    s.quit = [](int code) { QCoreApplication::exit(code); };
    s.downSystemDataDialog = [](QWidget* context) { return ::downSystemDataDialog(context); };
    s.awaitSyncDataDialog = [](QWidget* context) { ::awaitSyncDataDialog(context); };
    // Runs the two releases one after the other. The lambda captures nothing, so the suspended
    // coroutine does not depend on the closure.
    s.stopSerialDevices = []() -> QCoro::Task<void> {
        // Each closes its port and waits a second; a device that is not set up is passed over.
        if (WeightService* scale = WeightService::to()) {
            auto release = scale->delDevice();
            co_await std::move(release);
        }
        if (ComLedService* led = ComLedService::to()) {
            auto release = led->delDevice();
            co_await std::move(release);
        }
    };
    s.printerTaskDialog = [](QWidget* context) { ::printerTaskDialog(context); };
    return s;
}
