#include "components/header_sources.h"
#include "components/await_sync_data_dialog.h"
#include "components/down_system_data_dialog.h"
#include "components/shop_info_dialog.h"
#include "service/sync_engine_link.h"
#include <QCoreApplication>

HeaderSources HeaderSources::current()
{
    HeaderSources s;
    s.shopInfoDialog = [](QWidget* context) { ::shopInfoDialog(context); };
    s.quit = [](int code) { QCoreApplication::exit(code); };
    s.downSystemDataDialog = [](QWidget* context) { return ::downSystemDataDialog(context); };
    s.awaitSyncDataDialog = [](QWidget* context) { ::awaitSyncDataDialog(context); };
    if (auto* sync = SyncEngineLink::to())
        s.pendingCount = &sync->remainingCount();
    return s;
}
