/*
 * Downloads a till's master data step by step, each step fetching one kind of record from the
 * backend and storing it in a database table or in the preferences. run() walks the table from
 * steps() in order and stops at the first step that fails or when the download is cancelled. Two
 * steps leave something for a later one: the terminal record supplies the id for the devices
 * request, and the augment list waits in memory for the recipe step. The stored version mark is
 * removed before the first step and written back after the last, so its presence means a complete
 * download.
 */
#include "service/master_data_download.h"
#include "api/api_failure_watch.h"
#include "api/system_init_api.h"
#include "common/app_info.h"
#include "common/registry.h"
#include "service/core/logger_service.h"
#include "service/sync_engine_link.h"
#include "sql/service/area_sql_service.h"
#include "sql/service/device_sql_service.h"
#include "sql/service/goods_time_span_show_sql_service.h"
#include "sql/service/label_print_template_sql_service.h"
#include "sql/service/member_card_config_sql_service.h"
#include "sql/service/member_charge_sql_service.h"
#include "sql/service/member_level_sql_service.h"
#include "sql/service/coupon_template_sql_service.h"
#include "sql/service/goods_augment_sql_service.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "sql/service/pay_type_sql_service.h"
#include "sql/service/sale_promotion_sql_service.h"
#include "sql/service/sales_clerk_sql_service.h"
#include "sql/service/table_reckon_rules_sql_service.h"
#include "sql/service/table_sql_service.h"
#include "sql/service/unit_sql_service.h"
#include "sql/sql_replace.h"
#include "utils/pj_queue.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

using P = PreferencesKey;
using MD = MasterDataDownload;


// The order matters: initTerminalData must come before initShopDeviceData, which asks for devices
// by terminal id, and initGoodsAugmentData before initGoodsRecipeData, which writes both lists.
// The two promotion entries share one store rule: a page runs both and shows 92, then 96, while a
// dialog runs only the first and goes straight to 96.
const std::vector<MD::Step>& MasterDataDownload::steps()
{
    namespace api = system_api;
    // status text, progress, store rule, the dialog's progress, page only
    static const std::vector<Step> table = {
        {"正在初始化设备终端数据", 1, &MD::initTerminalData, 1, false},
        {"正在初始化商品数据", 45, &MD::initGoodsDataByPage, 45, false},
        {"正在初始化商品单位数据", 47, &MD::replaceTable<&api::initGoodsUnitData, UnitSqlService>, 47, false},
        {"正在初始化商品分类数据", 48, &MD::replaceTable<&api::initGoodsCategoryData, GoodsCategorySqlService>, 48, false},
        {"正在初始化商品时段展示数据", 49, &MD::replaceTable<&api::initGoodsTimeShow, GoodsTimeSpanShowSqlService>, 49, false},
        {"正在初始化支付数据", 51, &MD::replaceTable<&api::initPayTypeData, PayTypeSqlService>, 51, false},
        {"正在初始化打印机配置数据", 52, &MD::savePreference<&api::initPrinterConfigData, P::cashPrintConfig>, 52, false},
        {"正在初始化店铺信息", 53, &MD::savePreference<&api::initShopInfoData, P::storeInfo>, 53, false},
        {"正在初始化店员信息", 54, &MD::savePreference<&api::initShopInfoData, P::storeInfo>, 54, false},
        {"正在初始化收银配置数据", 55, &MD::savePreference<&api::initCashConfigData, P::cashConfig>, 55, false},
        {"正在初始化预订配置数据", 56, &MD::initSubscribeConfigData, 56, false},
        {"正在初始化取餐配置数据", 59, &MD::initQueueRulesConfigData, 59, false},
        {"正在初始化房台计费配置数据", 60, &MD::replaceTable<&api::initTableReckonRules, TableReckonRulesSqlService>, 60, false},
        {"正在初始化会员等级配置数据", 62, &MD::replaceTable<&api::initMemberLevelConfigData, MemberLevelSqlService>, 62, false},
        {"初始化会员积分配置数据", 65, &MD::savePreference<&api::initShopScoreConfigData, P::shopScoreConfig>, 65, false},
        {"正在初始化会员充值配置数据", 67, &MD::replaceTable<&api::initMemberChargeConfigData, MemberChargeSqlService>, 67, false},
        {"正在初始化导购员配置数据", 69, &MD::replaceTable<&api::initSalesClerkConfigData, SalesClerkSqlService>, 69, false},
        {"正在初始化会员次卡配置数据", 70, &MD::replaceTable<&api::initMemberCardConfigData, MemberCardConfigSqlService>, 70, false},
        {"正在初始化店铺区域配置数据", 75, &MD::replaceTable<&api::initShopAreaConfigData, AreaSqlService>, 75, false},
        {"正在初始化店铺房台配置数据", 80, &MD::replaceTable<&api::initShopTableConfigData, TableSqlService>, 80, false},
        {"正在初始化店铺设备配置数据", 83, &MD::initShopDeviceData, 83, false},
        {"正在初始化店铺商品做法配置数据", 85, &MD::initGoodsAugmentData, 85, false},
        {"正在初始化店铺商品加料配置数据", 88, &MD::initGoodsRecipeData, 88, false},
        {"正在初始化店铺优惠券配置数据", 90, &MD::replaceTable<&api::initShopCouponData, CouponTemplateSqlService>, 90, false},
        {"正在初始化店铺活动配置数据", 92, &MD::replaceTable<&api::initSalesPromotionData, SalePromotionSqlService>, 96, false},
        {"正在初始化店铺活动配置数据", 96, &MD::replaceTable<&api::initSalesPromotionData, SalePromotionSqlService>, 96, true},
        {"正在初始化标签打印机模版配置数据", 100, &MD::replaceTable<&api::initLabelTemplateData, LabelPrintTemplateSqlService>, 100, false},
    };
    return table;
}

