/*
 * Takes one order through its settlement. start loads the payment tiles, the order's stored state,
 * its member and the payments already made; settle then builds one payment row at a time and hands
 * it to the payment service or a dialog, and payCallback brings the result back. Changes to the
 * order go through updateOrder, whose announcement makes onOrderChanged recalculate the amounts
 * and refill the entry fields, so code that reads the payable afterwards sees the new one. The
 * page can be left during a wait, so the longer coroutines hold the controller through
 * shared_from_this, and start asks isClosed before going on.
 */
#include "controller/checkout/payment_controller.h"
#include "api/member_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/json_parse.h"
#include "common/navigator.h"
#include "common/registry.h"
#include "controller/checkout/checkout_cashier.h"
#include "controller/checkout/payment_row_of.h"
#include "model/base/num_or_zero.h"
#include "model/enums.h"
#include "service/core/logger_service.h"
#include "service/device/com_led_service.h"
#include "service/pay_dialogs.h"
#include "service/pay_service.h"
#include "service/tender_fields.h"
#include "sql/service/order_sql_service.h"
#include "sql/service/pay_type_sql_service.h"
#include "sql/service/payment_list_sql_service.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/function_extend.h"
#include "utils/order_calc/cart_scope.h"
#include "utils/order_calc/order_calc_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

namespace {
const QString kCash = QStringLiteral("cash");
const QString kCardPay = QStringLiteral("cardPay");

bool hasId(const std::optional<QString>& id) { return id && !id->isEmpty(); }


// A whole update of the order: announced once, which recomputes it.
template <class F> void updateOrder(PaymentState& s, F&& f) { s.order.update(std::forward<F>(f)); }

// Gives a text such as "a,b". Coupons without an id are skipped, and an empty result is turned
// into no value by cancelDiscount.
QString joinedCouponIds(const std::vector<CouponInfoEntity>& coupons)
{
    QStringList ids;
    for (const auto& c : coupons)
        if (hasId(c.id))
            ids << *c.id;
    return ids.join(QLatin1Char(','));
}
} // namespace

PaymentController::PaymentController() = default;

PaymentController::~PaymentController() = default;

PaymentController* PaymentController::find() { return Registry::instance().find<PaymentController>(); }

// Registers one object under two types. The second pointer shares ownership with the first, so
// either entry keeps the controller alive and the returned raw pointer valid.
PaymentController* PaymentController::create()
{
    auto& reg = Registry::instance();
    auto c = std::make_shared<PaymentController>();
    reg.put(c);
    reg.put<CheckoutSyncHooks>(std::shared_ptr<CheckoutSyncHooks>(c, c.get()));
    return c.get();
}

void PaymentController::onInit()
{
    m_cashier = CheckoutCashier::find();
    const std::optional<QStringList> rights = m_cashier ? m_cashier->orderRights() : QStringList();
    // Rights that could not be read, or a list without "settle", bar the checkout, while an empty
    // list permits it. m_started is completed here so that nobody waits for a start that will not
    // come; onReady then leaves the page.
    if (!rights || (!rights->isEmpty() && !rights->contains(QStringLiteral("settle")))) {
        m_permitted = false;
        m_started.complete();
        return;
    }
    state.order.listen(this, [this] { onOrderChanged(); });
    amountField.listen(this, [this] { onAmountChanged(); });
    auto* nav = Navigator::find();
    const QVariant arg = nav ? nav->arguments() : QVariant();
    if (arg.isValid()) {
        OrderEntity order;
        try {
            const auto json = readJson(arg.toString());
            order = OrderEntity::fromJson(json ? *json : Json::object());
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("the order to settle cannot be read: ") + QString::fromUtf8(e.what()));
        }
        spawn(start(order), "checkout start");
    }
}

void PaymentController::onReady()
{
    if (m_permitted)
        return;
    if (auto* nav = Navigator::find(); nav && nav->currentRoute() == route)
        nav->back();
    ToastUtils::toastInfo(QStringLiteral("无结算权限"));
}

void PaymentController::onClose()
{
    if (m_cashier)
        m_cashier->resetCurrentLine();
    if (ComLedService* led = ComLedService::to(); led && led->hasPort())
        led->clear();
}

QCoro::Task<void> PaymentController::started()
{
    // The wait runs on a copy held by the coroutine, so it does not read the controller again if
    // that has gone.
    auto done = m_started;
    co_await done;
}

