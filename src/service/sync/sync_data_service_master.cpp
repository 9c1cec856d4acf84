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
#include "service/sync/device_sync_hooks.h"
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
#include "sql/create_table_sql.h"
#include "sql/required_columns.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <stdexcept>

namespace {
// Serves as the Refresh argument for tables whose change no screen is told about, such as units
// and payment types. syncTableData calls Refresh unconditionally, so even these types must pass a
// callable.
void refreshNone() {}
// This and the refreshers below look the hook up afresh at each call and do nothing when it is not
// registered. The row is in its table by then, so a change that arrives while the screen is down
// is still stored.
void refreshCategories() { if (auto* c = CashierSyncHooks::find()) c->getCategoryAllList(); }
void refreshMemberLevels() { if (auto* c = CashierSyncHooks::find()) c->getMemberLevelConfig(); }
void refreshAugments() { if (auto* c = CashierSyncHooks::find()) c->getGoodsAugment(); }
void refreshPromotions() { if (auto* c = CashierSyncHooks::find()) c->getSalePromotion(); }
void refreshTimeSpans() { if (auto* c = CashierSyncHooks::find()) c->getGoodsTimeSpanAllList(); }
void refreshAreas() { if (auto* t = TableSyncHooks::find()) t->getAreaAllList(); }
void refreshFloor() { if (auto* t = TableSyncHooks::find()) t->getAllList(); }
void refreshReckonRules() { if (auto* t = TableSyncHooks::find()) t->getTableReckonRules(); }
// Two independent listeners: the printing side and the device page. Either may be absent, so each
// is looked up and told on its own.
void refreshDevices()
{
    if (auto* p = Registry::instance().find<PrintSyncHooks>())
        p->reloadPrinters();
    if (auto* page = DeviceSyncHooks::find())
        page->reloadDevices();
}

// An absent key and a value that is not a JSON string both give an empty text. An id sent as the
// number 12 therefore reads as empty, not as "12", and callers that cannot do without the id must
// test for that, as deleteIdOf does.
QString textOf(const Json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return QString();
    return toQ(it->get<std::string>());
}
} // namespace

// Parses the record's content into a JSON object, or throws std::invalid_argument with the
// record's id in the message. The handlers that read content call it before they write anything,
// so a record that cannot be read leaves the tables and preferences as they were.
Json SyncDataService::contentMap(const SyncDataInfoEntity& record)
{
    // A record without content is parsed as an empty text, so it takes the same path as any other
    // content and needs no branch of its own.
    JsonParseResult parsed = parseJsonChecked(record.content.value_or(QString()));
    const std::string id = toStd(record.id.value_or(QString()));
    if (!parsed.value)
        throw std::invalid_argument("the content of sync record " + id + " is refused: " + parsed.error);
    // An array or a bare number is valid JSON too, but the handlers look up keys, and that needs
    // an object.
    if (!parsed.value->is_object())
        throw std::invalid_argument("the content of sync record " + id + " is not a JSON object");
    // The value belongs to the local parse result, so it is moved out; returning it without the
    // move would copy the whole tree.
    return std::move(*parsed.value);
}

// Throws before the caller has a chance to run its delete, so an empty id never reaches a table
// service.
QString SyncDataService::deleteIdOf(const Json& map)
{
    const QString id = textOf(map, "id");
    if (id.isEmpty())
        throw std::invalid_argument("a \"delete\" without a text \"id\"");
    return id;
}

// Changes the map in place and must run before the entity is built from it, since the row is
// written from the entity. A shop id already in the map is kept.
void SyncDataService::fillShopId(Json& map, const QString& table) const
{
    const TableDef* def = CreateTableSql::table(table);
    // Three cases leave the map alone: a table name without a definition, a table that keeps no
    // "shopId" column, and a map that names its shop already.
    if (!def || !def->hasColumn(QStringLiteral("shopId")) || !PushedRecordCheck::idText(map.value("shopId", Json())).isEmpty())
        return;
    // Pushed over this shop's own channel, checked to be of no other shop: this shop's.
    if (const QString shop = mine().shopId; !shop.isEmpty())
        map["shopId"] = toStd(shop);
}

