/*
 * Describes the kitchen ticket and its nested snapshots to the record schema, and builds a sample
 * ticket. The sample is first put together as JSON and then read with the ticket's own fromJson,
 * so it takes the same path as a ticket made from an order.
 */
#include "model/kitchen_print_entity.h"
#include "common/clock.h"
#include "utils/utils.h"

KV_RECORD_FIELDS(KitchenPrintEntityCashierSnap, KV_F(name), KV_F(code), KV_F(telephone), KV_F(headImg))

KV_RECORD_FIELDS(KitchenPrintEntityTableParty, KV_F(id), KV_F(orderId), KV_F(tableId), KV_F(shopId), KV_F(status),
                 KV_F(tableName), KV_F(counts), KV_F(openTime), KV_F(endTime))

KV_RECORD_FIELDS(KitchenPrintEntityMemberSnap, KV_F(id), KV_F(name), KV_F(telephone), KV_F(sex), KV_F(integral),
                 KV_F(walletAmount))

KV_RECORD_FIELDS(KitchenPrintEntityTerminalSnap, KV_F(id), KV_F(name), KV_F(macId))

KV_RECORD_FIELDS(KitchenPrintEntityShopSnap, KV_F(id), KV_F(shopName), KV_F(logo))

KV_RECORD_FIELDS(KitchenPrintEntityOperatorSnap, KV_F(id), KV_F(name), KV_F(telephone))

KV_RECORD_FIELDS(KitchenPrintEntity, KV_F(id), KV_F(orderNo), KV_F(shopId), KV_F(orderType), KV_F(printType),
                 KV_F(cashierId), KV_F(cashierSnap), KV_F(serialNo), KV_F(cartList), KV_F(tableId), KV_F(status),
                 KV_F(tableParty), KV_F(memberId), KV_F(memberSnap), KV_F(terminalId), KV_F(terminalSnap),
                 KV_F(remark), KV_F(isMaster), KV_F(guideId), KV_F(guideName), KV_F(sendType), KV_F(createdAt))

KitchenPrintEntity KitchenPrintEntity::sample()
{
    // The prices agree with each other: 1 piece at 2.0 gives the totalPrice of 2.0. Keep them in
    // step when changing one. The Chinese literals must compile to UTF-8, the encoding Json
    // expects in its strings.
    Json line = {
        {"name", "珍珠奶茶"},
        {"number", 1},
        {"salePrice", 2.0},
        {"memberPrice", 1.0},
        {"barcode", 1.0},
        {"totalPrice", 2.0},
        {"enableLabel", 1},
        {"barCode", "6903244675338"},
        {"skuValue", "3分糖,热"},
        {"recipe", Json::array({{{"name", "珍珠"}, {"number", 2}}, {{"name", "椰果"}, {"number", 1}}})},
    };
    // Json::array makes cartList a list even with a single line, as the vector in the ticket
    // needs. The order number and time are taken afresh, so two samples are not equal.
    Json map = {
        {"orderNo", Utils::createOrderNo().toStdString()},
        {"serialNo", "100"},
        {"cartList", Json::array({line})},
        {"remark", "这是备注"},
        {"createdAt", Clock::current().nowMs()},
    };
    // The keys above must match the member names of the ticket.
    return fromJson(map);
}
