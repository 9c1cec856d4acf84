// What the main window's drawer and the data download ask of the cashier controller: the version
// check, and reloading the selling screen after the master data was downloaded again.
#include "api/system_api.h"
#include "controller/cashier/main_controller.h"
#include "controller/startup/app_update_controller.h"
#include "service/core/logger_service.h"
#include "utils/preference_utils.h"
#include <exception>

QCoro::Task<std::optional<UpdateVersionInfoEntity>> MainController::getNewVersion()
{
    try {
        // An installer of the version running now is a leftover of the last update.
        AppUpdateController::removeInstallerOfRunningVersion();
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("removing the old installer failed: ") + QString::fromUtf8(e.what()));
    }
    auto ask = system_api::getNewVersion();
    const std::optional<UpdateVersionInfoEntity> version = co_await std::move(ask);
    if (!version || !version->id) {
        state.updateVersionInfo = UpdateVersionInfoEntity();
        co_return std::nullopt;
    }
    PreferenceUtils::instance().saveMap(PreferencesKey::updateVersion, version->toJson());
    state.updateVersionInfo = *version;
    co_return version;
}

QCoro::Task<void> MainController::reloadSellingData()
{
    auto categories = getCategoryAllList();
    co_await std::move(categories);
    const QString mode = state.shopInfo.get().registerType;
    if (mode == QLatin1String("restaurant") || mode == QLatin1String("munchies")) {
        auto augment = getGoodsAugment();
        co_await std::move(augment);
    }
    auto levels = getMemberLevelConfig();
    co_await std::move(levels);
    auto promotions = getSalePromotion();
    co_await std::move(promotions);
    auto goods = onGoodsRefresh();
    co_await std::move(goods);
    auto limits = getCheckGoodsList();
    co_await std::move(limits);
    auto spans = getGoodsTimeSpanAllList();
    co_await std::move(spans);
    auto units = getGoodsUnitAllList();
    co_await std::move(units);
}
