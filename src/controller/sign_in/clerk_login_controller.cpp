#include "controller/sign_in/clerk_login_controller.h"
#include "api/store_api.h"
#include "api/system_api.h"
#include "api/user_api.h"
#include "common/app_info.h"
#include "common/clock.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "platform_service/app_paths.h"
#include "platform_service/platform_service.h"
#include "service/core/info_log.h"
#include "service/core/logger_service.h"
#include "service/keyboard_service.h"
#include "service/printer/printer_service.h"
#include "service/sync/sign_in_sync.h"
#include "service/sync/sync_data_service.h"
#include "sql/data_owner.h"
#include "sql/service/sync_data_sql_service.h"
#include "sql/sql_service.h"
#include "utils/async_utils.h"
#include "utils/attempt_limiter.h"
#include "utils/password_hash.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

// Marks the controller busy for one sign-in step; the controller may be gone at the end (the
// step navigated away), so it is held weakly.
struct ClerkLoginBusy {
    QPointer<ClerkLoginController> c;
    explicit ClerkLoginBusy(ClerkLoginController* ctl) : c(ctl) { c->m_busy = true; }
    ~ClerkLoginBusy()
    {
        if (c)
            c->m_busy = false;
    }
};

namespace {
const QString kRoute = QStringLiteral("/clerk/login");

QString text(const Json& j, const char* key)
{
    if (!j.is_object())
        return QString();
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
} // namespace

ClerkLoginController::ClerkLoginController() : keyEventName(Utils::uuid()) {}

ClerkLoginController* ClerkLoginController::find() { return Registry::instance().find<ClerkLoginController>(); }

void ClerkLoginController::onInit()
{
    if (auto* k = KeyboardService::to())
        k->addHandler(keyEventName, [this](const KeyEvent& e) { handleKey(e); });
}

void ClerkLoginController::onReady()
{
    auto& prefs = PreferenceUtils::instance();
    sellerNoController = prefs.getString(PreferencesKey::sellerNo);
    // The printing service and the table floor of an earlier sign-in stop working for it now.
    // (The table floor is reset here once it exists in this till.)
    if (auto* printer = PrinterService::to())
        printer->clearDeviceList();
    state.copyToken = prefs.getString(PreferencesKey::copyToken);
}

void ClerkLoginController::onClose()
{
    if (auto* k = KeyboardService::to())
        k->removeHandler(keyEventName);
}

void ClerkLoginController::handleKey(const KeyEvent& e)
{
    if (!e.isDown() || !e.isAnyEnter() || m_busy)
        return;
    // Only the view on screen answers: not the sign-up page on top, not the shop list.
    auto* nav = Navigator::find();
    if (nav && nav->currentRoute() != kRoute)
        return;
    if (!state.shopList.get().empty())
        return;
    if (state.isOffline.get())
        spawn(offlineGetToken(), "off-line sign-in");
    else
        spawn(getShopList(), "account check");
}

std::optional<QString> ClerkLoginController::accountMessage(const QString& account)
{
    static const QRegularExpression re(QStringLiteral("^\\d{11}$"));
    if (!re.match(account).hasMatch())
        return QStringLiteral("帐号格式错误");
    return std::nullopt;
}

std::optional<QString> ClerkLoginController::passwordMessage(const QString& password)
{
    if (password.isEmpty())
        return QStringLiteral("密码格式错误");
    return std::nullopt;
}

QString ClerkLoginController::pendingUploadsWarning(std::optional<SyncRowCounts> counts)
{
    if (!counts)
        return QStringLiteral("无法确认本机数据是否已全部同步到服务器，切换店铺将清除本机数据，确认切换吗？");
    QStringList what;
    if (counts->outgoing > 0 || (counts->incoming == 0 && counts->setAside == 0))
        what << QStringLiteral("%1条数据未同步到服务器").arg(counts->outgoing);
    if (counts->incoming > 0)
        what << QStringLiteral("%1条云端下发的数据尚未处理").arg(counts->incoming);
    // Kept for a person to look at: a switch that drops them says so.
    if (counts->setAside > 0)
        what << QStringLiteral("%1条无法同步的数据").arg(counts->setAside);
    return QStringLiteral("本机还有%1，切换店铺将清除这些数据，确认切换吗？").arg(what.join(QStringLiteral("、")));
}

bool ClerkLoginController::validateAndSave()
{
    const auto a = accountMessage(accountController.get());
    const auto p = passwordMessage(passwordController.get());
    state.accountError = a.value_or(QString());
    state.passwordError = p.value_or(QString());
    if (a || p)
        return false;
    setPassword(passwordController.get());
    return true;
}

QCoro::Task<void> ClerkLoginController::checkNetwork()
{
    std::optional<bool> online;
    try {
        online = PlatformService::current().networkReachable();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("network check failed: ") + QString::fromUtf8(e.what()));
    }
    if (online == std::optional<bool>(false) && m_prompts.confirm) {
        auto ask = m_prompts.confirm(QStringLiteral("提示"), QStringLiteral("请检查网络连接"));
        co_await std::move(ask);
    }
}

