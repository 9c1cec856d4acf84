// The sync engine's handlers of pushed master data and shop settings: each writes the change to
// its local table or preference and tells the screen that shows it to reload.
#include "common/navigator.h"
#include "common/json_parse.h"
#include "common/registry.h"
#include "model/area_info_entity.h"
#include "model/cash_config_entity.h"
#include "model/cash_extend_config_entity.h"
#include "model/cash_printer_config_entity.h"
#include "model/device_info_entity.h"
#include "model/goods_augment_entity.h"
#include "model/goods_category_info_entity.h"
#include "model/goods_info_entity.h"
#include "model/goods_time_span_show_entity.h"
#include "model/label_print_template_config_entity.h"
#include "model/member_card_config_entity.h"
#include "model/member_charge_entity.h"
#include "model/member_level_entity.h"
#include "model/pay_type_info_entity.h"
#include "model/sale_promotion_entity.h"
#include "model/sales_clerk_entity.h"
#include "model/shop_info_entity.h"
#include "model/shop_score_config_entity.h"
#include "model/table_info_entity.h"
#include "model/table_reckon_rules_entity.h"
#include "model/table_subscribe_entity.h"
#include "model/terminal_info_entity.h"
#include "model/unit_info_entity.h"
#include "service/sync/cashier_sync_hooks.h"
#include "service/sync/print_sync_hooks.h"
#include "service/sync/sign_in_sync.h"
#include "service/sync/sync_data_service.h"
#include "service/sync/table_sync_hooks.h"
#include "sql/service/area_sql_service.h"
#include "sql/service/device_sql_service.h"
#include "sql/service/goods_augment_sql_service.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/service/goods_time_span_show_sql_service.h"
#include "sql/service/label_print_template_sql_service.h"
#include "sql/service/member_card_config_sql_service.h"
#include "sql/service/member_charge_sql_service.h"
#include "sql/service/member_level_sql_service.h"
#include "sql/service/pay_type_sql_service.h"
#include "sql/service/sale_promotion_sql_service.h"
#include "sql/service/sales_clerk_sql_service.h"
#include "sql/service/table_reckon_rules_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "sql/service/table_subscribe_sql_service.h"
#include "sql/service/unit_sql_service.h"
#include "service/core/logger_service.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <stdexcept>

namespace {
void refreshNone() {}
void refreshCategories() { if (auto* c = CashierSyncHooks::find()) c->getCategoryAllList(); }
void refreshMemberLevels() { if (auto* c = CashierSyncHooks::find()) c->getMemberLevelConfig(); }
void refreshAugments() { if (auto* c = CashierSyncHooks::find()) c->getGoodsAugment(); }
void refreshPromotions() { if (auto* c = CashierSyncHooks::find()) c->getSalePromotion(); }
void refreshTimeSpans() { if (auto* c = CashierSyncHooks::find()) c->getGoodsTimeSpanAllList(); }
void refreshAreas() { if (auto* t = TableSyncHooks::find()) t->getAreaAllList(); }
void refreshFloor() { if (auto* t = TableSyncHooks::find()) t->getAllList(); }
void refreshReckonRules() { if (auto* t = TableSyncHooks::find()) t->getTableReckonRules(); }
void refreshPrinters() { if (auto* p = Registry::instance().find<PrintSyncHooks>()) p->reloadPrinters(); }

QString textOf(const Json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return QString();
    return toQ(it->get<std::string>());
}
} // namespace

Json SyncDataService::contentMap(const SyncDataInfoEntity& record)
{
    JsonParseResult parsed = parseJsonChecked(record.content.value_or(QString()));
    const std::string id = toStd(record.id.value_or(QString()));
    if (!parsed.value)
        throw std::invalid_argument("the content of sync record " + id + " is refused: " + parsed.error);
    if (!parsed.value->is_object())
        throw std::invalid_argument("the content of sync record " + id + " is not a JSON object");
    return std::move(*parsed.value);
}

