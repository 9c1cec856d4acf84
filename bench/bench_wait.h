#pragma once
// Runs a task to completion on a nested event loop and returns its result (benchmarks only: an
// error escapes as from any call).
#include <QEventLoop>
#include <optional>
#include <qcoro/qcorotask.h>

template <class T> T benchWait(QCoro::Task<T> task)
{
    std::optional<T> result;
    QEventLoop loop;
    auto waiter = [&]() -> QCoro::Task<void> {
        result = co_await task;
        loop.quit();
    };
    auto w = waiter();
    if (!result)
        loop.exec();
    return *result;
}
