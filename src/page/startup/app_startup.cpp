#include "page/startup/app_startup.h"
#include "api/api_startup.h"
#include "common/registry.h"
#include "components/cashier/cashier_dialogs_ui.h"
#include "components/checkout/pay_dialogs_impl.h"
#include "components/printing/dialog_print_error_presenter.h"
#include "components/shared/dialog_host.h"
#include "components/startup/network_disconnect_dialog.h"
#include "controller/cashier/main_controller.h"
#include "page/startup/example_sub_window.h"
#include "page/startup/my_app.h"
#include "platform_service/app_paths.h"
#include "platform_service/install_settings.h"
#include "service/audio_service.h"
#include "service/core/logger_service.h"
#include "service/core/queue_service.h"
#include "service/device/com_led_service.h"
#include "service/device/weight_service.h"
#include "service/espeak_speech_engine.h"
#include "service/file_download_service.h"
#include "service/keyboard_service.h"
#include "service/pay_service.h"
#include "service/printer/printer_startup.h"
#include "service/socket/socket_service.h"
#include "service/startup_services.h"
#include "service/sync/sign_in_sync.h"
#include "service/sync/sync_data_service.h"
#include "service/sync_data_service_link.h"
#include "sql/sql_init.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/startup_route.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include "common/my_theme_data.h"
#include <QMessageBox>
#include <exception>
#include <sys/stat.h>

void AppStartup::installKeyboardProbes(KeyboardService& k)
{
    k.setDialogProbe([] { return !DialogHost::openDialogs().isEmpty(); });
    // A keypad gets physical keys only while it is shown on the topmost layer: inside the
    // topmost dialog when one is open, else outside every dialog.
    k.setLayerProbe([](const QObject* owner) {
        auto* w = qobject_cast<const QWidget*>(owner);
        if (!w)
            return true;
        if (!w->isVisible())
            return false;
        const QList<DialogMask*> dialogs = DialogHost::openDialogs();
        if (dialogs.isEmpty())
            return true;
        return dialogs.last()->isAncestorOf(w);
    });
    k.setCashierLookup([]() -> CashierKeyTarget* { return MainController::find(); });
    k.setTextFocusProbe([] {
        QWidget* w = QApplication::focusWidget();
        if (!w || !w->isVisible() || !w->isEnabled())
            return false;
        if (auto* line = qobject_cast<QLineEdit*>(w))
            return !line->isReadOnly();
        if (auto* text = qobject_cast<QTextEdit*>(w))
            return !text->isReadOnly();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            return !plain->isReadOnly();
        return false;
    });
}