QString SyncDataService::deleteIdOf(const Json& map)
{
    const QString id = textOf(map, "id");
    if (id.isEmpty())
        throw std::invalid_argument("a \"delete\" without a text \"id\"");
    return id;
}

template <class E, class Sql, SyncDataService::Patch P, void (*Refresh)()>
QCoro::Task<void> SyncDataService::syncTableData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    const QString route = record.route.value_or(QString());
    Sql sql;
    if (route == QLatin1String("delete")) {
        auto t = sql.delById(deleteIdOf(map));
        co_await std::move(t);
    } else if (route == QLatin1String("add") || (route == QLatin1String("patch") && P == Patch::upsert)) {
        auto t = sql.add(E::fromJson(map));
        co_await std::move(t);
    } else if (route == QLatin1String("patch")) {
        if constexpr (P == Patch::update) {
            auto t = sql.updateInfo(E::fromJson(map));
            co_await std::move(t);
        }
    }
    Refresh();
}

QCoro::Task<void> SyncDataService::syncGoodsData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    const QString route = record.route.value_or(QString());
    if (route == QLatin1String("delete")) {
        const QString id = deleteIdOf(map);
        GoodsSqlService goods;
        auto t = goods.delById(id);
        co_await std::move(t);
        if (auto* c = CashierSyncHooks::find())
            c->delGoodsByList(id);
    } else if (route == QLatin1String("add") || route == QLatin1String("patch")) {
        const GoodsInfoEntity goods = GoodsInfoEntity::fromJson(map);
        GoodsSqlService sql;
        if (route == QLatin1String("patch")) { // no stale SKUs when the goods has fewer now
            auto clear = sql.skus().delByGoodsId(goods.id);
            co_await std::move(clear);
        }
        auto t = sql.add(goods);
        co_await std::move(t);
        if (auto* c = CashierSyncHooks::find())
            c->refreshGoodsInfo(textOf(map, "id"));
    }
}

QCoro::Task<void> SyncDataService::syncGoodsStockData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    Json columns = Json::object();
    columns["stockNumber"] = map.value("stockNumber", Json());
    GoodsSkuSqlService skus;
    auto t = skus.updateInfoById(textOf(map, "skuId"), columns);
    co_await std::move(t);
    if (auto* c = CashierSyncHooks::find())
        c->refreshGoodsInfo(textOf(map, "productId"));
}

QCoro::Task<void> SyncDataService::syncSalePromotionData(SyncDataInfoEntity record)
{
    Json map = contentMap(record);
    const QString route = record.route.value_or(QString());
    if (route == QLatin1String("delete")) {
        SalePromotionSqlService sql;
        auto t = sql.delById(deleteIdOf(map));
        co_await std::move(t);
    } else if (route == QLatin1String("add") || route == QLatin1String("patch")) {
        const SalePromotionEntity promotion = SalePromotionEntity::fromJson(map);
        if (promotion.discountType.value_or(QString()) == QLatin1String("productDiscount")) {
            GoodsSqlService goods;
            Json columns = Json::object();
            columns["strategyId"] = toStd(promotion.id.value_or(QString()));
            for (const QString& goodsId : promotion.relationList) {
                auto t = goods.updateInfoById(goodsId, columns);
                co_await std::move(t);
            }
        }
        SalePromotionSqlService sql;
        auto t = sql.add(promotion);
        co_await std::move(t);
    }
    refreshPromotions();
}

QCoro::Task<void> SyncDataService::syncPrintTemplateData(SyncDataInfoEntity record)
{
    Json map = contentMap(record);
    const QString route = record.route.value_or(QString());
    if (route == QLatin1String("delete")) {
        LabelPrintTemplateSqlService sql;
        auto t = sql.delById(deleteIdOf(map));
        co_await std::move(t);
    } else if (route == QLatin1String("add") || route == QLatin1String("patch")) {
        // The template's components arrive as JSON text.
        if (map.contains("content") && map["content"].is_string()) {
            const auto components = readJson(toQ(map["content"].get<std::string>()));
            if (!components)
                throw std::invalid_argument("label template content is not JSON");
            map["content"] = *components;
        }
        LabelPrintTemplateSqlService sql;
        auto t = sql.add(LabelPrintTemplateConfigEntity::fromJson(map));
        co_await std::move(t);
    }
}

