/*
 * Shows this PC's IP address and the state of the backend channel. The address is looked up once,
 * before the dialog is built, and does not change while it is open; the tile and the status line
 * are redrawn by refresh() whenever the connected flag reports a change. The two-argument
 * networkInfoDialog() finds the address and passes it on to the three-argument one, which opens
 * the dialog and waits for it to close.
 */
#include "components/startup/network_info_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/kv_glyph.h"
#include "utils/utils.h"
#include <QLabel>
#include <QNetworkInterface>
#include <QVBoxLayout>

NetworkInfoDialog::NetworkInfoDialog(Observable<bool>* connected, std::optional<QString> ip, QWidget* parent) : QWidget(parent), m_connected(connected)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(600), Scale::h(600), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("网络信息"), Scale::w(28), Scale::w(36), Scale::w(74), box, theme.pageBackground);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::finish(this, true); });
    box->body()->addWidget(header);
    box->body()->addStretch(1);
    m_tile = new QLabel(box);
    m_tile->setFixedSize(Scale::wi(80), Scale::wi(80));
    m_tile->setAlignment(Qt::AlignCenter);
    // The radius is written with one decimal, so a scaled value of 6.67 becomes 6.7px.
    m_tile->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(cssColor(theme.primary)).arg(Scale::w(8), 0, 'f', 1));
    box->body()->addWidget(m_tile, 0, Qt::AlignHCenter);
    box->body()->addSpacing(Scale::wi(20));
    m_ip = new QLabel(QStringLiteral("IP: ") + ip.value_or(QStringLiteral("IP获取失败")), box);
    m_ip->setObjectName(QStringLiteral("ip"));
    m_ip->setAlignment(Qt::AlignCenter);
    m_ip->setFont(MyThemeData::font(Scale::w(28)));
    box->body()->addWidget(m_ip);
    box->body()->addSpacing(Scale::wi(20));
    m_status = new QLabel(box);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFont(MyThemeData::font(Scale::w(24)));
    m_status->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    box->body()->addWidget(m_status);
    box->body()->addSpacing(Scale::wi(20));
    box->body()->addStretch(1);
    // The flag is not owned and may be null; there is then nothing to listen to, and the direct
    // refresh() draws the disconnected state.
    if (m_connected)
        m_connected->listen(this, [this] { refresh(); });
    refresh();
}

void NetworkInfoDialog::refresh()
{
    const bool on = m_connected && m_connected->get();
    // Kept in a member because glyph() reports it; the label holds just the rendered pixmap.
    m_glyph = on ? KvGlyph::networkOn : KvGlyph::networkOff;
    m_tile->setPixmap(Utils::cashFontIcon(m_glyph, MyThemeData::lightThemeData().pageBackground, Scale::w(48)));
    m_status->setText(on ? QStringLiteral("与服器连接正常") : QStringLiteral("与服器断开连接"));
}

QString NetworkInfoDialog::statusText() const { return m_status->text(); }
QString NetworkInfoDialog::ipText() const { return m_ip->text(); }

// Returns at the first Wi-Fi IPv4 address but merely remembers the first one of another kind. With
// Ethernet listed before Wi-Fi, the Ethernet address waits in other and the Wi-Fi address is
// returned; with two wired interfaces the first listed wins. No match gives nullopt, which the
// dialog shows as a failure text.
std::optional<QString> localIpAddress()
{
    std::optional<QString> other;
    for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
        const auto flags = ni.flags();
        // Interfaces that are down or not running, and loopback, could not give an address that
        // other machines reach.
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : ni.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (ni.type() == QNetworkInterface::Wifi)
                return e.ip().toString();
            if (!other)
                other = e.ip().toString();
        }
    }
    return other;
}

QCoro::Task<void> networkInfoDialog(QWidget* context, Observable<bool>* connected, std::optional<QString> ip)
{
    auto shown = DialogHost::show<bool>(context, new NetworkInfoDialog(connected, std::move(ip)));
    co_await std::move(shown);
}

QCoro::Task<void> networkInfoDialog(QWidget* context, Observable<bool>* connected)
{
    std::optional<QString> ip = localIpAddress();
    // The third argument selects the other overload, so this does not call itself.
    auto shown = networkInfoDialog(context, connected, ip);
    co_await std::move(shown);
}
