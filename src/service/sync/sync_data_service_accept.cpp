// The acceptance of a paid online order, shared by the automatic acceptance of the engine and
// the cashier's on the online orders page.
#include "service/core/logger_service.h"
#include "service/sync/sync_data_service.h"
#include "service/sync/sync_publish.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include "sql/sql_connection.h"
#include <stdexcept>

namespace {
// Thrown inside the transaction when another acceptance took the order first: rolls back.
struct AlreadyHandled : std::runtime_error {
    AlreadyHandled() : std::runtime_error("the order was accepted or refused already") {}
};
} // namespace

SyncDataInfoEntity SyncDataService::acceptanceRecord(const OrderEntity& order, bool subOrder, bool withMasterId)
{
    Json content = Json::object();
    content["id"] = toStd(order.id);
    if (subOrder && withMasterId)
        content["masterId"] = order.masterId ? Json(toStd(*order.masterId)) : Json();
    content["type"] = subOrder ? "subOrder" : "order";
    return SyncPublish::record(QStringLiteral("eventAcceptOrder"), QStringLiteral("patch"), content);
}

QCoro::Task<SyncDataService::OnlineAccept> SyncDataService::acceptOnlineOrder(OrderEntity order, bool waiting, CountSoldOut countSoldOut)
{
    bool taken = false;
    const bool ok = SyncPublish::commit(
        [&](SqlConnection&) {
            const NetOrderSqlService netOrders;
            const bool claimed = waiting ? netOrders.updateWaitingIn(order.id, Json{{"isHandle", 1}}) : netOrders.addIn(order, 1);
            if (!claimed) {
                taken = true;
                throw AlreadyHandled();
            }
            OrderSqlService().insertIn(order);
            // This till's shift takes it in; the order keeps the backend's terminal.
            TillMarkSqlService().markIn(TillMarkSqlService::Kind::order, order.id);
            SaleStatisticSqlService().addLinesIn(order.cartList, order.id, false);
        },
        {acceptanceRecord(order, false)}, QStringLiteral("accepting online order ") + order.id);
    if (!ok)
        co_return taken ? OnlineAccept::alreadyHandled : OnlineAccept::failed;
    if (countSoldOut) {
        auto count = countSoldOut(order.cartList);
        co_await std::move(count);
    }
    printOrderAndKitchen(order);
    co_return OnlineAccept::accepted;
}