std::vector<AppStartup::Step> AppStartup::serviceSteps()
{
    auto& reg = Registry::instance();
    return {
        {QStringLiteral("settings"), [&reg] { reg.put(std::make_shared<InstallSettings>(InstallSettings::load())); }},
        {QStringLiteral("LoggerService"), [&reg] {
             auto l = std::make_shared<LoggerService>();
             l->init();
             ApiStartup::init(*l);
             reg.put(l);
         }},
        {QStringLiteral("KeyboardService"), [&reg] {
             auto k = std::make_shared<KeyboardService>();
             k->init();
             installKeyboardProbes(*k);
             reg.put(k);
         }},
        {QStringLiteral("FileDownloadService"), [&reg] {
             auto f = std::make_shared<FileDownloadService>();
             f->init();
             reg.put(f);
         }},
        {QStringLiteral("AudioService"), [&reg] {
             auto a = std::make_shared<AudioService>(std::make_unique<EspeakSpeechEngine>());
             a->init();
             reg.put(a);
         }},
        {QStringLiteral("QueueService"), [&reg] {
             auto q = std::make_shared<QueueService>();
             q->init();
             reg.put(q);
         }},
        {QStringLiteral("database"), [] { SqlInit::init(); }},
        {QStringLiteral("preferences"), [] { PreferenceUtils::instance().checkFile(); }},
        {QStringLiteral("SyncDataService"), [&reg] {
             auto s = std::make_shared<SyncDataService>();
             s->init();
             reg.put(s);
             reg.put<SyncEngineLink>(std::make_shared<SyncDataServiceLink>(s.get()));
             SignInSync::install();
         }},
        {QStringLiteral("PayDialogs"), [&reg] { reg.put<PayDialogs>(std::make_shared<PayDialogsImpl>()); }},
        {QStringLiteral("CashierDialogs"), [&reg] {
             auto dialogs = std::make_shared<CashierDialogsUi>();
             reg.put<CashierDialogs>(dialogs);
             reg.put<CheckoutOrderDialogs>(dialogs);
         }},
        {QStringLiteral("StartupServices"), [] {
             auto& services = StartupServices::instance();
             PrinterStartup::install();
             Registry::instance().put<PrintErrorPresenter>(std::make_shared<DialogPrintErrorPresenter>());
             services.socket = []() -> QCoro::Task<void> {
                 auto& r = Registry::instance();
                 if (auto* running = SocketService::to()) {
                     // The channel of an earlier sign-in was closed when it ended: this sign-in
                     // connects it under its own sign.
                     running->connect();
                     co_return;
                 }
                 auto socket = std::make_shared<SocketService>();
                 showDisconnectNotices(*socket);
                 socket->init();
                 r.put(socket);
                 co_return;
             };
             services.payment = []() -> QCoro::Task<void> {
                 PayService::start();
                 co_return;
             };
             services.closeSocket = [] {
                 if (auto* socket = SocketService::to())
                     socket->closeSocket();
             };
             // The scale, then the LED display: the first pass registers both (so the weighing
             // dialogs always find the listener slot, scale or not); a later pass closes each
             // port and opens it again on what the device table holds now.
             if (!services.devices)
                 services.devices = []() -> QCoro::Task<void> {
                     auto& r = Registry::instance();
                     if (WeightService* scale = r.find<WeightService>()) {
                         auto stop = scale->delDevice();
                         co_await std::move(stop);
                         auto start = scale->initDevice();
                         co_await std::move(start);
                     } else {
                         r.put(WeightService::init());
                     }
                     if (ComLedService* led = r.find<ComLedService>()) {
                         auto stop = led->delDevice();
                         co_await std::move(stop);
                         auto start = led->initDevice();
                         co_await std::move(start);
                     } else {
                         r.put(ComLedService::init());
                     }
                 };
             // After a full download the cashier screen shows the new catalogue.
             services.reloadSellingScreen = [] {
                 if (MainController* c = MainController::find())
                     spawn(c->reloadSellingData(), "selling screen reload");
             };
         }},
    };
}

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

namespace {
// What the registry's teardown queued (the pages' deletion, the controllers kept for them, their
// timers) runs while the application can still deliver it: left to the application's own
// destruction, a timer stopped there posts into the event list being torn down and the process
// hangs instead of ending.
void drainTeardown()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

int AppStartup::runTill()
{
    // What the till writes is this user's alone; what an earlier release left open is closed now.
    ::umask(077);
    AppPaths::restrictToUser();
    const QString failed = runSteps(serviceSteps());
    if (!failed.isEmpty()) {
        QString logFile = QStringLiteral("(no log)");
        if (auto* l = LoggerService::to())
            logFile = l->dayFilePath();
        QMessageBox::critical(nullptr, QStringLiteral("启动失败"),
                              QStringLiteral("收银系统无法启动：%1\n详细信息已写入日志文件：%2").arg(failed, logFile));
        return 1;
    }
    const QString first = StartupRoute::choose(PreferenceUtils::instance());
    MyApp app(first);
    app.run(qEnvironmentVariableIsEmpty("KAVENTO_WINDOWED"));
    const int code = QApplication::exec();
    Registry::instance().clear();
    drainTeardown();
    return code;
}

int AppStartup::runCustomerDisplay(qint64 windowId, const QString& argsJson)
{
    Q_UNUSED(argsJson); // the window arguments carry nothing the window reads
    // What the window writes (its picture cache) is this user's alone, as the till's files are.
    ::umask(077);
    MyThemeData::installFontSubstitutes();
    ExampleSubWindow w(windowId);
    w.connectToTill();
    w.showOnCustomerScreen();
    const int code = QApplication::exec();
    Registry::instance().clear();
    drainTeardown();
    return code;
}
