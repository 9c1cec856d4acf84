/*
 * Offers a new version and runs its download and installation through an AppUpdateController. The
 * buttons start the controller's work, its fraction and downloading values call refresh(), and
 * refresh() sets the bar, the buttons and their labels. appUpdateDialog() creates the controller,
 * has it prepare, shows the dialog and waits for it to close. The controller is freed apart from
 * the dialog, since a download may still be running by then.
 */
#include "components/startup/app_update_dialog.h"
#include "common/my_theme_data.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_box.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "components/shared/headers/header_sources.h"
#include "components/shared/progress/linear_progress_bar.h"
#include "controller/startup/app_update_controller.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The controller must not be null, as its version is read here at once. The dialog only borrows it
// and does not delete it.
AppUpdateDialog::AppUpdateDialog(AppUpdateController* controller, QWidget* parent) : QWidget(parent), m_controller(controller)
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new DialogBox(Scale::w(700), Scale::h(640), -1, Qt::white, this);
    outer->addWidget(box);
    auto* header = new DialogHeaderBar(QStringLiteral("系统更新"), Scale::w(28), Scale::w(36), Scale::w(74), box);
    connect(header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
    box->body()->addWidget(header);

    auto* content = new QVBoxLayout();
    const int pad = Scale::wi(30);
    content->setContentsMargins(pad, Scale::wi(24), pad, Scale::wi(24));
    content->setSpacing(Scale::wi(16));
    auto* version = new QLabel(QStringLiteral("待更新版本号：") + controller->version().version.value_or(QString()), box);
    version->setObjectName(QStringLiteral("version"));
    version->setFont(MyThemeData::font(Scale::w(28), 600));
    content->addWidget(version);

    auto* notes = new QLabel(controller->version().content.value_or(QString()));
    notes->setObjectName(QStringLiteral("notes"));
    notes->setWordWrap(true);
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notes->setFont(MyThemeData::font(Scale::w(24)));
    notes->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.grey600)));
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area becomes the owner of the notes label, which was made without a parent.
    scroll->setWidget(notes);
    content->addWidget(scroll, 1);

    m_bar = new LinearProgressBar(box);
    content->addWidget(m_bar);
    m_buttons = new QWidget(box);
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scale::wi(20));
    const QFont f = MyThemeData::font(Scale::w(28));
    m_left = new QPushButton(m_buttons);
    m_left->setObjectName(QStringLiteral("left"));
    m_left->setFont(f);
    m_left->setFixedHeight(Scale::wi(70));
    m_left->setStyleSheet(PublicStyle::getCustomBorderTextButtonStyle(theme.primary));
    m_right = new QPushButton(m_buttons);
    m_right->setObjectName(QStringLiteral("right"));
    m_right->setFont(f);
    m_right->setFixedHeight(Scale::wi(70));
    m_right->setStyleSheet(PublicStyle::getThemeTextButtonStyle(theme));
    row->addWidget(m_left, 1);
    row->addWidget(m_right, 1);
    content->addWidget(m_buttons);
    box->body()->addLayout(content, 1);

    // The click handlers hold a guarded pointer, so a click after the controller is gone does
    // nothing.
    QPointer<AppUpdateController> ctl(controller);
    // What a click does is decided by isDownloaded() at that moment, the same test that refresh()
    // uses for the labels; change both together. With an installer present this button downloads
    // it again, otherwise it closes the dialog.
    connect(m_left, &QPushButton::clicked, this, [this, ctl] {
        if (!ctl)
            return;
        if (ctl->isDownloaded())
            spawn(ctl->download(), "installer download");
        else
            DialogHost::cancel(this);
    });
    connect(m_right, &QPushButton::clicked, this, [ctl] {
        if (!ctl)
            return;
        // The guarded pointer is handed over as a parameter and so copied into the coroutine's
        // frame; the lambda itself does not outlast the statement.
        if (ctl->isDownloaded())
            spawn([](QPointer<AppUpdateController> c) -> QCoro::Task<void> {
                if (!c)
                    co_return;
                auto install = c->install();
                co_await std::move(install);
            }(ctl), "installer start");
        else
            spawn(ctl->download(), "installer download");
    });
    controller->fraction.listen(this, [this] { refresh(); });
    controller->downloading.listen(this, [this] { refresh(); });
    // Gives the buttons their labels and sets the bar's visibility before any value has changed.
    refresh();
}

// Bar and buttons take turns: while a download runs the buttons are hidden, so a second one cannot
// be started from here.
void AppUpdateDialog::refresh()
{
    const bool busy = m_controller->downloading.get();
    m_bar->setVisible(busy);
    m_bar->setValue(m_controller->fraction.get());
    m_buttons->setVisible(!busy);
    const bool done = m_controller->isDownloaded();
    m_left->setText(done ? QStringLiteral("重新下载") : QStringLiteral("取消"));
    m_right->setText(done ? QStringLiteral("安装") : QStringLiteral("确认"));
}

// Waits until the dialog is closed, not until a download is done. When prepare() refuses the
// version, it returns without a dialog.
QCoro::Task<void> appUpdateDialog(QWidget* context, UpdateVersionInfoEntity version)
{
    const HeaderSources sources = HeaderSources::current();
    AppUpdateController::Hooks hooks{sources.stopSerialDevices, sources.quit};
    // Lives as long as a download it started, which goes on when the dialog is closed.
    auto* controller = new AppUpdateController(std::move(version), std::move(hooks));
    ToastUtils::showLoading();
    const bool ready = controller->prepare();
    // Comes before the test of the result, so that the loading hint goes away on both paths.
    ToastUtils::dismiss();
    if (!ready) {
        // Nothing else has been given the controller yet, so it can be deleted directly.
        delete controller;
        co_return;
    }
    auto* dialog = new AppUpdateDialog(controller);
    auto shown = DialogHost::show<bool>(context, dialog);
    co_await std::move(shown);
    // With no download running, the controller has no more work once the dialog is closed. The
    // deletion waits for the event loop.
    if (!controller->downloading.get()) {
        controller->deleteLater();
    } else {
        // The download goes on without a dialog, and the controller is freed when downloading
        // turns false. This runs inside a signal from the controller's own value, so a direct
        // delete would destroy the sender during its call. The controller is also the connection's
        // context, so the connection ends with it.
        QObject::connect(controller->downloading.notifier(), &ObservableNotifier::changed, controller, [controller] {
            if (!controller->downloading.get())
                controller->deleteLater();
        });
    }
}
