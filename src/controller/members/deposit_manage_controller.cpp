/*
 * Runs the deposit vouchers of members: listing and filtering them, abandoning one, filling in and
 * sending a new one, and redeeming one by its code. List requests are built from the status and
 * member filters, so a filter is set first and the list refreshed after it. The new-voucher form
 * lives in the state; its cart is changed through the DepositCart operations and checked as a
 * whole before sending. Abandoning, creating and redeeming share one busy flag, so only one of
 * them runs at a time, and each starts a list refresh after success.
 */
#include "controller/members/deposit_manage_controller.h"
#include "api/member_api.h"
#include "api/store_api.h"
#include "common/clock.h"
#include "common/registry.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/goods_choice/goods_choice_dialogs.h"
#include "controller/members/customer_account_list_controller.h"
#include "controller/shared/quantity_bound.h"
#include "controller/shared/right_gate.h"
#include "model/cashier_info_entity.h"
#include "model/goods_cart_entity.h"
#include "model/shop_info_entity.h"
#include "service/core/logger_service.h"
#include "service/printer/printer_service.h"
#include "sql/service/goods_category_sql_service.h"
#include "sql/service/goods_sql_service.h"
#include "utils/async_utils.h"
#include "utils/preference_utils.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

namespace {
// The "all goods" category of the picker's first tab.
GoodsCategoryInfoEntity depositAllCategory() { return GoodsCategoryInfoEntity(); }

// Clears a flag when the request that set it ends, however it ends.
struct BusyScope {
    // The coroutine holding the scope can outlive the controller, so the destructor must be able
    // to see that it is gone.
    QPointer<DepositManageController> c;
    explicit BusyScope(DepositManageController* controller) : c(controller) { c->busy = true; }
    ~BusyScope()
    {
        if (c)
            c->busy = false;
    }
};

// Read from the preferences at each call, so the answer is the clerk stored at that moment.
// Nothing is returned when none is stored.
std::optional<CashierInfoEntity> storedClerk()
{
    const auto map = PreferenceUtils::instance().getMap(PreferencesKey::cashierInfo);
    if (!map)
        return std::nullopt;
    return CashierInfoEntity::fromJson(*map);
}
} // namespace

DepositManageController::DepositManageController()
    : m_goodsSql(std::make_unique<GoodsSqlService>()), m_categorySql(std::make_unique<GoodsCategorySqlService>())
{
}

DepositManageController::~DepositManageController() = default;

DepositManageController* DepositManageController::find() { return Registry::instance().find<DepositManageController>(); }

void DepositManageController::onInit()
{
    m_goodsTimer = Clock::current().createTimer(this);
    m_goodsTimer->setSingleShot(true);
    // The controller is passed as a parameter because parameters are copied into the coroutine's
    // frame. A capture would live in the lambda object, which is gone once this call ends.
    connect(m_goodsTimer, &Timer::timeout, this, [this] { spawn([](DepositManageController* self) -> QCoro::Task<void> {
                                                                   auto t = self->goodsReloadNow();
                                                                   co_await std::move(t);
                                                               }(this),
                                                               "deposit goods reload"); });
    state.currentCategory = depositAllCategory();
    spawn(getCategoryAllList(), "deposit categories");
}

void DepositManageController::onReady() { refreshLater("deposit list"); }

QCoro::Task<void> DepositManageController::getCategoryAllList()
{
    QPointer<DepositManageController> self(this);
    auto read = m_categorySql->getAllList();
    std::vector<GoodsCategoryInfoEntity> all = co_await std::move(read);
    if (!self)
        co_return;
    std::vector<GoodsCategoryInfoEntity> top;
    // Only categories without a parent become tabs. Their order here is the order
    // chooseCategoryTab counts in.
    for (auto& c : all)
        if (c.pid.isEmpty())
            top.push_back(std::move(c));
    state.categoryList.set(std::move(top));
}

// ---- The voucher list

std::optional<int> DepositManageController::statusOfTab(int tab)
{
    // Tab numbers are not status numbers: tab 1 asks for status 0, tab 2 for 1 and tab 3 for -1.
    // Any other tab gives nothing, which listQuery takes as no status filter.
    switch (tab) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return -1;
    default:
        return std::nullopt;
    }
}

QString DepositManageController::statusLabel(qint64 status)
{
    // Status -2 has a label but no tab of its own. Status 0 has no case and gets its label from
    // the default, as does any unknown value.
    switch (status) {
    case 1:
        return QStringLiteral("已核销");
    case -1:
        return QStringLiteral("已过期");
    case -2:
        return QStringLiteral("已废弃");
    default:
        return QStringLiteral("待核销");
    }
}

