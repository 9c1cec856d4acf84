// Opening a table (its party and master order), cancelling it, opening it for a reservation,
// and starting a batch or a pre-order on the selling page.
#include "api/member_api.h"
#include "api/order_api.h"
#include "api/store_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller.h"
#include "controller/tables/table_controller_change.h"
#include "model/enums.h"
#include "service/core/logger_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "sql/service/table_subscribe_sql_service.h"
#include "sql/service/till_mark_sql_service.h"
#include "utils/async_utils.h"
#include "utils/snowflake.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

using namespace table_ops;

// Fills in who, where and on which terminal for a new order, shared by table opening and by the
// batch made when a dish is moved. Clerk, shop and terminal are stored as snapshots, copied
// through JSON, so the order keeps the details as they were when it was made. Id, numbers, status
// and times are left to the caller. Without a main controller the order comes back empty, so
// callers check m_main first.
OrderEntity TableController::newOrderSkeleton() const
{
    OrderEntity o;
    if (!m_main)
        return o;
    const MainState& s = m_main->state;
    const CashierInfoEntity& clerk = s.cashierInfo.get();
    o.cashierId = clerk.id.value_or(QString());
    OrderEntityCreatorSnap creator;
    if (clerk.employeeSnap) {
        o.cashierSnap = OrderEntityCashierSnap::fromJson(clerk.employeeSnap->toJson());
        creator.nickName = clerk.employeeSnap->name;
        creator.telephone = clerk.employeeSnap->telephone;
    }
    o.creatorSnap = creator;
    const ShopInfoEntity& shop = s.shopInfo.get();
    o.shopId = shop.id.value_or(QString());
    o.merchantId = shop.merchantId;
    o.shopSnap = OrderEntityShopSnap::fromJson(shop.toJson());
    const TerminalInfoEntity& terminal = s.terminalInfo.get();
    o.terminalId = terminal.id;
    o.terminalSnap = OrderEntityTerminalSnap::fromJson(terminal.toJson());
    return o;
}

namespace {
// Only a positive deposit paid in cash counts; one paid by another means gives no prepayment row
// on the order.
bool hasCashDeposit(const std::optional<TableSubscribeEntity>& r)
{
    return r && r->prePayAmount.value_or(0) > 0 && r->payType == QLatin1String("cash");
}

// The deposit a reservation took in cash, as a prepayment row of the order that opens it, under
// the bare cash pay type: the shift counts it with the shop's cash, under one figure.
std::optional<OrderEntityPaymentList> depositRow(const std::optional<TableSubscribeEntity>& r, const QString& orderId, qint64 now)
{
    if (!hasCashDeposit(r))
        return std::nullopt;
    // The row is complete as it stands: a deposit of 50 has amount 50, received 50 and change 0.
    // Status 1 matters later, since merging tables moves stored payments with that status.
    OrderEntityPaymentList p;
    p.id = Utils::uuid();
    p.orderId = orderId;
    p.payType = r->payType;
    p.payTypeId = QStringLiteral("cash");
    p.payName = QStringLiteral("现金支付");
    p.status = 1;
    p.amount = Num(*r->prePayAmount);
    p.received = Num(*r->prePayAmount);
    p.changeFee = Num(0.0);
    p.isPrePay = 1;
    p.createdAt = now;
    return p;
}

// The party's orderId is still unset here; createTableOrder fills it in once the order has its id.
// openTime also becomes the order's creation time.
OrderEntityTableParty newParty(const TableInfoEntity& table, const QString& shopId, qint64 counts, std::optional<QString> reckonId,
                               qint64 now)
{
    OrderEntityTableParty party;
    party.id = Utils::uuid();
    party.tableId = table.id;
    party.shopId = shopId;
    party.status = kOpening;
    party.tableName = table.name;
    party.counts = counts;
    party.reckonId = std::move(reckonId);
    party.openTime = now;
    return party;
}
} // namespace

// ---- Opening

