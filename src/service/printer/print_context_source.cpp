/*
 * Builds a new context on each call from the stored shop, the cash figures and the clock, then
 * waits for the category query, the one step that suspends.
 */
#include "service/printer/print_context_source.h"
#include "common/clock.h"
#include "service/core/logger_service.h"
#include "sql/service/goods_category_sql_service.h"
#include "utils/cash_config_holder.h"
#include "utils/preference_utils.h"

QCoro::Task<PrintContext> PrintContextSource::current()
{
    PrintContext ctx;
    if (const auto shop = PreferenceUtils::instance().getMap(PreferencesKey::storeInfo)) {
        try {
            ctx.shop = ShopInfoEntity::fromJson(*shop);
        } catch (const std::exception& e) {
            // An unreadable shop record is logged and leaves ctx.shop at its defaults; the job
            // still goes on.
            LoggerService::log(QStringLiteral("the stored shop does not read for printing: ") + QString::fromUtf8(e.what()));
        }
    }
    const auto& cash = CashConfigHolder::current();
    ctx.decimals = cash.decimalsDigits;
    ctx.currency = cash.currency;
    ctx.nowMs = Clock::current().nowMs();
    GoodsCategorySqlService categories;
    auto read = categories.getAllList(SqlWhere().eq(QStringLiteral("isShow"), 1).eq(QStringLiteral("pid"), ""));
    ctx.categories = co_await std::move(read);
    co_return ctx;
}