Json DepositManageController::listQuery() const
{
    // Both keys are present in each query; a filter that is not set goes out as an empty Json
    // value.
    return Json{{"status", m_statusFilter ? Json(*m_statusFilter) : Json()},
                {"memberId", m_memberFilter ? Json(m_memberFilter->toStdString()) : Json()}};
}

QCoro::Task<void> DepositManageController::chooseStatusTab(int tab)
{
    // Set before the refresh, which reads the filter when it builds its query.
    m_statusFilter = statusOfTab(tab);
    auto t = onDepositRecordRefresh();
    co_await std::move(t);
}

QCoro::Task<bool> DepositManageController::onDepositRecordRefresh()
{
    QPointer<DepositManageController> self(this);
    const Json query = listQuery();
    auto t = deposits.refresh([query](int page) { return store_api::getDepositRecordList(page, query); });
    const bool kept = co_await std::move(t);
    // The empty hint changes only when the refresh reports success; otherwise the list and the
    // hint from before stay together.
    if (kept && self)
        state.depositEmpty = state.depositList.get().empty();
    co_return kept;
}

QCoro::Task<bool> DepositManageController::getDepositRecordList()
{
    // Built from the filters as they stand. Both methods that change a filter refresh from page 1,
    // so the next page continues the same selection.
    const Json query = listQuery();
    auto t = deposits.loadMore([query](int page) { return store_api::getDepositRecordList(page, query); });
    co_return co_await std::move(t);
}

QCoro::Task<void> DepositManageController::searchMemberInfo(QString text)
{
    QPointer<DepositManageController> self(this);
    // An empty text passes this test on purpose: it is the way to remove the member filter.
    if (!text.isEmpty() && !CustomerAccountListController::isTelephone(text)) {
        // Only a telephone number finds a member; the filters stay as they were.
        ToastUtils::toastInfo(QStringLiteral("请输入11位手机号"));
        co_return;
    }
    std::optional<MemberInfoEntity> member;
    if (!text.isEmpty()) {
        ToastUtils::showLoading();
        auto fetch = member_api::searchMemberByTelephone(text);
        member = co_await std::move(fetch);
        ToastUtils::dismiss();
        if (!self)
            co_return;
        if (!member || !member->id)
            ToastUtils::toastInfo(QStringLiteral("没有找到此会员"));
    }
    // An empty text and a miss both end with no member filter, so the list that follows is not
    // narrowed to one member.
    m_memberFilter = member ? member->id : std::nullopt;
    auto t = onDepositRecordRefresh();
    co_await std::move(t);
}

QCoro::Task<bool> DepositManageController::updateDepositAbandon(QString depositId)
{
    QPointer<DepositManageController> self(this);
    if (busy.get() || depositId.isEmpty())
        co_return false;
    // Taken before the question is shown, so a second tap while the dialog is open already finds
    // the flag set. It is released on each way out, a cancelled dialog included.
    BusyScope scope(this);
    auto ask = RightGate::confirm(QStringLiteral("确认要废弃该寄存券吗？此操作不可恢复！"), QStringLiteral("提示"));
    const bool confirmed = co_await std::move(ask);
    if (!confirmed || !self)
        co_return false;
    // The clerk's right, or a manager, is asked for only once the question was answered with yes.
    auto gate = RightGate::rightOrManager(kAbandonRight);
    const bool allowed = co_await std::move(gate);
    if (!allowed || !self)
        co_return false;
    // Logged once allowed and before the call, so the attempt is recorded even if the backend
    // refuses it.
    LoggerService::log(QStringLiteral("deposit %1 abandoned by clerk %2").arg(depositId, RightGate::clerkText()));
    ToastUtils::showLoading();
    auto call = store_api::updateDepositAbandon(depositId);
    const bool ok = co_await std::move(call);
    ToastUtils::dismiss();
    if (!ok || !self)
        co_return false;
    ToastUtils::toastSuccess(QStringLiteral("操作成功"));
    // Started without waiting, so the caller learns the result at once and the busy flag does not
    // stay set for the reload.
    refreshLater("deposit list after abandoning");
    co_return true;
}

// ---- The new-voucher form

void DepositManageController::initData()
{
    // Puts the form back to its start: no goods, no member, 3 months, all goods. The keyword is
    // cleared directly, so this does not start a goods reload; the caller has to ask for one.
    state.cartList.set({});
    state.storeMonth = 3;
    state.member = MemberInfoEntity();
    state.currentCategory = depositAllCategory();
    m_goodsKeyword.clear();
}

