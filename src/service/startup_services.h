#pragma once
// How the data-sync page starts the long-lived services that other parts of the till own: each
// owner fills in its entry when it registers this holder's instance (or finds it registered),
// and an empty entry is passed over, so the page never waits on a service that is not there.
// Each start reloads a service that is already registered (the printers, the serial ports of
// the scale and the LED display) or makes, starts and registers it.
#include <functional>
#include <qcoro/qcorotask.h>

struct StartupServices {
    std::function<QCoro::Task<void>()> printing;
    std::function<QCoro::Task<void>()> devices; // the scale, then the LED display
    std::function<QCoro::Task<void>()> socket;  // nothing when the channel is already registered
    std::function<QCoro::Task<void>()> payment;
    // Closes the real-time channel's socket; the service stays registered.
    std::function<void()> closeSocket;
    // After a full download from the data download dialog: the selling screen reloads what it
    // shows (not awaited), and in the modes with tables the table floor does.
    std::function<void()> reloadSellingScreen;
    std::function<QCoro::Task<void>()> reloadTableFloor;

    // The registered holder, made and registered on first use.
    static StartupServices& instance();
};