QCoro::Task<void> PaymentController::start(OrderEntity order)
{
    auto self = shared_from_this(); // the page may be left while this runs
    if (!m_permitted)
        co_return;
    // The tiles must be there before the order is set, because that update runs onOrderChanged,
    // which may look for the cash tile among them.
    auto tiles = getPayTypeAllList();
    co_await std::move(tiles);
    updateOrder(state, [&](OrderEntity& o) { o = std::move(order); });
    // A table order merged into another is paid with that one, never on its own.
    const auto ended = [](const QString& status) {
        return status == QLatin1String("closed") || status == QLatin1String("cancelled") || status == QLatin1String("merge");
    };
    if (ended(state.order.get().status)) {
        refuse(QStringLiteral("订单异常"));
        co_return;
    }
    // The order as stored: a copy handed over before its closing (the selling screen's order
    // brought back after the till stopped right after the closing) must not be closed again.
    OrderSqlService orders;
    auto read = orders.getInfoById(state.order.get().id);
    const std::optional<OrderEntity> saved = co_await std::move(read);
    if (isClosed()) {
        m_started.complete();
        co_return;
    }
    if (saved && ended(saved->status)) {
        LoggerService::log(QStringLiteral("checkout: order %1 is stored as %2; not settled again").arg(saved->id, saved->status));
        // If the selling screen still holds this ended order it gets a fresh one, or it could hand
        // the same order over for settling again.
        if (m_cashier && m_cashier->currentOrderId() == saved->id) {
            auto fresh = m_cashier->startFreshOrder();
            co_await std::move(fresh);
        }
        refuse(saved->status == QLatin1String("merge") ? QStringLiteral("该订单已合单") : QStringLiteral("该订单已结算"));
        co_return;
    }
    if (const auto memberId = state.order.get().memberId; hasId(memberId)) {
        ToastUtils::showLoading();
        auto search = member_api::searchMemberById(*memberId);
        const std::optional<MemberInfoEntity> member = co_await std::move(search);
        ToastUtils::dismiss();
        if (member && !isClosed())
            setMemberInfo(*member);
    }
    ToastUtils::showLoading();
    PaymentListSqlService payments;
    auto stored = payments.getListByOrderId(state.order.get().id);
    std::vector<OrderEntityPaymentList> rows = co_await std::move(stored);
    ToastUtils::dismiss();
    if (isClosed())
        co_return;
    if (!rows.empty())
        updateOrder(state, [&](OrderEntity& o) { o.paymentList = joinedPayments(rows, o.paymentList); });
    m_started.complete();

    // Paid in full at an earlier checkout (the till stopped between the last payment and the
    // closing): close now. Prepayments alone (a deposit, a table's prepayment) close nothing
    // unseen: the checkout shows them and the change, and the cashier settles.
    const bool paidHere = std::any_of(rows.begin(), rows.end(), [](const OrderEntityPaymentList& p) { return p.isPrePay != 1; });
    // With nothing left to pay, an order that has just a prepayment stays open, while one with a
    // prepayment and an ordinary payment is closed at once.
    if (paidHere && restDue() <= 0) {
        auto check = checkOrderSuccess();
        co_await std::move(check);
        co_return;
    }
    // With scanCode as the chosen tile the payment starts by itself. It is spawned, so start ends
    // without waiting for it.
    if (state.payType.get().payType == QLatin1String("scanCode"))
        spawn(settleThrottled(), "checkout settle");
}

// Ends the checkout before it has begun: m_refused makes settle return at once, and completing
// m_started lets those waiting in started go on.
void PaymentController::refuse(const QString& why)
{
    m_refused = true;
    m_started.complete();
    if (auto* nav = Navigator::find(); nav && nav->currentRoute() == route && !isClosed())
        nav->back();
    ToastUtils::toastInfo(why);
}

QCoro::Task<void> PaymentController::settleThrottled()
{
    auto self = shared_from_this();
    auto t = FunctionExtend::throttle(QStringLiteral("checkout.settle"), [self]() { return self->settle(); });
    co_await std::move(t);
}

