// The sync engine's handlers of pushed orders, table sub-orders, recharges and the orders of the
// shop's other tills, and the acceptance of an online order.
#include "api/member_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "model/member_balance_entity.h"
#include "service/core/logger_service.h"
#include "model/member_charge_record_entity.h"
#include "model/member_info_entity.h"
#include "service/sync/cashier_sync_hooks.h"
#include "service/audio_service.h"
#include "service/sync/checkout_sync_hooks.h"
#include "service/sync/online_order_sync_hooks.h"
#include "service/sync/print_sync_hooks.h"
#include "service/sync/relayed_master_order.h"
#include "service/sync/sync_data_service.h"
#include "service/sync/sync_publish.h"
#include "service/sync/table_sync_hooks.h"
#include "sql/service/member_charge_record_sql_service.h"
#include "sql/service/net_order_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/sale_statistic_sql_service.h"
#include "sql/service/sub_order_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/snowflake.h"
#include "utils/utils.h"
#include <stdexcept>

namespace {

// Merging into the cashier screen's open orders needs that screen: without it the record waits
// in the engine until the screen is up (SyncDataService::CashierNeeded).
CashierSyncHooks& requireCashier()
{
    auto* c = CashierSyncHooks::find();
    if (!c)
        throw SyncDataService::CashierNeeded();
    return *c;
}

QString numberText(const Json& v)
{
    if (v.is_string())
        return toQ(v.get<std::string>());
    return v.is_number() ? toQ(v.dump()) : QString();
}

// The copy this till prints of another till's order: that till's cash went into its own drawer,
// so no payment row of the copy asks this till's drawer to open.
OrderEntity copyOfOtherTills(OrderEntity order)
{
    for (OrderEntityPaymentList& p : order.paymentList)
        p.isOpenCashDrawer = 0;
    return order;
}

double decimalOf(const Json& v)
{
    const auto d = Decimal::parseText(numberText(v));
    if (!d)
        throw std::invalid_argument("not a decimal number: " + v.dump());
    return d->toDouble();
}
} // namespace

std::optional<TerminalInfoEntity> SyncDataService::thisTerminal() const
{
    // The cashier screen's copy when it is up, else the engine's own (loaded at the replay).
    if (auto* c = CashierSyncHooks::find())
        return c->terminalInfo();
    return terminalInfoEntity;
}

bool SyncDataService::isAcceptingTill() const
{
    const auto terminal = thisTerminal();
    return terminal && terminal->isAccept != 0;
}

bool SyncDataService::isAutoAccept() const
{
    if (auto* c = CashierSyncHooks::find())
        return c->isAutoAccept();
    return PreferenceUtils::instance().getBool();
}

OrderEntity SyncDataService::memberChargeOrderFor(const MemberInfoEntity& member) const
{
    if (auto* c = CashierSyncHooks::find())
        return c->initMemberChargeOrder(member);
    // The same order as the cashier screen builds, from the engine's clerk and terminal and the
    // stored shop.
    const QDateTime now = Clock::current().now();
    Json m = Json::object();
    m["id"] = toStd(Snowflake::instance().getRoundId(now));
    if (cashierInfo) {
        m["cashierId"] = cashierInfo->id ? Json(toStd(*cashierInfo->id)) : Json();
        m["cashierSnap"] = cashierInfo->employeeSnap ? cashierInfo->employeeSnap->toJson() : Json();
        const Json e = cashierInfo->employeeSnap ? cashierInfo->employeeSnap->toJson() : Json::object();
        m["creatorSnap"] = Json{{"nickName", e.value("name", Json())}, {"telephone", e.value("telephone", Json())}};
    }
    if (const auto shop = PreferenceUtils::instance().getMap(PreferencesKey::storeInfo)) {
        m["shopId"] = shop->value("id", Json());
        m["shopSnap"] = *shop;
        m["merchantId"] = shop->value("merchantId", Json());
    }
    m["status"] = "init";
    if (terminalInfoEntity) {
        const Json t = terminalInfoEntity->toJson();
        m["terminalId"] = t.value("id", Json());
        m["terminalSnap"] = t;
    }
    m["memberId"] = member.id ? Json(toStd(*member.id)) : Json();
    m["memberSnap"] = member.toJson();
    m["orderType"] = "memberCharge";
    m["orderNo"] = toStd(now.toString(QStringLiteral("yyyyMMddHHmmss")) + Utils::randomBit(7));
    m["createdAt"] = now.toMSecsSinceEpoch();
    m["updatedAt"] = now.toMSecsSinceEpoch();
    return OrderEntity::fromJson(m);
}

