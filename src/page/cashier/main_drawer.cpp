/*
 * Builds the sliding panel of the till from a table of tile definitions and runs what a tapped
 * tile stands for. The constructor lays the tiles out by section, and a tap goes through run(),
 * which closes the drawer first unless the tile keeps it open, then calls the tile's action with
 * the parent widget as its context. open() and close() flip one flag and start the same animation,
 * whose values go to place(); that stores the shown fraction, from which the panel position and
 * the barrier's darkness both follow. Clerk and version texts are refilled from the controller's
 * state on change and again at each real opening.
 */
#include "page/cashier/main_drawer.h"
#include "common/app_info.h"
#include "common/app_ver_type.h"
#include "common/my_theme_data.h"
#include "common/navigator.h"
#include "common/screen_scale.h"
#include "components/checkout/fast_pay_dialog.h"
#include "components/checkout/petty_cash_dialog.h"
#include "components/orders/back_checkout_dialog.h"
#include "components/shared/touch_scroll_behavior.h"
#include "components/sign_in/clerk_update_password_dialog.h"
#include "components/startup/app_update_dialog.h"
#include "controller/cashier/main_controller.h"
#include "service/sync_engine_link.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
const QColor kPanel(0xFF1C1D1F);

// A rounded coloured square with a white icon, its label below in white.
class DrawerTile : public QWidget {
public:
    // Set by the drawer's constructor after the tile is built; an empty function makes the tile
    // ignore taps.
    std::function<void()> onTap;
    DrawerTile(const MainDrawer::Tile& t, QWidget* parent) : QWidget(parent), m_t(t)
    {
        setObjectName(t.name);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Scale::wi(150), Scale::wi(150));
    }
    // The definition the tile was built from, held by value, so the reference is good for as long
    // as the tile lives.
    const MainDrawer::Tile& def() const { return m_t; }

protected:
    // In design units the tile is 150 wide and the square 96, so it sits at the top with (150 -
    // 96) / 2 = 27 free on either side. The label box starts 8 below the square, at 104, and has
    // the remaining 46 for its text.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double side = Scale::w(96);
        const QRectF sq((width() - side) / 2, 0, side, side);
        QPainterPath path;
        path.addRoundedRect(sq, Scale::w(20), Scale::w(20));
        p.fillPath(path, m_t.color);
        const double icon = Scale::w(48);
        // The pixmap is drawn from its full pixel rect into the icon rect, so it fills that rect
        // whatever its own pixel size is.
        const QPixmap pm = Utils::cashFontIcon(m_t.glyph, Qt::white, icon);
        p.drawPixmap(QRectF(sq.center().x() - icon / 2, sq.center().y() - icon / 2, icon, icon), pm, QRectF(pm.rect()));
        p.setPen(Qt::white);
        p.setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
        p.drawText(QRectF(0, sq.bottom() + Scale::w(8), width(), height() - sq.bottom() - Scale::w(8)), Qt::AlignHCenter | Qt::AlignTop, m_t.label);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The action fires on release and needs the pointer still inside, so a press that slides
        // off the tile before letting go does nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }

private:
    MainDrawer::Tile m_t;
};

// Opens a named route (the navigator refuses and logs one it does not know).
std::function<void(QWidget*)> route(const char* name)
{
    // The name is copied into the closure as a QString, so the action does not depend on the
    // pointer passed in. The navigator is looked up at tap time, not when the table is built, and
    // the context argument is not needed for a route.
    return [r = QString::fromUtf8(name)](QWidget*) {
        if (Navigator* nav = Navigator::find())
            nav->push(r);
    };
}
} // namespace

