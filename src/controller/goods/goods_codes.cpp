/*
 * Builds codes from the clock and random digits. The time-based bar code and the article number
 * are made without a lookup; the weighed code is looked up among the stored SKUs first, and
 * nothing reserves it once returned.
 */
#include "controller/goods/goods_codes.h"
#include "common/clock.h"
#include "sql/service/goods_sku_sql_service.h"
#include "utils/utils.h"

QString GoodsCodes::timeBarCode() { return Clock::current().now().toString(QStringLiteral("yyMMddHHmm")) + Utils::randomBit(3); }

QString GoodsCodes::spuCode() { return QStringLiteral("C") + Utils::randomBit(8); }

QCoro::Task<QString> GoodsCodes::weighedBarCode(std::function<QString()> draw)
{
    if (!draw)
        draw = [] { return Utils::randomBit(6); };
    GoodsSkuSqlService skus;
    for (int i = 0; i < kWeighedDraws; ++i) {
        const QString candidate = draw();
        auto find = skus.getSkuIdByCode(candidate);
        const std::optional<QString> holder = co_await std::move(find);
        if (!holder)
            co_return candidate;
    }
    // Callers must expect this empty result after 20 held draws.
    co_return QString();
}
