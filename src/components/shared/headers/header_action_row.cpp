/*
 * Builds the row of clock and round action buttons that ends both page headers, and keeps it live.
 * The constructor creates the widgets, wires the clicks, subscribes a refresh method to each
 * source that exists and then calls all three refreshes once, so the row shows a resting state
 * even when a source is null. exitFlow() is the action with steps of its own: it asks, releases
 * the serial devices, flushes pending writes and then quits.
 */
#include "components/shared/headers/header_action_row.h"
#include "common/app_info.h"
#include "common/clock.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/startup/network_info_dialog.h"
#include "controller/cashier/main_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

// The headers use this for their own buttons too. A 46 px square with a 23 px radius comes out as
// a circle, and the name becomes the object name that button() searches for. NoFocus keeps a tap
// from taking the keyboard focus away from an input field.
QToolButton* HeaderActionRow::roundButton(unsigned glyph, const QString& name, QWidget* parent, QColor color)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(Scale::wi(46), Scale::wi(46));
    b->setIcon(QIcon(Utils::cashFontIcon(glyph, color, Scale::w(28))));
    b->setIconSize(QSize(Scale::wi(28), Scale::wi(28)));
    b->setStyleSheet(PublicStyle::getIconButtonStyle(QColor(255, 255, 255, 77), Scale::w(23)));
    return b;
}

HeaderActionRow::HeaderActionRow(MainController* controller, HeaderSources sources, double barHeight, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_src(std::move(sources))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scale::wi(20));
    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("clock"));
    m_clock->setAlignment(Qt::AlignCenter);
    m_clock->setFont(MyThemeData::font(Scale::w(28), 400, QStringLiteral("AimamaPuHuiTi")));
    m_clock->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(m_clock, 1);

    auto* print = roundButton(0xE6EE, QStringLiteral("printTasks"), this);
    auto* web = roundButton(0xEE16, QStringLiteral("manageSite"), this);
    auto* download = roundButton(0xE713, QStringLiteral("dataDownload"), this);
    auto* sync = roundButton(0xE6C9, QStringLiteral("syncQueue"), this);
    m_net = roundButton(KvGlyph::networkOff, QStringLiteral("network"), this);
    auto* minimise = roundButton(0xE717, QStringLiteral("minimise"), this);
    auto* exit = roundButton(KvGlyph::close, QStringLiteral("exit"), this);
    for (auto* b : {print, web, download, sync, m_net, minimise, exit})
        row->addWidget(b);
    // The badge is a child of the sync button and sits in no layout, so refreshBadge() has to size
    // and place it by hand.
    m_badge = new QLabel(sync);
    m_badge->setObjectName(QStringLiteral("syncBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFont(MyThemeData::font(Scale::w(18)));
    m_badge->setStyleSheet(QStringLiteral("background: #F44336; color: white; border-radius: %1px;").arg(Scale::wi(13)));
    m_badge->setMinimumSize(Scale::wi(26), Scale::wi(26));
    // Rounds to the nearest pixel: 49.6 gives 50, where a plain cast would give 49.
    setFixedHeight(int(barHeight + 0.5));

    connect(print, &QToolButton::clicked, this, [this] {
        if (m_src.printerTaskDialog)
            m_src.printerTaskDialog(this);
    });
    connect(web, &QToolButton::clicked, this, [this] {
        if (m_controller)
            spawn(m_controller->jumpSystemManageBackground(), "management site");
    });
    connect(download, &QToolButton::clicked, this, [this] {
        if (m_src.downSystemDataDialog)
            spawn(m_src.downSystemDataDialog(this), "data download");
    });
    connect(sync, &QToolButton::clicked, this, [this] {
        if (m_src.awaitSyncDataDialog)
            m_src.awaitSyncDataDialog(this);
    });
    connect(m_net, &QToolButton::clicked, this, [this] { spawn(networkInfoDialog(this, m_src.connected), "network information"); });
    connect(minimise, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    connect(exit, &QToolButton::clicked, this, [this] { spawn(exitFlow(), "exit"); });

    if (m_src.currentTime)
        m_src.currentTime->listen(this, [this] { refreshClock(); });
    if (m_src.connected)
        m_src.connected->listen(this, [this] { refreshNetwork(); });
    if (m_src.pendingCount)
        m_src.pendingCount->listen(this, [this] { refreshBadge(); });
    refreshClock();
    refreshNetwork();
    refreshBadge();
}

QToolButton* HeaderActionRow::button(const QString& name) const { return findChild<QToolButton*>(name); }

QString HeaderActionRow::clockText() const { return m_clock->text(); }

void HeaderActionRow::refreshClock()
{
    // Without a socket clock the time is read once, at construction, since no listener then calls
    // this again.
    const qint64 ms = m_src.currentTime ? m_src.currentTime->get() : Clock::current().nowMs();
    m_clock->setText(QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

void HeaderActionRow::refreshNetwork()
{
    // A missing source counts as offline, so the red glyph also stands for having no channel at
    // all.
    const bool on = m_src.connected && m_src.connected->get();
    m_netGlyph = on ? KvGlyph::networkOn : KvGlyph::networkOff;
    m_net->setIcon(QIcon(Utils::cashFontIcon(m_netGlyph, on ? QColor(Qt::white) : QColor(0xFFFF5252), Scale::w(28))));
}

void HeaderActionRow::refreshBadge()
{
    m_badgeCount = m_src.pendingCount ? m_src.pendingCount->get() : 0;
    m_badge->setText(QString::number(m_badgeCount));
    m_badge->adjustSize();
    // Holds the badge in the button's top right corner. adjustSize() must run first because the
    // offset uses the new width: at scale 1 a 26 px badge lands at x 20, a 34 px one at x 12.
    m_badge->move(Scale::wi(46) - m_badge->width(), 0);
    m_badge->setVisible(m_badgeCount > 0);
}

// isHidden() reports the badge's own state; isVisible() would also be false while the parent
// window is not shown yet.
bool HeaderActionRow::badgeVisible() const { return !m_badge->isHidden(); }

QCoro::Task<void> HeaderActionRow::exitFlow()
{
    QPointer<HeaderActionRow> self(this);
    // Copied before the first co_await because the row can be destroyed while the dialog is open.
    // After that point the flow reads these locals and not the members.
    const HeaderSources src = m_src;
    QPointer<MainController> controller(m_controller);
    const QString message = QStringLiteral("是否交班后退出");
    const ConfirmTexts texts{QStringLiteral("系统提示"), QStringLiteral("前往交班"), QStringLiteral("直接退出")};
    auto ask = publicConfirmDialog(this, message, texts);
    const std::optional<bool> answer = co_await std::move(ask);
    // A dialog closed without a choice leaves the till running. True opens the statistics page and
    // stays in the program, false goes on to shut down.
    if (!answer)
        co_return;
    if (*answer) {
        if (auto* nav = Navigator::find())
            nav->push(QStringLiteral("/goods-sale-statistic"));
        co_return;
    }
    ToastUtils::showLoading();
    if (src.stopSerialDevices)
    {
        auto stop = src.stopSerialDevices();
        co_await std::move(stop);
    }
    ToastUtils::dismiss();
    // Nothing waiting for a debounce may be lost; the log and the sync records are written as
    // they happen, and the services close their files when the event loop has returned.
    if (controller)
        controller->flushPendingWrites();
    // Quitting comes last: the wait above needs a running event loop to resume, and the flush has
    // to be done before that loop ends.
    if (src.quit)
        src.quit(0);
}