// Builds the definitions afresh on each call. Tiles of one section must stay next to each other,
// because the constructor starts a new title and grid whenever the section text changes from one
// tile to the next. The closures hold the bare controller pointer, so the controller has to
// outlive the returned tiles; null is allowed and turns the cash drawer and lock tiles into
// no-ops, while petty cash starts from 0.0.
std::vector<MainDrawer::Tile> MainDrawer::tiles(MainController* controller)
{
    const QString sys = QStringLiteral("系统"), goods = QStringLiteral("商品"), other = QStringLiteral("其它功能");
    return {
        {sys, QStringLiteral("setting"), QStringLiteral("设置"), 59132, QColor(0xFF3F7FD9), false, route("/setting")},
        {sys, QStringLiteral("deviceManage"), QStringLiteral("设备管理"), 59168, QColor(0xFF2EA7A0), false, route("/device/manage")},
        {sys, QStringLiteral("labelPrinter"), QStringLiteral("价签打印"), 59118, QColor(0xFF7E57C2), false, route("/label-printer")},
        {goods, QStringLiteral("goodsList"), QStringLiteral("商品列表"), 59123, QColor(0xFFEF8A2B), false, route("/goods/list")},
        {goods, QStringLiteral("goodsCheck"), QStringLiteral("商品沽清"), 59131, QColor(0xFFD65A5A), false, route("/goods/check")},
        {other, QStringLiteral("fastPay"), QStringLiteral("快捷收款"), 58949, QColor(0xFF18A058), false,
         [](QWidget* context) { spawn(fastPayDialog(context), "quick collection"); }},
        {other, QStringLiteral("backCheckout"), QStringLiteral("反结算"), 58953, QColor(0xFFE0672F), false, [](QWidget* context) { backCheckoutDialog(context); }},
        {other, QStringLiteral("openCashDrawer"), QStringLiteral("打开钱箱"), 58927, QColor(0xFF3F7FD9), true,
         [controller](QWidget*) {
             // The cashier controller's one road to the drawer: the right, else a manager.
             if (controller)
                 spawn(controller->openCashDrawer(), "cash drawer");
         }},
        {other, QStringLiteral("depositManage"), QStringLiteral("寄存管理"), 59114, QColor(0xFF8D6E63), false, route("/deposit/manage")},
        {other, QStringLiteral("pettyCash"), QStringLiteral("备用金"), 59149, QColor(0xFFC99A2E), false,
         [controller](QWidget*) { spawn(pettyCashDialog(controller ? controller->cashConfig.prepareAmount : 0.0), "petty cash"); }},
        {other, QStringLiteral("customerAccount"), QStringLiteral("挂帐明细"), 59214, QColor(0xFF2EA7A0), false, route("/customer-account")},
        {other, QStringLiteral("lockScreen"), QStringLiteral("锁屏"), 59251, QColor(0xFF607D8B), false,
         [controller](QWidget*) {
             if (controller)
                 controller->lockScreen();
         }},
    };
}

// Joins title, mode label and version. A mode name that matches no AppVerType leaves the label
// empty, so the header's example would read "Kavento v2- Ver 3.0.0".
QString MainDrawer::versionLine(const QString& registerType)
{
    const auto mode = enumFromName<AppVerType>(registerType);
    const QString label = mode ? enumLabel(*mode).value_or(QString()) : QString();
    return AppInfo::title + QStringLiteral("-") + label + QStringLiteral(" Ver ") + AppInfo::version;
}

