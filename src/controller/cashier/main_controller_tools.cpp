// The cart-line tools (take-away, gift, 规格 and add-ons again, price, quantity, sales guides,
// technician, held orders, clearing), the order remark, and the auto-lock.
#include "common/clock.h"
#include "common/decimal.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/main_controller.h"
#include "controller/goods_choice/goods_choice_dialogs.h"
#include "controller/shared/quantity_bound.h"
#include "model/enums.h"
#include "service/core/logger_service.h"
#include "sql/service/goods_sku_sql_service.h"
#include "utils/password_hash.h"
#include "utils/attempt_limiter.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"

namespace {
QString lineJson(const std::optional<std::vector<GoodsCartRecipe>>& recipe)
{
    // A missing recipe and an empty one both become "[]" and so count as alike, while the same
    // add-ons in another order give a different text.
    Json j = Json::array();
    for (const auto& r : recipe.value_or(std::vector<GoodsCartRecipe>{}))
        j.push_back(r.toJson());
    return QString::fromStdString(j.dump());
}

QString lineJson(const std::vector<GoodsInfoGroupSnapGoods>& group)
{
    Json j = Json::array();
    for (const auto& g : group)
        j.push_back(g.toJson());
    return QString::fromStdString(j.dump());
}
} // namespace

// Decides whether two lines that share an id may be added together, in replaceCartLine and in
// updateOrderSendType. Prices are compared as decimal values, not as raw doubles. Sales guides are
// not compared, so a line that must stay apart for its guides needs an id of its own, as
// updateSalesClerk gives it.
bool MainController::sameCartLine(const GoodsCartEntity& a, const GoodsCartEntity& b)
{
    // The price a line was rung up at (its origin price: a seasonal or a changed price); the sale
    // price is the calculation's (member prices, promotions) and says nothing of the line.
    return a.skuId == b.skuId && a.isTakeaway == b.isTakeaway && a.isGive == b.isGive &&
           Decimal::fromDouble(a.originPrice) == Decimal::fromDouble(b.originPrice) && a.typeEnum == b.typeEnum &&
           lineJson(a.recipe) == lineJson(b.recipe) && lineJson(a.groupSnap) == lineJson(b.groupSnap);
}

// Puts an edited copy in the place of the line with oldId, within one order update. The id that
// the caller chose decides what follows: a fresh uuid keeps the line apart, while the SKU id lets
// it join an alike line already there. The selection moves along when select is set or when the
// old line was the selected one.
void MainController::replaceCartLine(const QString& oldId, const GoodsCartEntity& line, bool select)
{
    QString newId = line.id;
    orderUpdate([&](OrderEntity& o) {
        auto it = std::find_if(o.cartList.begin(), o.cartList.end(), [&](const GoodsCartEntity& l) { return l.id == oldId; });
        if (it == o.cartList.end())
            return; // the line left the order meanwhile: nothing to put back
        *it = line;
        // An id that another line already has is that line when the two are alike: they become
        // one. One that differs (its add-ons, a gift, another price) keeps apart under its own id.
        auto twin = std::find_if(o.cartList.begin(), o.cartList.end(),
                                 [&](const GoodsCartEntity& l) { return &l != &*it && l.id == line.id; });
        // For example, a line of 2 that takes the id of an alike line of 3 leaves one line of 5,
        // at the place of the line that was already there. The sums come before the erase, which
        // invalidates iterators into the list.
        if (twin != o.cartList.end() && sameCartLine(*twin, line)) {
            twin->number = Money::add(twin->number, it->number);
            twin->refundNumber = Money::add(twin->refundNumber, it->refundNumber);
            o.cartList.erase(it);
        } else if (twin != o.cartList.end()) {
            newId = Utils::uuid();
            it->id = newId;
        }
        // newId is now the id the line really ended up with, given or fresh, so the selection does
        // not stay on an id that was replaced.
        if (select || o.actionOrderGoods == oldId)
            o.actionOrderGoods = newId;
    });
}

void MainController::goodsTakeawayByInfo(const GoodsCartEntity& info)
{
    // The line is read from the cart again, since info may be an older copy of it.
    const GoodsCartEntity* live = cartLine(info.id);
    if (!live || live->isTakeaway == 1)
        return;
    GoodsCartEntity line = *live;
    line.id = Utils::uuid();
    line.isTakeaway = 1;
    replaceCartLine(info.id, line);
}