// Both ways out throw, so code after a call to it is never reached. The kind of exception decides
// what happens next: Refused sets the record aside at once, because the same row would lack the
// same column on a second try, while the plain runtime_error counts as one failed attempt and lets
// the record be tried again, up to applyAttempts.
void SyncDataService::writeFailed(const QString& table, const Json& row)
{
    const TableDef* def = CreateTableSql::table(table);
    // Without a table definition nothing can be said about missing columns, so the failure falls
    // through to the one that is tried again.
    const QString missing = def ? RequiredColumns::missing(*def, row) : QString();
    if (!missing.isEmpty())
        throw Refused(QStringLiteral("its row lacks %1, which table %2 needs").arg(missing, table).toStdString());
    throw std::runtime_error(QStringLiteral("its row could not be written to table %1").arg(table).toStdString());
}

// The shared handler for tables that need no work beyond one row. E turns the pushed JSON into a
// row, Sql writes it, and Refresh tells the screen afterwards. P settles what a "patch" does: with
// update it changes the existing row through updateInfo, with upsert it goes through add just as
// an "add" does. So a patched "category" calls updateInfo and a patched "memberLevel" calls add.
template <class E, class Sql, SyncDataService::Patch P, void (*Refresh)()>
QCoro::Task<void> SyncDataService::syncTableData(SyncDataInfoEntity record)
{
    Json map = contentMap(record);
    // A missing route becomes an empty text, which matches none of the branches below: nothing is
    // written, and only Refresh runs.
    const QString route = record.route.value_or(QString());
    Sql sql;
    if (route == QLatin1String("delete")) {
        auto t = sql.delById(deleteIdOf(map));
        co_await std::move(t);
    } else if (route == QLatin1String("add") || route == QLatin1String("patch")) {
        fillShopId(map, sql.tableName());
        const E row = E::fromJson(map);
        bool written = true;
        // P is known at compile time but the route is not. The "if constexpr" in the other branch
        // means updateInfo is compiled only for Patch::update, so a table service used with
        // Patch::upsert does not need to have that method.
        if (route == QLatin1String("add") || P == Patch::upsert) {
            auto t = sql.add(row);
            written = bool(co_await std::move(t));
        } else if constexpr (P == Patch::update) {
            auto t = sql.updateInfo(row);
            written = bool(co_await std::move(t));
        }
        // The check gets the row as the entity writes it, not the pushed map, so a column that the
        // entity dropped or left null is the one reported as missing.
        if (!written)
            writeFailed(sql.tableName(), row.toJson());
    }
    // Reached only after the write was awaited and did not throw, so the screen reloads what the
    // table now holds.
    Refresh();
}

// A goods spans two tables, its own row and its SKUs, which is why it does not use syncTableData.
// Both "add" and "patch" carry the whole goods and end in the same add; a patch first clears the
// stored SKUs. The cashier screen is then told about this one goods and not asked to reload its
// whole list.
QCoro::Task<void> SyncDataService::syncGoodsData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    const QString route = record.route.value_or(QString());
    if (route == QLatin1String("delete")) {
        // The id is kept in a variable because it is needed twice: for the table, and afterwards
        // to take the goods off the cashier's list.
        const QString id = deleteIdOf(map);
        GoodsSqlService goods;
        auto t = goods.delById(id);
        co_await std::move(t);
        if (auto* c = CashierSyncHooks::find())
            c->delGoodsByList(id);
    } else if (route == QLatin1String("add") || route == QLatin1String("patch")) {
        GoodsSqlService sql;
        // Filled in a copy: the pushed map stays const and still supplies the id for the refresh
        // at the end.
        Json filled = map;
        fillShopId(filled, sql.tableName());
        const GoodsInfoEntity goods = GoodsInfoEntity::fromJson(filled);
        // This must stand before the SKUs are cleared. Refused, unlike the other exceptions, sets
        // the record aside without further tries, as another try would find the same empty list.
        if (goods.skuList.empty()) // nothing to sell, and a patch would leave the goods without its SKUs
            throw Refused("a goods without SKUs");
        if (route == QLatin1String("patch")) { // no stale SKUs when the goods has fewer now
            // Example: the table holds SKUs a, b and c and the patch brings a and b. Without this
            // step c would stay in the table beside the new rows. It has to finish before the add,
            // or it would delete the SKUs just written.
            auto clear = sql.skus().delByGoodsId(goods.id);
            co_await std::move(clear);
        }
        auto t = sql.add(goods);
        // This add is judged by a number: zero or less means that nothing was stored.
        if (co_await std::move(t) <= 0)
            writeFailed(sql.tableName(), goods.toJson());
        if (auto* c = CashierSyncHooks::find())
            c->refreshGoodsInfo(textOf(map, "id"));
    }
}