QCoro::Task<bool> TableController::prepareOpening(TableInfoEntity table)
{
    // Answers whether a new order may be made for the table, going from the cheapest source to the
    // dearest: memory, table status, local store, backend. An order found on the way is taken into
    // memory and the answer is false, because the table is then simply open.
    const QString id = table.id.value_or(QString());
    if (tableOrderMap.contains(id))
        co_return false;
    // A table that is not marked as opening needs no search; createTableOrder still checks the
    // store under the lock.
    const auto held = tableById(id);
    if (!held || held->status != kOpening)
        co_return true;
    // Occupied, but its order has not been found: it may be open at another till or only on
    // the backend; a second master order must not be made for it.
    QPointer<TableController> self(this);
    // This method does not keep the controller alive, so the pointer has to be tested after each
    // await before any member is touched.
    auto local = m_orders->getInfoByTableId(id, kOpening);
    std::optional<OrderEntity> stored = co_await std::move(local);
    if (!self)
        co_return false;
    if (stored) {
        recalc(*stored);
        // Keeping the order in memory lets the next call stop at the first check.
        keepOrder(*stored);
        refreshTableList();
        co_return false;
    }
    ToastUtils::showLoading();
    auto ask = order_api::findOpenOrderOfTable(id);
    const order_api::TableOrderLookup cloud = co_await std::move(ask);
    ToastUtils::dismiss();
    if (!self)
        co_return false;
    if (!cloud.reached) {
        // Not known to be free: opening it could make a second master order.
        ToastUtils::toastInfo(QStringLiteral("订单查询失败"));
        co_return false;
    }
    // An answer without an id, or with an order no longer open, does not count as an order of this
    // table.
    if (cloud.order && !cloud.order->id.isEmpty() && cloud.order->status == kOpening) {
        auto adopt = adoptCloudOrder(id, *cloud.order);
        co_await std::move(adopt);
        co_return false;
    }
    // The backend was reached and knows no open order, so the table may be opened although its
    // status says it already is.
    co_return true;
}

QCoro::Task<bool> TableController::openTableWithParty(TableInfoEntity table, qint64 guests, std::optional<QString> reckonId,
                                                      std::optional<MemberInfoEntity> member, std::optional<SalesClerkEntity> clerk)
{
    // The await stands inside the try, so an exception thrown while the order is being made also
    // ends here. The caller gets false both for a refusal and for a failure.
    try {
        const QString shopId = m_main ? m_main->state.shopInfo.get().id.value_or(QString()) : QString();
        OrderEntityTableParty party = newParty(table, shopId, guests, std::move(reckonId), Clock::current().nowMs());
        auto create = createTableOrder(std::move(table), std::move(party), std::move(member), std::move(clerk));
        co_return co_await std::move(create);
    } catch (const std::exception& e) {
        // Told over the dialog, which stays for another try.
        LoggerService::log(QStringLiteral("opening a table: ") + QString::fromUtf8(e.what()));
        ToastUtils::toastError(QStringLiteral("开台失败，请重试"));
        co_return false;
    }
}