QCoro::Task<std::optional<SyncRowCounts>> ClerkLoginController::pendingSyncCount()
{
    // An outgoing record stays in the sync table until the backend acknowledges it, an incoming
    // one until it is applied.
    SyncDataSqlService syncData;
    auto counts = syncData.counts();
    co_return co_await std::move(counts);
}

void ClerkLoginController::setSyncClerk(const CashierInfoEntity& clerk)
{
    if (auto* sync = SyncDataService::to())
        sync->cashierInfo = clerk;
}

QCoro::Task<void> ClerkLoginController::getShopList()
{
    if (m_busy)
        co_return;
    ClerkLoginBusy busy(this);
    QPointer<ClerkLoginController> self(this);
    auto net = checkNetwork();
    co_await std::move(net);
    if (!self || !validateAndSave())
        co_return;
    ToastUtils::showLoading();
    const QString macId = QString::fromStdString(Utils::getDeviceInfo().value("id", std::string("undefined")));
    auto call = user_api::getShopList(accountController.get(), state.password.get(), macId);
    const Json data = co_await std::move(call);
    ToastUtils::dismiss();
    if (!self || !data.is_object())
        co_return;
    PreferenceUtils::instance().saveString(PreferencesKey::temporaryToken, text(data, "token"));
    QList<ShopInfoEntity> shops = state.shopList.get();
    auto list = data.find("shopList");
    if (list != data.end() && list->is_array()) {
        for (const Json& s : *list) {
            try {
                if (s.is_object())
                    shops.push_back(ShopInfoEntity::fromJson(s));
            } catch (const std::exception& e) {
                LoggerService::log(QStringLiteral("a shop of the account check cannot be read: ") + QString::fromUtf8(e.what()));
            }
        }
    }
    state.shopList = std::move(shops);
}

