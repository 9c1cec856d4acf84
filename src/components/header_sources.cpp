/*
 * Fills the header's set of data pointers and callbacks from the running services and the real
 * dialogs, so the header itself needs to know neither.
 */
#include "components/header_sources.h"
#include "components/await_sync_data_dialog.h"
#include "components/down_system_data_dialog.h"
#include "components/printer_task_dialog.h"
#include "components/shop_info_dialog.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include <QCoreApplication>

HeaderSources HeaderSources::current()
{
    HeaderSources s;
    // The pointers lead into the service object and must not outlive it; without a service they
    // keep their defaults.
    if (auto* socket = SocketService::to()) {
        s.currentTime = &socket->currentTime;
        s.connected = &socket->isConnected;
    }
    if (auto* sync = SyncDataService::to())
        s.pendingCount = &sync->remainingCount;
    // The leading :: picks the free function instead of the member of the same name.
    s.shopInfoDialog = [](QWidget* context) { ::shopInfoDialog(context); };
    s.quit = [](int code) { QCoreApplication::exit(code); };
    s.downSystemDataDialog = [](QWidget* context) { return ::downSystemDataDialog(context); };
    s.awaitSyncDataDialog = [](QWidget* context) { ::awaitSyncDataDialog(context); };
    s.printerTaskDialog = [](QWidget* context) { ::printerTaskDialog(context); };
    return s;
}