// Changes one column of one SKU and leaves its prices alone; the route is not looked at. For
// {"skuId": "s1", "productId": "g1", "stockNumber": -2} the stock of s1 becomes -2, which the rule
// permits, and the cashier screen refreshes goods g1. The product id is used for that refresh
// alone.
QCoro::Task<void> SyncDataService::syncGoodsStockData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    Json columns = Json::object();
    // An object with this single key is passed on, so that other keys in the pushed content cannot
    // change further columns of the SKU.
    columns["stockNumber"] = map.value("stockNumber", Json());
    GoodsSkuSqlService skus;
    auto t = skus.updateInfoById(textOf(map, "skuId"), columns);
    co_await std::move(t);
    if (auto* c = CashierSyncHooks::find())
        c->refreshGoodsInfo(textOf(map, "productId"));
}

// A promotion of type "productDiscount" is also written into the goods it covers, so one record
// can change several goods rows as well as the promotion's own.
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
        // The goods are marked before the promotion row is written. If that write fails and the
        // record is tried again, the loop puts the same id into the same goods, so repeating it
        // changes nothing further.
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
        if (!co_await std::move(t))
            writeFailed(sql.tableName(), promotion.toJson());
    }
    // Runs for a delete as well as for a write, so the cashier screen also drops a promotion that
    // has gone.
    refreshPromotions();
}

// Adds and patches both go through add. No screen is told here, unlike in most of the handlers
// above.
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
            // This "content" is a key of the template itself, inside the sync record's own
            // content, so it is JSON text within JSON and needs a second parse. The text "[]"
            // becomes an empty array; a value that came as an array or object already skips this
            // step.
            const auto components = readJson(toQ(map["content"].get<std::string>()));
            if (!components)
                throw std::invalid_argument("label template content is not JSON");
            // The parsed value replaces the text under the same key, so the entity built below
            // reads one form whichever way the components came.
            map["content"] = *components;
        }
        LabelPrintTemplateSqlService sql;
        fillShopId(map, sql.tableName());
        const LabelPrintTemplateConfigEntity label = LabelPrintTemplateConfigEntity::fromJson(map);
        auto t = sql.add(label);
        if (!co_await std::move(t))
            writeFailed(sql.tableName(), label.toJson());
    }
}

// ---- settings

QCoro::Task<void> SyncDataService::syncShopData(SyncDataInfoEntity record)
{
    // The preference receives the JSON that the entity writes, whereas the other settings handlers
    // below store the pushed map as it came. The route plays no part: a settings record replaces
    // what was stored.
    const ShopInfoEntity shop = ShopInfoEntity::fromJson(contentMap(record));
    PreferenceUtils::instance().saveMap(PreferencesKey::storeInfo, shop.toJson());
    if (auto* c = CashierSyncHooks::find())
        c->setShopInfo(shop);
    // Nothing is awaited here, but without a co_return the function would not be a coroutine and
    // would have to build the returned task itself. The same holds for the handlers below that end
    // this way.
    co_return;
}