// ---- settings

QCoro::Task<void> SyncDataService::syncShopData(SyncDataInfoEntity record)
{
    const ShopInfoEntity shop = ShopInfoEntity::fromJson(contentMap(record));
    PreferenceUtils::instance().saveMap(PreferencesKey::storeInfo, shop.toJson());
    if (auto* c = CashierSyncHooks::find())
        c->setShopInfo(shop);
    co_return;
}

QCoro::Task<void> SyncDataService::syncPrinterDeviceData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    PreferenceUtils::instance().saveMap(PreferencesKey::cashPrintConfig, map);
    if (auto* printer = Registry::instance().find<PrintSyncHooks>())
        printer->setCashPrinterConfig(CashPrinterConfigEntity::fromJson(map));
    co_return;
}

QCoro::Task<void> SyncDataService::syncCashConfigData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    PreferenceUtils::instance().saveMap(PreferencesKey::cashConfig, map);
    if (auto* c = CashierSyncHooks::find())
        c->setCashConfig(CashConfigEntity::fromJson(map));
    co_return;
}

QCoro::Task<void> SyncDataService::syncTerminalData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    const QString route = record.route.value_or(QString());
    if (route == QLatin1String("patch")) {
        PreferenceUtils::instance().saveMap(PreferencesKey::terminal, map);
        const TerminalInfoEntity terminal = TerminalInfoEntity::fromJson(map);
        terminalInfoEntity = terminal;
        if (auto* c = CashierSyncHooks::find())
            c->setTerminalInfo(terminal);
    } else if (route == QLatin1String("delete")) {
        // The backend removed this till. The sign-out empties the tables, so say first how
        // many of this till's changes have not reached the backend.
        auto pending = pendingUploadCount();
        const int unsent = co_await std::move(pending);
        if (unsent > 0) {
            const QString text = QStringLiteral("本终端已被删除，%1条数据尚未上传").arg(unsent);
            LoggerService::log(text);
            ToastUtils::toastError(text);
        }
        if (auto* c = CashierSyncHooks::find()) {
            c->logout();
            co_return;
        }
        // No cashier screen (still on the start-up road): the same sign-out without its window.
        SignInSync::end(QStringLiteral("terminal removed"));
        PreferenceUtils::instance().clear();
        if (auto* nav = Navigator::find())
            nav->resetTo(QStringLiteral("/clerk/login"));
    }
}

QCoro::Task<void> SyncDataService::syncTableSubscribeConfigData(SyncDataInfoEntity record)
{
    PreferenceUtils::instance().saveMap(PreferencesKey::tableSubscribeConfig, contentMap(record));
    co_return;
}

QCoro::Task<void> SyncDataService::syncOrderNoConfigData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    const Json start = map.value("startNo", Json());
    qint64 startNo = 0;
    if (start.is_number_integer())
        startNo = start.get<qint64>();
    else if (start.is_number())
        startNo = qint64(start.get<double>());
    auto& prefs = PreferenceUtils::instance();
    prefs.saveInteger(PreferencesKey::orderSerial, startNo);
    prefs.saveMap(PreferencesKey::shopQueueRulesConfig, map);
    co_return;
}

QCoro::Task<void> SyncDataService::syncCashExtendRecipeData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    PreferenceUtils::instance().saveMap(PreferencesKey::cashExtendConfig, map);
    const CashExtendConfigEntity config = CashExtendConfigEntity::fromJson(map);
    if (config.screenConfig)
        if (auto* c = CashierSyncHooks::find())
            c->sendToCustomerDisplay(QStringLiteral("adEvent"), jsonText(config.screenConfig->toJson()));
    co_return;
}