// Adds to the cashier's context the promotions taken off in this checkout and a hook by which the
// calculation reports the applied ones to checkSalePromotion. The hook holds a QPointer, as the
// context may outlive the controller.
OrderCalcContext PaymentController::calcContext()
{
    OrderCalcContext ctx = m_cashier ? m_cashier->calcContext() : OrderCalcContext::current();
    ctx.excludedPromotionIds = excludedPromotionIds;
    QPointer<PaymentController> self(this);
    ctx.onPromotionsApplied = [self](const QStringList& ids) {
        if (self)
            self->checkSalePromotion(ids);
    };
    return ctx;
}

// Calculates a copy of the order without its payments, so the order on screen does not change. The
// promotions taken off stay off, but the marking hook is left out because the marks belong to the
// order on screen. If the calculation fails, the current lines are returned.
std::vector<GoodsCartEntity> PaymentController::linesAtFullPrice() const
{
    OrderEntity unpaid = state.order.get();
    if (unpaid.paymentList.empty())
        return unpaid.cartList;
    unpaid.paymentList.clear();
    OrderCalcContext ctx = m_cashier ? m_cashier->calcContext() : OrderCalcContext::current();
    ctx.excludedPromotionIds = excludedPromotionIds;
    if (!OrderCalcUtils::orderCalc(unpaid, ctx))
        return state.order.get().cartList;
    return unpaid.cartList;
}

// What is still to pay: 100 payable with 30 paid gives 70. A negative result is money to give
// back, as 80 payable with 100 paid gives -20.
double PaymentController::restDue() const
{
    const OrderEntity& o = state.order.get();
    return Money::sub(o.payAmount.toDouble(), o.paidAmount.toDouble());
}

void PaymentController::onOrderChanged()
{
    // An announcement made while this runs is ignored, so that the recalculation does not set off
    // another one. The flag has to be cleared on the ways out below, or later changes to the order
    // would no longer be calculated.
    if (m_inWatcher)
        return;
    m_inWatcher = true;
    OrderEntity& o = state.order.mutableRef();
    if (!OrderCalcUtils::orderCalc(o, calcContext())) {
        // the calculation has shown its error; the amounts stay as they were
        m_inWatcher = false;
        return;
    }
    if (!hasId(o.terminalId) && m_cashier) {
        const TerminalInfoEntity t = m_cashier->terminalInfo();
        o.terminalId = t.id.value_or(QString());
        o.terminalSnap = OrderEntityTerminalSnap::fromJson(t.toJson());
    }
    const double rest = restDue();
    if (rest >= 0) {
        amountField = Utils::formatMoneyBySystem(rest);
    } else {
        // When money goes back, the cash tile is chosen once. cashChosen keeps the next
        // recalculation from overruling what the cashier picks after that.
        if (!cashChosen) {
            cashChosen = true;
            for (const auto& tile : state.payTypeList.get())
                if (tile.payType == kCash) {
                    state.payType = tile;
                    break;
                }
        }
        // The amount is set first, because its listener hands changeField to TenderFields; the
        // change written afterwards is the one that stands. With 80 payable and 100 paid the
        // fields show 0 and 20.
        amountField = QStringLiteral("0");
        changeField = Utils::formatMoneyBySystem(-rest);
    }
    // The amount to pay faces the customer at once (the selling screen's debounce is its own).
    if (ComLedService* led = ComLedService::to(); led && led->hasPort())
        spawn(led->writeData(Utils::formatMoneyBySystem(o.payAmount.toDouble()), ComLedService::lampPayable), "LED display");
    if (m_cashier) {
        try {
            m_cashier->sendToCustomerDisplay(QStringLiteral("orderEvent"), jsonText(o.toJson()));
        } catch (const std::exception& e) {
            LoggerService::log(QStringLiteral("checkout: customer display: ") + QString::fromUtf8(e.what()));
        }
    }
    m_inWatcher = false;
}

void PaymentController::onAmountChanged()
{
    TenderFields{amountField, changeField, state.difference}.onAmountChanged(restDue(), state.payType.get().payType == kCash);
}

QCoro::Task<void> PaymentController::getPayTypeAllList()
{
    PayTypeSqlService types;
    auto all = types.getAllList();
    // The full list is kept because cardPay gets no tile here: getCardPayList needs that type
    // later as the pattern for one tile per member card.
    allPayTypes = co_await std::move(all);
    std::vector<PayTypeInfoEntity> tiles;
    for (const auto& p : allPayTypes)
        if (p.isShowShortcut == 1 && p.payType != kCardPay)
            tiles.push_back(p);
    state.payTypeList.update([&](auto& v) { v = tiles; });
    if (!tiles.empty())
        state.payType = tiles.front();
}

