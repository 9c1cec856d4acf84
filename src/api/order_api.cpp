/*
 * Reads orders, the clerk list and hand-over records; nothing here changes backend data. Most
 * functions pair a constant row with its arguments and return the task of ApiCall::run. The open
 * order of a table can be asked for in two ways over one row: as a plain optional, or through a
 * separate exchange and finish that also tells whether the backend gave an answer.
 */
#include "api/order_api.h"
#include "api/api_call.h"

namespace {
using M = MethodType;
using D = DataKind;
using K = TokenKind;
using Orders = std::vector<OrderEntity>;
using Clerks = std::vector<CashierInfoEntity>;

const ApiRow<std::optional<OrderEntity>> kGetInfoByTableId{
    {M::get, "/netty/cashier/order-info/get-using-order-by-table/{}", "订单详情", K::signIn, D::objectOrNull, Report::errorToast, CallKind::retried},
    &ApiConvert::entity<OrderEntity>};
// Requires an object, while the lookups by table and by order number also admit null as the answer
// for no such order.
const ApiRow<std::optional<OrderEntity>> kGetOrderIInfoById{
    {M::get, "/netty/cashier/order-info/get-by-id/{}", "订单详情", K::signIn, D::object, Report::errorToast},
    &ApiConvert::entity<OrderEntity>};
const ApiRow<std::optional<OrderEntity>> kGetInfoByOrderNo{
    {M::get, "/netty/cashier/order-info/get-by-order-no/{}", "订单详情", K::signIn, D::objectOrNull, Report::errorToast},
    &ApiConvert::entity<OrderEntity>};
const ApiRow<Orders> kGetOrderList{
    {M::get, "/netty/cashier/order-info/page/{}/size/20", "订单列表", K::signIn, D::object, Report::errorToast},
    &ApiConvert::pageList<OrderEntity>};

const ApiRow<Clerks> kGetCashierAllList{
    {M::get, "/netty/cashier/login/get-list", "收银员列表", K::signIn, D::array, Report::errorToast},
    &ApiConvert::list<CashierInfoEntity>};
const ApiRow<Json> kGetHandoverList{
    {M::get, "/netty/shop-handover/page/{}/size/20", "交班记录列表", K::signIn, D::any, Report::errorToast},
    &ApiConvert::raw};
// entityValue fills a plain record, not an optional, so a caller cannot tell a failed call from
// totals that equal the defaults.
const ApiRow<HandoverWorkRecordEntity> kGetHandoverTotalAmount{
    {M::get, "/netty/shop-handover/sum", "交班记录总金额", K::signIn, D::object, Report::errorToast},
    &ApiConvert::entityValue<HandoverWorkRecordEntity>};
} // namespace

QCoro::Task<std::optional<OrderEntity>> order_api::getInfoByTableId(QString tableId)
{
    return ApiCall::run(kGetInfoByTableId, {.params = {tableId}});
}

QCoro::Task<order_api::TableOrderLookup> order_api::findOpenOrderOfTable(QString tableId)
{
    // Split into exchange and finish because the final optional alone is empty both for a table
    // without an order and for a failed call. Both steps use the row of getInfoByTableId, so
    // request, retries and conversion stay the same.
    ApiArgs args;
    args.params = {tableId};
    auto ask = ApiCall::exchange(kGetInfoByTableId.meta, std::move(args));
    const ApiOutcome o = co_await std::move(ask);
    TableOrderLookup r;
    // A refusal tells nothing of the table's order either.
    r.reached = o.data.has_value();
    // Null data gives reached true with no order, so the table is free; no data at all gives
    // reached false with no order, so nothing is known of the table. Callers must look at reached
    // before they trust an empty order.
    r.order = ApiCall::finish(kGetInfoByTableId, o);
    co_return r;
}

QCoro::Task<std::optional<OrderEntity>> order_api::getOrderIInfoById(QString orderId)
{
    return ApiCall::run(kGetOrderIInfoById, {.params = {orderId}});
}

QCoro::Task<std::optional<OrderEntity>> order_api::getInfoByOrderNo(QString orderNo)
{
    return ApiCall::run(kGetInfoByOrderNo, {.params = {orderNo}});
}

QCoro::Task<std::vector<OrderEntity>> order_api::getOrderList(int page, Json query)
{
    return ApiCall::run(kGetOrderList, {.params = {QString::number(page)}, .query = std::move(query)});
}

QCoro::Task<std::vector<CashierInfoEntity>> order_api::getCashierAllList() { return ApiCall::run(kGetCashierAllList, {}); }

QCoro::Task<Json> order_api::getHandoverList(int page, Json query)
{
    return ApiCall::run(kGetHandoverList, {.params = {QString::number(page)}, .query = std::move(query)});
}

QCoro::Task<HandoverWorkRecordEntity> order_api::getHandoverTotalAmount(Json query)
{
    return ApiCall::run(kGetHandoverTotalAmount, {.query = std::move(query)});
}
