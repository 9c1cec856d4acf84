// The cashier controller: creation, start, the 30-second refresh, rights, window events, the
// customer-display window and sign-out. The selling operations are in main_controller_*.cpp.
#include "controller/cashier/main_controller.h"
#include "controller/stock/main_stock_controller.h"
#include "api/system_api.h"
#include "common/clock.h"
#include "common/json_parse.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "common/user_activity.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/cashier_table_hooks.h"
#include "controller/cashier/main_controller_sync_hooks.h"
#include "controller/sign_in/clerk_setting_controller.h"
#include "platform_service/install_settings.h"
#include "platform_service/platform_service.h"
#include "service/core/logger_service.h"
#include "service/customer_display_link.h"
#include "service/device/com_led_service.h"
#include "service/printer/printer_service.h"
#include "service/socket/socket_service.h"
#include "service/sync/cashier_sync_hooks.h"
#include "service/sync/sign_in_sync.h"
#include "service/sync/sync_data_service.h"
#include "sql/create_table_sql.h"
#include "sql/service/goods_augment_sql_service.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/service/goods_time_span_show_sql_service.h"
#include "sql/service/member_card_charge_record_sql_service.h"
#include "sql/service/member_charge_record_sql_service.h"
#include "sql/service/member_level_sql_service.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/pay_type_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "sql/sql_init.h"
#include "sql/sql_service.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/password_hash.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <QDebug>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>

// Construction makes the table services and nothing more; timers, listeners and loaded data arrive
// with onInit.
MainController::MainController()
    : orderSqlService(std::make_unique<OrderSqlService>()), subOrderSqlService(std::make_unique<SubOrderSqlService>()),
      netOrderSqlService(std::make_unique<NetOrderSqlService>()), goodsSqlService(std::make_unique<GoodsSqlService>()),
      goodsSkuSqlService(std::make_unique<GoodsSkuSqlService>()),
      goodsTimeSpanShowSqlService(std::make_unique<GoodsTimeSpanShowSqlService>()),
      goodsCategorySqlService(std::make_unique<GoodsCategorySqlService>()),
      memberChargeRecordSqlService(std::make_unique<MemberChargeRecordSqlService>()),
      memberCardChargeRecordSqlService(std::make_unique<MemberCardChargeRecordSqlService>()),
      memberLevelSqlService(std::make_unique<MemberLevelSqlService>()), paymentListSqlService(std::make_unique<PaymentListSqlService>()),
      saleStatisticSqlService(std::make_unique<SaleStatisticSqlService>()), payTypeSqlService(std::make_unique<PayTypeSqlService>())
{
}

// Defined here, where the service headers are included, because a unique_ptr member needs the
// complete type to destroy it.
MainController::~MainController() = default;

MainController* MainController::find() { return Registry::instance().find<MainController>(); }

