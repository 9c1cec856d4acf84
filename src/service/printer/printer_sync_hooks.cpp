#include "service/printer/printer_sync_hooks.h"
#include "service/printer/printer_service.h"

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
