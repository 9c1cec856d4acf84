/*
 * Starts the program either as a till or as a customer display. The till runs a fixed list of
 * named steps, stops at the first that throws, and opens its first page only when all have passed.
 * The display window skips those steps and runs its own event loop.
 */
#include "page/app_startup.h"
#include "common/registry.h"
#include "page/my_app.h"
#include "platform_service/app_paths.h"
#include "platform_service/install_settings.h"
#include "service/core/logger_service.h"
#include "service/core/queue_service.h"
#include "sql/sql_init.h"
#include "utils/preference_utils.h"
#include "utils/startup_route.h"
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <exception>

// Only builds the list; nothing runs until runSteps calls each entry in order. The logger and the
// queue are registered after init, so an init that throws leaves that service unregistered.
std::vector<AppStartup::Step> AppStartup::serviceSteps()
{
    auto& reg = Registry::instance();
    return {
        {QStringLiteral("settings"), [&reg] { reg.put(std::make_shared<InstallSettings>(InstallSettings::load())); }},
        {QStringLiteral("LoggerService"), [&reg] {
             auto l = std::make_shared<LoggerService>();
             l->init();
             reg.put(l);
         }},
        {QStringLiteral("QueueService"), [&reg] {
             auto q = std::make_shared<QueueService>();
             q->init();
             reg.put(q);
         }},
        {QStringLiteral("database"), [] { SqlInit::init(); }},
        {QStringLiteral("preferences"), [] { PreferenceUtils::instance().checkFile(); }},
    };
}

// An empty result means success, so a step needs a non-empty name: after a non-standard exception
// the name alone is returned.
QString AppStartup::runSteps(const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        try {
            s.run();
        } catch (const std::exception& e) {
            const QString what = s.name + QStringLiteral(": ") + QString::fromUtf8(e.what());
            LoggerService::log(QStringLiteral("start-up failed at ") + what);
            return what;
        } catch (...) {
            LoggerService::log(QStringLiteral("start-up failed at ") + s.name);
            return s.name;
        }
    }
    return QString();
}

int AppStartup::runTill()
{
    const QString failed = runSteps(serviceSteps());
    if (!failed.isEmpty()) {
        QString logFile = QStringLiteral("(no log)");
        // The logger may not be registered yet, for example when "settings" fails before its step.
        if (auto* l = LoggerService::to())
            logFile = l->dayFilePath();
        QMessageBox::critical(nullptr, QStringLiteral("启动失败"),
                              QStringLiteral("收银系统无法启动：%1\n详细信息已写入日志文件：%2").arg(failed, logFile));
        return 1;
    }
    const QString first = StartupRoute::choose(PreferenceUtils::instance());
    MyApp app(first);
    // True when KAVENTO_WINDOWED is unset or empty; any other value passes false.
    app.run(qEnvironmentVariableIsEmpty("KAVENTO_WINDOWED"));
    const int code = QApplication::exec();
    Registry::instance().clear();
    return code;
}

int AppStartup::runCustomerDisplay(qint64 windowId, const QString& argsJson)
{
    QLabel w(QStringLiteral("Kavento v2"));
    w.setWindowTitle(QStringLiteral("Kavento v2 #%1").arg(windowId));
    w.setAlignment(Qt::AlignCenter);
    w.resize(1280, 720);
    w.show();
    Q_UNUSED(argsJson);
    return QApplication::exec();
}
