#pragma once
// Runs a blocking call (a CUPS request) on a thread of its own and completes on the
// user-interface thread, so a slow or unreachable print server never holds the screen.
#include "common/completer.h"
#include <QCoreApplication>
#include <QMetaObject>
#include <functional>
#include <thread>
#include <qcoro/qcorotask.h>

template <class T> QCoro::Task<T> blockingCall(std::function<T()> work)
{
    Completer<T> done;
    std::thread([work = std::move(work), done]() mutable {
        T value = work();
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [done, value = std::move(value)]() mutable { done.complete(std::move(value)); },
                                      Qt::QueuedConnection);
    }).detach();
    co_return co_await done;
}