void MainController::cancelGoodsTypeByInfo(const GoodsCartEntity& info)
{
    const GoodsCartEntity* live = cartLine(info.id);
    if (!live)
        return;
    GoodsCartEntity line = *live;
    // The SKU id is the id of a plain line, so replaceCartLine can join this one to a plain line
    // in the cart. If the line there differs, by its add-ons for instance, this one gets a uuid
    // instead.
    line.id = line.skuId;
    line.isTakeaway = 0;
    replaceCartLine(info.id, line);
    // The order is a take-away order only while every line is one (the recomputation never
    // turns the mark off by itself).
    const auto& lines = state.actionOrder.get().cartList;
    if (state.actionOrder.get().sendType == QLatin1String("takeaway") &&
        !std::all_of(lines.begin(), lines.end(), [](const GoodsCartEntity& l) { return l.isTakeaway == 1; }))
        orderUpdate([](OrderEntity& o) { o.sendType = QStringLiteral("normal"); });
}

// Makes a line a gift once the right is granted. The authorisation may take a while and the cart
// can change meanwhile, so the line is looked up and tested again afterwards; the pointer from
// before the wait must not be used.
QCoro::Task<void> MainController::goodsGiveByInfo(GoodsCartEntity info)
{
    const GoodsCartEntity* live = cartLine(info.id);
    if (!live || live->isGive == 1)
        co_return;
    // The QPointer turns null when the controller is destroyed, so it is tested after the wait and
    // before a member is touched. The other coroutines here use the same guard.
    QPointer<MainController> self(this);
    auto allowed = authorise(rightGive);
    if (!co_await std::move(allowed) || !self)
        co_return;
    live = cartLine(info.id);
    if (!live || live->isGive == 1)
        co_return;
    GoodsCartEntity line = *live;
    line.id = Utils::uuid();
    line.isGive = 1;
    // The sale price drops to zero while originPrice stays, because cancelGoodsGiveByInfo takes
    // the price back from there.
    line.salePrice = 0;
    line.discountDesc = Utils::getEnumDesc<SubGoodsType>(QStringLiteral("give"));
    replaceCartLine(info.id, line);
}

// Undoes a gift: the sale price returns from originPrice and the member prices are read again from
// the stored SKU. If that SKU is not found, the member prices are left unset and the gift is
// undone all the same.
QCoro::Task<void> MainController::cancelGoodsGiveByInfo(GoodsCartEntity info)
{
    const GoodsCartEntity* live = cartLine(info.id);
    if (!live || live->isGive != 1)
        co_return;
    QPointer<MainController> self(this);
    const QString oldId = info.id;
    auto read = goodsSkuSqlService->getInfoById(live->skuId);
    const std::optional<GoodsInfoSkuList> sku = co_await std::move(read);
    if (!self)
        co_return;
    live = cartLine(oldId);
    if (!live || live->isGive != 1)
        co_return;
    GoodsCartEntity line = *live;
    line.id = Utils::uuid();
    line.isGive = 0;
    line.salePrice = line.originPrice;
    line.memberPrice = sku ? sku->memberPrice : std::nullopt;
    line.memberPrice2 = sku ? sku->memberPrice2 : std::nullopt;
    line.memberPrice3 = sku ? sku->memberPrice3 : std::nullopt;
    line.memberPrice4 = sku ? sku->memberPrice4 : std::nullopt;
    replaceCartLine(oldId, line);
}

