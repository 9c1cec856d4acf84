/*
 * Builds the dialog that reruns the master-data download and drives that run. The constructor ties
 * the observables in m_state to refresh(), which redraws the dialog from m_state and m_running. A
 * tap on the download button spawns download(), which gives MasterDataDownload a sink taken from
 * m_state, so progress and status reach the labels through the observables. The dialog may go away
 * during the run, so the code after that await checks a QPointer before it touches a member.
 */
#include "components/startup/down_system_data_dialog.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/kv_glyph.h"
#include "components/shared/progress/linear_progress_bar.h"
#include "service/master_data_download.h"
#include "service/startup_services.h"
#include "service/sync_engine_link.h"
#include "utils/async_utils.h"
#include "utils/utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The printers, the selling screen and the table floor take what the new tables hold (a
// printer moved at the backend prints at its new address from now on).
QCoro::Task<void> reloadScreens()
{
    auto* services = Registry::instance().find<StartupServices>();
    if (!services)
        co_return;
    if (services->printing) {
        auto printers = services->printing();
        co_await std::move(printers);
    }
    if (services->reloadSellingScreen)
        services->reloadSellingScreen();
    auto* sync = SyncEngineLink::to();
    // Without a sync engine link the mode is empty and matches neither name below, so the table
    // floor is left alone.
    const QString mode = sync ? sync->registerType() : QString();
    if ((mode == QLatin1String("restaurant") || mode == QLatin1String("munchies")) && services->reloadTableFloor) {
        auto reload = services->reloadTableFloor();
        co_await std::move(reload);
    }
}
} // namespace

DownSystemDataDialog::DownSystemDataDialog(QWidget* parent) : QWidget(parent)
{
    m_state.success = false; // idle: the buttons show
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(600), -1, -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("数据下载"), Scale::w(28), Scale::w(36), Scale::w(74), box);
    // success doubles as the running flag: while it is true refresh() shows the bar and the cross
    // does nothing. The cancel button needs no such test, because refresh() hides it with
    // m_buttons.
    connect(header, &DialogHeaderBar::closeClicked, this, [this] {
        if (!m_state.success.get())
            close();
    });
    box->body()->addWidget(header);

    auto* col = new QVBoxLayout();
    const int pad = Scale::wi(30);
    col->setContentsMargins(pad, Scale::wi(40), pad, pad);
    col->setSpacing(Scale::wi(16));
    auto* icon = new QLabel(box);
    icon->setPixmap(Utils::cashFontIcon(KvGlyph::download, theme.primary, Scale::w(96)));
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);
    m_progressText = new QLabel(box);
    m_progressText->setObjectName(QStringLiteral("progress"));
    m_progressText->setAlignment(Qt::AlignCenter);
    m_progressText->setFont(MyThemeData::font(Scale::w(30), 600));
    col->addWidget(m_progressText);
    auto* warning = new QLabel(QStringLiteral("主要用于修复数据异常，谨慎操作"), box);
    warning->setObjectName(QStringLiteral("warning"));
    warning->setAlignment(Qt::AlignCenter);
    warning->setFont(MyThemeData::font(Scale::w(24)));
    warning->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.grey)));
    col->addWidget(warning);
    m_status = new QLabel(box);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFont(MyThemeData::font(Scale::w(24)));
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.grey)));
    col->addWidget(m_status);
    col->addSpacing(Scale::wi(20));

    // One slot: the buttons, or the bar while a download runs.
    auto* slot = new QWidget(box);
    // Same height as the buttons, so swapping them for the bar does not shift the layout.
    slot->setFixedHeight(Scale::wi(70));
    auto* slotLayout = new QVBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_buttons = new QWidget(slot);
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scale::wi(20));
    const QFont f = MyThemeData::font(Scale::w(28));
    m_cancel = new QPushButton(QStringLiteral("取消"), m_buttons);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setFont(f);
    m_cancel->setFixedHeight(Scale::wi(70));
    m_cancel->setStyleSheet(PublicStyle::getCustomBorderTextButtonStyle(theme.primary));
    m_download = new QPushButton(QStringLiteral("下载"), m_buttons);
    m_download->setObjectName(QStringLiteral("download"));
    m_download->setFont(f);
    m_download->setFixedHeight(Scale::wi(70));
    m_download->setStyleSheet(PublicStyle::getThemeTextButtonStyle(theme));
    row->addWidget(m_cancel, 1);
    row->addWidget(m_download, 1);
    slotLayout->addWidget(m_buttons);
    m_bar = new LinearProgressBar(slot);
    slotLayout->addWidget(m_bar, 0, Qt::AlignVCenter);
    col->addWidget(slot);
    box->body()->addLayout(col);

    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });
    connect(m_download, &QPushButton::clicked, this, [this] {
        // The coroutine lambda captures nothing and takes the pointer as a parameter: parameters
        // are kept in the coroutine frame, while captures would die with the temporary closure at
        // the end of this statement.
        QPointer<DownSystemDataDialog> self(this);
        spawn([](QPointer<DownSystemDataDialog> d) -> QCoro::Task<void> {
            if (!d)
                co_return;
            auto run = d->download();
            co_await std::move(run);
        }(self), "data download");
    });
    m_state.success.listen(this, [this] { refresh(); });
    m_state.progress.listen(this, [this] { refresh(); });
    m_state.status.listen(this, [this] { refresh(); });
    refresh();
}

void DownSystemDataDialog::refresh()
{
    const bool running = m_state.success.get();
    m_progressText->setText(QStringLiteral("数据下载 ") + QString::number(m_state.progress.get()) + QStringLiteral("%"));
    m_status->setText(m_state.status.get());
    m_buttons->setVisible(!running);
    m_bar->setVisible(running);
    // The label takes percent and the bar a fraction: progress 45 gives "45%" and 0.45.
    m_bar->setValue(m_state.progress.get() / 100.0);
    // No second run beside the first while its first step still shows the buttons.
    m_download->setEnabled(!m_running);
}

// Hides QWidget::close(), so a plain close() in this class ends the dialog through its host.
void DownSystemDataDialog::close() { DialogHost::cancel(this); }

// Returns false at once if a run is already going. A failed run also gives false, with the dialog
// left open and m_running cleared so that another call is accepted. After a good run it waits for
// the screens to reload before it returns true.
QCoro::Task<bool> DownSystemDataDialog::download()
{
    if (m_running)
        co_return false;
    // Set before refresh(), which reads it to disable the download button, and before the first
    // await, so a second call meets the test above.
    m_running = true;
    refresh();
    QPointer<DownSystemDataDialog> self(this);
    MasterDataDownload run(MasterDataDownload::Mode::dialog, m_state.sink(this, false));
    // Closed under it (the sign-in page in place of everything): no further step runs.
    run.setCancelled([self] { return !self; });
    auto go = run.run();
    const bool ok = co_await std::move(go);
    // If the dialog is gone, m_running and refresh() must not be touched; the local result is
    // still valid.
    if (!self)
        co_return ok;
    m_running = false;
    refresh();
    if (!ok)
        co_return false;
    // No member is used after this, so the reload can go on without the dialog.
    close();
    auto reload = reloadScreens();
    co_await std::move(reload);
    co_return true;
}

// Finishes when the dialog closes and drops its result. The screen reload belongs to the task
// spawned by the button and may still be going then.
QCoro::Task<void> downSystemDataDialog(QWidget* context)
{
    auto shown = DialogHost::show<bool>(context, new DownSystemDataDialog());
    co_await std::move(shown);
}