void DepositManageController::chooseCategoryTab(int tab)
{
    const auto& list = state.categoryList.get();
    // Tab 0 is "all goods", so tab 2 takes list entry 1. A tab beyond the loaded categories also
    // falls back to all goods.
    state.currentCategory = tab >= 1 && tab <= int(list.size()) ? list[size_t(tab - 1)] : depositAllCategory();
    onGoodsRefresh();
}

void DepositManageController::setGoodsKeyword(const QString& keyword)
{
    m_goodsKeyword = keyword;
    onGoodsRefresh();
}

// Each change starts the single-shot wait again, so quick typing ends in one database read instead
// of one per character.
void DepositManageController::onGoodsRefresh() { m_goodsTimer->start(kGoodsDelayMs); }

PagedList<GoodsInfoEntity>::Fetch DepositManageController::goodsFetch()
{
    // Category and keyword are copied here, so a fetch keeps the filter it was made with even if
    // the form changes while it waits. The guarded pointer lets it return an empty page once the
    // controller is gone.
    QPointer<DepositManageController> self(this);
    const QString tree = state.currentCategory.get().tree;
    const QString word = m_goodsKeyword;
    return [self, tree, word](int page) -> QCoro::Task<std::vector<GoodsInfoEntity>> {
        if (!self)
            co_return {};
        auto read = self->m_goodsSql->getList(page, tree, word);
        co_return co_await std::move(read);
    };
}

QCoro::Task<bool> DepositManageController::goodsReloadNow()
{
    // Sent before the reload, so the picker is already at the top when the first page arrives.
    Q_EMIT goodsScrollToTop();
    return goods.refresh(goodsFetch());
}

QCoro::Task<bool> DepositManageController::getGoodsList() { return goods.loadMore(goodsFetch()); }

void DepositManageController::refreshLater(const char* what)
{
    // The guarded pointer goes in as a parameter and so lives in the coroutine's own frame. The
    // text only names the task for spawn.
    spawn([](QPointer<DepositManageController> c) -> QCoro::Task<void> {
        if (!c)
            co_return;
        auto t = c->onDepositRecordRefresh();
        co_await std::move(t);
    }(this),
          what);
}

QCoro::Task<void> DepositManageController::pickGoods(GoodsInfoEntity item)
{
    QPointer<DepositManageController> self(this);
    // Must come first: it turns away goods without a SKU, and front() on an empty list below is
    // undefined.
    if (auto refusal = DepositCart::refusalOf(item)) {
        ToastUtils::toastError(*refusal);
        co_return;
    }
    auto* dialogs = GoodsChoiceDialogs::find();
    // The first SKU stands for the goods unless the type is "sku", where the cashier chooses one.
    GoodsInfoSkuList sku = item.skuList.front();
    if (item.typeEnum == QLatin1String("sku")) {
        if (!dialogs)
            co_return;
        auto ask = dialogs->goodsSkuDialog(item.id);
        std::optional<GoodsSkuChoice> choice = co_await std::move(ask);
        if (!self || !choice || !choice->sku)
            co_return;
        sku = *choice->sku;
    }
    const QString skuId = sku.id.value_or(QString());
    // Used only by the counted branch, which reaches it without a wait in between. The weighed
    // branch looks again after its dialog, because the cart may have changed by then.
    const bool inCart = DepositCart::lineBySku(state.cartList.mutableRef(), skuId) != nullptr;
    if (item.typeEnum != QLatin1String("weight")) {
        // A second tap on the same SKU raises its quantity by 1 instead of adding a second line.
        if (inCart)
            onAddGoods(skuId);
        else
            state.cartList.update([&](DepositCart::Cart& cart) { cart.push_back(DepositCart::lineOf(item, sku, 1)); });
        co_return;
    }
    // Weighed goods: every tap weighs what is added, a second one too.
    if (!dialogs)
        co_return;
    // This line only gives the weighing dialog its goods data and never enters the cart; its
    // quantity of 1 is a placeholder.
    const DepositCartEntity fresh = DepositCart::lineOf(item, sku, 1);
    GoodsCartEntity cartLine = GoodsCartEntity::fromJson(fresh.toJson());
    auto weigh = dialogs->goodsWeightDialog(cartLine);
    const GoodsCartEntity weighed = co_await std::move(weigh);
    if (!self)
        co_return;
    const double weight = weighed.number;
    // Zero, a negative weight and NaN add nothing.
    if (!(weight > 0))
        co_return;
    state.cartList.update([&](DepositCart::Cart& cart) {
        // With 0.5 in the cart and 0.25 weighed, the line becomes 0.75. If the SKU is not there,
        // add answers false and a new line of 0.25 is appended.
        if (!DepositCart::add(cart, skuId, weight))
            cart.push_back(DepositCart::lineOf(item, sku, weight));
    });
}

