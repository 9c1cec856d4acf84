/*
 * Hosts the customer-display page in a window that fills itself from the till's messages: the
 * client's signals go straight to SubWindowPage, and losing the connection ends the process.
 */
#include "page/startup/example_sub_window.h"
#include "common/app_info.h"
#include "common/screen_scale.h"
#include "page/startup/sub_window_page.h"
#include "service/customer_display_client.h"
#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>

ExampleSubWindow::ExampleSubWindow(qint64 windowId, QWidget* parent) : QWidget(parent), m_windowId(windowId)
{
    setWindowTitle(AppInfo::title);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_page = new SubWindowPage(this);
    lay->addWidget(m_page);
}

void ExampleSubWindow::resizeEvent(QResizeEvent* e)
{
    ScreenScale::current().setScreenSize(size());
    QWidget::resizeEvent(e);
}

bool ExampleSubWindow::connectToTill()
{
    QString name, token;
    if (!CustomerDisplayClient::fromEnvironment(name, token))
        return false;
    m_client = new CustomerDisplayClient(name, token, this);
    // Both signals are connected before connectToTill() runs, so an early message or disconnect is
    // not lost.
    connect(m_client, &CustomerDisplayClient::message, m_page, &SubWindowPage::onMessage);
    connect(m_client, &CustomerDisplayClient::disconnected, qApp, &QCoreApplication::quit);
    m_client->connectToTill();
    return true;
}

void ExampleSubWindow::showOnCustomerScreen()
{
    QScreen* target = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) {
            target = s;
            break;
        }
    // Set before showing, since changing window flags hides a window that is already visible.
    setWindowFlag(Qt::FramelessWindowHint, true);
    if (target) {
        setGeometry(target->geometry());
        showFullScreen();
        // The native window exists only once the widget has been shown, so the screen is assigned
        // after showFullScreen().
        if (windowHandle())
            windowHandle()->setScreen(target);
    } else {
        resize(1920, 1080);
        show();
    }
}