QCoro::Task<void> ClerkLoginController::getToken(QString shopId)
{
    if (m_busy)
        co_return;
    ClerkLoginBusy busy(this);
    QPointer<ClerkLoginController> self(this);
    auto net = checkNetwork();
    co_await std::move(net);
    if (!self)
        co_return;
    auto& prefs = PreferenceUtils::instance();
    ToastUtils::showLoading();
    auto bind = user_api::bindShopInfoByToken(shopId);
    const std::optional<QString> token = co_await std::move(bind);
    if (!self || !token) {
        ToastUtils::dismiss();
        co_return;
    }
    // A new sign-in: the last one's screen lock (a till locked, then signed out by a 401) ends.
    prefs.removeKey(PreferencesKey::screenLocked);
    prefs.saveString(PreferencesKey::token, *token);
    auto clerkCall = user_api::getCashierInfo();
    const std::optional<CashierInfoEntity> clerk = co_await std::move(clerkCall);
    std::optional<ShopInfoEntity> shop;
    if (self && clerk) {
        auto shopCall = store_api::info();
        shop = co_await std::move(shopCall);
    }
    if (!self)
        co_return;
    // Nothing is cleared before both records are here: a failed fetch leaves the till as it was.
    if (!clerk || !shop) {
        prefs.removeKey(PreferencesKey::token);
        ToastUtils::dismiss();
        co_return;
    }
    // The shop the local data belongs to, from the data itself (a sign-out clears the
    // preferences) and from the stored shop record (the settings belong to it).
    std::optional<QString> storedShop;
    if (auto m = prefs.getMap(PreferencesKey::storeInfo)) {
        try {
            storedShop = ShopInfoEntity::fromJson(*m).id;
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("the stored shop cannot be read: ") + QString::fromUtf8(e.what()));
        }
    }
    const std::optional<QString> dataShop = DataOwner::shopId();
    const QString newShop = shop->id.value_or(QString());
    if ((dataShop && *dataShop != newShop) || (storedShop && *storedShop != newShop)) {
        // A record of the old shop still being applied finishes first (it writes its rows and
        // may publish an acceptance): nothing of it may land after the tables are emptied, and
        // what it leaves is counted below. Then nothing of the old sign-in's sync runs on.
        auto settle = SignInSync::settle(QStringLiteral("the clerk chose another shop"));
        co_await std::move(settle);
        if (!self)
            co_return;
        auto countCall = pendingSyncCount();
        const std::optional<SyncRowCounts> pending = co_await std::move(countCall);
        if (!self)
            co_return;
        if (!pending || pending->outgoing > 0 || pending->incoming > 0 || pending->setAside > 0) {
            ToastUtils::dismiss();
            std::optional<bool> answer;
            if (m_prompts.confirm) {
                auto ask = m_prompts.confirm(QStringLiteral("警告"), pendingUploadsWarning(pending));
                answer = co_await std::move(ask);
            }
            if (!self)
                co_return;
            if (answer != std::optional<bool>(true)) {
                prefs.removeKey(PreferencesKey::token);
                co_return;
            }
            ToastUtils::showLoading();
        }
        // Another shop: none of the old shop's settings or rows may stay (its sync ended above).
        InfoLog::write(QStringLiteral("the clerk switched to shop %1: the local data of shop %2 is cleared (%3)")
                           .arg(newShop, dataShop.value_or(storedShop.value_or(QStringLiteral("unknown"))),
                                pending ? QStringLiteral("%1 outgoing and %2 incoming sync row(s) with it").arg(pending->outgoing).arg(pending->incoming) +
                                              (pending->setAside > 0 ? QStringLiteral(", %1 set aside").arg(pending->setAside) : QString())
                                        : QStringLiteral("its sync rows could not be counted")));
        prefs.clear();
        prefs.saveString(PreferencesKey::token, *token);
        auto clear = SqlService::clearAllTables();
        co_await std::move(clear);
        if (!self)
            co_return;
    }
    DataOwner::setShopId(newShop);
    ToastUtils::dismiss();

    const QString account = accountController.get();
    const QString digest = PasswordHash::make(state.password.get());
    prefs.saveString(PreferencesKey::loginPassword, digest);
    Json clerks = prefs.getMap(PreferencesKey::cashierList).value_or(Json::object());
    Json entry = Json::object();
    entry["account"] = account.toStdString();
    entry["password"] = digest.toStdString();
    entry["cashierInfo"] = clerk->toJson();
    entry["token"] = token->toStdString();
    clerks[account.toStdString()] = std::move(entry);
    prefs.saveMap(PreferencesKey::cashierList, clerks);
    prefs.saveMap(PreferencesKey::cashierInfo, clerk->toJson());
    prefs.saveMap(PreferencesKey::storeInfo, shop->toJson());
    prefs.saveString(PreferencesKey::sellerNo, sellerNoController);
    const bool hasTerminal = prefs.getMap(PreferencesKey::terminal).has_value();
    setSyncClerk(*clerk);
    prefs.saveInteger(PreferencesKey::workStartTime, Clock::current().nowMs());
    // Leaving the route removes this controller: nothing of it is touched after this line.
    // "/data-sync" is the data-sync page's route (the data-sync work adds it to the route table).
    if (auto* nav = Navigator::find())
        nav->replace(hasTerminal ? QStringLiteral("/data-sync") : QStringLiteral("/init-terminal"));
}