namespace {
// A stored record, or nothing when it is absent or cannot be read (logged).
template <class T> std::optional<T> storedRecord(PreferencesKey key)
{
    auto map = PreferenceUtils::instance().getMap(key);
    if (!map)
        return std::nullopt;
    // A record that fromJson rejects is treated like a missing one, so callers have a single
    // failure case to handle.
    try {
        return T::fromJson(*map);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("stored %1 cannot be read: %2").arg(enumName(key), QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

} // namespace

// Wires timers, listeners and sync hooks first, then spawns the load and returns without waiting
// for it. Whatever needs loaded data belongs in the coroutine at the end, after initMainData has
// answered.
void MainController::onInit()
{
    auto& clock = Clock::current();
    // The timers made here fire once per start and get their interval from whoever starts them, so
    // starting one again postpones its action.
    auto oneShot = [this, &clock] {
        Timer* t = clock.createTimer(this);
        t->setSingleShot(true);
        return t;
    };
    m_lockTimer = oneShot();
    m_searchTimer = oneShot();
    m_waitOrderTimer = oneShot();
    m_ledTimer = oneShot();
    m_saveOrderTimer = oneShot();
    m_marketClearTimer = oneShot();
    connect(m_lockTimer, &Timer::timeout, this, [this] { spawn(lockScreen(), "lock screen"); });
    connect(m_searchTimer, &Timer::timeout, this, [this] {
        // Runs a copy of the action, so that an action which sets a new m_searchAction does not
        // destroy itself while running.
        if (auto f = m_searchAction)
            f();
    });
    connect(m_waitOrderTimer, &Timer::timeout, this, [this] {
        // The controller is passed as a parameter and not captured: parameters live in the
        // coroutine frame, while captures would go with the temporary lambda. The QPointer turns
        // null if the controller is destroyed during the query, hence the test before state is
        // written.
        spawn([](QPointer<MainController> self) -> QCoro::Task<void> {
            auto count = self->netOrderSqlService->getWaitOrderNum();
            const int n = co_await std::move(count);
            if (self)
                self->state.waitOrderNum = n;
        }(this), "waiting online orders");
    });
    connect(m_ledTimer, &Timer::timeout, this, &MainController::writeLed);
    connect(m_saveOrderTimer, &Timer::timeout, this, &MainController::saveOrderToLocal);
    connect(m_marketClearTimer, &Timer::timeout, this, [this] {
        state.searchGoodsList.set({});
        marketSearchText = QString();
    });

    // Every pointer-down (and key) in the window restarts the idle count.
    connect(&UserActivity::current(), &UserActivity::activity, this, &MainController::autoLockScreen);
    // Digits collected for a scan belong to the screen they were typed on.
    state.tabIndex.listen(this, [this] { scanCode.clear(); });
    if (auto* nav = Navigator::find())
        connect(nav, &Navigator::routeChanged, this, [this] { scanCode.clear(); });

    // The sync engine reaches this screen through its hooks while the controller lives.
    m_syncHooks = std::make_shared<MainControllerSyncHooks>(this);
    Registry::instance().put<CashierSyncHooks>(m_syncHooks);

    Clock::current().singleShot(subWindowDelayMs, this, [this] { openSubWindow(); });
    Q_EMIT requestMainFocus();
    spawn([](QPointer<MainController> self) -> QCoro::Task<void> {
        auto load = self->initMainData();
        // After a false result the clerk is on the way back to sign-in, so no listener is
        // attached, no shift starts and no saved order is restored.
        const bool loaded = co_await std::move(load);
        if (!self || !loaded)
            co_return;
        // The order made by initOrder during the load did not run the listener; from now on
        // every change does.
        self->state.actionOrder.listen(self, [s = self.data()] { s->onActionOrderChanged(); });
        // Shift start.
        auto& prefs = PreferenceUtils::instance();
        const qint64 stored = prefs.getInteger(PreferencesKey::workStartTime);
        // A stored 0 counts as no shift begun. If the till starts at 1000, that value is saved; a
        // restart at 5000 finds 1000 and keeps it, so a restart does not cut the shift short.
        if (stored == 0) {
            self->workStartTime = Clock::current().nowMs();
            prefs.saveInteger(PreferencesKey::workStartTime, self->workStartTime);
        } else {
            self->workStartTime = stored;
        }
        // Comes after the listener is attached, so that a change this makes to actionOrder runs
        // onActionOrderChanged.
        self->restoreSavedOrder();
    }(this), "cashier start");
}

void MainController::onReady()
{
    // A till that was locked when it stopped opens locked, before anything else is shown.
    if (PreferenceUtils::instance().getInteger(PreferencesKey::screenLocked) != 0)
        spawn(lockScreen(), "lock screen");
    // Waits for the sync service's initData before the socket is scheduled, so pushed records do
    // not start arriving through this connection while stored ones are still being replayed.
    spawn([](QPointer<MainController> self) -> QCoro::Task<void> {
        if (auto* sync = SyncDataService::to()) {
            auto replay = sync->initData();
            co_await std::move(replay);
        }
        // m_loaded goes false when initMainData sends the clerk back to sign-in; the socket then
        // stays unconnected and the tab untouched.
        if (!self || !self->m_loaded)
            co_return;
        Clock::current().singleShot(socketConnectDelayMs, self, [] {
            if (auto* socket = SocketService::to())
                socket->connect();
        });
        // The selling page comes first, unless a tab was already chosen while the replay ran.
        if (!self->m_tabChosen)
            self->state.tabIndex = self->state.goodsTabIndex;
    }(this), "cashier ready");
}

// Undoes what onInit set up outside the controller. The null test matters for m_periodicTimer,
// which initTimerPeriodic creates and which is therefore missing when the load did not get that
// far.
void MainController::onClose()
{
    for (Timer* t : {m_lockTimer, m_searchTimer, m_waitOrderTimer, m_ledTimer, m_saveOrderTimer, m_periodicTimer, m_marketClearTimer})
        if (t)
            t->stop();
    // The hooks leave with the screen (unless something newer replaced them).
    if (m_syncHooks)
        Registry::instance().removeRaw(typeid(CashierSyncHooks), m_syncHooks.get());
    if (auto* led = ComLedService::to(); led && led->hasPort())
        led->clear();
}

// Fills the state from the stored records, then loads catalogue, held orders and a fresh order.
// False means that the terminal, clerk or cash settings record was missing and the return to
// sign-in is already queued; callers must then stop. An exception is logged and still gives true,
// with whatever was loaded up to that point.
QCoro::Task<bool> MainController::initMainData()
{
    auto& prefs = PreferenceUtils::instance();
    ToastUtils::showLoading();
    // Without the terminal, the clerk or the cash settings the screen would sell without its
    // snapshots: that is an error that goes back to sign-in (the stored data stay).
    auto backToSignIn = [this](const QString& what, bool signOut) {
        m_loaded = false;
        LoggerService::log(QStringLiteral("the cashier screen cannot start: ") + what);
        ToastUtils::dismiss();
        // Not while "/main" is being built: the sign-in page follows on the next turn.
        QMetaObject::invokeMethod(this, [this, signOut] {
            // The two ways back differ in what survives: logout clears the preferences and works
            // through the tables, while the other path ends the sync and changes the page. A
            // missing clerk takes the first, a missing terminal or cash settings record the
            // second.
            if (signOut) {
                spawn(logout(), "sign-out");
                return;
            }
            // The sign-in ends here: its sync stops, its socket closes, its stored rows stay.
            SignInSync::end(QStringLiteral("the cashier screen could not start"));
            if (auto* nav = Navigator::find())
                nav->resetTo(QStringLiteral("/clerk/login"));
        }, Qt::QueuedConnection);
    };
    try {
        state.cashMode = prefs.getString(PreferencesKey::cashMode, QStringLiteral("common"));
        state.isHandle = prefs.getBool();
        auto terminal = storedRecord<TerminalInfoEntity>(PreferencesKey::terminal);
        if (!terminal) {
            ToastUtils::toastError(QStringLiteral("终端信息读取失败，请重新登录"));
            backToSignIn(QStringLiteral("no terminal record"), false);
            co_return false;
        }
        state.terminalInfo = *terminal;
        auto clerk = storedRecord<CashierInfoEntity>(PreferencesKey::cashierInfo);
        if (!clerk) {
            backToSignIn(QStringLiteral("no clerk signed in"), true);
            co_return false;
        }
        state.cashierInfo = *clerk;
        // The sync service holds its own copy of the clerk, which has to be set again on each
        // load.
        if (auto* sync = SyncDataService::to())
            sync->cashierInfo = *clerk;
        // Starts from an empty menu because the codes are appended: without the reset a second
        // load would list them twice, or keep rights of an earlier clerk. A clerk without readable
        // rights ends up with none.
        cashierMenu = CashierMenuEntity();
        if (const auto rights = cashierOrderRights(clerk->menuSnap))
            for (const QString& code : *rights)
                cashierMenu.Cashier.sales.order.push_back(code);
        // Unlike the records around it, a missing shop record does not stop the start; the state
        // keeps the shop it had.
        if (auto shop = storedRecord<ShopInfoEntity>(PreferencesKey::storeInfo))
            state.shopInfo = *shop;
        auto config = storedRecord<CashConfigEntity>(PreferencesKey::cashConfig);
        if (!config) {
            ToastUtils::toastError(QStringLiteral("收银端配置读取失败"));
            backToSignIn(QStringLiteral("no cash settings"), false);
            co_return false;
        }
        cashConfig = *config;
        CashConfigHolder::set(int(cashConfig.decimalsDigits), cashConfig.currency);
        // The petty cash typed during this shift.
        if (auto petty = PreferenceUtils::instance().getMap(PreferencesKey::prepareAmount)) {
            // The amount counts for the shift it was typed in. Saved as 200 with start 1000, it is
            // used while the stored start is 1000 and ignored once that is 5000. A missing or
            // non-numeric amount leaves the configured value.
            if (petty->value("workStartTime", qint64(0)) == prefs.getInteger(PreferencesKey::workStartTime) && (*petty)["amount"].is_number())
                cashConfig.prepareAmount = (*petty)["amount"].get<double>();
        }
        state.goodsShowMode = prefs.getString(PreferencesKey::goodsShowMode, QStringLiteral("text"));

        // The catalogue, promotions and limits as a download reloads them, then the held orders.
        auto selling = reloadSellingData();
        // Each load is awaited before the next begins, so the held orders and the new order find
        // the selling data in place. The count of waiting online orders is not awaited.
        co_await std::move(selling);
        getWaitOrderNum();
        auto held = getPosterOrder();
        co_await std::move(held);
        auto order = initOrder();
        co_await std::move(order);
        shopScoreConfigEntity = storedRecord<ShopScoreConfigEntity>(PreferencesKey::shopScoreConfig).value_or(ShopScoreConfigEntity());
        // Being the last step of the try block, this leaves the periodic refresh off when
        // something above threw.
        initTimerPeriodic();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("loading the cashier screen failed: ") + QString::fromUtf8(e.what()));
    }
    ToastUtils::dismiss();
    co_return true;
}

void MainController::initTimerPeriodic()
{
    // Creates and connects the timer once. A later call just restarts the interval, so the refresh
    // cannot end up running twice per period.
    if (!m_periodicTimer) {
        m_periodicTimer = Clock::current().createTimer(this);
        m_periodicTimer->setSingleShot(false);
        connect(m_periodicTimer, &Timer::timeout, this, [this] { spawn(runPeriodic(), "cashier refresh"); });
    }
    m_periodicTimer->start(periodicIntervalMs);
}

// Rebuilds the time-span prices from the rules that pass the check now, then has the table floor
// reload. The map is built from scratch each time, which is how a price disappears when its rule
// no longer applies.
QCoro::Task<void> MainController::runPeriodic()
{
    QMap<QString, GoodsTimeSpanShowRelationSnap> prices;
    if (!goodsTimeSpanShowList.empty()) {
        for (const GoodsTimeSpanShowEntity* rule : getCheckSuccessGoodsTimeSpanShow()) {
            if (!rule->relationSnap)
                continue;
            // Category ids and goods codes share one map, and insert replaces an existing key: if
            // two rules price the same goods at 8 and then 6, the later 6 stays. Entries of
            // another relation type are passed over.
            for (const auto& entry : *rule->relationSnap) {
                if (rule->relationType == QLatin1String("category"))
                    prices.insert(entry.id.value_or(QString()), entry);
                else if (rule->relationType == QLatin1String("product"))
                    prices.insert(entry.spuCode.value_or(QString()), entry);
            }
        }
    }
    // Set even when empty, so that the last time-span prices go away once no rule is left.
    state.timeSpanPriceMap.set(prices);
    if (auto* tables = CashierTableHooks::find())
        tables->getAllList();
    // Nothing is awaited above; this statement is what makes the function a coroutine that spawn
    // can take.
    co_return;
}

bool MainController::clerkAuthCheck(const QString& code) const
{
    // The rights are read from the clerk's menu at each call, so a changed clerk record counts at
    // once. A menu that yields no rights refuses every code.
    const auto rights = cashierOrderRights(state.cashierInfo.get().menuSnap);
    return rights && rights->contains(code);
}

// The clerk's own right settles it without a question; otherwise a manager has to authorise. With
// no dialogs registered the answer is a refusal.
QCoro::Task<bool> MainController::authorise(QString code)
{
    if (clerkAuthCheck(code))
        co_return true;
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return false;
    auto ask = dialogs->authCheckPasswordDialog();
    co_return co_await std::move(ask);
}

void MainController::onWindowFocus()
{
    qDebug() << "onWindowFocus";
    if (auto* tables = CashierTableHooks::find())
        tables->refreshTables();
}

// True needs an explicit confirm: cancel gives false, the close mark gives an empty answer, and
// both end as false, as does a start without registered dialogs.
QCoro::Task<bool> MainController::onWindowClose()
{
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return false;
    auto ask = dialogs->confirmDialog(QStringLiteral("您还没有交班确认退出吗？"));
    const std::optional<bool> yes = co_await std::move(ask);
    co_return yes == std::optional<bool>(true);
}

void MainController::didChangeAppLifecycleState(bool resumed)
{
    if (resumed)
        onWindowFocus();
}

// The mode is stored for initMainData to pick up at the next start. Any value other than "text" is
// announced as image mode.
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
        auto fetch = system_api::getClerkLoginToken();
        const std::optional<QString> token = co_await std::move(fetch);
        QUrl url(InstallSettings::current().adminSiteUrl);
        const bool withToken = token && !token->isEmpty();
        // Appends to the path already configured for the site: "/shop" becomes "/shop/manage/init"
        // with a token and "/shop/manage" without one. If fetching the token throws, no page
        // opens.
        url.setPath(url.path() + (withToken ? QStringLiteral("/manage/init") : QStringLiteral("/manage")));
        if (withToken)
            url.setQuery(QUrlQuery({{QStringLiteral("token"), *token}}));
        PlatformService::current().openUrl(url.toString());
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("opening the management site failed: ") + QString::fromUtf8(e.what()));
    }
    ToastUtils::dismiss();
}