MasterDataDownload::MasterDataDownload(Mode mode, Sink sink) : m_mode(mode), m_sink(std::move(sink)) {}

// Maps the goods pages stored so far to the 0 to 45 share of the bar that belongs to the goods
// step. With a = 1 and n = 3 the quotient is 33 hundredths, 0.33 * 45 = 14.85, cut to 14; a = n
// gives 45. Zero pages gives 0 instead of a division by zero.
int MasterDataDownload::goodsPercent(qint64 a, qint64 n)
{
    if (n <= 0)
        return 0;
    const qint64 hundredths = (a * 100) / n; // the exact quotient cut to two decimals
    return int(double(hundredths) / 100.0 * 45.0);
}

// Decides the next order number when pick-up rules arrive. An unchanged startNo leaves the count
// alone; a new or first one can raise it but never lower it, so numbers already given out do not
// come again: current 57 with a new startNo of 100 gives 100, current 120 stays 120.
qint64 MasterDataDownload::nextOrderSerial(qint64 current, std::optional<qint64> oldStartNo, qint64 startNo)
{
    if (oldStartNo && *oldStartNo == startNo)
        return current; // the running shift keeps counting
    return std::max(current, startNo);
}

QCoro::Task<bool> MasterDataDownload::run()
{
    if (m_mode == Mode::page)
        report(m_sink.loading, true);
    m_writeFailedShown = false;
    // Each step commits on its own: until the last one is in, the data is not this version's
    // download, and the next start downloads it all again (a kill or a failure midway leaves no
    // tables half old and half new for good).
    if (!PreferenceUtils::instance().removeKey(P::appVersion)) {
        // Without the mark removed, a download broken off midway would still look complete at the
        // next start, so the run ends here before any table is touched and before the queue is
        // held.
        writeFailed(QStringLiteral("the download's version mark"));
        if (m_sink.status)
            m_sink.status(writeFailedText);
        report(m_sink.success, false);
        co_return false;
    }
    // A queue set explicitly wins even when it is null, which means hold nothing; only when none
    // was set is the sync engine's queue used. The QPointer turns null if the queue is destroyed
    // while a step is awaited, so the release below is then skipped.
    QPointer<PJQueue> held = m_heldQueueSet ? m_heldQueue : nullptr;
    if (!m_heldQueueSet)
        if (auto* sync = SyncEngineLink::to())
            held = &sync->queue();
    if (held)
        held->hold();
    // The cause of a failed step, from the download's own calls.
    auto* watch = Registry::instance().put(std::make_shared<ApiFailureWatch>(QStringLiteral("/netty/merchant/init/")));
    bool ok = true;
    const auto& table = steps();
    for (size_t i = 0; i < table.size() && ok; ++i) {
        const Step& step = table[i];
        if (m_mode == Mode::dialog && step.pageOnly)
            continue;
        // Cancelling is looked at between steps, and the goods step also looks between pages. A
        // cancelled run ends without a failure text.
        if (cancelled()) {
            ok = false;
            break;
        }
        if (m_sink.status)
            m_sink.status(QString::fromUtf8(step.status));
        // Both causes are reset for each step, so the failure text below cannot name a problem
        // left by an earlier step that still succeeded, such as a terminal request that failed.
        watch->clear();
        m_writeFailedShown = false;
        bool threw = false;
        try {
            auto store = (this->*step.store)();
            ok = co_await std::move(store);
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("master-data download, %1: %2").arg(QString::fromUtf8(step.status), QString::fromUtf8(e.what())));
            if (m_mode == Mode::dialog)
                ToastUtils::toastError(errorText);
            ok = false;
            threw = true;
        }
        if (!ok && !cancelled()) {
            // After an exception the watch is ignored: a call it recorded need not be what threw,
            // so the text falls back to the write-failed or the general wording.
            const QString why = failureText(step, threw ? std::nullopt : watch->last(), m_writeFailedShown);
            LoggerService::log(QStringLiteral("master-data download stopped: ") + why);
            if (m_sink.status)
                m_sink.status(why);
        }
        report(m_sink.success, ok);
        if (ok)
            setProgress(m_mode == Mode::dialog ? step.dialogProgress : step.progress);
    }
    // Removes the watch only if it is still the registered one; another may have been put in its
    // place during the awaits.
    if (Registry::instance().find<ApiFailureWatch>() == watch)
        Registry::instance().remove<ApiFailureWatch>();
    // Comes before the check of ok so that a failed or cancelled download lets the queue go on as
    // well.
    if (held)
        held->release();
    if (!ok)
        co_return false;
    // Reached only when every step that applies to this mode has succeeded.
    PreferenceUtils::instance().saveString(P::appVersion, AppInfo::version);
    setProgress(100);
    if (m_mode == Mode::page)
        report(m_sink.loading, false);
    co_return true;
}