QCoro::Task<void> SyncDataService::syncPrinterDeviceData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    // Stored first and without regard to the hook, so the setting is kept even when no printing
    // service is registered to take it now.
    PreferenceUtils::instance().saveMap(PreferencesKey::cashPrintConfig, map);
    if (auto* printer = Registry::instance().find<PrintSyncHooks>())
        printer->setCashPrinterConfig(CashPrinterConfigEntity::fromJson(map));
    co_return;
}

// The whole map goes into the preference, while the cashier screen, when it is up, gets the typed
// form and works with the new settings without a restart.
QCoro::Task<void> SyncDataService::syncCashConfigData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    PreferenceUtils::instance().saveMap(PreferencesKey::cashConfig, map);
    if (auto* c = CashierSyncHooks::find())
        c->setCashConfig(CashConfigEntity::fromJson(map));
    co_return;
}

// A "patch" renews what this till knows about itself; a "delete" means the till no longer exists
// at the backend and signs it out. Any other route does nothing.
QCoro::Task<void> SyncDataService::syncTerminalData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    const QString route = record.route.value_or(QString());
    if (route == QLatin1String("patch")) {
        PreferenceUtils::instance().saveMap(PreferencesKey::terminal, map);
        const TerminalInfoEntity terminal = TerminalInfoEntity::fromJson(map);
        // The terminal is held in three places: the preference, this member and the cashier
        // screen. thisTerminal reads the screen's copy when it is up and this one otherwise, so
        // they must be changed together.
        terminalInfoEntity = terminal;
        if (auto* c = CashierSyncHooks::find())
            c->setTerminalInfo(terminal);
    } else if (route == QLatin1String("delete")) {
        // The backend removed this till. The sign-out empties the tables, so say first how
        // many of this till's changes have not reached the backend.
        auto pending = pendingUploadCount();
        // The count comes from the stored outgoing records, without those set aside. It has to be
        // taken before either sign-out below, since afterwards the rows it counts may be gone.
        const int unsent = co_await std::move(pending);
        if (unsent > 0) {
            const QString text = QStringLiteral("本终端已被删除，%1条数据尚未上传").arg(unsent);
            LoggerService::log(text);
            ToastUtils::toastError(text);
        }
        // The screen is looked up after the wait above, not before it, because it may have come up
        // or gone while the count was running. Its own logout does the complete sign-out, hence
        // the early return.
        if (auto* c = CashierSyncHooks::find()) {
            c->logout();
            co_return;
        }
        // No cashier screen (still on the start-up road): the same sign-out without its window.
        SignInSync::end(QStringLiteral("this terminal was removed at the backend"));
        PreferenceUtils::instance().clear();
        if (auto* nav = Navigator::find())
            nav->resetTo(QStringLiteral("/clerk/login"));
    }
}

// Only the preference changes and no screen is told, so the new rules count from the next time the
// preference is read.
QCoro::Task<void> SyncDataService::syncTableSubscribeConfigData(SyncDataInfoEntity record)
{
    PreferenceUtils::instance().saveMap(PreferencesKey::tableSubscribeConfig, contentMap(record));
    co_return;
}

QCoro::Task<void> SyncDataService::syncOrderNoConfigData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    // JSON does not tell whole numbers and decimals apart by meaning, so the start may arrive as
    // 100 or as 100.0; both give 100. Anything that is not a number would leave 0, but the rule
    // for "shopQueueRules" requires the key.
    const Json start = map.value("startNo", Json());
    qint64 startNo = 0;
    if (start.is_number_integer())
        startNo = start.get<qint64>();
    else if (start.is_number())
        startNo = qint64(start.get<double>());
    auto& prefs = PreferenceUtils::instance();
    // Each such record sets the running serial back to the start number, even in the middle of the
    // day: with {"startNo": 100} the stored serial becomes 100 whatever it was. The complete rules
    // are kept beside it.
    prefs.saveInteger(PreferencesKey::orderSerial, startNo);
    prefs.saveMap(PreferencesKey::shopQueueRulesConfig, map);
    co_return;
}

