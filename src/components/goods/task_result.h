#pragma once
// A task whose answer the caller does not need, made spawnable (spawn takes Task<void>).
#include <qcoro/qcorotask.h>

template <class T> QCoro::Task<void> withoutResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}