QCoro::Task<bool> TableController::createTableOrder(TableInfoEntity table, OrderEntityTableParty party, std::optional<MemberInfoEntity> member,
                                                    std::optional<SalesClerkEntity> salesClerk,
                                                    std::optional<TableSubscribeEntity> tableSubscribeEntity)
{
    // Makes the master order of a table and everything that goes with it in one change: the order,
    // the deposit's payment row, the used reservation and the table's status. Used both for a
    // plain opening and for a reservation's arrival. It takes the floor lock itself, so callers
    // must not hold it.
    auto self = shared_from_this();
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    if (isClosed() || !m_main)
        co_return false;
    const QString tableId = table.id.value_or(QString());
    // One open master order per table.
    auto local = m_orders->getInfoByTableId(tableId, kOpening);
    std::optional<OrderEntity> open = co_await std::move(local);
    // Checked under the lock, so two openings of the same table cannot both pass. If only the
    // store knows the order, it is brought into memory and the tile corrected before the refusal.
    if (tableOrderMap.contains(tableId) || open) {
        if (open && !tableOrderMap.contains(tableId)) {
            recalc(*open);
            keepOrder(*open);
            setTableStatusInMemory(tableId, kOpening);
            refreshTableList();
        }
        ToastUtils::toastInfo(QStringLiteral("该房台已开台"));
        co_return false;
    }

    // The party's opening time drives the order's id, createdAt and updatedAt, so all of them
    // agree; the current time is used when the party has none.
    const qint64 openTime = party.openTime.value_or(Clock::current().nowMs());
    OrderEntity order = newOrderSkeleton();
    order.id = Snowflake::instance().getRoundId(QDateTime::fromMSecsSinceEpoch(openTime));
    // Has to be set before the party is copied into the order below, or the stored order would
    // hold a party without its order id.
    party.orderId = order.id;
    order.serialNo = m_main->getOrderSerial();
    // The link back to the reservation, which cancelTableOrder follows to find a prepaid amount.
    order.predateOrderId = tableSubscribeEntity ? tableSubscribeEntity->id : std::nullopt;
    order.tableId = tableId;
    order.sendType = enumName(OrderSendType::table);
    order.isMaster = 1;
    order.status = kOpening;
    order.createdAt = openTime;
    order.updatedAt = openTime;
    order.orderNo = Utils::createOrderNo();
    order.tableParty = party;
    if (salesClerk) {
        order.guideId = salesClerk->id;
        order.guideName = salesClerk->name;
    }
    // A member without an id is ignored, and the order is opened without one.
    if (member && member->id) {
        order.memberId = member->id;
        order.userId = member->userId;
        order.memberSnap = MainController::memberSnapOf(*member);
    }
    const std::optional<OrderEntityPaymentList> deposit = depositRow(tableSubscribeEntity, order.id, Clock::current().nowMs());
    // The deposit is held twice on purpose: in the order's own list here and as a payment row
    // written below, both from the same record and with the same id.
    if (deposit)
        order.paymentList.push_back(*deposit);
    // Comes after party, member and deposit are in place, and before the order is copied into the
    // steps; a later change to it would not reach the stored row or the published record.
    recalc(order);

    Change change;
    const OrderSqlService* orders = m_orders.get();
    const PaymentListSqlService* payments = m_payments.get();
    const TableSubscribeSqlService* reservations = m_reservations.get();
    // An id that already exists makes the insert fail, and with it the opening, instead of
    // overwriting another order.
    change.write([orders, order](SqlConnection&) { orders->insertIn(order, SqlConflict::fail); });
    if (deposit)
        change.write([payments, row = *deposit](SqlConnection&) {
            payments->insertIn(row);
            // The deposit's row is made here: this till's shift counts it, whichever till settles.
            TillMarkSqlService().markIn(TillMarkSqlService::Kind::payment, row.id.value_or(QString()));
        });
    if (tableSubscribeEntity && tableSubscribeEntity->id) {
        // The reservation is used up together with the order that took it.
        change.write([reservations, id = *tableSubscribeEntity->id](SqlConnection&) {
            reservations->updateIn(Json{{"status", "effectuate"}}, SqlWhere().eq(QStringLiteral("id"), toStd(id)));
        });
    }
    // The record's content is fixed here, when the step is collected, and not when it runs.
    change.publish(kOrderEvent, QStringLiteral("add"), order.toJson());
    openInto(change, table);
    // Memory changes only after everything is stored, so a failed commit leaves no table showing
    // an order that does not exist. The order is captured by copy because this runs apart from the
    // local variables.
    change.then([this, order, tableId, used = tableSubscribeEntity.has_value()] {
        keepOrder(order);
        if (used)
            tableSubscribeMap.remove(tableId);
        refreshTableList();
    });
    co_return commitChange(change, QStringLiteral("opening a table"), QStringLiteral("初始化订单失败，请重试"));
}

// ---- Cancelling

