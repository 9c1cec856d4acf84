/*
 * Keeps exceptions thrown in event handlers from leaving the event loop, and copies the toolkit's
 * serious messages to the log.
 */
#include "page/startup/kv_application.h"
#include "service/core/logger_service.h"
#include <exception>

KvApplication::KvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("uncaught error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LoggerService::log(QStringLiteral("uncaught error of unknown kind"));
    }
    // Reached only after a caught exception: the event is reported as not handled and the loop
    // goes on.
    return false;
}

namespace {
QtMessageHandler previousHandler = nullptr;
void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    // Only critical and fatal messages are logged; the others, warnings included, just pass to the
    // previous handler.
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        const QString where = ctx.file ? QStringLiteral("%1:%2 %3").arg(QString::fromUtf8(ctx.file)).arg(ctx.line).arg(QString::fromUtf8(ctx.function ? ctx.function : "")) : QString();
        // the toolkit's trace, the literal " /r/n " and the message, as the log has always had it
        if (auto* l = LoggerService::to())
            l->error(where + QStringLiteral(" /r/n ") + msg, where);
    }
    if (previousHandler)
        previousHandler(type, ctx, msg);
}
} // namespace

// Call once: a second call would make handler its own predecessor and recurse without end.
void KvApplication::installMessageHandler() { previousHandler = qInstallMessageHandler(handler); }
