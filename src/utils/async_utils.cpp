/*
 * Runs a task nobody awaits: spawn() hands it to a wrapper coroutine that awaits it and logs
 * whatever it throws under the caller's label, without rethrowing.
 */
#include "utils/async_utils.h"
#include "service/core/logger_service.h"
#include <exception>

namespace {
QCoro::Task<void> guarded(QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        LoggerService::log(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LoggerService::log(what + QStringLiteral(": unknown error"));
    }
}
} // namespace

void spawn(QCoro::Task<void> task, const char* what) { guarded(std::move(task), QString::fromUtf8(what)); }
