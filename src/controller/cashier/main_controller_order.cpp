// The current order: a fresh order, the pick-up number, the order listener (quantities, current
// line, recomputation, LED display, saved counter order, customer display) and the restore of
// the saved counter order at start.
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/main_controller.h"
#include "controller/tables/table_controller.h"
#include "service/core/logger_service.h"
#include "service/device/com_led_service.h"
#include "sql/service/order_sql_service.h"
#include "utils/async_utils.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/preference_utils.h"
#include "utils/utils.h"

void MainController::orderUpdate(const std::function<void(OrderEntity&)>& change)
{
    state.actionOrder.update(change);
}

// To be made anew for each calculation: promotions holds pointers into state.salePromotionList
// picked for this moment, and reckonRule keeps a plain pointer to the table controller.
OrderCalcContext MainController::calcContext()
{
    OrderCalcContext ctx = OrderCalcContext::current();
    ctx.decimalsDigits = int(cashConfig.decimalsDigits);
    ctx.promotions = getCheckSuccessSalePromotion();
    // A table's master order is priced by its party's time-charge rule, which the floor holds.
    if (auto* tables = TableController::find())
        ctx.reckonRule = [tables](const QString& id) { return tables->reckonRule(id); };
    return ctx;
}

// Fills a fresh order from the clerk, shop and terminal in state and swaps it in as the last step.
// With a master order open it becomes a batch of that table, taking over member, table, party and
// pick-up number; otherwise it is a counter order without a member. A member in args overrides
// either. It never suspends.
QCoro::Task<void> MainController::initOrder(InitOrderArgs args)
{
    OrderEntity o;
    const CashierInfoEntity& clerk = state.cashierInfo.get();
    o.cashierId = clerk.id.value_or(QString());
    if (clerk.employeeSnap)
        o.cashierSnap = OrderEntityCashierSnap::fromJson(clerk.employeeSnap->toJson());
    const ShopInfoEntity& shop = state.shopInfo.get();
    o.shopId = shop.id.value_or(QString());
    o.shopSnap = OrderEntityShopSnap::fromJson(shop.toJson());
    o.merchantId = shop.merchantId;
    o.status = args.status;
    const TerminalInfoEntity& terminal = state.terminalInfo.get();
    o.terminalId = terminal.id;
    o.terminalSnap = OrderEntityTerminalSnap::fromJson(terminal.toJson());
    OrderEntityCreatorSnap creator;
    if (clerk.employeeSnap) {
        creator.nickName = clerk.employeeSnap->name;
        creator.telephone = clerk.employeeSnap->telephone;
    }
    o.creatorSnap = creator;

    const OrderEntity& master = state.masterOrder.get();
    if (!master.id.isEmpty()) {
        o.memberId = master.memberId;
        o.memberSnap = master.memberSnap;
        o.tableId = master.tableId;
        o.tableParty = master.tableParty;
        o.userId = master.userId;
        o.serialNo = master.serialNo;
        o.masterId = master.id;
        o.printType = QStringLiteral("subOrder");
        // The batch shows the table's member; the master order itself is left as it is stored.
        if (!o.memberId)
            state.memberInfo.set(MemberInfoEntity());
    } else {
        // A number passed in is used as it is; without one getOrderSerial moves the counter on, so
        // a number is used up.
        o.serialNo = args.serialNo ? *args.serialNo : getOrderSerial();
        setMemberInfo(MemberInfoEntity());
    }
    if (args.memberInfoEntity) {
        o.memberId = args.memberInfoEntity->id;
        o.memberSnap = memberSnapOf(*args.memberInfoEntity);
        setMemberInfo(*args.memberInfoEntity);
    }
    state.actionOrder.update([&](OrderEntity& current) { current = std::move(o); });
    co_return;
}

QString MainController::getOrderSerial()
{
    auto& prefs = PreferenceUtils::instance();
    // The new value is stored before it is handed out: a stored 41 becomes 42 and the order gets
    // "42".
    const qint64 next = prefs.getInteger(PreferencesKey::orderSerial) + 1;
    prefs.saveInteger(PreferencesKey::orderSerial, next);
    return QString::number(next);
}

void MainController::updateOrderSerial(const QString& serialNo)
{
    orderUpdate([&](OrderEntity& o) { o.serialNo = serialNo; });
}