QCoro::Task<void> SyncDataService::syncCashExtendRecipeData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    PreferenceUtils::instance().saveMap(PreferencesKey::cashExtendConfig, map);
    const CashExtendConfigEntity config = CashExtendConfigEntity::fromJson(map);
    // The customer display is sent something only when the record has a screen part. Without one
    // the preference is still replaced and the display goes on as it was.
    if (config.screenConfig)
        if (auto* c = CashierSyncHooks::find())
            c->sendToCustomerDisplay(QStringLiteral("adEvent"), jsonText(config.screenConfig->toJson()));
    co_return;
}

QCoro::Task<void> SyncDataService::syncShopScoreConfigData(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    PreferenceUtils::instance().saveMap(PreferencesKey::shopScoreConfig, map);
    // The preference above is written in any case; this call only spares a running cashier screen
    // from working on with the old rules.
    if (auto* c = CashierSyncHooks::find())
        c->setShopScoreConfig(ShopScoreConfigEntity::fromJson(map));
    co_return;
}

// Its entry in the handler table makes "payEvent" a known type, so such a record is taken as
// applied and changes no table.
QCoro::Task<void> SyncDataService::syncNothing(SyncDataInfoEntity)
{
    co_return; // payment results arrive as socket events
}

namespace {
using Rule = PushedRecordCheck::Rule;
using PushedRecordCheck::kMaxPrice;
using PushedRecordCheck::kMaxStock;
// Shorthand for the rules below: as<UnitInfoEntity> is the address of writtenAs for that entity.
// It should name the same entity that the type's handler builds its row from, or the check would
// judge a different row from the one written.
template <class E> constexpr PushedRecordCheck::Written as = &PushedRecordCheck::writtenAs<E>;
// A goods with its SKUs: prices and stock within what the catalogue keeps (a stock may run below
// 0), its name, category and SKUs, a kind the cashier screen knows.
const Rule kGoodsRule{
    .written = as<GoodsInfoEntity>,
    .listKey = "skuList",
    .listWritten = as<GoodsInfoSkuList>,
    .ranges = {{"lowPrice", 0, kMaxPrice}, {"packFee", 0, kMaxPrice}, {"lowMemberPrice", 0, kMaxPrice}, {"stockNumber", -kMaxStock, kMaxStock},
               {"pauseNumber", 0, kMaxStock}, {"sort", 0, kMaxStock}, {"skuList[].originPrice", 0, kMaxPrice},
               {"skuList[].costPrice", 0, kMaxPrice}, {"skuList[].memberPrice", 0, kMaxPrice}, {"skuList[].memberPrice2", 0, kMaxPrice},
               {"skuList[].memberPrice3", 0, kMaxPrice}, {"skuList[].memberPrice4", 0, kMaxPrice}, {"skuList[].salePrice", 0, kMaxPrice},
               {"skuList[].stockNumber", -kMaxStock, kMaxStock}, {"skuList[].pauseNumber", 0, kMaxStock}},
    .words = {{"typeEnum", {"normal", "sku", "group", "weight", "currentPrice", "saleGroup", "timeCharge", "portion"}}},
    .required = {"name", "categoryId", "skuList", "skuList[].id"}};
// Used for "table" and for "deviceTable", so a table change is held to the same status words
// whether it comes from the backend or from another till.
const Rule kTableRule{.written = as<TableInfoEntity>, .words = {{"status", {"opening", "closed", "subscribe"}}}, .required = {"name"}};
// Orders carry refunds and discounts below 0: their numbers are of any sign within their kind,
// and a paid one's amounts add up (OnlineOrderCheck).
const Rule kSubOrderRule{.written = as<OrderEntity>, .paid = Rule::Paid::subOrder, .anySign = true, .present = {"cartList"}};
// The same as kSubOrderRule except that "cartList" need not be present, for batches passed on by
// another till.
const Rule kRelayedSubOrderRule{.written = as<OrderEntity>, .paid = Rule::Paid::subOrder, .anySign = true};
// A printer on the network has its address and port, one on a USB queue its queue.
QString printerAddressProblem(const Json& content)
{
    // An absent "type" counts as a printer, while kinds such as "weight" or "ylyPrinter" are let
    // through unchecked. The content must be a JSON object, since value() throws on anything else.
    if (content.value("type", Json("printer")) != "printer")
        return QString();
    // An absent connection type counts as "network", the stricter case, so such a printer needs
    // both an address and a port. A "serialPort" printer passes both tests below.
    const Json connection = content.value("connectionType", Json("network"));
    const Json address = content.value("address", Json());
    // {"connectionType": "usb", "address": ""} gives "a usb printer without its "address"". An
    // address that is not text is treated like a missing one.
    if ((connection == "network" || connection == "usb") && (!address.is_string() || address.get<std::string>().empty()))
        return QStringLiteral("a %1 printer without its \"address\"").arg(toQ(connection.get<std::string>()));
    // The port must be a JSON number, so the text "9100" is reported as well. Whether the number
    // lies within 1 to 65535 is left to the range in the "device" rule.
    if (connection == "network" && !content.value("port", Json()).is_number())
        return QStringLiteral("a network printer without its \"port\"");
    // An empty text means that no problem was found.
    return QString();
}
} // namespace

