/*
 * Holds the running state of the till: its settings, the order in progress, the idle lock and the
 * second screen. onInit() loads the stored records, then wires the events: pointer activity
 * restarts the idle timer, a change of tab or route drops the collected digits, and a change of
 * actionOrder goes to the customer display. The link to that display lives in m_subWindow, which
 * is emptied when the window goes so that openSubWindow() can start another. logout() undoes the
 * session and returns to the login page.
 */
#include "controller/main_controller.h"
#include "service/socket/socket_service.h"
#include "service/sync/sync_data_service.h"
#include "service/sync/sign_in_sync.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/user_activity.h"
#include "controller/clerk_setting_controller.h"
#include "platform_service/install_settings.h"
#include "platform_service/platform_service.h"
#include "service/core/logger_service.h"
#include "service/customer_display_link.h"
#include "utils/cash_config_holder.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <QDebug>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>

MainController::MainController() = default;

MainController::~MainController() = default;

MainController* MainController::find() { return Registry::instance().find<MainController>(); }

namespace {
// A stored record, or nothing when it is absent or cannot be read (logged).
template <class T> std::optional<T> storedRecord(PreferencesKey key)
{
    // An absent record and an unreadable one look the same to the caller, which keeps the values
    // it already has; only the second is logged.
    auto map = PreferenceUtils::instance().getMap(key);
    if (!map)
        return std::nullopt;
    try {
        return T::fromJson(*map);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("stored %1 cannot be read: %2").arg(enumName(key), QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}
} // namespace

void MainController::loadSettings()
{
    auto& prefs = PreferenceUtils::instance();
    if (auto c = storedRecord<CashConfigEntity>(PreferencesKey::cashConfig)) {
        cashConfig = *c;
        // The holder is set along with the config because code such as LabelSamples::values()
        // reads the decimals and the currency from it, not from this controller.
        CashConfigHolder::set(int(cashConfig.decimalsDigits), cashConfig.currency);
    } else {
        ToastUtils::toastError(QStringLiteral("收银端配置读取失败"));
    }
    if (auto shop = storedRecord<ShopInfoEntity>(PreferencesKey::storeInfo))
        state.shopInfo = *shop;
    if (auto clerk = storedRecord<CashierInfoEntity>(PreferencesKey::cashierInfo))
        state.cashierInfo = *clerk;
    if (auto terminal = storedRecord<TerminalInfoEntity>(PreferencesKey::terminal))
        state.terminalInfo = *terminal;
    state.goodsShowMode = prefs.getString(PreferencesKey::goodsShowMode, QStringLiteral("text"));
}

void MainController::onInit()
{
    // The settings come first and the timer next, because autoLockScreen() at the end needs both
    // and returns at once without a timer.
    loadSettings();
    m_lockTimer = Clock::current().createTimer(this);
    m_lockTimer->setSingleShot(true);
    connect(m_lockTimer, &Timer::timeout, this, &MainController::lockScreen);
    // Every pointer-down in the window restarts the idle count.
    connect(&UserActivity::current(), &UserActivity::activity, this, &MainController::autoLockScreen);
    // Digits collected for a scan belong to the screen they were typed on.
    state.tabIndex.listen(this, [this] { scanCode.clear(); });
    if (auto* nav = Navigator::find())
        connect(nav, &Navigator::routeChanged, this, [this] { scanCode.clear(); });
    state.actionOrder.listen(this, [this] { sendOrderToSubWindow(); });
    Clock::current().singleShot(subWindowDelayMs, this, [this] { openSubWindow(); });
    autoLockScreen();
}

void MainController::onClose()
{
    if (m_lockTimer)
        m_lockTimer->stop();
}

void MainController::autoLockScreen()
{
    // Zero or less turns the idle lock off. While the screen is locked, pointer activity must not
    // restart the count either.
    if (cashConfig.autoLockScreen <= 0 || m_isLock || !m_lockTimer)
        return;
    m_lockTimer->stop();
    // The setting is in seconds and the timer takes milliseconds: 300 starts it with 300000.
    m_lockTimer->start(cashConfig.autoLockScreen * 1000);
}

void MainController::lockScreen()
{
    // The flag is up before the listeners run, so activity during the signal cannot restart the
    // timer.
    m_isLock = true;
    Q_EMIT screenLocked();
}

void MainController::closeLockScreen()
{
    // The flag has to fall first, or autoLockScreen() would return without starting a new count.
    m_isLock = false;
    autoLockScreen();
}

void MainController::setGoodsShowMode(const QString& mode)
{
    state.goodsShowMode = mode;
    PreferenceUtils::instance().saveString(PreferencesKey::goodsShowMode, mode);
    ToastUtils::toastInfo(mode == QLatin1String("text") ? QStringLiteral("文字模式") : QStringLiteral("图片模式"));
}

QCoro::Task<void> MainController::jumpSystemManageBackground()
{
    ToastUtils::showLoading();
    try {
        // The clerk's sign-in token for the site comes from the backend link once it is built;
        // without one the site's own sign-in page opens.
        QString token;
        QUrl url(InstallSettings::current().adminSiteUrl);
        url.setPath(url.path() + (token.isEmpty() ? QStringLiteral("/manage") : QStringLiteral("/manage/init")));
        if (!token.isEmpty())
            url.setQuery(QUrlQuery({{QStringLiteral("token"), token}}));
        PlatformService::current().openUrl(url.toString());
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("opening the management site failed: ") + QString::fromUtf8(e.what()));
    }
    ToastUtils::dismiss();
    co_return;
}

QCoro::Task<void> MainController::logout()
{
    // Steps still to come with their subsystems: dropping and recreating the local tables,
    // stopping the table refresh.
    try {
        ToastUtils::showLoading();
        // Nothing of this session is sent in the next one; the stored rows stay for its replay.
        SignInSync::end(QStringLiteral("sign-out"));
        PreferenceUtils::instance().clear();
        closeSubWindow();
        ToastUtils::dismiss();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("sign-out failed: ") + QString::fromUtf8(e.what()));
        ToastUtils::dismiss();
        // The exception may have come before the close above, so it is repeated here; with the
        // display already gone it does nothing.
        closeSubWindow();
    }
    // This stands outside the try, so the login page opens after a failed sign-out too.
    if (auto* nav = Navigator::find())
        nav->resetTo(QStringLiteral("/clerk/login"));
    co_return;
}

