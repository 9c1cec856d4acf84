/*
 * Mirrors the navigator in a widget stack: an added page becomes current, a removed one leaves the
 * stack, and a route change selects the navigator's page. Closing and resizing are intercepted to
 * serve the close guard and the shared scale.
 */
#include "page/startup/main_window.h"
#include "common/app_info.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/shared/toast_overlay.h"
#include <QCloseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

MainWindow::MainWindow(Navigator* nav, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(AppInfo::title);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    lay->addWidget(m_stack);
    m_overlay = new ToastOverlay(this);

    connect(nav, &Navigator::pageAdded, this, [this](QObject* page, const QString& name) {
        if (auto* w = qobject_cast<QWidget*>(page)) {
            w->setObjectName(name);
            m_stack->addWidget(w);
            m_stack->setCurrentWidget(w);
        }
    });
    connect(nav, &Navigator::pageRemoved, this, [this](QObject* page) {
        // removeWidget() does not delete the page; that is left to its owner.
        if (auto* w = qobject_cast<QWidget*>(page))
            m_stack->removeWidget(w);
    });
    connect(nav, &Navigator::routeChanged, this, [this, nav] {
        if (auto* w = qobject_cast<QWidget*>(nav->currentPage()))
            m_stack->setCurrentWidget(w);
        m_overlay->raise();
    });
}

QWidget* MainWindow::currentPage() const { return m_stack->currentWidget(); }

void MainWindow::forceClose()
{
    m_forceClose = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // forceClose() sets its flag before close(), so this test lets that request through instead of
    // asking the guard again.
    if (m_closeGuard && !m_forceClose) {
        e->ignore();
        m_closeGuard();
        return;
    }
    QWidget::closeEvent(e);
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    const QSizeF before = ScreenScale::current().screenSize();
    ScreenScale::current().setScreenSize(size());
    QWidget::resizeEvent(e);
    // A resize from 1920x1080 to 1366x768 emits; an event repeating the stored size does not.
    if (before != QSizeF(size()))
        Q_EMIT screenScaleChanged();
}
