#pragma once
// What the sync engine asks of the printing service: a pushed order's receipt and kitchen
// tickets, new receipt settings, and a changed device table. The printing service registers itself under this interface
// (Registry::put<PrintSyncHooks>); absent, nothing is printed and the orders are stored all the same.
#include "model/cash_printer_config_entity.h"
#include "model/kitchen_print_entity.h"
#include "model/order_entity.h"

class PrintSyncHooks {
public:
    virtual ~PrintSyncHooks() = default;
    virtual void addCashPrintTask(const OrderEntity& order) = 0;
    virtual void addKitchenPrintTask(const KitchenPrintEntity& job) = 0;
    // Keeps the receipt settings and fetches their logo and footer pictures.
    virtual void setCashPrinterConfig(const CashPrinterConfigEntity& config) = 0;
    // The device table changed: the printers are listed from it again.
    virtual void reloadPrinters() = 0;
};