// Lets the cashier choose the SKU and the add-ons of a line again. What is not set below, such as
// the quantity and the take-away mark, carries over from the line as it stands after the dialog.
QCoro::Task<void> MainController::updateGoodsExtend(GoodsCartEntity info)
{
    const GoodsCartEntity* live = cartLine(info.id);
    auto* dialogs = GoodsChoiceDialogs::find();
    if (!live || !dialogs)
        co_return;
    QPointer<MainController> self(this);
    const QString oldId = info.id;
    auto ask = dialogs->goodsSkuDialog(live->productId, live->skuValue, live->recipe);
    const std::optional<GoodsSkuChoice> choice = co_await std::move(ask);
    if (!self || !choice || !choice->sku)
        co_return;
    live = cartLine(oldId);
    if (!live)
        co_return;
    GoodsCartEntity line = *live;
    const GoodsInfoSkuList& sku = *choice->sku;
    // The new choice replaces the old one whole: its add-ons (none clears them) and the identity
    // that goes with them.
    line.recipe = choice->recipe;
    line.totalRecipePrice = choice->recipe ? choice->totalRecipePrice : 0.0;
    // With add-ons the line stands under an id of its own; without them it takes the SKU id and
    // can merge with a plain line of that SKU.
    line.id = choice->recipe ? Utils::uuid() : sku.id.value_or(QString());
    line.productId = sku.productId.value_or(line.productId);
    line.skuId = sku.id.value_or(QString());
    line.salePrice = sku.salePrice.value_or(0.0);
    line.originPrice = line.salePrice;
    line.skuValue = sku.specSnap;
    line.memberPrice = sku.memberPrice;
    line.memberPrice2 = sku.memberPrice2;
    line.memberPrice3 = sku.memberPrice3;
    line.memberPrice4 = sku.memberPrice4;
    const qint64 now = Clock::current().nowMs();
    orderUpdate([&](OrderEntity& o) { o.updatedAt = now; });
    replaceCartLine(oldId, line);
}

// Switches all lines and the order's kind in one update. Lines turned to take-away get fresh ids
// and lines turned back return to their SKU id, which can leave several lines with one id; the
// second pass settles that.
void MainController::updateOrderSendType(bool takeaway)
{
    orderUpdate([&](OrderEntity& o) {
        for (GoodsCartEntity& l : o.cartList) {
            ToastUtils::toastInfo(takeaway ? QStringLiteral("打包订单") : QStringLiteral("普通订单"));
            if (takeaway && l.isTakeaway != 1) {
                l.id = Utils::uuid();
                l.isTakeaway = 1;
            } else if (!takeaway && l.isTakeaway == 1) {
                l.id = l.skuId;
                l.isTakeaway = 0;
            }
        }
        // Lines that now share an id are one line when they are alike; one that differs keeps
        // apart under an id of its own.
        std::vector<GoodsCartEntity> merged;
        // For example, turning back two alike take-away lines of 2 and 1 gives both the SKU id:
        // the first stays in its place and its number becomes 3.
        for (GoodsCartEntity& l : o.cartList) {
            auto twin = std::find_if(merged.begin(), merged.end(), [&](const GoodsCartEntity& m) { return m.id == l.id; });
            if (twin != merged.end() && sameCartLine(*twin, l)) {
                twin->number = Money::add(twin->number, l.number);
                continue;
            }
            if (twin != merged.end())
                l.id = Utils::uuid();
            merged.push_back(std::move(l));
        }
        o.cartList = std::move(merged);
        // The selected line may have a new id or have been merged away, so the selection is
        // dropped.
        o.actionOrderGoods.clear();
        // The switch sets the order's kind itself: the recomputation only ever sets "takeaway".
        o.sendType = takeaway ? QStringLiteral("takeaway") : QStringLiteral("normal");
    });
    state.actionGoods.set(GoodsCartEntity());
}

// Asks for the quantity by the weighing dialog for goods of type weight and by the keypad for the
// others. Both hand the number to updateGoodsNumber instead of writing it to the line themselves.
QCoro::Task<void> MainController::editGoodsNumber(GoodsCartEntity info)
{
    const GoodsCartEntity* live = cartLine(info.id);
    if (!live)
        co_return;
    QPointer<MainController> self(this);
    const GoodsCartEntity line = *live;
    if (line.typeEnum == QLatin1String("weight")) {
        auto* dialogs = GoodsChoiceDialogs::find();
        if (!dialogs)
            co_return;
        GoodsCartEntity copy = GoodsCartEntity::fromJson(line.toJson());
        auto ask = dialogs->goodsWeightDialog(copy, line.number);
        const GoodsCartEntity weighed = co_await std::move(ask);
        // Zero or less counts as nothing weighed. Written as a negated greater-than, the test
        // turns away NaN too.
        if (!self || !(weighed.number > 0))
            co_return;
        // Re-weighing keeps what the dialog changed (a unit, its price), not only the weight.
        const double wanted = weighed.number;
        GoodsCartEntity edited = weighed;
        edited.id = line.id;
        auto check = updateGoodsNumber(line, wanted);
        co_await std::move(check);
        if (!self)
            co_return;
        const GoodsCartEntity* now = cartLine(line.id);
        // The dialog's other changes are written once the cart line really carries the wanted
        // number. If 1.5 was asked for and the line still holds 1.2, the new unit and price are
        // dropped with it.
        if (now && now->number == wanted) {
            edited.number = wanted;
            replaceCartLine(line.id, edited);
        }
        co_return;
    }
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return;
    auto ask = dialogs->numberKeyboardDialog(QStringLiteral("商品数量"));
    const std::optional<double> n = co_await std::move(ask);
    if (!self || !n)
        co_return;
    // The keypad's quantity is cut to the line's bound, and the cashier told; other entries
    // refuse one beyond it.
    auto set = updateGoodsNumber(line, QuantityBound::cut(*n));
    co_await std::move(set);
}