// The order matters: the sync settles first, then the unsent records are counted, and only then
// are preferences and tables cleared. A failure on the way skips the remaining clearing but still
// stops the timers and goes to the sign-in page.
QCoro::Task<void> MainController::logout()
{
    try {
        // Nothing of this session is sent in the next one; the stored rows stay for its replay.
        // A pushed record being applied finishes first, before the tables are emptied below.
        auto settle = SignInSync::settle(QStringLiteral("the clerk signed out"));
        co_await std::move(settle);
        ToastUtils::showLoading();
        // Sales not acknowledged yet are never dropped: their records stay for the next sign-in.
        int unsent = 0;
        if (auto* sync = SyncDataService::to()) {
            auto count = sync->pendingUploadCount();
            unsent = co_await std::move(count);
        }
        PreferenceUtils::instance().clear();
        const QString keep = QStringLiteral("syncData");
        for (const auto& table : CreateTableSql::getAllTables()) {
            // The table behind the unsent count survives the clearing; emptying it would lose the
            // sales that the next sign-in has to upload.
            if (table.first == keep)
                continue;
            auto drop = SqlService::deleteTable(table.first);
            co_await std::move(drop);
        }
        closeSubWindow();
        if (auto* tables = CashierTableHooks::find())
            tables->cancelRefresh();
        SqlInit::init();
        ToastUtils::dismiss();
        if (unsent > 0)
            ToastUtils::toastInfo(QStringLiteral("还有%1条数据未上传，将在下次登录后继续上传").arg(unsent));
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("sign-out failed: ") + QString::fromUtf8(e.what()));
        ToastUtils::dismiss();
        closeSubWindow();
    }
    // Outside the try block, so that a failed sign-out also leaves no timer running behind the
    // sign-in page.
    for (Timer* t : {m_lockTimer, m_searchTimer, m_waitOrderTimer, m_ledTimer, m_saveOrderTimer, m_periodicTimer, m_marketClearTimer})
        if (t)
            t->stop();
    if (auto* nav = Navigator::find())
        nav->resetTo(QStringLiteral("/clerk/login"));
}

