/*
 * Builds the start-up download page and keeps it in step with the controller's observable state.
 * The constructor lays out a column of labels and one slot of buttons, gives the controller a
 * confirm dialog to ask through, and wires the buttons to skip(), retry() and signOut(). Each
 * listened value leads to refresh(), which recomputes the whole page instead of patching one
 * widget, so the order in which the values change does not matter. Without a controller in the
 * Registry the constructor stops after the layout and refresh() is not reached.
 */
#include "page/startup/data_sync_page.h"
#include "common/app_info.h"
#include "common/my_theme_data.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/page_background.h"
#include "components/shared/public_confirm_dialog.h"
#include "controller/startup/data_sync_controller.h"
#include "utils/async_utils.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

DataSyncPage::DataSyncPage(QWidget* parent)
    : QWidget(parent), m_controller(Registry::instance().find<DataSyncController>()), m_background(PageBackground::load())
{
    const ThemeData theme = MyThemeData::lightThemeData();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, Scale::wi(30));
    col->setSpacing(0);
    // This 3 and the 4 below the button slot share the spare height: with 700 px left over, about
    // 300 go above the title and 400 under the slot.
    col->addStretch(3);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(MyThemeData::font(Scale::w(48), 700));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    col->addWidget(m_title);
    col->addSpacing(Scale::wi(40));

    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("percent"));
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setFont(MyThemeData::font(Scale::w(96), 700));
    m_percent->setStyleSheet(QStringLiteral("color: white;"));
    QSizePolicy keep = m_percent->sizePolicy();
    keep.setRetainSizeWhenHidden(true); // the lines below stay where they are
    m_percent->setSizePolicy(keep);
    col->addWidget(m_percent);
    col->addSpacing(Scale::wi(24));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFont(MyThemeData::font(Scale::w(28)));
    m_status->setStyleSheet(QStringLiteral("color: #DDE6EE;"));
    // A failed step names the data and the cause: up to two lines, within the page's middle.
    m_status->setWordWrap(true);
    m_status->setFixedWidth(Scale::wi(1400));
    // In a row of its own: the column then asks the label's height at the label's own width (as
    // an item aligned in the column it would be asked at the page's, one line too few).
    auto* statusRow = new QHBoxLayout;
    statusRow->addStretch(1);
    statusRow->addWidget(m_status);
    statusRow->addStretch(1);
    col->addLayout(statusRow);
    col->addSpacing(Scale::wi(60));

    const QFont f = MyThemeData::font(Scale::w(30));
    // One slot for the two buttons, which are never shown together.
    auto* slot = new QWidget(this);
    // The fixed height keeps the column still when refresh() hides all the buttons. A hidden
    // button takes no room in the row, so the visible one stays centred.
    slot->setFixedHeight(Scale::wi(80));
    auto* row = new QHBoxLayout(slot);
    row->setContentsMargins(0, 0, 0, 0);
    m_skip = new QPushButton(QStringLiteral("跳过初始化"), slot);
    m_skip->setObjectName(QStringLiteral("skip"));
    m_skip->setFont(f);
    m_skip->setFixedSize(Scale::wi(360), Scale::wi(80));
    // White text and border on the page's dark gradient: the shared outlined style's grey text and
    // primary border are too faint to read there.
    m_skip->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid white; border-radius: %1px; color: white; }")
                              .arg(PublicStyle::buttonRadius(), 0, 'f', 1));
    row->addWidget(m_skip, 0, Qt::AlignHCenter);
    m_retry = new QPushButton(QStringLiteral("刷新重试"), slot);
    m_retry->setObjectName(QStringLiteral("retry"));
    m_retry->setFont(f);
    m_retry->setFixedSize(Scale::wi(360), Scale::wi(80));
    m_retry->setStyleSheet(PublicStyle::getThemeTextButtonStyle(theme));
    row->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_signOut = new QPushButton(QStringLiteral("退出登录"), slot);
    m_signOut->setObjectName(QStringLiteral("signOut"));
    m_signOut->setFont(f);
    m_signOut->setFixedSize(Scale::wi(360), Scale::wi(80));
    m_signOut->setStyleSheet(PublicStyle::getThemeTextButtonStyle(theme));
    m_signOut->setVisible(false);
    row->addWidget(m_signOut, 0, Qt::AlignHCenter);
    col->addWidget(slot);
    col->addStretch(4);

    auto* version = new QLabel(AppInfo::title + QStringLiteral(" Ver") + AppInfo::version, this);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    version->setFont(MyThemeData::font(Scale::w(20)));
    version->setStyleSheet(QStringLiteral("color: #B8C7D6;"));
    col->addWidget(version);

    // The code below, refresh() included, dereferences m_controller, so this return must stay
    // ahead of it.
    if (!m_controller)
        return;
    QPointer<DataSyncPage> self(this);
    DataSyncController::Prompts prompts;
    // The closure is moved to the controller and can outlive the page; self is then null and the
    // answer is nullopt, neither yes nor no. Captures live in the closure, not in the coroutine's
    // frame, so self is read only before the co_await, while message and title are taken by value
    // and belong to the frame.
    prompts.confirm = [self](QString message, QString title) -> QCoro::Task<std::optional<bool>> {
        if (!self)
            co_return std::nullopt;
        ConfirmTexts texts;
        texts.title = title;
        auto ask = publicConfirmDialog(self, message, texts);
        co_return co_await std::move(ask);
    };
    m_controller->setPrompts(std::move(prompts));
    // A click after the controller is destroyed finds ctl null and does nothing.
    QPointer<DataSyncController> ctl(m_controller);
    connect(m_skip, &QPushButton::clicked, this, [ctl] {
        if (ctl)
            ctl->skip();
    });
    connect(m_retry, &QPushButton::clicked, this, [ctl] {
        if (ctl)
            spawn(ctl->retry(), "data-sync retry");
    });
    connect(m_signOut, &QPushButton::clicked, this, [ctl] {
        if (ctl)
            spawn(ctl->signOut(), "data-sync sign-out");
    });
    DataSyncState& s = m_controller->state;
    s.loading.listen(this, [this] { refresh(); });
    s.success.listen(this, [this] { refresh(); });
    s.progress.listen(this, [this] { refresh(); });
    s.status.listen(this, [this] { refresh(); });
    m_controller->mainMissing.listen(this, [this] { refresh(); });
    m_controller->stopped.listen(this, [this] { refresh(); });
    // The state may have moved on before the page existed, so the still empty labels take its
    // current values here.
    refresh();
}

void DataSyncPage::refresh()
{
    const DataSyncState& s = m_controller->state;
    const bool loading = s.loading.get();
    const bool success = s.success.get();
    m_title->setText(loading ? QStringLiteral("初始化基础数据") : QStringLiteral("初始化服务"));
    m_percent->setVisible(loading);
    m_percent->setText(QString::number(s.progress.get()) + QStringLiteral("%"));
    m_status->setText(s.status.get());
    // Either flag overrides loading and success: both other buttons go and signing out is the only
    // way on.
    const bool missing = m_controller->mainMissing.get() || m_controller->stopped.get();
    // With neither flag set, loading=false and success=true shows skip, and loading=true and
    // success=false shows retry. When the two values are equal, the slot stays empty.
    m_skip->setVisible(!missing && !loading && success);
    m_retry->setVisible(!missing && loading && !success);
    m_signOut->setVisible(missing);
}

void DataSyncPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Stretched to the page's full rectangle, without keeping the picture's proportions.
    p.drawPixmap(rect(), m_background);
}