// Cuts the leading words off a status text to leave the name of the data: "正在初始化商品数据" becomes
// "商品数据". The two prefixes are tested separately because the member points step's text starts
// directly with "初始化".
QString MasterDataDownload::stepName(const Step& step)
{
    QString name = QString::fromUtf8(step.status);
    if (name.startsWith(QStringLiteral("正在")))
        name = name.mid(2);
    if (name.startsWith(QStringLiteral("初始化")))
        name = name.mid(3);
    return name;
}

QString MasterDataDownload::failureText(const Step& step, const std::optional<ApiFailure>& failure, bool writeFailed)
{
    QString why;
    if (failure) {
        // Line breaks and runs of spaces in the message are folded into single spaces before its
        // length is measured. A cut text, ellipsis included, is exactly maxReasonLength characters
        // long.
        why = failure->text.simplified();
        // A backend's message may be long: the page keeps two lines for it.
        if (why.size() > maxReasonLength)
            why = why.left(maxReasonLength - 1) + QStringLiteral("…");
    } else {
        why = writeFailed ? writeFailedText : errorText;
    }
    // Both values go in through one arg() call, so a "%1" or "%2" inside a backend's message is
    // kept as text and not taken for a placeholder.
    return QStringLiteral("%1下载失败：%2").arg(stepName(step), why);
}

// Logs every failed write but shows the toast once per step. The flag it sets also makes
// failureText choose the write-failed wording when no failed call was recorded.
void MasterDataDownload::writeFailed(const QString& what)
{
    LoggerService::log(QStringLiteral("master-data download: %1 could not be written; the old rows are kept").arg(what));
    if (!m_writeFailedShown)
        ToastUtils::toastError(writeFailedText);
    m_writeFailedShown = true;
}