// Takes off the order's own points deduction. Score entries that came with a sub-order stay, and
// deductScore is reset so that no deduction is left without its entry.
void PaymentController::dropPoints(OrderEntity& o)
{
    auto& l = o.discountAmountList;
    l.erase(std::remove_if(l.begin(), l.end(), [](const auto& e) { return e.type == QLatin1String("score") && e.isSubOrder != 1; }), l.end());
    o.deductScore.reset();
}

// A member without an id takes the member off the order. Coupons are cleared on each call, even
// for the same member, while points stay if the member is unchanged. state.member is set first
// because getCardPayList builds the card tiles from it.
void PaymentController::setMemberInfo(const MemberInfoEntity& member)
{
    state.member = member;
    updateOrder(state, [&](OrderEntity& o) {
        const bool none = !hasId(member.id);
        // Points are deducted only from the member on the order: another member (or none) takes
        // the earlier member's points off.
        if (none || o.memberId != member.id)
            dropPoints(o);
        // Has to follow the comparison above, which needs the earlier member's id.
        o.memberId = none ? std::nullopt : member.id;
        o.couponInfo.clear();
        o.userCouponId.reset();
        o.userId = none ? std::nullopt : member.userId;
        if (none) {
            o.memberSnap.reset();
            return;
        }
        OrderEntityMemberSnap snap = OrderEntityMemberSnap::fromJson(member.toJson());
        if (member.levelInfo) {
            snap.discountRatio = member.levelInfo->discountRatio;
            snap.discountType = member.levelInfo->discountType;
            snap.levelName = member.levelInfo->name;
        }
        o.memberSnap = snap;
    });
    getCardPayList();
}

void PaymentController::getCardPayList()
{
    // The tiles of an earlier member's cards go: a card tile stands for the member on the order.
    std::vector<PayTypeInfoEntity> tiles;
    for (const auto& t : state.payTypeList.get())
        if (t.payType != kCardPay)
            tiles.push_back(t);
    const MemberInfoEntity& member = state.member.get();
    const auto cardType = std::find_if(allPayTypes.begin(), allPayTypes.end(),
                                       [](const PayTypeInfoEntity& p) { return p.isShowShortcut == 1 && p.payType == kCardPay; });
    // Each card becomes a copy of the cardPay type with its own name, balance and id. Without a
    // member, or without a cardPay type marked as a shortcut, there are no card tiles.
    if (hasId(member.id) && cardType != allPayTypes.end())
        for (const auto& card : member.cardList) {
            PayTypeInfoEntity tile = *cardType;
            tile.payName = card.name;
            tile.balance = card.amount;
            tile.mainstayId = card.id;
            tiles.push_back(tile);
        }
    state.payTypeList.update([&](auto& v) { v = tiles; });
    // A chosen card that is not among the new tiles gives way to the first tile; another kind of
    // payment stays chosen.
    if (!isSelected(state.payType.get()) || (state.payType.get().payType == kCardPay &&
                                             std::none_of(tiles.begin(), tiles.end(), [&](const auto& t) { return isSelected(t); }))) {
        if (!tiles.empty())
            state.payType = tiles.front();
    }
}

// Card tiles are copies of one payment type and share its id, so they are told apart by
// mainstayId, the others by their own id.
bool PaymentController::isSelected(const PayTypeInfoEntity& tile) const
{
    const PayTypeInfoEntity& chosen = state.payType.get();
    if (chosen.payType == kCardPay)
        return tile.payType == kCardPay && tile.mainstayId == chosen.mainstayId;
    return tile.payType != kCardPay && tile.id == chosen.id;
}

QCoro::Task<std::optional<MemberInfoEntity>> PaymentController::refreshMemberById(QString memberId)
{
    ToastUtils::showLoading();
    co_await Clock::current().sleep(1000);
    auto search = member_api::searchMemberById(memberId);
    std::optional<MemberInfoEntity> member = co_await std::move(search);
    ToastUtils::dismiss();
    co_return member;
}

