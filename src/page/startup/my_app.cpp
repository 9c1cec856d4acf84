#include "page/startup/my_app.h"
#include "common/app_info.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/user_activity.h"
#include "components/shared/headers/header_sources.h"
#include "components/shared/toast_overlay.h"
#include "controller/cashier/main_controller.h"
#include "page/startup/main_window.h"
#include "page/startup/route_config.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QPointer>
#include <QScreen>

MyApp::MyApp(const QString& firstRoute, QObject* parent) : QObject(parent), m_first(firstRoute) {}

MyApp::~MyApp()
{
    qApp->removeEventFilter(this);
    Registry::instance().remove<ToastSink>();
    Registry::instance().remove<Navigator>();
}

void MyApp::run(bool fullScreen)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    MyThemeData::installFontSubstitutes();
    const ThemeData theme = MyThemeData::lightThemeData();
    qApp->setPalette(theme.palette());
    qApp->setFont(MyThemeData::font(14));
    qApp->setStyleSheet(theme.styleSheet());
    qApp->setApplicationDisplayName(AppInfo::title);

    auto nav = std::make_shared<Navigator>(RouteConfig::getPages());
    m_nav = Registry::instance().put(nav);
    m_window = std::make_unique<MainWindow>(m_nav);
    // The style sheet's sizes are design units: drawn again for the window's real size (a button
    // font of the 1920 design would be far too big on a 1366 screen).
    // Queued: polishing every widget again from inside the window's resize event crashes the
    // toolkit; and only when the text really changed, as each change polishes the whole tree.
    connect(
        m_window.get(), &MainWindow::screenScaleChanged, this,
        [] {
            const QString sheet = MyThemeData::lightThemeData().styleSheet();
            if (qApp->styleSheet() == sheet)
                return;
            // Cleared first: changing the text in place repolishes from the style sheet's cache
            // of objects, which can still name objects already gone, and crashes; a fresh sheet
            // polishes the living widgets only.
            qApp->setStyleSheet(QString());
            qApp->setStyleSheet(sheet);
        },
        Qt::QueuedConnection);
    // the overlay is the sink of every toast; it lives as long as the window
    Registry::instance().put<ToastSink>(std::shared_ptr<ToastSink>(m_window->overlay(), [](ToastSink*) {}));
    qApp->installEventFilter(this);
    // Back in the foreground: the cashier screen redraws what went stale meanwhile (the floor's
    // elapsed times). The window's own activation is seen in eventFilter.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (MainController* c = MainController::find())
            c->didChangeAppLifecycleState(state == Qt::ApplicationActive);
    });
    // While the cashier screen is up, closing the window asks first: the shift is not handed over.
    connect(m_nav, &Navigator::routeChanged, m_window.get(), [w = m_window.get()] {
        if (!MainController::find()) {
            w->setCloseGuard(nullptr);
            return;
        }
        w->setCloseGuard([w] {
            spawn([](QPointer<MainWindow> w) -> QCoro::Task<void> {
                // The cashier screen asks (its one question before the window closes).
                MainController* asker = MainController::find();
                if (!asker)
                    co_return;
                auto ask = asker->onWindowClose();
                const bool yes = co_await std::move(ask);
                if (!yes || !w)
                    co_return;
                // The scale and the LED display give up their ports before the program ends.
                const HeaderSources src = HeaderSources::current();
                ToastUtils::showLoading();
                if (src.stopSerialDevices) {
                    auto stop = src.stopSerialDevices();
                    co_await std::move(stop);
                }
                ToastUtils::dismiss();
                if (MainController* c = MainController::find())
                    c->flushPendingWrites();
                if (w)
                    w->forceClose();
            }(QPointer<MainWindow>(w)), "close question");
        });
    });

    if (fullScreen) {
        m_window->setWindowFlag(Qt::FramelessWindowHint, true);
        // Without a window manager (a kiosk X session) the full-screen state is never applied,
        // so the window is given the screen's size first.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            m_window->setGeometry(screen->geometry());
        m_window->showFullScreen();
    } else {
        m_window->resize(1920, 1080);
        m_window->show();
    }
    m_window->activateWindow();
    m_nav->resetTo(m_first);
}

bool MyApp::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && o == m_window.get())
        if (MainController* c = MainController::find())
            c->onWindowFocus();
    // A touch or a key anywhere in the window is activity (it restarts the auto-lock's count).
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::TouchBegin || e->type() == QEvent::KeyPress) {
        if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == m_window.get())
            UserActivity::current().notify();
    }
    return QObject::eventFilter(o, e);
}