QCoro::Task<bool> TableController::cancelTableOrder()
{
    auto self = shared_from_this();
    const TableInfoEntity table = state.actionTable.get();
    const QString tableId = table.id.value_or(QString());
    // Used for the checks that need a person or the backend. The order may change during those
    // waits, so it is read again before the dialog and once more under the lock.
    std::optional<OrderEntity> order = masterOrderOf(tableId);
    if (!order || !m_main)
        co_return false;
    bool authorised = true;
    // An order that amounts to nothing can be cancelled without the refund right. The answer is
    // acted on further down, so the message about payments comes first even if the right was
    // refused.
    if (order->amount != 0) {
        auto ask = m_main->authorise(rightRefundSub);
        authorised = co_await std::move(ask);
    }
    // Summed as decimals so that rounding of doubles cannot leave a tiny remainder. The net sum
    // decides: rows of 50 and -50 give 0 and do not block, 50 and -20 give 30 and do. A row
    // without an amount counts as 0.
    Decimal paid;
    for (const auto& p : order->paymentList)
        paid += Decimal::fromDouble(p.amount ? p.amount->toDouble() : 0.0);
    if (paid.sign() > 0) {
        ToastUtils::toastInfo(QStringLiteral("已有支付记录，不允许撤单"));
        co_return false;
    }
    if (!authorised || isClosed())
        co_return false;
    if (order->predateOrderId && !order->predateOrderId->isEmpty()) {
        auto read = getTableSubscribeInfoById(*order->predateOrderId);
        std::optional<TableSubscribeEntity> r = co_await std::move(read);
        // Blocks on a prepaid amount whatever its pay type, which the sum above misses when the
        // deposit was not cash and so has no row in the order.
        if (r && r->prePayAmount.value_or(0) > 0) {
            ToastUtils::toastInfo(QStringLiteral("有预付金额的房台，不能取消"));
            co_return false;
        }
    }
    // Read afresh, because dishes may have been added during the waits above. An empty order is
    // cancelled without asking.
    if (auto now = masterOrderOf(tableId); now && !now->cartList.empty()) {
        auto* dialogs = CashierDialogs::find();
        if (!dialogs)
            co_return false;
        auto ask = dialogs->confirmDialog(QStringLiteral("还有商品未结算，需要撤单吗?"), QStringLiteral("提示"));
        const std::optional<bool> yes = co_await std::move(ask);
        // Closing the dialog without an answer counts as no.
        if (yes != std::optional<bool>(true))
            co_return false;
    }
    ToastUtils::showLoading();
    // Taken only after the questions are answered, so an open dialog does not hold up the other
    // operations on the floor.
    auto wait = m_floor.acquire();
    co_await std::move(wait);
    AsyncMutex::Holder held(m_floor);
    // The order may have been settled, moved or merged while the dialog was open; if it is gone
    // from the table, there is nothing to cancel.
    std::optional<OrderEntity> current = masterOrderOf(tableId);
    if (isClosed() || !current) {
        ToastUtils::dismiss();
        co_return false;
    }
    Change change;
    MasterOrderChange::Edit cancel;
    cancel.tableId = tableId;
    cancel.masterId = current->id;
    // The amounts stay as they were last calculated; only the status changes.
    cancel.recompute = false;
    cancel.route = enumName(OrderStatus::cancelled);
    cancel.apply = [](OrderEntity& o, SqlConnection&) {
        o.status = enumName(OrderStatus::cancelled);
        return true;
    };
    masterInto(change, std::move(cancel));
    // Belongs to the same change as the order's new status, so the table is not freed while its
    // order is still open, nor the other way round.
    closeInto(change, tableId, true);
    change.then([this] { refreshTableList(); });
    const bool ok = commitChange(change, QStringLiteral("cancelling a table order"), QStringLiteral("撤单失败，请重试"));
    ToastUtils::dismiss();
    co_return ok;
}

// ---- A reservation's party arrives

