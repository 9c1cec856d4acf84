#pragma once
// Throttle: a function keyed by name runs at most once at a time and not again for 2 s after
// its run ended (a double tap on a pay button pays once).
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class FunctionExtend {
public:
    static constexpr qint64 coolDownMs = 2000;
    // Runs f unless the key is busy or cooling down; rethrows f's error after starting the
    // cool-down. Returns whether f ran. The key is taken by value: the run outlives the
    // caller's expression, and a key read after the wait must still be the one marked busy.
    static QCoro::Task<bool> throttle(QString key, std::function<QCoro::Task<void>()> f);
    static bool isBusy(const QString& key);
};