void MainController::setOrderSerial()
{
    // Only the last number handed out goes back; a counter moved on since (a hand-over, the
    // queue settings, another order) keeps its value.
    auto& prefs = PreferenceUtils::instance();
    // With the counter at 42, an order numbered 42 sets it back to 41, and the next order gets 42
    // again; with the counter at 43 nothing happens. A number such as A12 fails the conversion and
    // changes nothing either.
    const qint64 last = prefs.getInteger(PreferencesKey::orderSerial);
    bool ok = false;
    const qint64 mine = state.actionOrder.get().serialNo.toLongLong(&ok);
    if (ok && last > 0 && mine == last)
        prefs.saveInteger(PreferencesKey::orderSerial, last - 1);
}

// Changes the pick-up number serialNo, not orderNo, and leaves the stored counter alone. A dialog
// that returns nothing leaves the order as it is.
QCoro::Task<void> MainController::updateOrderNo()
{
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return;
    auto ask = dialogs->updateOrderNoDialog();
    const std::optional<QString> no = co_await std::move(ask);
    if (no)
        updateOrderSerial(*no);
}

void MainController::onActionOrderChanged()
{
    OrderEntity& order = state.actionOrder.mutableRef();
    // Starts from baseGoodsNumber and adds the cart, so a base of 2 and lines of 1 and 3 of one
    // goods give 6.
    QMap<QString, double> quantities = state.baseGoodsNumber;
    ComLedService* led = ComLedService::to();
    const bool ledOn = led && led->hasPort();
    const OrderCalcContext ctx = calcContext();
    if (order.cartList.empty()) {
        // Dropped before the recomputation, so that no discount is counted on an empty cart.
        order.discountAmountList.clear();
        OrderCalcUtils::orderCalc(order, ctx);
        state.actionGoods.set(GoodsCartEntity());
        if (ledOn) {
            // Stopped first, or a write still waiting could put an amount on the display just
            // cleared.
            m_ledTimer->stop();
            led->clear();
        }
    } else {
        for (const GoodsCartEntity& line : order.cartList)
            quantities[line.productId] = Money::add(quantities.value(line.productId, 0.0), line.number);
        OrderCalcUtils::orderCalc(order, ctx);
        // The current line is taken after the recomputation, so that it shows its new totals.
        for (const GoodsCartEntity& line : order.cartList)
            if (line.id == order.actionOrderGoods) {
                state.actionGoods.set(line);
                break;
            }
        if (ledOn)
            m_ledTimer->start(debounceMs);
    }
    state.goodsNumberMap.set(quantities);
    if (!order.masterId)
        m_saveOrderTimer->start(debounceMs);
    // Sent on each change, whereas the LED and the saved order wait for debounceMs.
    sendOrderToSubWindow();
}

// Shows the current line's total, or the amount payable when no line is current. The port is
// tested again because it may have gone between the start of the timer and the write.
void MainController::writeLed()
{
    ComLedService* led = ComLedService::to();
    if (!led || !led->hasPort())
        return;
    const GoodsCartEntity& line = state.actionGoods.get();
    if (!line.id.isEmpty())
        spawn(led->writeData(Utils::formatMoneyBySystem(line.totalPrice), ComLedService::lampLineTotal), "LED display");
    else
        spawn(led->writeData(Utils::formatMoneyBySystem(state.actionOrder.get().payAmount.toDouble()), ComLedService::lampPayable), "LED display");
}

void MainController::saveOrderToLocal()
{
    const OrderEntity& order = state.actionOrder.get();
    if (order.masterId)
        return; // a table's sub-order is never the saved counter order
    auto& prefs = PreferenceUtils::instance();
    // An order without an orderNo takes the saved one away, so that restoreSavedOrder finds
    // nothing to bring back.
    if (!order.orderNo.isEmpty())
        prefs.saveMap(PreferencesKey::actionOrder, order.toJson());
    else
        prefs.removeKey(PreferencesKey::actionOrder);
}

void MainController::flushPendingWrites()
{
    // An active timer means a change is not yet saved; it is written now, and stopping the timer
    // keeps it from being written twice.
    if (m_saveOrderTimer && m_saveOrderTimer->isActive()) {
        m_saveOrderTimer->stop();
        saveOrderToLocal();
    }
}

