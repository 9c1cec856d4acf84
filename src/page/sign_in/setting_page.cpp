/*
 * Builds the settings screen and connects its tiles to the code that does the work. The
 * constructor lays out header, tiles and version line, then gives the setting controller the
 * dialogs it needs as callbacks, so the controller can ask questions without knowing any widget.
 * After that each tile gets its tap action, found by object name: two start controller coroutines,
 * one goes to the main controller and one pushes a route. Controllers and navigator are checked
 * for null at the tap, so a tile whose target is absent does nothing.
 */
#include "page/sign_in/setting_page.h"
#include "common/app_info.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/screen_scale.h"
#include "components/shared/headers/page_sub_header.h"
#include "components/shared/page_background.h"
#include "components/shared/public_confirm_dialog.h"
#include "components/sign_in/auth_check_password_dialog.h"
#include "controller/cashier/main_controller.h"
#include "controller/sign_in/setting_controller.h"
#include "page/sign_in/reset_terminal_dialog.h"
#include "service/sync/sync_data_service.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// One white tile: icon, title and grey subtitle; the whole tile takes the tap.
class SettingTile : public QWidget {
public:
    // Empty until the page sets it; a tap on a tile without an action is ignored.
    std::function<void()> onTap;
    SettingTile(unsigned glyph, const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent)
    {
        const ThemeData theme = MyThemeData::lightThemeData();
        setFixedHeight(Scale::wi(200));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        const int pad = Scale::wi(30);
        row->setContentsMargins(pad, pad, pad, pad);
        row->setSpacing(Scale::wi(30));
        auto* icon = new QLabel(this);
        icon->setPixmap(Utils::cashFontIcon(glyph, theme.textColor(TextRole::bodySmall), Scale::w(56)));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto* col = new QVBoxLayout();
        col->setSpacing(Scale::wi(10));
        // This stretch and the equal one after the subtitle keep the two texts centred vertically,
        // whether the subtitle takes one line or wraps.
        col->addStretch(1);
        auto* t = new QLabel(title, this);
        t->setObjectName(QStringLiteral("tileTitle"));
        t->setFont(MyThemeData::font(Scale::w(32)));
        col->addWidget(t);
        auto* s = new QLabel(subtitle, this);
        s->setObjectName(QStringLiteral("tileSubtitle"));
        s->setWordWrap(true);
        s->setFont(MyThemeData::font(Scale::sp(28)));
        s->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
        col->addWidget(s);
        col->addStretch(1);
        row->addLayout(col, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), Scale::w(8), Scale::w(8));
        p.fillPath(path, Qt::white);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The tap counts on release and only inside the tile, so a press can be called off by
        // sliding away. The labels on the tile pass their mouse events up, with the position
        // already in the tile's coordinates.
        if (rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }
};

} // namespace

QString SettingPage::helpSubtitle()
{
    return QStringLiteral("客服远程查看并协助解决问题（远程协助客户端为第三方公司的软件，请遵守其使用条款）");
}