QCoro::Task<void> ClerkLoginController::offlineGetToken()
{
    if (m_busy || !validateAndSave())
        co_return;
    // Checked here with no backend to slow a guesser down: the till does it.
    AttemptLimiter& attempts = AttemptLimiter::offlinePassword();
    if (attempts.waitMs() > 0) {
        ToastUtils::toastInfo(attempts.refusal());
        co_return;
    }
    auto& prefs = PreferenceUtils::instance();
    const std::string account = accountController.get().toStdString();
    const auto clerks = prefs.getMap(PreferencesKey::cashierList);
    if (!clerks || !clerks->contains(account) || !(*clerks)[account].is_object()) {
        attempts.failed();
        ToastUtils::toastInfo(QStringLiteral("店员手机号错误"));
        co_return;
    }
    const Json& entry = (*clerks)[account];
    const QString digest = text(entry, "password");
    const QString copyToken = prefs.getString(PreferencesKey::copyToken);
    if (copyToken.isEmpty() || !PasswordHash::verify(state.password.get(), digest)) {
        attempts.failed();
        ToastUtils::toastInfo(QStringLiteral("密码错误"));
        co_return;
    }
    attempts.succeeded();
    // The clerk goes on under the clerk's own last token, never under another clerk's copy.
    const QString token = text(entry, "token");
    if (token.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("该店员没有离线登录凭证，请在线登录"));
        co_return;
    }
    std::optional<CashierInfoEntity> clerk;
    if (entry.contains("cashierInfo") && entry["cashierInfo"].is_object()) {
        try {
            clerk = CashierInfoEntity::fromJson(entry["cashierInfo"]);
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("a stored clerk cannot be read: ") + QString::fromUtf8(e.what()));
        }
    }
    if (!prefs.getMap(PreferencesKey::terminal) || !clerk) {
        ToastUtils::toastInfo(QStringLiteral("本地数据异常"));
        co_return;
    }
    prefs.removeKey(PreferencesKey::screenLocked);
    prefs.saveString(PreferencesKey::loginPassword, digest);
    prefs.saveString(PreferencesKey::token, token);
    prefs.saveMap(PreferencesKey::cashierInfo, entry["cashierInfo"]);
    setSyncClerk(*clerk);
    prefs.saveInteger(PreferencesKey::workStartTime, Clock::current().nowMs());
    // On to the data-sync page's route (the data-sync work adds it to the route table).
    if (auto* nav = Navigator::find())
        nav->replace(QStringLiteral("/data-sync"));
    co_return;
}

QStringList ClerkLoginController::getAccountList(const QString& typed) const
{
    if (typed.size() == 11)
        return {};
    const auto clerks = PreferenceUtils::instance().getMap(PreferencesKey::cashierList);
    if (!clerks)
        return {};
    QStringList r;
    for (auto it = clerks->begin(); it != clerks->end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        if (key.contains(typed))
            r << key;
    }
    return r;
}

QCoro::Task<void> ClerkLoginController::getNewVersion()
{
    QPointer<ClerkLoginController> self(this);
    const QString old = QDir(AppPaths::updateDir()).filePath(QStringLiteral("setup_") + AppInfo::version + QStringLiteral(".exe"));
    if (QFile::exists(old) && !QFile::remove(old))
        LoggerService::log(QStringLiteral("the installer of this version cannot be deleted: ") + old);
    auto call = system_api::getNewVersion();
    const std::optional<UpdateVersionInfoEntity> version = co_await std::move(call);
    if (!self || !version)
        co_return;
    PreferenceUtils::instance().saveMap(PreferencesKey::updateVersion, version->toJson());
    if (m_prompts.updateDialog) {
        auto dialog = m_prompts.updateDialog(*version);
        co_await std::move(dialog);
    }
}