QCoro::Task<bool> TableController::tableSubscribeOpen(TableInfoEntity table, TableSubscribeEntity reservation)
{
    auto self = shared_from_this();
    const QString tableId = table.id.value_or(QString());
    // Looks at the table as it is now, and falls back to the caller's copy if the controller does
    // not know it. A counter shop skips the check, since it makes no master order for the table.
    if (isRestaurant() && (tableOrderMap.contains(tableId) || tableById(tableId).value_or(table).status == kOpening)) {
        ToastUtils::toastInfo(QStringLiteral("该房台已开台"));
        co_return false;
    }
    ToastUtils::showLoading();
    std::optional<MemberInfoEntity> member;
    // Looked up before the backend is told, so a failed search leaves the reservation untouched
    // and it can be tried again.
    if (reservation.memberId && !reservation.memberId->isEmpty()) {
        auto find = member_api::searchMemberById(*reservation.memberId);
        member = co_await std::move(find);
        if (!member || !member->id) {
            ToastUtils::dismiss();
            ToastUtils::toastInfo(QStringLiteral("会员查询失败，请重试"));
            co_return false;
        }
    }
    auto effect = store_api::tableSubscribeOpen(reservation.id.value_or(QString()));
    const bool accepted = co_await std::move(effect);
    // Without the backend's consent nothing is made here.
    if (!accepted || isClosed() || !m_main) {
        ToastUtils::dismiss();
        co_return false;
    }
    bool ok = false;
    if (isRestaurant()) {
        const QString shopId = m_main->state.shopInfo.get().id.value_or(QString());
        OrderEntityTableParty party = newParty(table, shopId, reservation.persons.value_or(0), std::nullopt, Clock::current().nowMs());
        // The name written in the reservation wins over the table's present one.
        party.tableName = reservation.tableName ? reservation.tableName : table.name;
        // The reservation is passed along so that the order, its deposit row and the used
        // reservation are stored in one transaction. The floor lock is not held here because
        // createTableOrder takes it.
        auto create = createTableOrder(table, std::move(party), member, std::nullopt, reservation);
        ok = co_await std::move(create);
    } else {
        // A counter order named after the table, with the reservation's member. The deposit
        // stays with the reservation: a counter order has no stored prepayment to carry it.
        InitOrderArgs args;
        args.serialNo = table.name.value_or(QString());
        args.memberInfoEntity = member;
        // Made before the floor is locked: this order belongs to the selling page, and the lock
        // covers only the change to the reservation below.
        auto fresh = m_main->initOrder(args);
        co_await std::move(fresh);
        if (isClosed())
            co_return false;
        auto wait = m_floor.acquire();
        co_await std::move(wait);
        AsyncMutex::Holder held(m_floor);
        Change change;
        const TableSubscribeSqlService* reservations = m_reservations.get();
        change.write([reservations, id = reservation.id.value_or(QString())](SqlConnection&) {
            reservations->updateIn(Json{{"status", "effectuate"}}, SqlWhere().eq(QStringLiteral("id"), toStd(id)));
        });
        // The reservation leaves the tile only once its new status is stored.
        change.then([this, tableId] {
            tableSubscribeMap.remove(tableId);
            refreshTableList();
        });
        ok = commitChange(change, QStringLiteral("opening a reservation"), QStringLiteral("预订状态保存失败"));
    }
    ToastUtils::dismiss();
    co_return ok;
}

// ---- Batches and pre-orders on the selling page