// The right is asked for first and the line read again after it, so the dialog opens on current
// values. If the line has left the cart by the time a price is given, replaceCartLine changes
// nothing.
QCoro::Task<void> MainController::editGoodsPrice(GoodsCartEntity info)
{
    const GoodsCartEntity* live = cartLine(info.id);
    auto* dialogs = CashierDialogs::find();
    if (!live || !dialogs)
        co_return;
    QPointer<MainController> self(this);
    const QString oldId = info.id;
    auto allowed = authorise(rightChangePrice);
    if (!co_await std::move(allowed) || !self)
        co_return;
    live = cartLine(oldId);
    if (!live)
        co_return;
    auto ask = dialogs->goodsPriceDialog(*live);
    const std::optional<GoodsCartEntity> priced = co_await std::move(ask);
    if (!self || !priced)
        co_return;
    // Every member price follows the typed price, so that no level pays the old one.
    GoodsCartEntity line = *priced;
    line.memberPrice = line.salePrice;
    line.memberPrice2 = line.salePrice;
    line.memberPrice3 = line.salePrice;
    line.memberPrice4 = line.salePrice;
    replaceCartLine(oldId, line);
}

// A first entry with the id "batch" stands for the whole order: the marker is removed, and the
// empty line id makes updateSalesClerk set the guides on all lines. An empty list is a valid
// answer that clears the guides, while no answer changes nothing.
QCoro::Task<void> MainController::chooseSalesClerk(GoodsCartEntity info)
{
    if (info.id.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("请添加商品到购物车"));
        co_return;
    }
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return;
    QPointer<MainController> self(this);
    auto ask = dialogs->selectSalesClerkDialog();
    std::optional<std::vector<SalesClerkEntity>> chosen = co_await std::move(ask);
    if (!self || !chosen)
        co_return;
    if (!chosen->empty() && chosen->front().id == std::optional<QString>(QStringLiteral("batch"))) {
        chosen->erase(chosen->begin());
        updateSalesClerk(*chosen, QString());
    } else {
        updateSalesClerk(*chosen, info.id);
    }
}

QCoro::Task<void> MainController::chooseServiceUser(GoodsCartEntity info)
{
    const GoodsCartEntity* live = cartLine(info.id);
    auto* dialogs = CashierDialogs::find();
    if (!live || !dialogs)
        co_return;
    QPointer<MainController> self(this);
    const QString oldId = info.id;
    auto ask = dialogs->goodsServiceUserDialog(*live);
    const GoodsCartEntity line = co_await std::move(ask);
    if (self)
        replaceCartLine(oldId, line);
}

QCoro::Task<void> MainController::takeBackPosterOrder()
{
    if (!state.masterOrder.get().id.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("已选择房台，不支持挂单恢复"));
        co_return;
    }
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return;
    QPointer<MainController> self(this);
    auto ask = dialogs->posterOrderListDialog(state.posterOrderList.get());
    std::optional<OrderEntity> held = co_await std::move(ask);
    if (!self || !held)
        co_return;
    auto take = updateActionOrder(std::move(*held));
    co_await std::move(take);
}

QCoro::Task<void> MainController::clearOrder()
{
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return;
    QPointer<MainController> self(this);
    auto ask = dialogs->confirmDialog(QStringLiteral("撤销当前订单，清空商品吗？"));
    const std::optional<bool> yes = co_await std::move(ask);
    if (!self || yes != std::optional<bool>(true))
        co_return;
    auto fresh = initOrder();
    co_await std::move(fresh);
    ToastUtils::toastInfo(QStringLiteral("清空商品成功"));
}