// Works on copies and sets isSelect on each coupon by testing it against the order as it stands
// now. pickCoupon trusts that mark, so the list has to be checked again after the order changes.
std::vector<CouponInfoEntity> PaymentController::checkMemberCouponList(std::vector<CouponInfoEntity> coupons) const
{
    const qint64 now = Clock::current().nowMs();
    const OrderEntity& order = state.order.get();
    std::vector<CouponInfoEntity> result;
    for (CouponInfoEntity c : coupons) {
        if ((c.expireTime && *c.expireTime < now) || (c.startTime && *c.startTime > now)) {
            // out of its period: never usable, whatever it said before
            c.isSelect = false;
            result.push_back(c);
            continue;
        }
        const Decimal limit = Decimal::fromDouble(c.limitAmount);
        if (!c.relationList.empty()) {
            QSet<QString> scope;
            // The scope holds category ids or bar codes. A classType that is neither matches no
            // line, which leaves the coupon unusable.
            const bool byCategory = c.classType == QLatin1String("category");
            const bool byProduct = c.classType == QLatin1String("product");
            for (const auto& r : c.relationList) {
                const auto& key = byCategory ? r.id : r.barCode;
                if (key)
                    scope.insert(*key);
            }
            bool counted = false;
            Decimal subtotal;
            if (byCategory || byProduct) {
                const CartScope s = byCategory ? CartScope::byCategories(scope) : CartScope::byBarCodes(scope);
                for (const auto& line : order.cartList)
                    if (s.contains(line)) {
                        counted = true;
                        subtotal += Decimal::fromDouble(line.totalPrice);
                    }
            }
            // Without counted, a coupon with a limit of 0 would pass on an order that has none of
            // its goods. With a limit of 50, matching lines of 30 and 20 are just enough.
            c.isSelect = counted && subtotal >= limit;
        } else {
            Decimal base = Decimal::fromDouble(order.payAmount.toDouble());
            const auto ratio = std::find_if(order.discountAmountList.begin(), order.discountAmountList.end(),
                                            [](const auto& e) { return e.type == QLatin1String("memberRatio"); });
            if (ratio != order.discountAmountList.end())
                base += Decimal::fromDouble(ratio->amount.value_or(0));
            c.isSelect = base >= limit;
        }
        // Usable coupons go to the front, which also reverses their order: usable A, unusable B
        // and usable C come out as C, A, B.
        if (c.isSelect)
            result.insert(result.begin(), c);
        else
            result.push_back(c);
    }
    return result;
}

// Reached from the calculation through the hook in calcContext. It lists the promotions in force
// and marks the applied ones; it writes to its own list and not to the order, so it asks for no
// new calculation.
void PaymentController::checkSalePromotion(const QStringList& appliedIds)
{
    if (!m_cashier)
        return;
    std::vector<SalePromotionEntity> list = m_cashier->promotionsInForce();
    for (auto& p : list)
        p.isOk = appliedIds.contains(p.id.value_or(QString()));
    state.salePromotionList.update([&](auto& v) { v = list; });
}

void PaymentController::setRemark(const QString& remark)
{
    updateOrder(state, [&](OrderEntity& o) { o.remark = remark; });
}

void PaymentController::saveOrderServiceClerk(const SalesClerkEntity& clerk)
{
    try {
        updateOrder(state, [&](OrderEntity& o) {
            o.guideId = clerk.id;
            o.guideName = clerk.name;
        });
    } catch (const std::exception& e) {
        ToastUtils::toastError(QStringLiteral("订单数据异常"));
        LoggerService::log(QStringLiteral("checkout: service clerk: ") + QString::fromUtf8(e.what()));
    }
}

// The result is true for scanCode and accounting alone. A refused tile gives false as well and
// leaves the earlier choice in place.
bool PaymentController::selectPayType(const PayTypeInfoEntity& tile)
{
    const QString kind = tile.payType.value_or(QString());
    const bool noMember = !hasId(state.member.get().id);
    if ((kind == QLatin1String("deposit") || kind == QLatin1String("verifyPay")) && noMember) {
        ToastUtils::toastInfo(QStringLiteral("请选择会员"));
        return false;
    }
    if (kind == QLatin1String("accounting") && state.order.get().paidAmount.toDouble() > 0) {
        ToastUtils::toastInfo(QStringLiteral("挂帐不支持组合支付"));
        return false;
    }
    double rest = restDue();
    if (rest >= 0) {
        // A wallet cannot pay more than it holds: with 100 due and 60 in it the field is filled
        // with 60, and 40 remains for another payment.
        if (kind == QLatin1String("deposit"))
            rest = std::min(rest, state.member.get().amount);
        amountField = Utils::formatMoneyBySystem(rest);
    } else {
        amountField = QStringLiteral("0");
        changeField = Utils::formatMoneyBySystem(-rest);
    }
    state.payType = tile;
    return kind == QLatin1String("scanCode") || kind == QLatin1String("accounting");
}