QCoro::Task<bool> MainController::updateClerkLoginPassword(QString password)
{
    auto change = ClerkSettingController::changePassword(state.cashierInfo.get().id.value_or(QString()), password);
    co_return co_await std::move(change);
}

void MainController::flushPendingWrites()
{
    const OrderEntity& order = state.actionOrder.get();
    // An order that carries a masterId leaves the stored actionOrder as it was.
    if (!order.masterId)
        PreferenceUtils::instance().saveMap(PreferencesKey::actionOrder, order.toJson());
}

Json MainController::subWindowArgs()
{
    Json a = Json::object();
    a["args1"] = "Sub window";
    a["args2"] = 100;
    a["args3"] = true;
    a["business"] = "app";
    return a;
}

void MainController::openSubWindow()
{
    // onInit() calls this after a delay, so the controller may have closed or a display may have
    // been attached in the meantime.
    if (m_subWindow || isClosed())
        return;
    const auto screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return;
    // The window places itself on the first screen that is not the primary one.
    auto link = std::make_unique<CustomerDisplayLink>();
    // A failed open destroys the link on return and leaves m_subWindow empty, so a later call can
    // try again.
    if (!link->open(subWindowArgs()))
        return;
    attachSubWindow(std::move(link));
}

void MainController::attachSubWindow(std::unique_ptr<CustomerDisplayLink> link)
{
    // An earlier display is closed first; assigning over it would destroy its link without the
    // call to close().
    closeSubWindow();
    m_subWindow = std::move(link);
    // The listener on actionOrder hears only changes, so a new display gets the current order when
    // it connects.
    connect(m_subWindow.get(), &CustomerDisplayLink::connected, this, &MainController::sendOrderToSubWindow);
    // The window closed on its own (or could not start): forget it, so that it can open again.
    if (QProcess* proc = m_subWindow->process()) {
        connect(proc, &QProcess::finished, this, [this, proc] {
            // The process is compared so that a late signal from a replaced display cannot drop
            // the new one. release() empties m_subWindow at once, while the deletion waits for the
            // event loop, because this runs inside a signal of the link's own process.
            if (m_subWindow && m_subWindow->process() == proc)
                m_subWindow.release()->deleteLater();
        });
        connect(proc, &QProcess::errorOccurred, this, [this, proc](QProcess::ProcessError e) {
            // A process that fails to start emits no finished(), so it is handled here; a crash
            // emits both signals and is left to the handler above.
            if (e == QProcess::FailedToStart && m_subWindow && m_subWindow->process() == proc) {
                LoggerService::log(QStringLiteral("the customer display could not be started"));
                m_subWindow.release()->deleteLater();
            }
        });
    }
}

void MainController::closeSubWindow()
{
    if (!m_subWindow)
        return;
    m_subWindow->close();
    m_subWindow.reset();
}

void MainController::sendOrderToSubWindow()
{
    if (!m_subWindow)
        return;
    if (!m_subWindow->send(QStringLiteral("orderEvent"), QString::fromStdString(state.actionOrder.get().toJson().dump())))
        LoggerService::log(QStringLiteral("sending the order to the customer display failed"));
}

CashierKeyTarget::Context MainController::keyContext() const
{
    // The values are taken as they stand at the call, so a context kept across key events would go
    // stale.
    Context c;
    c.tabIndex = state.tabIndex.get();
    c.goodsTabIndex = state.goodsTabIndex;
    c.stockTabIndex = state.stockTabIndex;
    c.searchBoxEmpty = searchText.get().isEmpty();
    c.cartLineCount = int(state.actionOrder.get().cartList.size());
    c.isMaster = int(state.actionOrder.get().isMaster);
    c.masterOrderIdEmpty = state.masterOrder.get().id.isEmpty();
    return c;
}

// The selling operations below arrive with the selling screen, the checkout and the stock tab.
void MainController::marketSearchGoodsByBarCode(const QString& code) { qDebug() << "goods lookup by bar code" << code; }
void MainController::searchMemberByCardNumber(const QString& code) { qDebug() << "member card lookup" << code; }
// Only the first two characters of the payment code reach the log: "123456" is printed as "12…".
void MainController::fastScanCodePay(const QString& code) { qDebug() << "fast scan-code payment" << code.left(2) + QStringLiteral("…"); }
void MainController::stockKeyboardSearchGoods(const QString& code) { qDebug() << "stock lookup" << code; }

void MainController::openPayment()
{
    // The page receives the order as JSON text, so later changes to actionOrder do not alter what
    // was pushed.
    if (auto* nav = Navigator::find())
        nav->push(QStringLiteral("/order/payment"), QVariant::fromValue(QString::fromStdString(state.actionOrder.get().toJson().dump())));
}