SettingPage::SettingPage(QWidget* parent) : QWidget(parent), m_controller(Registry::instance().find<SettingController>())
{
    // Loaded once per page; paintEvent only scales this copy.
    m_background = PageBackground::load();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new PageSubHeader(MainController::find(), QStringLiteral("设置"), HeaderSources::current(), this);
    col->addWidget(m_header);
    auto* grid = new QGridLayout();
    // Rounds to the nearest pixel where a bare cast would cut: 29.6 gives 30, not 29.
    const int gap = int(PublicStyle::minSpacing() + 0.5);
    grid->setContentsMargins(gap, gap, gap, 0);
    grid->setSpacing(gap);
    struct TileDef {
        const char* name;
        unsigned glyph;
        QString title, subtitle;
    };
    // The names become the tiles' object names, and the tap calls below look them up, so both
    // places must change together.
    const TileDef defs[] = {
        {"reset", 0xE649, QStringLiteral("重置终端"), QStringLiteral("重新绑定终端的店铺和终端号")},
        {"manage", 0xE6E2, QStringLiteral("店铺管理"), QStringLiteral("登录店铺管理后台，管理商品、订单、活动等")},
        {"systemConfig", 0xE6FC, tr("系统配置"), tr("查看当前收银系统配置")},
        {"help", 0xE6F2, QStringLiteral("远程协助"), helpSubtitle()},
    };
    for (int i = 0; i < 4; ++i) {
        auto* t = new SettingTile(defs[i].glyph, defs[i].title, defs[i].subtitle, this);
        t->setObjectName(QString::fromLatin1(defs[i].name));
        // Fills two columns row by row: tile 2 lands in row 1, column 0, and tile 3 beside it.
        grid->addWidget(t, i / 2, i % 2);
    }
    col->addLayout(grid);
    col->addStretch(1);
    auto* version = new QLabel(AppInfo::title + QStringLiteral(" Ver") + AppInfo::version, this);
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);
    version->setFont(MyThemeData::font(Scale::w(20)));
    version->setStyleSheet(QStringLiteral("color: #9E9E9E; background: transparent;"));
    col->addWidget(version);
    // A label without text still takes the height of one line, which lifts the version off the
    // bottom edge by that much more.
    auto* empty = new QLabel(this);
    empty->setFont(MyThemeData::font(Scale::w(20)));
    col->addWidget(empty);
    col->addSpacing(Scale::wi(30));

    if (m_controller) {
        // The callbacks are stored in the controller, which comes from the registry and is not
        // owned by this page, so they hold a guarded pointer instead of a bare this.
        QPointer<SettingPage> self(this);
        SettingController::Prompts prompts;
        prompts.resetDialog = [self](std::function<QCoro::Task<bool>()> onConfirm) -> QCoro::Task<bool> {
            // In these three coroutines the captured pointer is read before the co_await only;
            // after a suspension nothing depends on the closure still being there.
            auto shown = resetTerminalDialog(self.data(), std::move(onConfirm));
            const bool r = co_await std::move(shown);
            co_return r;
        };
        prompts.confirm = [self](QString title, QString message) -> QCoro::Task<std::optional<bool>> {
            const ConfirmTexts texts{title, QStringLiteral("确认"), QStringLiteral("取消")};
            auto ask = publicConfirmDialog(self.data(), message, texts);
            const std::optional<bool> r = co_await std::move(ask);
            // Passed on as an optional, so the controller can tell a dismissed question from a
            // refused one. The reset prompt has no such third state, since resetTerminalDialog has
            // already made it false.
            co_return r;
        };
        prompts.authorise = [self]() -> QCoro::Task<bool> {
            auto ask = authCheckPasswordDialog(self.data());
            const bool r = co_await std::move(ask);
            co_return r;
        };
        m_controller->setPrompts(std::move(prompts));
        // The outgoing records not acknowledged yet, the one in flight included.
        m_controller->setPendingCount([] {
            auto* sync = SyncDataService::to();
            // Without a running sync service the count is reported as 0.
            return sync ? sync->unsentCount() : 0;
        });
    }
    // The cast is unchecked and the result is used at once: call it only with a name from the
    // table above, after the tiles exist.
    auto tap = [this](const char* name, std::function<void()> f) { static_cast<SettingTile*>(tile(QString::fromLatin1(name)))->onTap = std::move(f); };
    QPointer<SettingController> ctl(m_controller);
    tap("reset", [ctl] {
        if (ctl)
            spawn(ctl->resetTerminal(), "reset terminal");
    });
    tap("manage", [] {
        // Looked up at each tap instead of being captured, so the action follows whichever main
        // controller exists then.
        if (auto* main = MainController::find())
            spawn(main->jumpSystemManageBackground(), "management site");
    });
    tap("systemConfig", [] {
        if (auto* nav = Navigator::find())
            nav->push(QStringLiteral("/setting/system-config"));
    });
    tap("help", [ctl] {
        if (ctl)
            spawn(ctl->help(), "remote help");
    });
}

// Searches all descendants by object name and gives null for an unknown one.
QWidget* SettingPage::tile(const QString& name) const { return findChild<QWidget*>(name); }

void SettingPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_background);
}