// Builds the whole drawer once, while hidden; later changes touch only texts, icons and geometry.
// The definitions are taken before the body runs, since the tile loop reads them. The panel is in
// no layout of the drawer: place() alone positions it.
MainDrawer::MainDrawer(MainController* controller, QWidget* parent) : QWidget(parent), m_controller(controller), m_defs(tiles(controller))
{
    setObjectName(QStringLiteral("drawer"));
    // An explicit hide keeps the drawer from appearing together with its parent when that is
    // shown.
    hide();
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setAutoFillBackground(true);
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, kPanel);
    m_panel->setPalette(pal);
    auto* col = new QVBoxLayout(m_panel);
    const int pad = Scale::wi(40);
    col->setContentsMargins(pad, Scale::hi(30), pad, Scale::hi(30));
    col->setSpacing(Scale::hi(20));

    // The clerk row.
    auto* clerkRow = new QHBoxLayout();
    clerkRow->setSpacing(Scale::wi(30));
    m_clerk = new QLabel(m_panel);
    m_clerk->setObjectName(QStringLiteral("drawerClerk"));
    m_clerk->setFont(MyThemeData::font(Scale::sp(28), 400, QStringLiteral("AimamaPuHuiTi")));
    m_clerk->setStyleSheet(QStringLiteral("color: white;"));
    m_login = new QLabel(m_panel);
    m_login->setObjectName(QStringLiteral("drawerLogin"));
    m_login->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("DIN")));
    m_login->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    m_password = new QPushButton(QStringLiteral(" 修改密码"), m_panel);
    m_password->setObjectName(QStringLiteral("changePassword"));
    m_password->setIcon(QIcon(Utils::cashFontIcon(59147, Qt::white, Scale::w(26))));
    m_password->setIconSize(QSize(Scale::wi(26), Scale::wi(26)));
    m_password->setFont(MyThemeData::font(Scale::sp(24), 400, QStringLiteral("AimamaPuHuiTi")));
    m_password->setCursor(Qt::PointingHandCursor);
    m_password->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: 1px solid #888888; border-radius: %1px; padding: %2px %3px; }")
                                  .arg(Scale::wi(8)).arg(Scale::wi(8)).arg(Scale::wi(18)));
    clerkRow->addWidget(m_clerk);
    clerkRow->addWidget(m_login);
    clerkRow->addStretch(1);
    clerkRow->addWidget(m_password);
    col->addLayout(clerkRow);
    auto* rule = new QWidget(m_panel);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: rgba(255,255,255,100);"));
    col->addWidget(rule);

    // The sections of tiles.
    auto* scroll = new QScrollArea(m_panel);
    scroll->setObjectName(QStringLiteral("drawerSections"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport and body are made transparent so that the panel's dark colour shows behind the
    // tiles.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* body = new QWidget(scroll);
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    bodyCol->setSpacing(Scale::hi(16));
    // Running state of the loop below: the current section, its grid and the tile's position
    // within it. The empty start value differs from the first tile's section, so a grid exists
    // before a tile is added to it.
    QString section;
    QGridLayout* grid = nullptr;
    int n = 0;
    for (const Tile& t : m_defs) {
        if (t.section != section) {
            section = t.section;
            auto* title = new QLabel(section, body);
            title->setObjectName(QStringLiteral("section"));
            title->setFont(MyThemeData::font(Scale::sp(28), 700, QStringLiteral("AimamaPuHuiTi")));
            title->setStyleSheet(QStringLiteral("color: white;"));
            bodyCol->addSpacing(Scale::hi(10));
            bodyCol->addWidget(title);
            grid = new QGridLayout();
            grid->setHorizontalSpacing(Scale::wi(16));
            grid->setVerticalSpacing(Scale::hi(16));
            grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            bodyCol->addLayout(grid);
            // Counting restarts with each section, so its first tile lands in the top left cell of
            // the new grid.
            n = 0;
        }
        auto* tile = new DrawerTile(t, body);
        // The definition is captured by copy, so the callback does not hang on the loop's
        // reference.
        tile->onTap = [this, t] { run(t); };
        // Five tiles to a row: the seventh tile of a section has n = 6 and goes to row 1, column
        // 1. In design units five tiles and four gaps take 5 * 150 + 4 * 16 = 814, which fits the
        // 940 wide panel less its two margins of 40.
        grid->addWidget(tile, n / 5, n % 5);
        m_tiles.push_back(tile);
        ++n;
    }
    bodyCol->addStretch(1);
    scroll->setWidget(body);
    TouchScrollBehavior::apply(scroll);
    col->addWidget(scroll, 1);

    // The version line.
    auto* versionRow = new QHBoxLayout();
    versionRow->setSpacing(Scale::wi(12));
    versionRow->addStretch(1);
    m_version = new QLabel(m_panel);
    m_version->setObjectName(QStringLiteral("drawerVersion"));
    m_version->setFont(MyThemeData::font(Scale::sp(22)));
    m_version->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    m_versionLink = new QPushButton(m_panel);
    m_versionLink->setObjectName(QStringLiteral("versionLink"));
    m_versionLink->setCursor(Qt::PointingHandCursor);
    m_versionLink->setFont(MyThemeData::font(Scale::sp(22)));
    m_versionLink->setIconSize(QSize(Scale::wi(24), Scale::wi(24)));
    versionRow->addWidget(m_version);
    versionRow->addWidget(m_versionLink);
    versionRow->addStretch(1);
    col->addLayout(versionRow);

    // One animation serves both directions; open() and close() set its end values before each
    // start.
    m_anim = new QVariantAnimation(this);
    m_anim->setDuration(slideMs);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { place(v.toDouble()); });
    // Runs at the end of either direction, so the flag decides: after sliding in the drawer stays,
    // after sliding out it is hidden.
    connect(m_anim, &QVariantAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });

    // The dialog gets the drawer's parent as context, since the drawer is on its way out by then.
    // The controller pointer is copied to a local, so the callback does not reach back into the
    // drawer.
    connect(m_password, &QPushButton::clicked, this, [this] {
        close();
        QPointer<QWidget> context(parentWidget());
        MainController* c = m_controller;
        // The dialog hands the entered password to this callback and gets the controller's answer
        // as a bool; without a controller the answer is false.
        spawn(clerkUpdatePasswordDialog(context.data(), [c](QString password) -> QCoro::Task<bool> {
                  if (!c)
                      co_return false;
                  auto change = c->updateClerkLoginPassword(password);
                  co_return co_await std::move(change);
              }),
              "password change");
    });
    connect(m_versionLink, &QPushButton::clicked, this, [this] {
        if (!m_controller)
            return;
        // The red line of a known newer version closes the drawer first; the link keeps it open.
        if (m_controller->state.updateVersionInfo.get().id)
            close();
        QPointer<QWidget> context(parentWidget());
        // Controller and context are passed as parameters, not captured. Parameters are copied
        // into the coroutine's frame, while captures would sit in the temporary lambda, which is
        // gone after this statement although the coroutine may still be waiting.
        spawn([](MainController* c, QPointer<QWidget> context) -> QCoro::Task<void> {
            auto check = c->getNewVersion();
            const std::optional<UpdateVersionInfoEntity> version = co_await std::move(check);
            // The page may have been destroyed while the check was running; the QPointer is null
            // then and no dialog is opened. An empty result opens none either.
            if (version && context) {
                auto shown = appUpdateDialog(context.data(), *version);
                co_await std::move(shown);
            }
        }(m_controller, context),
              "version check");
    });

    // The listeners are registered with the drawer as their owner. The shift's start has no
    // listener here, which is one reason open() refreshes the texts again.
    if (m_controller) {
        m_controller->state.cashierInfo.listen(this, [this] { refreshClerk(); });
        m_controller->state.updateVersionInfo.listen(this, [this] { refreshVersion(); });
    }
    // The first fill, which also gives the labels their texts when there is no controller.
    refreshClerk();
    refreshVersion();
}

