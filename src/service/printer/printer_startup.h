#pragma once
// Starting the printing service from the data-sync page: a registered service reloads its
// printers, else a new one is made, registered (with the sync engine's print hooks) and started.
#include <qcoro/qcorotask.h>

class PrinterStartup {
public:
    // Fills in StartupServices::printing.
    static void install();
    static QCoro::Task<void> start();
};