void DepositManageController::onAddGoods(const QString& skuId)
{
    state.cartList.update([&](DepositCart::Cart& cart) { DepositCart::add(cart, skuId); });
}

// Hands back whether the quantity was accepted, which editQuantity uses to decide on its message.
bool DepositManageController::onUpdateGoods(const QString& skuId, double number)
{
    bool done = false;
    state.cartList.update([&](DepositCart::Cart& cart) { done = DepositCart::update(cart, skuId, number); });
    return done;
}

void DepositManageController::onSubtractGoods(const QString& skuId)
{
    // A line at 1 stays at 1; removing it takes delGoods.
    state.cartList.update([&](DepositCart::Cart& cart) { DepositCart::subtract(cart, skuId); });
}

void DepositManageController::delGoods(const QString& skuId)
{
    bool removed = false;
    state.cartList.update([&](DepositCart::Cart& cart) { removed = DepositCart::remove(cart, skuId); });
    // An SKU that was not in the cart gives no message.
    if (removed)
        ToastUtils::toastSuccess(QStringLiteral("删除成功"));
}

QCoro::Task<void> DepositManageController::editQuantity(QString skuId)
{
    QPointer<DepositManageController> self(this);
    const DepositCartEntity* found = DepositCart::lineBySku(state.cartList.mutableRef(), skuId);
    if (!found)
        co_return;
    // Copied because the found pointer leads into the cart, and the cart may change while the
    // dialog is open.
    const DepositCartEntity line = *found;
    double number = 0;
    if (line.typeEnum == QLatin1String("weight")) {
        auto* dialogs = GoodsChoiceDialogs::find();
        if (!dialogs)
            co_return;
        auto weigh = dialogs->goodsWeightDialog(GoodsCartEntity::fromJson(line.toJson()), line.number.toDouble());
        const GoodsCartEntity weighed = co_await std::move(weigh);
        number = weighed.number;
    } else {
        auto* dialogs = CashierDialogs::find();
        if (!dialogs)
            co_return;
        auto ask = dialogs->numberKeyboardDialog(QStringLiteral("商品数量"), line.number.toDouble());
        const std::optional<double> typed = co_await std::move(ask);
        // A closed keyboard gives no number and leaves the line alone.
        if (!typed)
            co_return;
        number = *typed;
    }
    // The bound depends on whether the goods are weighed. A number it does not allow ends here,
    // before the cart is touched.
    if (!self || !QuantityBound::allows(number, line.typeEnum == QLatin1String("weight")))
        co_return;
    // A weight of 0 is a cancelled scale; a typed 0 or less is no quantity: both keep the old one.
    if (!onUpdateGoods(skuId, number) && line.typeEnum != QLatin1String("weight"))
        ToastUtils::toastError(QStringLiteral("商品数量必须大于0"));
}

void DepositManageController::setStoreMonth(int months)
{
    // A value outside 1 to kMaxMonths keeps the month count chosen before.
    if (months >= 1 && months <= kMaxMonths)
        state.storeMonth = months;
}