// Closing comes before the action, so the drawer is already sliding out and letting taps through
// when a page or dialog opens. The action gets the parent, not the drawer, because the drawer
// hides itself at the end of the slide.
void MainDrawer::run(const Tile& t)
{
    if (!t.keepsOpen)
        close();
    if (t.action)
        t.action(parentWidget());
}

// A missing name leaves just the caption. The start time is in milliseconds since the epoch and
// shown in local time; without a controller it is 0, which reads as "01-01 00:00" in UTC.
void MainDrawer::refreshClerk()
{
    QString name;
    if (m_controller) {
        if (auto n = m_controller->state.cashierName())
            name = *n;
    }
    m_clerk->setText(QStringLiteral("收银员: ") + name);
    const qint64 start = m_controller ? m_controller->workStartTime : 0;
    m_login->setText(QStringLiteral("登录: ") + QDateTime::fromMSecsSinceEpoch(start).toString(QStringLiteral("MM-dd HH:mm")));
}

// The id of the update info decides between two looks: unset gives the plain link that starts a
// check, set gives the red one with an icon and the new version. The click handler tests the same
// id, so both places must change together.
void MainDrawer::refreshVersion()
{
    const SyncEngineLink* link = SyncEngineLink::to();
    m_version->setText(versionLine(link ? link->registerType() : QString()));
    // The fallback entity is a temporary; binding the result to a const reference keeps it alive
    // to the end of the method.
    const auto& info = m_controller ? m_controller->state.updateVersionInfo.get() : UpdateVersionInfoEntity();
    if (!info.id) {
        m_versionLink->setIcon(QIcon());
        m_versionLink->setText(QStringLiteral("检查更新"));
        m_versionLink->setStyleSheet(QStringLiteral("QPushButton { color: #187EAD; background: transparent; border: none; }"));
    } else {
        m_versionLink->setIcon(QIcon(Utils::cashFontIcon(59129, QColor(0xFFBA5050), Scale::w(24))));
        m_versionLink->setText(QStringLiteral("最新版本 ") + info.version.value_or(QString()));
        m_versionLink->setStyleSheet(QStringLiteral("QPushButton { color: #BA5050; background: transparent; border: none; }"));
    }
}