// Gives the part of the payable that is dropped. For 128.76, yuan cuts down to whole tens and
// gives 8.76, jiao gives the fraction 0.76, and the remaining kind gives the last of the two
// decimals, 0.06.
double PaymentController::wipedAmount(double payable, Wipe kind)
{
    const Decimal p = Decimal::fromDouble(payable);
    if (kind == Wipe::yuan)
        return (p - p.divide(10, 0, RoundingMode::Down) * 10).toDouble();
    const Decimal fen = p.truncate(2);
    if (kind == Wipe::jiao)
        return (fen - fen.wholePart()).toDouble();
    const QString text = QString::fromStdString(fen.toFixed(2));
    const auto kept = Decimal::parseText(text.left(text.size() - 1));
    return kept ? (fen - *kept).toDouble() : 0.0;
}

QCoro::Task<void> PaymentController::wipeZero(Wipe kind)
{
    auto self = shared_from_this();
    if (m_cashier) {
        auto allowed = m_cashier->authorise(QStringLiteral("discount"));
        if (!co_await std::move(allowed))
            co_return;
    }
    // An earlier wipe comes off first and the order is recalculated, so that the new one is
    // reckoned from the full payable. Otherwise 128.76 already wiped to 128.00 would leave a
    // second jiao wipe nothing to take.
    updateOrder(state, [](OrderEntity& o) {
        auto& l = o.discountAmountList;
        l.erase(std::remove_if(l.begin(), l.end(), [](const auto& e) { return e.type == QLatin1String("wipeZero"); }), l.end());
    });
    const double w = wipedAmount(state.order.get().payAmount.toDouble(), kind);
    if (w <= 0)
        co_return;
    OrderEntityDiscountAmountList entry;
    entry.id = QStringLiteral("wipeZero");
    entry.type = QStringLiteral("wipeZero");
    entry.name = enumLabel(DiscountType::wipeZero);
    // Discounts of this kind are stored as negative amounts: 0.76 wiped is entered as -0.76.
    entry.amount = -w;
    updateOrder(state, [&](OrderEntity& o) { o.discountAmountList.push_back(entry); });
}

// Takes a discount off at its source, which depends on the type. Erasing just the entry of a
// member, coupon or promotion discount would leave its cause in place for the next calculation.
// Entries of a sub-order are not touched.
void PaymentController::cancelDiscount(const OrderEntityDiscountAmountList& entry)
{
    if (entry.isSubOrder == 1)
        return;
    const QString type = entry.type.value_or(QString());
    const QString id = entry.id.value_or(QString());
    if (type == QLatin1String("memberDiscount") || type == QLatin1String("memberRatio")) {
        updateOrder(state, [](OrderEntity& o) {
            if (o.memberSnap)
                o.memberSnap->discountType = QStringLiteral("no");
        });
    } else if (type == QLatin1String("coupon")) {
        updateOrder(state, [&](OrderEntity& o) {
            auto& c = o.couponInfo;
            c.erase(std::remove_if(c.begin(), c.end(), [&](const CouponInfoEntity& x) { return x.id == id; }), c.end());
            // the coupon taken off is not spent: it leaves the applied ids too
            const QString ids = joinedCouponIds(c);
            o.userCouponId = ids.isEmpty() ? std::nullopt : std::optional<QString>(ids);
        });
    } else if (type == QLatin1String("score")) {
        updateOrder(state, [](OrderEntity& o) { dropPoints(o); });
    } else if (type == QLatin1String("product") || type == QLatin1String("discount") || type == QLatin1String("wipeZero")) {
        updateOrder(state, [&](OrderEntity& o) {
            auto& l = o.discountAmountList;
            l.erase(std::remove_if(l.begin(), l.end(), [&](const auto& e) { return e.id == id; }), l.end());
        });
    } else {
        // The remaining types are handled as promotions: the id is excluded for this checkout,
        // calcContext passes the list on, and the refresh recalculates without it.
        if (!excludedPromotionIds.contains(id))
            excludedPromotionIds << id;
        refreshOrder();
    }
}

