/*
 * Keeps the busy keys in a registered set; throttle() adds the key before its first await, so a
 * second call during the run is turned away.
 */
#include "utils/function_extend.h"
#include "common/clock.h"
#include "common/registry.h"
#include <QSet>
#include <exception>

namespace {
// The throttle table lives in the registry like every other long-lived state.
struct FunctionProxyTable {
    QSet<QString> busy;
};
FunctionProxyTable& table()
{
    auto& reg = Registry::instance();
    if (auto* t = reg.find<FunctionProxyTable>())
        return *t;
    return *reg.put(std::make_shared<FunctionProxyTable>());
}
} // namespace

bool FunctionExtend::isBusy(const QString& key) { return table().busy.contains(key); }

QCoro::Task<bool> FunctionExtend::throttle(QString key, std::function<QCoro::Task<void>()> f)
{
    if (table().busy.contains(key))
        co_return false;
    table().busy.insert(key);
    std::exception_ptr err;
    try {
        co_await f();
    } catch (...) {
        err = std::current_exception();
    }
    // The timer is set before any error goes on to the caller, or a failed run would leave its key
    // busy for good; a 3 s run blocks it for 5 s.
    Clock::current().singleShot(coolDownMs, nullptr, [key] { table().busy.remove(key); });
    if (err)
        std::rethrow_exception(err);
    co_return true;
}
