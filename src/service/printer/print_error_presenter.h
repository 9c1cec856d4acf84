#pragma once
// How a failed print job reaches the cashier: the print-error dialog, which lives with the
// widgets. The main window registers it (Registry::put<PrintErrorPresenter>); without it the
// failure shows as an error toast only.
#include <QString>

class PrintErrorPresenter {
public:
    virtual ~PrintErrorPresenter() = default;
    // Opens one dialog with the message ("设备[X]连接失败，重新打印吗？") and returns at once;
    // every failure opens its own.
    virtual void showPrintError(const QString& message) = 0;
};
