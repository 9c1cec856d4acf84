#pragma once
// The printing service as the sync engine sees it: pushed orders print their receipt and
// kitchen tickets, pushed receipt settings and devices take effect. Registered beside the service.
#include "service/sync/print_sync_hooks.h"

class PrinterService;

class PrinterSyncHooks : public PrintSyncHooks {
public:
    void addCashPrintTask(const OrderEntity& order) override;
    void addKitchenPrintTask(const KitchenPrintEntity& job) override;
    void setCashPrinterConfig(const CashPrinterConfigEntity& config) override;
    void reloadPrinters() override;
};