// Gives the discount dialog a calculated copy, so that trying out a discount leaves the order on
// screen alone; applyDiscountEntry then puts the chosen entry on the order. If the right is
// refused there is no copy.
QCoro::Task<std::optional<OrderEntity>> PaymentController::discountDialogOrder(QString entryId)
{
    auto self = shared_from_this();
    if (m_cashier) {
        auto allowed = m_cashier->authorise(QStringLiteral("discount"));
        if (!co_await std::move(allowed))
            co_return std::nullopt;
    }
    OrderCalcContext ctx = calcContext();
    ctx.onPromotionsApplied = nullptr; // a copy: the marks belong to the order on screen
    co_return OrderCalcUtils::dialogCopy(state.order.get(), entryId, ctx);
}

void PaymentController::applyDiscountEntry(const OrderEntityDiscountAmountList& entry)
{
    updateOrder(state, [&](OrderEntity& o) { OrderCalcUtils::putDialogEntry(o, entry); });
}

// A coupon has to carry the isSelect mark from checkMemberCouponList, and one already on the order
// is refused so that it does not count twice. userCouponId is rebuilt from the whole list, giving
// "a,b" once b joins a.
bool PaymentController::pickCoupon(const CouponInfoEntity& coupon)
{
    if (!coupon.isSelect)
        return false;
    const auto& on = state.order.get().couponInfo;
    if (std::any_of(on.begin(), on.end(), [&](const CouponInfoEntity& c) { return c.id == coupon.id; }))
        return false;
    updateOrder(state, [&](OrderEntity& o) {
        o.couponInfo.push_back(coupon);
        o.userCouponId = joinedCouponIds(o.couponInfo);
    });
    return true;
}

void PaymentController::refreshOrder() { state.order.refresh(); }

// The callback holds the controller weakly, since a payment may outlast the checkout and should
// not keep it alive. Once called, it keeps a strong pointer until callbackOrderPay has finished.
PayCallback PaymentController::payCallback()
{
    std::weak_ptr<PaymentController> weak = weak_from_this();
    return [weak](OrderEntityPaymentList row) -> QCoro::Task<void> {
        auto self = weak.lock();
        if (!self || self->isClosed()) {
            // the checkout was left: the row is stored as paid and comes back when the order
            // is settled again
            ToastUtils::toastInfo(QStringLiteral("已收到一笔%1 %2，请重新结算该订单")
                                      .arg(row.payName.value_or(QString()), Utils::formatMoneyBySystem(numOrZero(row.amount))));
            co_return;
        }
        auto t = self->callbackOrderPay(row);
        co_await std::move(t);
    };
}