// Looks a tile up by the object name from its definition, not by its label; null when no tile has
// that name.
QWidget* MainDrawer::tile(const QString& name) const
{
    for (QWidget* w : m_tiles)
        if (w->objectName() == name)
            return w;
    return nullptr;
}

QStringList MainDrawer::tileLabels() const
{
    QStringList out;
    // The cast holds because the constructor puts nothing but DrawerTile objects into m_tiles.
    for (QWidget* w : m_tiles)
        out << static_cast<DrawerTile*>(w)->def().label;
    return out;
}

QString MainDrawer::clerkText() const { return m_clerk->text(); }
QString MainDrawer::loginText() const { return m_login->text(); }
QString MainDrawer::versionText() const { return m_version->text() + QLatin1Char(' ') + m_versionLink->text(); }

// Does nothing when already open, so repeated taps do not restart the slide. Otherwise it makes
// the drawer take the mouse again, which close() had switched off, refreshes the texts, covers the
// parent and raises itself above its siblings.
void MainDrawer::open()
{
    if (m_open)
        return;
    m_open = true;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    refreshClerk();
    refreshVersion();
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    m_anim->stop();
    // Starting from the current fraction avoids a jump: a drawer reopened while 0.4 of it is still
    // showing slides on from 0.4.
    m_anim->setStartValue(m_shown);
    m_anim->setEndValue(1.0);
    m_anim->start();
}

// The flag drops at once, while the widget stays visible until the animation ends; isOpen() is
// therefore already false during the slide out. A second call in that time returns early.
void MainDrawer::close()
{
    if (!m_open)
        return;
    m_open = false;
    // While it slides away the screen under it takes the taps.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_anim->stop();
    m_anim->setStartValue(m_shown);
    m_anim->setEndValue(0.0);
    m_anim->start();
}

void MainDrawer::place(double shown)
{
    m_shown = shown;
    const int w = qMin(width(), Scale::wi(designWidth));
    m_panel->setGeometry(width() - int(w * shown), 0, w, height());
    update();
}

// The panel's place derives from the drawer's size, so it is worked out again with the fraction
// unchanged, even in the middle of a slide.
void MainDrawer::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    place(m_shown);
}

// The barrier fades with the slide: alpha is 55 at half way and 110 of 255 when fully in. The
// panel is a child and is painted over it.
void MainDrawer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(110 * m_shown)));
}

// Presses that a child widget ignores travel up to the drawer as well, so the position has to be
// tested; without that, a press on an empty part of the panel would close it.
void MainDrawer::mousePressEvent(QMouseEvent* e)
{
    if (!m_panel->geometry().contains(e->position().toPoint()))
        close();
}