// Looks for the id in the order of freshness: the record fetched by this run, the one the sync
// engine holds, then the one in the preferences. Empty when none of them has an id.
QString MasterDataDownload::terminalId() const
{
    if (m_terminal && m_terminal->id)
        return *m_terminal->id;
    if (auto* sync = SyncEngineLink::to())
        if (const auto t = sync->terminal(); t && t->id)
            return *t->id;
    // The record stored when this till was bound.
    if (const auto stored = PreferenceUtils::instance().getMap(P::terminal))
        return TerminalInfoEntity::fromJson(*stored).id.value_or(QString());
    return QString();
}

// Swaps a table's whole content for the list: begin, write through the same SqlReplace, commit.
// Every failure returns before the commit, so the new rows do not take effect.
template <class Sql, class R> QCoro::Task<bool> MasterDataDownload::writeReplacing(std::vector<R> list)
{
    Sql sql;
    SqlReplace replace({sql.tableName()});
    auto begin = replace.begin();
    if (!co_await std::move(begin)) {
        writeFailed(sql.tableName());
        co_return false;
    }
    auto write = sql.batchAddByList(std::move(list), &replace);
    if (!co_await std::move(write)) {
        writeFailed(sql.tableName());
        co_return false;
    }
    auto commit = replace.commit();
    if (!co_await std::move(commit)) {
        writeFailed(sql.tableName());
        co_return false;
    }
    co_return true;
}

// The usual store rule for a table. A missing list fails the step before the table is touched,
// whereas a list that arrived empty is a valid answer and still replaces the old rows.
template <auto Fetch, class Sql> QCoro::Task<bool> MasterDataDownload::replaceTable()
{
    auto fetch = Fetch();
    auto list = co_await std::move(fetch);
    if (!list)
        co_return false;
    auto write = writeReplacing<Sql>(std::move(*list));
    co_return co_await std::move(write);
}

// The usual store rule for a single record kept as JSON under Key; when no record comes, the
// stored one stays as it was.
template <auto Fetch, auto Key> QCoro::Task<bool> MasterDataDownload::savePreference()
{
    auto fetch = Fetch();
    const auto record = co_await std::move(fetch);
    if (!record)
        co_return false;
    PreferenceUtils::instance().saveMap(Key, record->toJson());
    co_return true;
}

QCoro::Task<bool> MasterDataDownload::initTerminalData()
{
    auto fetch = system_api::initTerminalData();
    const auto terminal = co_await std::move(fetch);
    if (terminal) {
        m_terminal = terminal;
        if (auto* sync = SyncEngineLink::to())
            sync->setTerminal(*terminal);
        PreferenceUtils::instance().saveMap(P::terminal, terminal->toJson());
    }
    co_return true; // a till without its record still downloads; the devices step needs it
}

// Brings in the goods page by page inside one replacement covering goods and their SKUs, so the
// two tables change together at the commit. The first page is fetched before the replacement
// begins, since it also tells the number of pages and its failure then needs no undoing.
QCoro::Task<bool> MasterDataDownload::initGoodsDataByPage()
{
    auto first = system_api::initGoodsDataByPage(1);
    auto page = co_await std::move(first);
    if (!page)
        co_return false;
    GoodsSqlService goods;
    SqlReplace replace({QStringLiteral("goods"), QStringLiteral("goodsSku")});
    auto begin = replace.begin();
    if (!co_await std::move(begin)) {
        writeFailed(QStringLiteral("goods"));
        co_return false;
    }
    // The page count is taken once, because page is overwritten by each later reply. With 3 pages
    // the loop writes page 1, fetches and writes 2 (progress 29), then 3 (progress 45), and
    // leaves; a count of 0 or 1 writes just the first page.
    const qint64 pages = page->totalPage;
    for (qint64 a = 1;; ++a) {
        auto write = goods.batchAddByList(std::move(page->list), &replace);
        if (!co_await std::move(write)) {
            writeFailed(QStringLiteral("goods page %1").arg(a));
            co_return false;
        }
        if (a > 1)
            setProgress(goodsPercent(a, pages));
        if (a >= pages)
            break;
        if (cancelled())
            co_return false;
        auto next = system_api::initGoodsDataByPage(int(a + 1));
        page = co_await std::move(next);
        if (!page)
            co_return false; // the old goods stay
    }
    auto commit = replace.commit();
    if (!co_await std::move(commit)) {
        writeFailed(QStringLiteral("goods"));
        co_return false;
    }
    co_return true;
}