// Builds one payment row from the chosen tile and the entry fields and sends it off by kind; the
// result comes back through the callback. The checks come before the call to the service, so a
// refused entry starts no payment.
QCoro::Task<void> PaymentController::settle()
{
    auto self = shared_from_this();
    if (m_settled || m_closing || m_refused || !m_permitted)
        co_return;
    // Paid already (a deposit or prepayment above the bill): nothing more is taken; the closing
    // books what goes back as the change.
    if (!state.order.get().paymentList.empty() && restDue() <= 0) {
        auto check = checkOrderSuccess();
        co_await std::move(check);
        co_return;
    }
    const int decimals = CashConfigHolder::current().decimalsDigits;
    const QString amountText = amountField.get().trimmed();
    // An empty field counts as 0, while text that cannot be read as a number is refused. With two
    // decimals allowed, 12.345 has a scale of 3 and is refused too.
    std::optional<Decimal> entered = amountText.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parseText(amountText);
    if (!entered || entered->isNegative()) {
        ToastUtils::toastError(QStringLiteral("金额异常"));
        co_return;
    }
    if (entered->scale() > decimals) {
        ToastUtils::toastError(QStringLiteral("金额最多%1位小数").arg(decimals));
        co_return;
    }
    const auto changeParsed = Decimal::parseText(changeField.get());
    const Decimal change = changeParsed ? *changeParsed : Decimal();
    const PayTypeInfoEntity tile = state.payType.get();
    const QString kind = tile.payType.value_or(QString());
    const OrderEntity& order = state.order.get();
    const MemberInfoEntity member = state.member.get();

    OrderEntityPaymentList row = paymentRowOf(tile, order.id);
    row.isOpenCashDrawer = tile.isOpenCashDrawer;
    row.changeFee = Num(0.0);
    if (hasId(member.id)) {
        row.memberId = member.id;
        row.telephone = member.telephone;
        row.memberName = member.name;
    }
    row.status = 0;
    row.isPrePay = 0;
    const double e = entered->toDouble();
    row.amount = Num(e);
    row.received = Num(e);

    // Tested again, because a payment may have come in after selectPayType accepted the tile.
    if (kind == QLatin1String("accounting") && order.paidAmount.toDouble() > 0) {
        ToastUtils::toastInfo(QStringLiteral("挂帐不支持组合支付"));
        co_return;
    }
    auto* pay = PayService::to();
    auto* dialogs = Registry::instance().find<PayDialogs>();
    const PayCallback cb = payCallback();
    if (kind == kCash) {
        // The row books what the bill takes, not what was handed over: 100 entered for 88 due has
        // 12 as change, so amount is 88, changeFee is 12 and received stays 100.
        if (state.difference.get() > 0) {
            row.amount = Num((*entered - change).toDouble());
            row.changeFee = Num(change.toDouble());
        }
        if (pay) {
            auto t = pay->orderPayEvent(row, cb);
            co_await std::move(t);
        }
    } else if (kind == QLatin1String("scanCode")) {
        if (pay) {
            auto t = pay->createScanCodePayDialog(row, cb);
            co_await std::move(t);
        }
    } else if (kind == QLatin1String("verifyPay")) {
        if (pay) {
            auto t = pay->createVerifyPayDialog(row, cb);
            co_await std::move(t);
        }
    } else if (kind == QLatin1String("bank") || kind == QLatin1String("virtual")) {
        if (pay) {
            auto t = pay->orderPayEvent(row, cb);
            co_await std::move(t);
        }
    } else if (kind == QLatin1String("deposit") || kind == kCardPay) {
        const bool card = kind == kCardPay;
        const double balance = card ? tile.balance.value_or(0.0) : member.amount;
        // A deposit draws on the member's wallet, a card on the balance copied to its tile. Both
        // are compared as decimals, and a balance equal to the entry is enough.
        if ((!card && !hasId(member.id)) || Decimal::fromDouble(balance) < *entered) {
            ToastUtils::toastError(card ? QStringLiteral("余额不足") : QStringLiteral("钱包余额不足"));
            co_return;
        }
        if (card)
            row.mainstayId = tile.mainstayId;
        if (m_cashier && m_cashier->cashConfig().memberPassword == 1) {
            if (!dialogs)
                co_return;
            auto ask = dialogs->memberPayPassword(member);
            // Without a confirmed password nothing is taken, and the entered amount stays in its
            // field for another try.
            if (!co_await std::move(ask))
                co_return;
        }
        if (pay) {
            auto t = card ? pay->orderCardPayEvent(row, cb) : pay->orderDepositPayEvent(row, cb);
            co_await std::move(t);
        }
    } else if (kind == QLatin1String("accounting")) {
        // a charge to account is the order's only payment: it takes the whole rest due
        const double rest = std::max(0.0, restDue());
        row.amount = Num(rest);
        row.received = Num(rest);
        if (dialogs) {
            auto t = dialogs->userAccountingPayment(row, cb);
            co_await std::move(t);
        }
    } else {
        ToastUtils::toastInfo(QStringLiteral("请选择支付方式"));
    }
}

void PaymentController::refundNeeded(const OrderEntityPaymentList& row)
{
    // Logged before anything is shown, so that a payment to be given back leaves a trace whether
    // or not a dialog is there to show it.
    LoggerService::log(QStringLiteral("checkout: payment %1 came after order %2 was settled: to be refunded")
                           .arg(row.id.value_or(QString()), row.orderId.value_or(QString())));
    if (auto* d = Registry::instance().find<PayDialogs>())
        d->refundNeeded(row);
    else
        ToastUtils::toastError(QStringLiteral("订单已结算，该笔支付需退款"));
}