// Ties each record type from the backend to its handler and to the rule its content must pass
// first. A new type needs its entry here and, if it is a plain table, no handler of its own:
// syncTableData with the right entity, table service and refresher is enough.
const std::vector<SyncDataService::HandlerEntry>& SyncDataService::handlers()
{
    using S = SyncDataService;
    // Built once, at the first call, and const from then on, so the entry pointers handed to
    // applyTask stay valid while its task waits. The entries copy the rule constants above, so the
    // first call must not come from another file's static initialisation, when those may not be
    // built yet. The named fields of a rule have to follow the order of their declaration, or the
    // table does not compile.
    static const std::vector<HandlerEntry> table = {
        {"product", &S::syncGoodsData, kGoodsRule},
        {"category", &S::syncTableData<GoodsCategoryInfoEntity, GoodsCategorySqlService, Patch::update, refreshCategories>,
         {.written = as<GoodsCategoryInfoEntity>, .required = {"name"}}},
        {"unit", &S::syncTableData<UnitInfoEntity, UnitSqlService, Patch::update, refreshNone>,
         {.written = as<UnitInfoEntity>, .required = {"name"}}},
        {"payType", &S::syncTableData<PayTypeInfoEntity, PayTypeSqlService, Patch::update, refreshNone>,
         {.written = as<PayTypeInfoEntity>,
          .ranges = {{"isShowShortcut", 0, 1}, {"isRefundable", 0, 1}, {"isOpenCashDrawer", 0, 1}, {"isDisplay", 0, 1}, {"isIdeal", 0, 1}},
          .words = {{"payType", {"scanCode", "deposit", "mingLi", "cash", "wechatPay", "aliPay", "bank", "virtual", "accounting", "cloudQkPay", "cardPay", "verifyPay"}}},
          .required = {"payType", "payName"}}},
        {"memberLevel", &S::syncTableData<MemberLevelEntity, MemberLevelSqlService, Patch::upsert, refreshMemberLevels>,
         {.written = as<MemberLevelEntity>, .ranges = {{"discountRatio", 0, 1}}, .required = {"name"}}},
        {"memberChargeConfig", &S::syncTableData<MemberChargeEntity, MemberChargeSqlService, Patch::update, refreshNone>,
         {.written = as<MemberChargeEntity>, .ranges = {{"originAmount", 0, kMaxPrice}, {"amount", 0, kMaxPrice}}, .required = {"amount"}}},
        {"memberCardConfig", &S::syncTableData<MemberCardConfigEntity, MemberCardConfigSqlService, Patch::update, refreshNone>,
         {.written = as<MemberCardConfigEntity>, .ranges = {{"amount", 0, kMaxPrice}}, .required = {"name"}}},
        {"area", &S::syncTableData<AreaInfoEntity, AreaSqlService, Patch::update, refreshAreas>, {.written = as<AreaInfoEntity>, .required = {"name"}}},
        {"table", &S::syncTableData<TableInfoEntity, TableSqlService, Patch::update, refreshFloor>, kTableRule},
        {"reckonRules", &S::syncTableData<TableReckonRulesEntity, TableReckonRulesSqlService, Patch::update, refreshReckonRules>,
         {.written = as<TableReckonRulesEntity>,
          .ranges = {{"maxAmount", 0, kMaxPrice}, {"startAmount", 0, kMaxPrice}, {"exceedPerHour", 0, kMaxPrice}, {"serviceFeeMax", 0, kMaxPrice},
                     {"reckonRules[].amount", 0, kMaxPrice}, {"status", 0, 1}},
          .words = {{"type", {"hour", "span", "period"}}},
          .required = {"title", "type"}}},
        {"tableSubscribe", &S::syncTableData<TableSubscribeEntity, TableSubscribeSqlService, Patch::update, refreshFloor>,
         {.written = as<TableSubscribeEntity>, .idKeys = {"id", "tableId"},
          .ranges = {{"prePayAmount", 0, kMaxPrice}},
          .words = {{"status", {"cancel", "waitEffectuate", "effectuate", "expire"}}}}},
        {"device", &S::syncTableData<DeviceInfoEntity, DeviceSqlService, Patch::update, refreshDevices>,
         {.written = as<DeviceInfoEntity>, .terminalKey = "deviceId",
          .ranges = {{"port", 1, 65535}, {"status", 0, 1}},
          .words = {{"type", {"printer", "ylyPrinter", "yxyPrinter", "fePrinter", "weight", "comLed"}},
                    {"subType", {"cash", "kitchen", "label", "priceLabel", "public"}},
                    {"connectionType", {"network", "usb", "serialPort"}}},
          .required = {"name"},
          .more = printerAddressProblem}},
        {"productRecipe", &S::syncTableData<GoodsAugmentEntity, GoodsAugmentSqlService, Patch::upsert, refreshAugments>,
         {.written = as<GoodsAugmentEntity>, .ranges = {{"content[].basicPrice", 0, kMaxPrice}, {"content[].multiple", 0, 1}}, .required = {"name"}}},
        {"salesPromotion", &S::syncSalePromotionData,
         {.written = as<SalePromotionEntity>,
          .ranges = {{"discountRatio", 0, 1}, {"conditionRules[].discountRatio", 0, 1}, {"discountAmount", 0, kMaxPrice},
                     {"limitAmount", 0, kMaxPrice}, {"conditionRules[].limitAmount", 0, kMaxPrice},
                     {"conditionRules[].discountAmount", 0, kMaxPrice}, {"giveNumber", 0, kMaxStock, true},
                     {"overlying.coupon", 0, 1}, {"overlying.memberPrice", 0, 1}, {"overlying.order", 0, 1}},
          .words = {{"specifyType", {"ratio", "specify"}}, {"periodType", {"date", "day", "week", "month"}}},
          .required = {"discountType"}}},
        {"labelTemplateConfig", &S::syncPrintTemplateData,
         {.written = as<LabelPrintTemplateConfigEntity>, .jsonTextKey = "content",
          .words = {{"intervalType", {"paper", "price"}}}, .required = {"name"}}},
        {"shopGuide", &S::syncTableData<SalesClerkEntity, SalesClerkSqlService, Patch::upsert, refreshNone>,
         {.written = as<SalesClerkEntity>, .ranges = {{"status", 0, 1}, {"isSale", 0, 1}, {"isService", 0, 1}}, .required = {"name"}}},
        {"productShowEvent", &S::syncTableData<GoodsTimeSpanShowEntity, GoodsTimeSpanShowSqlService, Patch::upsert, refreshTimeSpans>,
         {.written = as<GoodsTimeSpanShowEntity>, .ranges = {{"relationSnap[].salePrice", 0, kMaxPrice}},
          .words = {{"relationType", {"product", "category"}}, {"periodType", {"date", "day", "week", "month"}}}}},
        {"stock", &S::syncGoodsStockData,
         {.idKeys = {"skuId", "productId"}, .ranges = {{"stockNumber", -kMaxStock, kMaxStock}}, .required = {"skuId", "stockNumber"}}},
        {"shop", &S::syncShopData,
         {.written = as<ShopInfoEntity>, .own = Rule::Own::shop,
          .ranges = {{"isShareMember", 0, 1}, {"isDeposit", 0, 1}, {"isSupply", 0, 1}}, .setting = true}},
        {"receiptSales", &S::syncPrinterDeviceData,
         {.written = as<CashPrinterConfigEntity>,
          .ranges = {{"showMemberCode", 0, 1}, {"showMemberScore", 0, 1}, {"showMemberWallet", 0, 1}, {"showSerialNo", 0, 1}, {"showContactInfo", 0, 1}},
          .setting = true}},
        {"currency", &S::syncCashConfigData,
         {.written = as<CashConfigEntity>,
          .ranges = {{"decimalsDigits", 0, 2}, {"registerMemberSms", 0, 1}, {"voiceNotification", 0, 1}, {"smallChange", 0, 1},
                     {"enableCustomDiscount", 0, 1}, {"memberPassword", 0, 1}, {"prepareAmount", 0, kMaxPrice}, {"discountConfigs[].discount", 0, 1}},
          .mayBeNegative = {"autoLockScreen"}, // 0 or less: never locks
          .setting = true}},
        {"terminal", &S::syncTerminalData, {.written = as<TerminalInfoEntity>, .own = Rule::Own::terminal, .ranges = {{"isAccept", 0, 1}}}},
        {"tableSubscribeConfig", &S::syncTableSubscribeConfigData,
         {.ranges = {{"predateDays", 0, 366, true}}, .setting = true, .more = PushedRecordCheck::businessHoursProblem}},
        // Where the pick-up numbers start: without it they would start again at 1 in the middle of the day.
        {"shopQueueRules", &S::syncOrderNoConfigData, {.ranges = {{"startNo", 0, PushedRecordCheck::kLargestInt, true}}, .required = {"startNo"}, .setting = true}},
        {"shopSpread", &S::syncCashExtendRecipeData,
         {.written = as<CashExtendConfigEntity>, .ranges = {{"screenConfig.second", 1, 86400}}, .setting = true}},
        {"shopScoreConfig", &S::syncShopScoreConfigData,
         {.written = as<ShopScoreConfigEntity>, .ranges = {{"maxDeductRatio", 0, 1}, {"withExpired", 0, 1}}, .setting = true}},
        {"orderEvent", &S::syncOrder, {.written = as<OrderEntity>, .paid = Rule::Paid::online, .anySign = true, .present = {"cartList"}}},
        {"subOrderEvent", &S::syncSubOrder, kSubOrderRule},
        {"memberCharge", &S::syncMemberChargeOrder,
         {.idKeys = {"id", "memberId"},
          .ranges = {{"payAmount", 0, kMaxPrice}, {"amount", 0, kMaxPrice}, {"balance", 0, kMaxPrice},
                     {"paymentList[].amount", 0, kMaxPrice}}}},
        {"payEvent", &S::syncNothing},
    };
    return table;
}

// Records from the shop's other tills have their own table, and dispatchIncoming is told which one
// to search. The two must not be merged: a relayed order goes to deviceSyncOrder, under a looser
// rule than the "orderEvent" that syncOrder takes.
const std::vector<SyncDataService::HandlerEntry>& SyncDataService::deviceHandlers()
{
    using S = SyncDataService;
    // "deviceTable" uses the very same handler as "table", so a change made on another till is
    // written and shown just like one from the backend.
    static const std::vector<HandlerEntry> table = {
        {"deviceTable", &S::syncTableData<TableInfoEntity, TableSqlService, Patch::update, refreshFloor>, kTableRule},
        {"deviceOrderEvent", &S::deviceSyncOrder, {.written = as<OrderEntity>, .paid = Rule::Paid::relayed, .anySign = true}},
        {"deviceSubOrderEvent", &S::deviceSyncSubOrder, kRelayedSubOrderRule},
    };
    return table;
}