QCoro::Task<void> TableController::createSubOrder(TableInfoEntity table, CreateSubOrderArgs args)
{
    // Prepares the selling page for a table. A counter shop gets a fresh order named after the
    // table; a restaurant gets a batch, or a pre-order, under the table's master order, with the
    // table's bound goods if asked for. A restaurant table without a master order gets no new
    // order, and just the page is switched.
    auto self = shared_from_this();
    if (!m_main)
        co_return;
    const QString tableId = table.id.value_or(QString());
    if (!isRestaurant()) {
        InitOrderArgs init;
        init.serialNo = table.name.value_or(QString());
        auto fresh = m_main->initOrder(init);
        co_await std::move(fresh);
    } else if (auto master = masterOrderOf(tableId)) {
        m_main->setMasterOrder(copyOf(*master));
        InitOrderArgs init;
        // This status is what makes the new order a pre-order; otherwise initOrder's default
        // stands.
        if (args.isSubscribe)
            init.status = kSubscribe;
        auto fresh = m_main->initOrder(init);
        co_await std::move(fresh);
        const auto binds = table.bindProductList.value_or(std::vector<TableBindProductInfo>());
        if (args.isAddBindProduct && !binds.empty()) {
            // Bound goods are an extra: if reading them fails, it is logged and the page still
            // opens with the empty order.
            try {
                std::vector<GoodsCartEntity> lines;
                GoodsSkuSqlService skus;
                for (const TableBindProductInfo& b : binds) {
                    // An entry without a barcode, or whose goods are not found, is passed over and
                    // the others are still added.
                    if (!b.barCode || b.barCode->isEmpty())
                        continue;
                    auto read = skus.getInfoByCode(*b.barCode);
                    std::optional<GoodsInfoEntity> goods = co_await std::move(read);
                    if (!goods)
                        continue;
                    // Only type 0 can do without a quantity, so this check protects the
                    // dereference of b.number below. It throws before any line has reached the
                    // order, so a faulty entry means no bound goods at all and not half of them.
                    if (b.type.value_or(-1) != 0 && !b.number)
                        throw std::runtime_error("a bound goods without its quantity");
                    GoodsCartEntity line;
                    line.id = Utils::uuid();
                    line.name = goods->name;
                    line.productId = b.productId.value_or(QString());
                    line.barCode = b.barCode;
                    // The price is that of the first SKU, or 0 when the goods have none.
                    const double price = !goods->skuList.empty() ? goods->skuList.front().salePrice.value_or(0.0) : 0.0;
                    line.salePrice = price;
                    line.originPrice = price;
                    // Type 0 follows the number passed by the caller, other types use their own:
                    // with args.number 4, a type 0 entry gives 4, and a type 1 entry bound with 2
                    // gives 2. A missing type is treated like the latter.
                    line.number = double(b.type.value_or(-1) == 0 ? args.number : *b.number);
                    line.isGive = b.isGive;
                    line.isStock = goods->isStock;
                    line.typeEnum = goods->typeEnum;
                    line.categoryId = goods->categoryId;
                    lines.push_back(std::move(line));
                }
                if (!lines.empty() && !isClosed()) {
                    const qint64 now = Clock::current().nowMs();
                    const QString id = Snowflake::instance().getRoundId(QDateTime::fromMSecsSinceEpoch(now));
                    // The lines go in together in one update, after all the reads, and are added
                    // behind what the cart already holds. The order gets its id, number and times
                    // at the same moment.
                    m_main->state.actionOrder.update([&](OrderEntity& o) {
                        o.id = id;
                        // A status already there is kept, so a pre-order stays a pre-order.
                        if (o.status.isEmpty())
                            o.status = enumName(OrderStatus::init);
                        o.orderNo = Utils::createOrderNo();
                        o.createdAt = now;
                        o.updatedAt = now;
                        // The first bound line becomes the selected one.
                        o.actionOrderGoods = lines.front().id;
                        o.cartList.insert(o.cartList.end(), lines.begin(), lines.end());
                    });
                }
            } catch (const std::exception& e) {
                LoggerService::log(QStringLiteral("bound goods of table %1: %2").arg(tableId, QString::fromUtf8(e.what())));
            }
        }
    }
    if (isClosed())
        co_return;
    // Comes last, so the page is shown with its order already prepared.
    auto tab = m_main->setTabIndex(m_main->state.goodsTabIndex);
    co_await std::move(tab);
    state.orderTabIndex = TableState::tabLines;
}

QCoro::Task<void> TableController::createSubscribeOrder(TableInfoEntity table)
{
    // Starts a pre-order directly, without bound goods. Outside a restaurant, or without a master
    // order in memory, it just switches the page.
    auto self = shared_from_this();
    if (!m_main)
        co_return;
    ToastUtils::showLoading();
    // Not awaited: the page switches while the order is still being prepared, which the loading
    // sign covers.
    spawn(m_main->setTabIndex(m_main->state.goodsTabIndex), "selling page");
    if (isRestaurant()) {
        if (auto master = masterOrderOf(table.id.value_or(QString()))) {
            m_main->setMasterOrder(copyOf(*master));
            InitOrderArgs init;
            init.status = kSubscribe;
            auto fresh = m_main->initOrder(init);
            co_await std::move(fresh);
        }
    }
    ToastUtils::dismiss();
}
