/*
 * Shows the notice of a lost server connection and keeps a caller's flag in step with it. A
 * disconnectNotice from the socket reaches the handler set up by showDisconnectNotices(), which
 * opens the notice through networkDisconnectDialog() if the cashier screen is current. That
 * function raises the flag, opens the mask and spawns a task that lowers the flag once the mask's
 * completer is done.
 */
#include "components/startup/network_disconnect_dialog.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_host.h"
#include "service/socket/socket_service.h"
#include "utils/async_utils.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

NetworkDisconnectDialog::NetworkDisconnectDialog(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(500), -1, 0, QColor(0xFFE5E5E5), this);
    outer->addWidget(box);
    box->body()->setContentsMargins(Scale::wi(30), Scale::wi(30), Scale::wi(30), Scale::wi(30));
    auto* pic = new QLabel(box);
    const int s = Scale::wi(300);
    QPixmap pm(s, s);
    // A new QPixmap holds undefined pixels, so it is cleared before the SVG is drawn over it.
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter p(&pm);
        QSvgRenderer(QStringLiteral(":/images/net_error.svg")).render(&p, QRectF(0, 0, s, s));
    }
    pic->setPixmap(pm);
    pic->setAlignment(Qt::AlignCenter);
    box->body()->addWidget(pic);
    auto line = [box](const QString& t, int gap) {
        box->body()->addSpacing(gap);
        auto* l = new QLabel(t, box);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(MyThemeData::font(Scale::w(26)));
        l->setStyleSheet(QStringLiteral("color: #FF5252;"));
        box->body()->addWidget(l);
    };
    line(QStringLiteral("已与服务器断开连接,请检查网络!"), Scale::wi(20));
    line(QStringLiteral("收银端部分功能不可用"), Scale::wi(10));
    box->body()->addSpacing(Scale::wi(20));
    m_confirm = new QPushButton(QStringLiteral("确认"), box);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setFixedHeight(Scale::wi(70));
    m_confirm->setFont(MyThemeData::font(Scale::w(28), 400, QStringLiteral("AimamaPuHuiTi")));
    // The size in the button's own sheet: the application's sheet sizes every button's text.
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: #187EAD; color: white; border: none; border-radius: 0; font-size: %1px; }").arg(m_confirm->font().pixelSize()));
    box->body()->addWidget(m_confirm);
    connect(m_confirm, &QPushButton::clicked, this, [this] { DialogHost::finish(this, true); });
}

// Works on the mask, on which networkDisconnectDialog() installs this object as a filter.
// Returning true swallows Escape before the mask's own key handling sees it.
bool NetworkDisconnectDialog::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        return true; // the notice stays until it is confirmed
    return QWidget::eventFilter(o, e);
}

void networkDisconnectDialog(QWidget* context, std::function<void(bool)> setFlag)
{
    // Raised before the mask opens, so code reached while it opens already finds the flag set.
    if (setFlag)
        setFlag(true);
    auto* content = new NetworkDisconnectDialog();
    DialogMask* mask = DialogHost::open(context, content, false);
    mask->installEventFilter(content);
    // A sign-out (a "tokenFail" among them) leaves the cashier screen for the sign-in page: the
    // notice goes with it.
    if (auto* nav = Navigator::find()) {
        QPointer<NetworkDisconnectDialog> alive(content);
        // With content as the context object the connection ends when the notice is destroyed, so
        // later route changes no longer call it.
        QObject::connect(nav, &Navigator::routeChanged, content, [alive](const QString& route) {
            if (alive && route == QLatin1String("/clerk/login"))
                DialogHost::cancel(alive);
        });
    }
    auto done = mask->completer();
    // The completer and the callback are passed as parameters so that they live in the coroutine
    // frame after this function has returned. The result is not looked at: confirmed or cancelled,
    // the flag goes down.
    spawn([](Completer<std::optional<QVariant>> done, std::function<void(bool)> setFlag) -> QCoro::Task<void> {
        co_await done;
        if (setFlag)
            setFlag(false);
    }(done, std::move(setFlag)), "disconnect notice");
}

// Call once per socket: each call adds another connection, and one signal would then open several
// notices.
void showDisconnectNotices(SocketService& socket)
{
    QObject::connect(&socket, &SocketService::disconnectNotice, &socket, [s = &socket] {
        // The notice belongs to the cashier screen; a start-up that cannot connect says so itself.
        auto* nav = Navigator::find();
        auto* page = nav && nav->currentRoute() == QLatin1String("/main") ? qobject_cast<QWidget*>(nav->currentPage()) : nullptr;
        if (!page)
            return;
        // The notice may outlast the socket, so the flag is written through a guarded pointer.
        QPointer<SocketService> alive(s);
        networkDisconnectDialog(page, [alive](bool open) {
            if (alive)
                alive->isShowDialog = open;
        });
    });
}