bool SyncDataService::voiceOn() const
{
    if (auto* c = CashierSyncHooks::find())
        return c->cashConfig().voiceNotification == 1;
    return false;
}

void SyncDataService::setCashier(OrderEntity& order, bool fromRecord) const
{
    if (!cashierInfo) {
        if (fromRecord)
            throw std::runtime_error("no clerk signed in to take the sub-order");
        order.cashierId = QStringLiteral("system");
        OrderEntityCashierSnap snap;
        snap.id = QStringLiteral("system");
        snap.name = QStringLiteral("收银员");
        snap.telephone = QStringLiteral("-");
        order.cashierSnap = snap;
        return;
    }
    order.cashierId = cashierInfo->id.value_or(QString());
    Json snap = cashierInfo->employeeSnap ? cashierInfo->employeeSnap->toJson() : Json::object();
    if (fromRecord) { // the clerk's record also gives the snapshot its id and code
        snap["id"] = toStd(cashierInfo->id.value_or(QString()));
        if (cashierInfo->code)
            snap["code"] = toStd(*cashierInfo->code);
    }
    order.cashierSnap = OrderEntityCashierSnap::fromJson(snap);
}

QCoro::Task<void> SyncDataService::refreshMemberOfClosedOrder(OrderEntity& order) const
{
    if (order.memberId.value_or(QString()).isEmpty() || !order.memberSnap)
        co_return;
    MemberBalanceEntity query;
    query.payAmount = order.amount;
    auto call = member_api::findMemberBalanceAndScore(*order.memberId, query);
    const std::optional<MemberBalanceEntity> balance = co_await std::move(call);
    if (!balance) {
        // An unread balance is no balance of 0: the order keeps the figures it came with.
        LoggerService::log(QStringLiteral("the member's balance after order %1 could not be read; its stored figures are kept").arg(order.id));
        co_return;
    }
    order.memberSnap->amount = balance->balance;
    order.memberSnap->score = balance->score;
}

void SyncDataService::publishAcceptance(const OrderEntity& order, bool subOrder)
{
    addSyncDataInfo(acceptanceRecord(order, subOrder, true));
}

void SyncDataService::printReceipt(const OrderEntity& order)
{
    if (auto* printer = Registry::instance().find<PrintSyncHooks>())
        printer->addCashPrintTask(order);
}

void SyncDataService::printOrderAndKitchen(const OrderEntity& order)
{
    if (auto* printer = Registry::instance().find<PrintSyncHooks>()) {
        printer->addCashPrintTask(order);
        printer->addKitchenPrintTask(KitchenPrintEntity::fromJson(order.toJson()));
    }
}

void SyncDataService::announce(const std::function<QCoro::Task<void>(AudioService&)>& say) const
{
    auto* audio = AudioService::to();
    if (audio && voiceOn())
        spawn(say(*audio), "announcement");
}

void SyncDataService::leaveCheckoutIfSettling(const QString& orderId)
{
    auto* nav = Navigator::find();
    auto* checkout = Registry::instance().find<CheckoutSyncHooks>();
    if (!nav || !checkout || nav->currentRoute() != QLatin1String("/order/payment") || checkout->settlingOrderId() != orderId)
        return;
    nav->back();
    ToastUtils::toastSuccess(QStringLiteral("支付成功"));
}

QCoro::Task<void> SyncDataService::putOnWaitingList(OrderEntity order, bool recountFirst)
{
    NetOrderSqlService netOrders;
    auto t = netOrders.add(order, 0);
    co_await std::move(t);
    if (recountFirst)
        if (auto* c = CashierSyncHooks::find())
            c->getWaitOrderNum();
    if (auto* page = Registry::instance().find<OnlineOrderSyncHooks>())
        page->insertNetOrder(order);
    announce([](AudioService& a) { return a.playNewOrder(); });
    if (!recountFirst)
        if (auto* c = CashierSyncHooks::find())
            c->getWaitOrderNum();
}

QCoro::Task<void> SyncDataService::saveTakeawayOrder(OrderEntity order)
{
    // Accepted once: a second push of the same order finds it stored and stops. A failed write
    // keeps the pushed record stored, so that the next replay accepts the order.
    const QString id = order.id;
    auto countSoldOut = [](std::vector<GoodsCartEntity> lines) -> QCoro::Task<void> {
        if (auto* c = CashierSyncHooks::find())
            c->batchUpdateCheckGoods(lines, false);
        co_return;
    };
    auto t = acceptOnlineOrder(std::move(order), false, countSoldOut);
    if (co_await std::move(t) == OnlineAccept::failed)
        throw std::runtime_error("online order " + id.toStdString() + " was not stored");
}

