#pragma once
// What the page headers show live and the actions they open that belong to other parts of the
// till: the socket channel's clock and connected flag, the sync queue's pending count, the
// print-task history, the full download, the sync list, the shop information, and stopping the
// serial devices before the program ends. Each is empty until the part that owns it is there;
// an empty action does nothing, an empty value shows its resting state.
#include "common/observable.h"
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

struct HeaderSources {
    Observable<qint64>* currentTime = nullptr; // ms since the epoch, refreshed every 10 s
    Observable<bool>* connected = nullptr;
    Observable<int>* pendingCount = nullptr;
    std::function<void(QWidget*)> printerTaskDialog;
    std::function<QCoro::Task<void>(QWidget*)> downSystemDataDialog;
    std::function<void(QWidget*)> awaitSyncDataDialog;
    std::function<void(QWidget*)> shopInfoDialog;
    // The scale and the LED display give up their serial ports, in this order.
    std::function<QCoro::Task<void>()> stopSerialDevices;
    // Ends the program (the event loop returns, so every service closes its files).
    std::function<void(int)> quit;

    // The sources of the running till.
    static HeaderSources current();
};
