/*
 * Suggests a name for this PC, binds it to the shop through the backend and keeps the result in
 * the preferences. The terminal record and the background are written only once the backend has
 * accepted the binding, and the data-sync route opens after that. m_busy keeps a second binding
 * from starting while one waits for its reply.
 */
#include "controller/sign_in/init_terminal_controller.h"
#include "api/store_api.h"
#include "common/navigator.h"
#include "service/core/logger_service.h"
#include "service/keyboard_service.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

void InitTerminalController::onInit()
{
    // A stored shop that cannot be read is only logged: fromJson throws before the name is set, so
    // the page opens without the suggested name.
    if (auto m = PreferenceUtils::instance().getMap(PreferencesKey::storeInfo)) {
        try {
            state.shopInfo = ShopInfoEntity::fromJson(*m);
            nameController = QStringLiteral("POS-1");
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("the stored shop cannot be read: ") + QString::fromUtf8(e.what()));
        }
    }
    // The handler captures this, so onClose must remove it under the same key name.
    if (auto* k = KeyboardService::to())
        k->addHandler(keyEventName, [this](const KeyEvent& e) { handleKey(e); });
}

void InitTerminalController::onClose()
{
    if (auto* k = KeyboardService::to())
        k->removeHandler(keyEventName);
}

void InitTerminalController::handleKey(const KeyEvent& e)
{
    if (e.isDown() && e.isAnyEnter() && !m_busy)
        spawn(bindTerminal(), "terminal binding");
}

QString InitTerminalController::bgAsset(int index) { return QStringLiteral("assets/images/bg%1.jpg").arg(index); }

void InitTerminalController::setBgIndex(int index)
{
    // The pictures are numbered from 1, so 1 to 7 are taken; 0 or 8 leaves the current choice as
    // it was.
    if (index >= 1 && index <= bgCount)
        state.bgIndex = index;
}

QCoro::Task<void> InitTerminalController::bindTerminal()
{
    if (m_busy)
        co_return;
    const QString name = nameController.get();
    if (Utils::cleanInput(name).isEmpty()) {
        ToastUtils::toastError(QStringLiteral("设备名称不能为空"));
        co_return;
    }
    // A terminal is known by this PC's id; one that could not be read would name no PC at all.
    const QString macId = QString::fromStdString(Utils::getDeviceInfo().value("id", std::string()));
    if (macId.isEmpty() || macId == QLatin1String("undefined")) {
        ToastUtils::toastError(QStringLiteral("无法读取本机设备编号，不能绑定终端"));
        co_return;
    }
    m_busy = true;
    // The page can close during the wait. self is then null, and nothing after the wait may touch
    // a member.
    QPointer<InitTerminalController> self(this);
    ToastUtils::showLoading();
    auto call = store_api::bindTerminalName(macId, name);
    const bool ok = co_await std::move(call);
    if (!self)
        co_return;
    // Cleared before the result is looked at, so that a failed binding can be tried again.
    m_busy = false;
    if (!ok) {
        ToastUtils::toastError(QStringLiteral("设备绑定失败，请重试！"));
        co_return;
    }
    auto& prefs = PreferenceUtils::instance();
    Json terminal = Json::object();
    terminal["name"] = name.toStdString();
    terminal["macId"] = macId.toStdString();
    // Derived from macId alone, so binding the same PC again under another name gives the same id.
    terminal["id"] = Utils::md5(macId).toStdString();
    // Which till accepts the pushed orders is the backend's to say: its terminal record arrives
    // with the shop's data and sets this.
    terminal["isAccept"] = 0;
    prefs.saveMap(PreferencesKey::terminal, terminal);
    prefs.saveString(PreferencesKey::bg, bgAsset(state.bgIndex.get()));
    ToastUtils::dismiss();
    // On to the data-sync page's route (the data-sync work adds it to the route table).
    if (auto* nav = Navigator::find())
        nav->replace(QStringLiteral("/data-sync"));
}

QCoro::Task<void> InitTerminalController::cancelBind()
{
    PreferenceUtils::instance().removeKey(PreferencesKey::token);
    if (auto* nav = Navigator::find())
        nav->replace(QStringLiteral("/clerk/login"));
    co_return;
}