QCoro::Task<void> SyncDataService::syncOrder(SyncDataInfoEntity record)
{
    if (!isAcceptingTill())
        co_return;
    // (a paid order's amounts were checked before, by the handler table's rule)
    const Json content = contentMap(record);
    const QString route = record.route.value_or(QString());
    OrderEntity order = OrderEntity::fromJson(content);
    setCashier(order, false);
    OrderSqlService orders;
    if (route == QLatin1String("add") || route == QLatin1String("patch")) {
        auto t = orders.add(order);
        co_await std::move(t);
        co_return;
    }
    if (route != QLatin1String("closed"))
        co_return;
    if (order.productType == QLatin1String("fastPay")) {
        auto t = saveTakeawayOrder(order);
        co_await std::move(t);
        if (!order.paymentList.empty()) {
            const OrderEntityPaymentList first = order.paymentList.front();
            announce([first](AudioService& a) { return a.cashPay(first); });
        }
        co_return;
    }
    if (registerType == QLatin1String("restaurant") && order.sendType == QLatin1String("table")) {
        // A table order paid on line: taken in by this, the accepting till (its shift counts it;
        // the order keeps the terminal it came with).
        auto member = refreshMemberOfClosedOrder(order);
        co_await std::move(member);
        order.updatedAt = Clock::current().nowMs();
        const bool stored = SyncPublish::commit(
            [&](SqlConnection&) {
                orders.insertIn(order);
                TillMarkSqlService().markIn(TillMarkSqlService::Kind::order, order.id);
            },
            {}, QStringLiteral("table order paid on line ") + order.id);
        if (!stored)
            throw std::runtime_error("table order " + order.id.toStdString() + " paid on line was not stored");
        printReceipt(order);
        if (auto* t = TableSyncHooks::find())
            t->closeTable(order.tableId.value_or(QString()), false);
        SaleStatisticSqlService statistics;
        auto sale = statistics.batchAddBySale(order.cartList, order.id);
        co_await std::move(sale);
        leaveCheckoutIfSettling(order.id);
        if (auto* t = TableSyncHooks::find())
            t->getAllList();
        co_return;
    }
    if (isAutoAccept()) {
        auto t = saveTakeawayOrder(order);
        co_await std::move(t);
        announce([](AudioService& a) { return a.autoOrder(); });
    } else {
        auto t = putOnWaitingList(order, false);
        co_await std::move(t);
    }
}

QCoro::Task<void> SyncDataService::syncSubOrder(SyncDataInfoEntity record)
{
    if (!isAcceptingTill())
        co_return;
    OrderEntity order = OrderEntity::fromJson(contentMap(record));
    setCashier(order, true);
    if (isAutoAccept()) {
        CashierSyncHooks& c = requireCashier();
        auto merge = c.saveSubOrder(order, false);
        const bool merged = co_await std::move(merge);
        if (merged) {
            NetOrderSqlService netOrders;
            auto t = netOrders.add(order, 1);
            co_await std::move(t);
            publishAcceptance(order, true);
            if (auto* t = TableSyncHooks::find())
                t->getAllList();
            announce([](AudioService& a) { return a.autoOrder(); });
            co_return;
        }
    }
    auto wait = putOnWaitingList(order, true);
    co_await std::move(wait);
}

QCoro::Task<void> SyncDataService::syncMemberChargeOrder(SyncDataInfoEntity record)
{
    const Json map = contentMap(record);
    if (record.route.value_or(QString()) != QLatin1String("memberCharge"))
        co_return;
    const Json snap = map.value("memberSnap", Json::object());
    Json memberMap = Json::object();
    memberMap["id"] = map.value("memberId", Json());
    memberMap["name"] = snap.is_object() ? snap.value("name", Json()) : Json();
    memberMap["telephone"] = snap.is_object() ? snap.value("telephone", Json()) : Json();
    OrderEntity order = memberChargeOrderFor(MemberInfoEntity::fromJson(memberMap));

    const auto payAmount = Num::fromJson(map.value("payAmount", Json()));
    if (!payAmount)
        throw std::invalid_argument("a recharge without a number \"payAmount\"");
    order.payAmount = *payAmount;
    order.amount = decimalOf(map.value("amount", Json()));
    const qint64 now = Clock::current().nowMs();
    const Json payments = map.value("paymentList", Json::array());
    if (payments.is_array())
        for (const Json& p : payments) {
            Json row = Json::object();
            row["id"] = toStd(Utils::uuid());
            for (const char* key : {"payType", "orderId", "payTypeId", "payName", "relationId"})
                row[key] = p.value(key, Json());
            row["memberId"] = order.memberId ? Json(toStd(*order.memberId)) : Json();
            row["isOpenCashDrawer"] = 0;
            row["received"] = p.value("amount", Json());
            row["amount"] = p.value("amount", Json());
            row["changeFee"] = 0;
            row["createdAt"] = now;
            order.paymentList.push_back(OrderEntityPaymentList::fromJson(row));
        }

    MemberChargeRecordEntity charge = MemberChargeRecordEntity::fromJson(order.toJson());
    // Made elsewhere (another till, the mini-app): it carries where it was made, never this till,
    // so no shift here counts money this till never took.
    charge.terminalId = map.value("terminalId", Json()).is_string() ? toQ(map["terminalId"].get<std::string>()) : QString();
    const Json terminalSnap = map.value("terminalSnap", Json());
    charge.terminalSnap = terminalSnap.is_object() ? std::optional(OrderEntityTerminalSnap::fromJson(terminalSnap)) : std::nullopt;
    if (charge.memberSnap)
        charge.memberSnap->walletAmount = decimalOf(map.value("balance", Json()));
    charge.status = 1;
    MemberChargeRecordSqlService records;
    auto t = records.add(charge);
    co_await std::move(t);
}