void MainController::updateSalesClerk(const std::vector<SalesClerkEntity>& clerks, const QString& lineId)
{
    std::vector<SalesClerkSnap> snaps;
    for (const auto& c : clerks) {
        SalesClerkSnap s;
        s.id = c.id;
        s.name = c.name;
        s.code = c.code;
        snaps.push_back(s);
    }
    if (!lineId.isEmpty()) {
        const GoodsCartEntity* live = cartLine(lineId);
        if (!live)
            return;
        GoodsCartEntity line = *live;
        line.guideList = snaps;
        // The fresh id keeps lines with different guides from being merged. The false leaves the
        // selection alone unless this line held it.
        line.id = Utils::uuid();
        replaceCartLine(lineId, line, false);
        return;
    }
    orderUpdate([&](OrderEntity& o) {
        std::vector<GoodsCartEntity> lines;
        QString selected;
        for (GoodsCartEntity l : o.cartList) {
            // Tested before the id changes, since the selection still names the old one.
            const bool wasSelected = o.actionOrderGoods == l.id;
            l.guideList = snaps;
            l.id = Utils::uuid();
            if (wasSelected)
                selected = l.id; // the selection follows its line
            lines.push_back(std::move(l));
        }
        o.cartList = std::move(lines);
        if (!selected.isEmpty())
            o.actionOrderGoods = selected;
    });
}

QCoro::Task<void> MainController::orderRemark()
{
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return;
    QPointer<MainController> self(this);
    auto ask = dialogs->orderRemarkDialog(state.actionOrder.get().remark);
    // An empty text is an answer too and clears the remark; no answer leaves it as it was.
    const std::optional<QString> remark = co_await std::move(ask);
    if (self && remark)
        orderUpdate([&](OrderEntity& o) { o.remark = *remark; });
}

// ---- Auto-lock

void MainController::autoLockScreen()
{
    if (cashConfig.autoLockScreen <= 0 || m_isLock || !m_lockTimer || !m_loaded)
        return;
    // The setting is in seconds and the timer takes milliseconds, so 60 becomes 60000. A call
    // while the timer runs starts the count anew and puts the lock off.
    m_lockTimer->start(cashConfig.autoLockScreen * 1000);
}

QCoro::Task<void> MainController::lockScreen()
{
    if (m_isLock)
        co_return;
    // Set before the dialog is awaited, so that a second call during the lock returns at once
    // instead of opening another dialog.
    m_isLock = true;
    m_lockTimer->stop();
    // On file, beside the sign-in it belongs to: a till stopped while locked (killed, its power
    // gone) starts locked. Only the unlock, a sign-out or the next sign-in take it away.
    PreferenceUtils::instance().saveInteger(PreferencesKey::screenLocked, 1);
    Q_EMIT screenLocked();
    if (auto* dialogs = CashierDialogs::find()) {
        auto show = dialogs->lockScreenDialog();
        co_await std::move(show);
    }
}

void MainController::closeLockScreen()
{
    // Cleared before autoLockScreen is called, which returns at once while the till counts as
    // locked and would not start the timer again.
    m_isLock = false;
    PreferenceUtils::instance().removeKey(PreferencesKey::screenLocked);
    autoLockScreen();
}

// Lifts the lock when the typed password fits. While the limiter still asks for a wait, the
// password is not looked at and the try is not counted. With no stored password nothing unlocks,
// and that counts as a failed try just like a wrong password.
bool MainController::unlock(const QString& typed)
{
    // The password of the signed-in clerk as stored now (a change made meanwhile counts).
    AttemptLimiter& attempts = AttemptLimiter::screenLock();
    if (attempts.waitMs() > 0) {
        ToastUtils::toastInfo(attempts.refusal());
        return false;
    }
    const QString stored = PreferenceUtils::instance().getString(PreferencesKey::loginPassword);
    if (!stored.isEmpty() && PasswordHash::verify(typed, stored)) {
        attempts.succeeded();
        closeLockScreen();
        return true;
    }
    attempts.failed();
    ToastUtils::toastInfo(QStringLiteral("密码错误"));
    return false;
}