void MainController::restoreSavedOrder()
{
    auto map = PreferenceUtils::instance().getMap(PreferencesKey::actionOrder);
    if (!map)
        return;
    OrderEntity saved;
    try {
        // Parsed before the task is spawned, so a broken entry ends with a log line and no restore
        // is started; the entry itself stays in the preferences.
        saved = OrderEntity::fromJson(*map);
    } catch (const std::exception& e) {
        LoggerService::log(QStringLiteral("the saved counter order cannot be read: ") + QString::fromUtf8(e.what()));
        return;
    }
    spawn(restoreSavedOrderTask(std::move(saved)), "restore counter order");
}

OrderEntity MainController::withLinesRungUpMeanwhile(OrderEntity saved, const OrderEntity& now)
{
    // A scan while the restore waited (the row check, the member's look-up) put its line on a
    // fresh order: it joins the restored one instead of being overwritten.
    if (now.id == saved.id)
        return saved;
    // Walked from the back because each new line is put at the front: fresh lines A, B onto a
    // saved C give B, C and then A, B, C.
    for (auto it = now.cartList.rbegin(); it != now.cartList.rend(); ++it) {
        const GoodsCartEntity& line = *it;
        auto same = std::find_if(saved.cartList.begin(), saved.cartList.end(),
                                 [&](const GoodsCartEntity& l) { return l.id == line.id && sameCartLine(l, line); });
        if (same != saved.cartList.end()) {
            same->number = Money::add(same->number, line.number);
            continue;
        }
        GoodsCartEntity added = line;
        // An id already used by a different line needs a new one, since onActionOrderChanged looks
        // up the current line by id.
        if (std::any_of(saved.cartList.begin(), saved.cartList.end(), [&](const GoodsCartEntity& l) { return l.id == line.id; }))
            added.id = Utils::uuid();
        saved.cartList.insert(saved.cartList.begin(), std::move(added));
    }
    if (!now.cartList.empty())
        saved.actionOrderGoods = now.actionOrderGoods;
    return saved;
}

QCoro::Task<void> MainController::restoreSavedOrderTask(OrderEntity saved)
{
    QPointer<MainController> self(this);
    // A sale that was closed before the restart (its row is stored closed) is not rung up again.
    if (!saved.id.isEmpty()) {
        auto stored = orderSqlService->getInfoById(saved.id);
        const std::optional<OrderEntity> row = co_await std::move(stored);
        if (!self)
            co_return;
        if (row && row->status == QLatin1String("closed")) {
            LoggerService::log(QStringLiteral("the saved counter order %1 is already closed; not restored").arg(saved.id));
            // Removing the entry keeps a closed sale from being checked again at the next start.
            PreferenceUtils::instance().removeKey(PreferencesKey::actionOrder);
            co_return;
        }
    }
    if (!saved.memberId) {
        // The merge happens inside the update, against the order as it is at that moment, when the
        // waiting is over.
        state.actionOrder.update([&](OrderEntity& o) { o = withLinesRungUpMeanwhile(std::move(saved), o); });
        co_return;
    }
    // The member comes back fresh from the backend; when it cannot be asked, the stored snapshot
    // stands for it, so that the goods are never lost.
    MemberInfoEntity member;
    const QString telephone = saved.memberSnap ? saved.memberSnap->telephone.value_or(QString()) : QString();
    std::optional<MemberInfoEntity> found;
    if (!telephone.isEmpty()) {
        auto search = searchMemberByTelephone(telephone);
        found = co_await std::move(search);
        if (!self)
            co_return;
    }
    if (found) {
        member = *found;
    } else {
        LoggerService::log(QStringLiteral("the member of the saved counter order was not found; its stored snapshot is kept"));
        Json snap = saved.memberSnap ? saved.memberSnap->toJson() : Json::object();
        // The id and the user are taken from the order, which holds them apart from the snapshot.
        snap["id"] = saved.memberId ? Json(saved.memberId->toStdString()) : Json();
        member = MemberInfoEntity::fromJson(snap);
        member.userId = saved.userId;
    }
    state.memberInfo.set(member);
    state.actionOrder.update([&](OrderEntity& o) {
        o = withLinesRungUpMeanwhile(std::move(saved), o);
        // Set after the merge, which replaces the whole order. With the fallback snapshot the
        // order keeps memberId, memberSnap and userId as they were saved.
        if (found) {
            o.memberId = member.id;
            o.memberSnap = memberSnapOf(member);
            o.userId = member.userId;
        }
    });
}
