/*
 * Passes the sync engine's print calls on to the PrinterService, looked up afresh on each call;
 * while there is none, the call does nothing.
 */
#include "service/printer/printer_sync_hooks.h"
#include "service/printer/printer_service.h"
#include "utils/async_utils.h"

void PrinterSyncHooks::addCashPrintTask(const OrderEntity& order)
{
    if (auto* p = PrinterService::to())
        p->addCashPrintTask(order);
}

void PrinterSyncHooks::addKitchenPrintTask(const KitchenPrintEntity& job)
{
    if (auto* p = PrinterService::to())
        p->addCashPrintTask(job);
}

void PrinterSyncHooks::setCashPrinterConfig(const CashPrinterConfigEntity& config)
{
    if (auto* p = PrinterService::to())
        p->setCashPrinterConfig(config);
}

void PrinterSyncHooks::reloadPrinters()
{
    // This override returns void and cannot await, so the reload task goes to spawn and the caller
    // carries on without its result.
    if (auto* p = PrinterService::to())
        spawn(p->getPrintDeviceList(), "printer reload");
}
