/*
 * Runs as a coroutine behind a function pointer that install() places in StartupServices, and
 * tells a first start from a repeat by looking the service up in the Registry.
 */
#include "service/printer/printer_startup.h"
#include "common/registry.h"
#include "service/printer/printer_service.h"
#include "service/printer/printer_sync_hooks.h"
#include "service/startup_services.h"

void PrinterStartup::install() { StartupServices::instance().printing = &PrinterStartup::start; }

QCoro::Task<void> PrinterStartup::start()
{
    auto& reg = Registry::instance();
    if (auto* running = reg.find<PrinterService>()) {
        auto reload = running->getPrintDeviceList();
        co_await std::move(reload);
        co_return;
    }
    auto service = std::make_shared<PrinterService>();
    // Registered before init() is awaited, so a second start() that arrives while init is
    // suspended finds this service and reloads it instead of making another.
    reg.put(service);
    reg.put<PrintSyncHooks>(std::make_shared<PrinterSyncHooks>());
    auto init = service->init();
    co_await std::move(init);
}