// Gives either the finished voucher or the text of the first check that failed, in the order shop,
// member, cart, clerk. It sends nothing and changes nothing, so a refused form can be corrected
// and tried again.
std::variant<DepositInfoEntity, QString> DepositManageController::buildDeposit() const
{
    auto& prefs = PreferenceUtils::instance();
    const auto shopMap = prefs.getMap(PreferencesKey::storeInfo);
    const auto shop = shopMap ? std::optional(ShopInfoEntity::fromJson(*shopMap)) : std::nullopt;
    if (!shop || !shop->id || shop->id->isEmpty())
        return QStringLiteral("店铺信息错误");
    const MemberInfoEntity& member = state.member.get();
    if (!member.id || member.id->isEmpty())
        return QStringLiteral("请选择绑定会员");
    if (auto refusal = DepositCart::refusalOf(state.cartList.get()))
        return *refusal;
    const auto clerk = storedClerk();
    if (!clerk || !clerk->id || !clerk->employeeSnap)
        return QStringLiteral("店员信息错误");

    DepositInfoEntity d;
    // The id is made here, before the backend has seen the voucher.
    d.id = Utils::uuid();
    d.shopId = *shop->id;
    d.memberId = member.id;
    d.userId = member.userId;
    // The member's details are copied into the voucher as a snapshot next to the id.
    DepositInfoEntityMemberSnap m;
    m.id = member.id;
    m.name = member.name;
    m.telephone = member.telephone;
    m.headImg = member.headImg;
    d.memberSnap = m;
    d.productList = state.cartList.get();
    d.storeMonth = state.storeMonth.get();
    d.creatorId = clerk->id;
    DepositInfoEntityCreatorSnap creator;
    creator.name = clerk->employeeSnap->name;
    creator.code = clerk->employeeSnap->code;
    creator.telephone = clerk->employeeSnap->telephone;
    d.creatorSnap = creator;
    // For a new voucher, creator and operator are the same clerk. Redeeming later replaces the
    // operator and leaves the creator as it is.
    d.operatorId = *clerk->id;
    DepositInfoEntityOperatorSnap op;
    op.name = creator.name;
    op.code = creator.code;
    op.telephone = creator.telephone;
    d.operatorSnap = op;
    return d;
}

QCoro::Task<bool> DepositManageController::createDepositInfo()
{
    QPointer<DepositManageController> self(this);
    if (busy.get())
        co_return false;
    auto built = buildDeposit();
    // Checked before the busy flag is taken, so an incomplete form never sets it.
    if (auto* refusal = std::get_if<QString>(&built)) {
        ToastUtils::toastError(*refusal);
        co_return false;
    }
    BusyScope scope(this);
    ToastUtils::showLoading();
    // The refusal has returned above, so the variant holds the voucher here and can be moved out.
    auto call = store_api::createDepositInfo(std::get<DepositInfoEntity>(std::move(built)));
    const bool ok = co_await std::move(call);
    ToastUtils::dismiss();
    if (!ok || !self)
        co_return false;
    refreshLater("deposit list after a new voucher");
    ToastUtils::toastSuccess(QStringLiteral("操作成功"));
    co_return true;
}

// ---- Redemption

QCoro::Task<std::optional<DepositInfoEntity>> DepositManageController::getDepositInfoByCode(QString code)
{
    if (code.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("请输入核销码"));
        co_return std::nullopt;
    }
    ToastUtils::showLoading();
    auto fetch = store_api::getDepositInfoByCode(code);
    std::optional<DepositInfoEntity> found = co_await std::move(fetch);
    ToastUtils::dismiss();
    // A record without an id counts as not found, because redeeming needs the id.
    if (!found || !found->id) {
        ToastUtils::toastInfo(QStringLiteral("没有找到相关的寄存信息"));
        co_return std::nullopt;
    }
    co_return found;
}

QCoro::Task<bool> DepositManageController::verifyDepositInfoById(DepositInfoEntity deposit)
{
    QPointer<DepositManageController> self(this);
    // Both tests come before the flag is taken: another request may be running, and without an id
    // there is nothing to redeem.
    if (busy.get() || !deposit.id)
        co_return false;
    BusyScope scope(this);
    ToastUtils::showLoading();
    auto call = store_api::verifyDepositInfoById(*deposit.id);
    const bool ok = co_await std::move(call);
    ToastUtils::dismiss();
    // After a failure the record is not changed and no receipt is printed.
    if (!ok) {
        ToastUtils::toastError(QStringLiteral("核销失败"));
        co_return false;
    }
    // The receipt names the clerk who handed the goods out, at this moment.
    if (const auto clerk = storedClerk()) {
        // With no stored clerk this block is skipped and the record keeps the operator it came
        // with.
        deposit.operatorId = clerk->id.value_or(QString());
        DepositInfoEntityOperatorSnap op;
        if (clerk->employeeSnap) {
            op.name = clerk->employeeSnap->name;
            op.code = clerk->employeeSnap->code;
            op.telephone = clerk->employeeSnap->telephone;
        }
        deposit.operatorSnap = op;
    }
    // Set after the backend has confirmed, so the receipt carries the time of redemption.
    deposit.operatorAt = Clock::current().nowMs();
    // The goods are already redeemed at this point; without a printer service only the receipt is
    // left out.
    if (auto* printer = PrinterService::to())
        printer->addCashPrintTask(deposit);
    // Only the list needs the controller. The receipt and the success message are given even if
    // the screen was closed meanwhile.
    if (self)
        self->refreshLater("deposit list after redeeming");
    ToastUtils::toastSuccess(QStringLiteral("核销成功"));
    co_return true;
}
