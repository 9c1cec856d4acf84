#include "components/header_sources.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include "components/shop_info_dialog.h"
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
    return s;
}