QCoro::Task<void> SyncDataService::syncShopScoreConfigData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    PreferenceUtils::instance().saveMap(PreferencesKey::shopScoreConfig, map);
    if (auto* c = CashierSyncHooks::find())
        c->setShopScoreConfig(ShopScoreConfigEntity::fromJson(map));
    co_return;
}

QCoro::Task<void> SyncDataService::syncNothing(SyncDataInfoEntity)
{
    co_return; // payment results arrive as socket events
}

const std::vector<SyncDataService::HandlerEntry>& SyncDataService::handlers()
{
    using S = SyncDataService;
    static const std::vector<HandlerEntry> table = {
        {"product", &S::syncGoodsData},
        {"category", &S::syncTableData<GoodsCategoryInfoEntity, GoodsCategorySqlService, Patch::update, refreshCategories>},
        {"unit", &S::syncTableData<UnitInfoEntity, UnitSqlService, Patch::update, refreshNone>},
        {"payType", &S::syncTableData<PayTypeInfoEntity, PayTypeSqlService, Patch::update, refreshNone>},
        {"memberLevel", &S::syncTableData<MemberLevelEntity, MemberLevelSqlService, Patch::upsert, refreshMemberLevels>},
        {"memberChargeConfig", &S::syncTableData<MemberChargeEntity, MemberChargeSqlService, Patch::update, refreshNone>},
        {"memberCardConfig", &S::syncTableData<MemberCardConfigEntity, MemberCardConfigSqlService, Patch::update, refreshNone>},
        {"area", &S::syncTableData<AreaInfoEntity, AreaSqlService, Patch::update, refreshAreas>},
        {"table", &S::syncTableData<TableInfoEntity, TableSqlService, Patch::update, refreshFloor>},
        {"reckonRules", &S::syncTableData<TableReckonRulesEntity, TableReckonRulesSqlService, Patch::update, refreshReckonRules>},
        {"tableSubscribe", &S::syncTableData<TableSubscribeEntity, TableSubscribeSqlService, Patch::update, refreshFloor>},
        {"device", &S::syncTableData<DeviceInfoEntity, DeviceSqlService, Patch::update, refreshPrinters>},
        {"productRecipe", &S::syncTableData<GoodsAugmentEntity, GoodsAugmentSqlService, Patch::upsert, refreshAugments>},
        {"salesPromotion", &S::syncSalePromotionData},
        {"labelTemplateConfig", &S::syncPrintTemplateData},
        {"shopGuide", &S::syncTableData<SalesClerkEntity, SalesClerkSqlService, Patch::upsert, refreshNone>},
        {"productShowEvent", &S::syncTableData<GoodsTimeSpanShowEntity, GoodsTimeSpanShowSqlService, Patch::upsert, refreshTimeSpans>},
        {"stock", &S::syncGoodsStockData},
        {"shop", &S::syncShopData},
        {"receiptSales", &S::syncPrinterDeviceData},
        {"currency", &S::syncCashConfigData},
        {"terminal", &S::syncTerminalData},
        {"tableSubscribeConfig", &S::syncTableSubscribeConfigData},
        {"shopQueueRules", &S::syncOrderNoConfigData},
        {"shopSpread", &S::syncCashExtendRecipeData},
        {"shopScoreConfig", &S::syncShopScoreConfigData},
        {"orderEvent", &S::syncOrder},
        {"subOrderEvent", &S::syncSubOrder},
        {"memberCharge", &S::syncMemberChargeOrder},
        {"payEvent", &S::syncNothing},
    };
    return table;
}

const std::vector<SyncDataService::HandlerEntry>& SyncDataService::deviceHandlers()
{
    using S = SyncDataService;
    static const std::vector<HandlerEntry> table = {
        {"deviceTable", &S::syncTableData<TableInfoEntity, TableSqlService, Patch::update, refreshFloor>},
        {"deviceOrderEvent", &S::deviceSyncOrder},
        {"deviceSubOrderEvent", &S::deviceSyncSubOrder},
    };
    return table;
}
