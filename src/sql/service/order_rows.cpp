/*
 * Tells the record service which order columns hold JSON text and when each is written, so the
 * order tables built on it share one row form.
 */
#include "sql/service/order_rows.h"

namespace {
// Only memberSnap varies: orders and netOrder pass false and may leave it NULL, subOrders passes
// true.
std::vector<JsonColumn> orderColumns(bool memberSnapAlways)
{
    return {{"cartList", JsonRule::always},       {"shopSnap", JsonRule::always},
            {"cashierSnap", JsonRule::always},    {"discountAmountList", JsonRule::always},
            {"terminalSnap", JsonRule::always},   {"paymentList", JsonRule::always},
            {"creatorSnap", JsonRule::always},    {"memberSnap", memberSnapAlways ? JsonRule::always : JsonRule::whenSet},
            {"addressSnap", JsonRule::whenSet},   {"tableParty", JsonRule::whenSet},
            {"discountInfo", JsonRule::whenSet}};
}
} // namespace

OrderRowsService::OrderRowsService(const QString& table, bool memberSnapAlways)
    : SqlRecordService(table, orderColumns(memberSnapAlways))
{
}