// The local hash is replaced after the change was accepted; a refused change leaves it alone, and
// the old password goes on unlocking the screen.
QCoro::Task<bool> MainController::updateClerkLoginPassword(QString password)
{
    auto change = ClerkSettingController::changePassword(state.cashierInfo.get().id.value_or(QString()), password);
    const bool ok = co_await std::move(change);
    // The lock screen checks the new password from now on.
    if (ok)
        PreferenceUtils::instance().saveString(PreferencesKey::loginPassword, PasswordHash::make(password));
    co_return ok;
}

QCoro::Task<void> MainController::openCashDrawer()
{
    auto* printer = PrinterService::to();
    if (!printer)
        co_return;
    // Stays empty when the printer service's check or the clerk's own cash box right allows the
    // opening, and names the manager otherwise, so the printer service can tell the two apart.
    std::optional<QString> authorisedBy;
    // A clerk who may take money opens it; anyone else needs a manager.
    if (!PrinterService::mayOpenCashDrawer() && !clerkAuthCheck(rightCashBox)) {
        auto* dialogs = CashierDialogs::find();
        if (!dialogs)
            co_return;
        auto ask = dialogs->authCheckPasswordDialog();
        if (!co_await std::move(ask))
            co_return;
        authorisedBy = QStringLiteral("manager");
    }
    // Looked up again because the authorisation dialog may have stayed open for long, and the
    // service found before it could be gone by now.
    printer = PrinterService::to();
    if (!printer)
        co_return;
    auto open = printer->openCashDrawer(authorisedBy);
    co_await std::move(open);
}