// A malformed reply fails the step, but a reply without data passes and leaves the stored
// configuration in place.
QCoro::Task<bool> MasterDataDownload::initSubscribeConfigData()
{
    auto fetch = system_api::initSubscribeConfigData();
    const RawInitReply r = co_await std::move(fetch);
    if (r.malformed)
        co_return false;
    if (r.data)
        PreferenceUtils::instance().saveMap(P::tableSubscribeConfig, *r.data);
    co_return true;
}

QCoro::Task<bool> MasterDataDownload::initQueueRulesConfigData()
{
    auto fetch = system_api::initQueueRulesConfigData();
    const RawInitReply r = co_await std::move(fetch);
    if (r.malformed)
        co_return false;
    if (!r.data)
        co_return true;
    const Json start = r.data->value("startNo", Json());
    // A missing or null startNo counts as 0. Anything else that is not an integer, a "100" in
    // quotes or 100.0 for instance, fails the step before either preference is changed.
    if (!start.is_null() && !start.is_number_integer()) {
        LoggerService::log(QStringLiteral("master-data download: the pick-up rules' startNo is no integer: ") + jsonText(start));
        co_return false;
    }
    const qint64 startNo = start.is_null() ? 0 : start.get<qint64>();
    auto& prefs = PreferenceUtils::instance();
    // Stays empty only when no rules were stored yet, which nextOrderSerial tells apart from
    // stored rules whose startNo is missing and counts as 0.
    std::optional<qint64> oldStart;
    if (const auto old = prefs.getMap(P::shopQueueRulesConfig)) {
        const Json s = old->value("startNo", Json());
        oldStart = s.is_number_integer() ? s.get<qint64>() : 0;
    }
    const qint64 current = prefs.getInteger(P::orderSerial);
    const qint64 next = nextOrderSerial(current, oldStart, startNo);
    // On the first download the serial is saved even if its value is unchanged. It must be saved
    // before the rules: if the run broke off between the two with the rules already stored, the
    // next download would find an equal startNo and never raise the serial.
    if (next != current || !oldStart)
        prefs.saveInteger(P::orderSerial, next);
    prefs.saveMap(P::shopQueueRulesConfig, *r.data);
    co_return true;
}

QCoro::Task<bool> MasterDataDownload::initShopDeviceData()
{
    auto fetch = system_api::initShopDeviceData(terminalId());
    auto list = co_await std::move(fetch);
    if (!list)
        co_return false;
    auto write = writeReplacing<DeviceSqlService>(std::move(*list));
    co_return co_await std::move(write);
}

QCoro::Task<bool> MasterDataDownload::initGoodsAugmentData()
{
    // Held until the add-ons have come too: the one table gets both lists in one swap.
    auto fetch = system_api::initGoodsAugmentData();
    // Nothing is written here; a later failure before the recipe step's commit leaves the stored
    // table as it was.
    m_augments = co_await std::move(fetch);
    co_return m_augments.has_value();
}

QCoro::Task<bool> MasterDataDownload::initGoodsRecipeData()
{
    auto fetch = system_api::initGoodsRecipeData();
    auto recipes = co_await std::move(fetch);
    if (!recipes)
        co_return false;
    // Augments come first, then the recipes, in one list: writing them as two replacements of the
    // same table would let the second wipe out the first.
    std::vector<GoodsAugmentEntity> all = m_augments.value_or(std::vector<GoodsAugmentEntity>{});
    all.insert(all.end(), std::make_move_iterator(recipes->begin()), std::make_move_iterator(recipes->end()));
    auto write = writeReplacing<GoodsAugmentSqlService>(std::move(all));
    co_return co_await std::move(write);
}