QCoro::Task<void> SyncDataService::deviceSyncSubOrder(SyncDataInfoEntity record)
{
    // The till that placed or refunded the batch changed the table's master order itself and
    // published it (its "orderEvent" comes with this one, before it): that record brings the
    // change here. Applying the batch to the master order as well would count its dishes twice
    // whenever the master order came first, so the batch is only kept, by its id.
    OrderEntity order = OrderEntity::fromJson(contentMap(record));
    const QString route = record.route.value_or(QString());
    SubOrderSqlService subOrders;
    if (route == QLatin1String("refund") || route == QLatin1String("patch") || route == QLatin1String("closed")) {
        auto read = subOrders.getInfoById(order.id);
        const std::optional<OrderEntity> before = co_await std::move(read);
        auto t = subOrders.updateInfoById(order.id, order);
        if (!co_await std::move(t))
            throw std::runtime_error("sub-order " + order.id.toStdString() + " of another till was not stored");
        // The accepting till prints the shop's batches and refunds (the kitchen's tickets), each once.
        const bool isNew = !before || before->status != order.status;
        if (route != QLatin1String("patch") && isNew && isAcceptingTill())
            printOrderAndKitchen(copyOfOtherTills(order));
    }
    if (auto* t = TableSyncHooks::find())
        t->getAllList();
}

QCoro::Task<void> SyncDataService::deviceSyncOrder(SyncDataInfoEntity record)
{
    OrderEntity order = OrderEntity::fromJson(contentMap(record));
    const QString route = record.route.value_or(QString());
    OrderSqlService orders;
    if (route == QLatin1String("add") || route == QLatin1String("patch")) {
        // A table's master order changed at another till keeps every batch stored here for it
        // (two batches placed at once on two tills: each sent the order without the other's).
        if (RelayedMasterOrder::isOpenTableOrder(order)) {
            if (auto* floor = TableSyncHooks::find()) {
                auto take = floor->takeRelayedMaster(order);
                if (co_await std::move(take))
                    co_return;
            } else if (!CashierSyncHooks::find() && RelayedMasterOrder::lacksBatches(order)) {
                // Priced again only with the floor's rules: it waits for the cashier screen.
                throw CashierNeeded();
            }
        }
        auto t = orders.add(order);
        co_await std::move(t);
        // A table's master order changed at another till: the floor shows it as that till left it.
        if (!order.tableId.value_or(QString()).isEmpty())
            if (auto* t = TableSyncHooks::find())
                t->getAllList();
        co_return;
    }
    if (route != QLatin1String("closed"))
        co_return;
    auto member = refreshMemberOfClosedOrder(order);
    co_await std::move(member);
    // (updateInfoById inserts a row it does not find, so a new table order is added either way)
    auto store = orders.updateInfoById(order);
    co_await std::move(store);
    if (isAcceptingTill())
        printReceipt(copyOfOtherTills(order));
    if (!order.tableId.value_or(QString()).isEmpty())
        if (auto* t = TableSyncHooks::find())
            t->closeTable(*order.tableId, false);
    // Closed at another till: the sale and its goods count in that till's shift, whichever till
    // opened it; a mark of an earlier closing here (the order taken back since) goes.
    TillMarkSqlService marks;
    auto unmark = marks.unmark(order.id);
    co_await std::move(unmark);
    leaveCheckoutIfSettling(order.id);
    if (auto* t = TableSyncHooks::find())
        t->getAllList();
}