// Saves the amount together with the current shift start, the pair initMainData compares. Without
// the start, an amount from an earlier shift would be taken over into the next.
void MainController::setPrepareAmount(double amount)
{
    cashConfig.prepareAmount = amount;
    Json j = Json::object();
    j["workStartTime"] = PreferenceUtils::instance().getInteger(PreferencesKey::workStartTime);
    j["amount"] = amount;
    PreferenceUtils::instance().saveMap(PreferencesKey::prepareAmount, j);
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
    // The call comes from a delayed timer, so a display may already be attached or the controller
    // closed by then.
    if (m_subWindow || isClosed())
        return;
    const auto screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return;
    // The window goes to the first screen right of the origin; none: no window.
    bool found = false;
    // Compares left edges: with the main screen at 0, a second one at 1920 counts, while one at
    // -1920 or straight above at 0 does not.
    for (QScreen* s : screens)
        if (s->geometry().left() > 0) {
            found = true;
            break;
        }
    if (!found)
        return;
    auto link = std::make_unique<CustomerDisplayLink>();
    // When opening fails, the local link is destroyed on return and m_subWindow stays empty, so a
    // later call can try again.
    if (!link->open(subWindowArgs()))
        return;
    attachSubWindow(std::move(link));
}

void MainController::attachSubWindow(std::unique_ptr<CustomerDisplayLink> link)
{
    // An earlier display is closed first, so that at most one is attached.
    closeSubWindow();
    m_subWindow = std::move(link);
    // Sends the current order as soon as the display connects, since it would otherwise know
    // nothing of an order made before.
    connect(m_subWindow.get(), &CustomerDisplayLink::connected, this, &MainController::sendOrderToSubWindow);
    // The window closed on its own (or could not start): forget it, so that it can open again.
    if (QProcess* proc = m_subWindow->process()) {
        connect(proc, &QProcess::finished, this, [this, proc] {
            // The process is compared because a late signal from an earlier display must not drop
            // the newer link. The link is released to deleteLater, as deleting it here would
            // destroy the process while its own signal is still being delivered.
            if (m_subWindow && m_subWindow->process() == proc)
                m_subWindow.release()->deleteLater();
        });
        connect(proc, &QProcess::errorOccurred, this, [this, proc](QProcess::ProcessError e) {
            // QProcess emits no finished signal when the program fails to start, so that case is
            // cleaned up here. Other errors are left alone: a crash, for one, also reports
            // finished.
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
    // Should the process end within close(), the finished handler has already taken the link, and
    // the reset below finds nothing to do.
    m_subWindow->close();
    m_subWindow.reset();
}

void MainController::sendOrderToSubWindow()
{
    if (!m_subWindow)
        return;
    // Sends the whole order and not the difference, so one lost message is made good by the next.
    if (!m_subWindow->send(QStringLiteral("orderEvent"), QString::fromStdString(state.actionOrder.get().toJson().dump())))
        LoggerService::log(QStringLiteral("sending the order to the customer display failed"));
}

// The values are copied at the time of the call; a caller that keeps the context would judge later
// keys by an old tab or cart.
CashierKeyTarget::Context MainController::keyContext() const
{
    Context c;
    c.tabIndex = state.tabIndex.get();
    c.goodsTabIndex = state.goodsTabIndex;
    c.stockTabIndex = state.stockTabIndex;
    c.searchBoxEmpty = marketSearchText.get().isEmpty();
    c.cartLineCount = int(state.actionOrder.get().cartList.size());
    c.isMaster = int(state.actionOrder.get().isMaster);
    c.masterOrderIdEmpty = state.masterOrder.get().id.isEmpty();
    return c;
}

// This and the next two start their coroutine and return at once, so the key handling does not
// wait for a search or payment to finish.
void MainController::marketSearchGoodsByBarCode(const QString& code) { spawn(marketSearchGoodsByCode(code), "scanned goods"); }

void MainController::searchMemberByCardNumber(const QString& code) { spawn(searchMemberByCard(code), "member card"); }

void MainController::fastScanCodePay(const QString& code) { spawn(fastScanCodePayment(code), "fast scan-code payment"); }

void MainController::stockKeyboardSearchGoods(const QString& code)
{
    // Without a stock controller the scanned code is dropped.
    if (MainStockController* stock = MainStockController::find())
        stock->keyboardSearchGoods(code);
}

void MainController::openPayment()
{
    // The payment page receives the order as JSON text, a snapshot: later changes to actionOrder
    // do not alter this argument.
    if (auto* nav = Navigator::find())
        nav->push(QStringLiteral("/order/payment"), QVariant::fromValue(QString::fromStdString(state.actionOrder.get().toJson().dump())));
}
