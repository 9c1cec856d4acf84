/*
 * Finds an on-account customer by telephone, pages through the customer's entries and settles the
 * ticked ones at the backend. An edit that leaves 11 characters in the search text starts a
 * single-shot timer, and its timeout runs the look-up, which puts the customer into the state and
 * reloads the entries. The ticks and their total belong to the shown customer and are cleared when
 * another one appears. onInit creates the timer, so it must run before the search text can start a
 * look-up.
 */
#include "controller/members/customer_account_list_controller.h"
#include "api/order_api.h"
#include "api/system_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/registry.h"
#include "controller/shared/right_gate.h"
#include "service/core/logger_service.h"
#include "utils/async_utils.h"
#include "utils/toast_utils.h"
#include <QPointer>

CustomerAccountListController::CustomerAccountListController() = default;
CustomerAccountListController::~CustomerAccountListController() = default;

CustomerAccountListController* CustomerAccountListController::find()
{
    return Registry::instance().find<CustomerAccountListController>();
}

void CustomerAccountListController::onInit()
{
    m_searchTimer = Clock::current().createTimer(this);
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &Timer::timeout, this, [this] { spawn(runSearch(), "customer search"); });
    // Only the length is tested here. A 12th character typed during the wait does not stop the
    // timer, so the look-up then asks for all 12.
    searchText.listen(this, [this] {
        if (searchText.get().size() == 11)
            searchMember();
    });
}

// ---- The search field

void CustomerAccountListController::keypadKey(const QString& key)
{
    // The edit is made on a copy and written back once, so listeners see one change per key. With
    // 12 characters a digit still fits and makes 13; at 13 further digits are ignored.
    QString t = searchText.get();
    if (key == QLatin1String("del"))
        t.chop(1);
    else if (key.size() == 1 && key.at(0).isDigit() && t.size() < kKeypadMax)
        t += key;
    else
        return;
    searchText = t;
}

void CustomerAccountListController::typeKey(const QString& character)
{
    // Key texts of several characters and control characters such as Enter or Tab are dropped.
    if (character.size() == 1 && character.at(0).isPrint())
        searchText = searchText.get() + character;
}

void CustomerAccountListController::backspace()
{
    // Without this test a Backspace in an empty field would write the same empty text again.
    if (!searchText.get().isEmpty())
        keypadKey(QStringLiteral("del"));
}

void CustomerAccountListController::clearSearch() { searchText = QString(); }

void CustomerAccountListController::searchMember() { m_searchTimer->start(kSearchDelayMs); }

// Stricter than the length test in onInit: only the ASCII digits 0 to 9 pass. QChar::isDigit would
// also accept digits of other scripts. The deposit screen uses this check for its member search.
bool CustomerAccountListController::isTelephone(const QString& text)
{
    if (text.size() != 11)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QCoro::Task<void> CustomerAccountListController::runSearch()
{
    QPointer<CustomerAccountListController> self(this);
    // The text as it stands now, grown or shrunk during the wait or not a telephone number at all
    // (a customer may have been saved with any 11 characters): the backend decides.
    const QString text = searchText.get();
    // Counted before the empty test, so a look-up of an empty text also outdates the ones still
    // waiting. If look-up 4 is waiting when 5 starts, the answer to 4 finds the serial at 5 and is
    // dropped.
    const quint64 asked = ++m_searchSerial;
    if (text.isEmpty()) {
        ToastUtils::toastInfo(QStringLiteral("没有找到客户信息"));
        co_return;
    }
    auto fetch = system_api::getShopCustomerByTelephone(text);
    std::optional<CustomerInfoEntity> found = co_await std::move(fetch);
    // Only the answer to the newest question counts: an older one that comes late would show
    // the customer of a number no longer typed.
    if (!self || asked != self->m_searchSerial)
        co_return;
    // A record without an id counts as a miss, because the entries are fetched by that id. The
    // customer shown before stays.
    if (!found || !found->id) {
        ToastUtils::toastInfo(QStringLiteral("没有找到客户信息"));
        co_return;
    }
    // The customer must be in the state first: onMemberRefresh takes the id from there.
    showCustomer(*found);
    auto refresh = onMemberRefresh();
    co_await std::move(refresh);
}

void CustomerAccountListController::showCustomer(const CustomerInfoEntity& customer)
{
    // Ticked entries belong to the customer that was shown: a settlement never mixes customers.
    if (state.customerInfo.get().id != customer.id) {
        state.selectMap.set({});
        calcTotalAmount();
    }
    state.customerInfo = customer;
}

// ---- The entries

QCoro::Task<bool> CustomerAccountListController::onMemberRefresh()
{
    const auto id = state.customerInfo.get().id;
    if (!id) {
        // Nobody on show: nothing to ask for.
        auto none = entries.refresh([](int) -> QCoro::Task<std::vector<CustomerAccountDetailEntity>> { co_return {}; });
        co_return co_await std::move(none);
    }
    // The id is fixed in the query at this call, so showing another customer during the wait does
    // not change what this fetch asks for.
    const Json query{{"familiarizeId", id->toStdString()}};
    auto t = entries.refresh([query](int page) { return system_api::getCustomerAccountList(page, query); });
    co_return co_await std::move(t);
}

QCoro::Task<bool> CustomerAccountListController::getMemberList()
{
    const auto id = state.customerInfo.get().id;
    // With nobody shown there is no next page, and the list is left alone.
    if (!id)
        co_return false;
    const Json query{{"familiarizeId", id->toStdString()}};
    auto t = entries.loadMore([query](int page) { return system_api::getCustomerAccountList(page, query); });
    co_return co_await std::move(t);
}

// ---- Selection

bool CustomerAccountListController::isTicked(const QString& id) const
{
    for (const auto& e : state.selectMap.get())
        if (e.id == id)
            return true;
    return false;
}

void CustomerAccountListController::setTicked(const CustomerAccountDetailEntity& entry, bool ticked)
{
    // An entry without an id could not be found again or sent for settlement, and only
    // settleStatus 0 counts as open.
    if (!entry.id || entry.settleStatus != 0)
        return;
    state.selectMap.update([&](std::vector<CustomerAccountDetailEntity>& list) {
        // Removing first serves both directions. Unticking ends here; ticking an entry twice
        // replaces its copy instead of counting its amount twice.
        std::erase_if(list, [&](const CustomerAccountDetailEntity& e) { return e.id == entry.id; });
        if (ticked)
            list.push_back(entry);
    });
    calcTotalAmount();
}

double CustomerAccountListController::sumOf(const std::vector<CustomerAccountDetailEntity>& list)
{
    // Added as decimals, because doubles would turn 0.1 + 0.2 into 0.30000000000000004.
    Decimal sum;
    for (const auto& e : list)
        sum = sum + Decimal::fromDouble(e.amount.value_or(0.0));
    return sum.toDouble();
}

void CustomerAccountListController::calcTotalAmount() { state.selectTotal = sumOf(state.selectMap.get()); }

// ---- Settlement and the order of an entry

QCoro::Task<bool> CustomerAccountListController::createCustomerSettleOrder()
{
    QPointer<CustomerAccountListController> self(this);
    if (settling.get() || state.selectMap.get().empty())
        co_return false;
    const auto customerId = state.customerInfo.get().id;
    if (!customerId)
        co_return false;
    // Set before the first wait, so a second tap while the dialogs are open returns at the top.
    // While the controller lives, each way out below has to clear it again.
    settling = true;
    auto ask = RightGate::confirm(QStringLiteral("确认结算吗？些操作不可逆，请谨慎操作！"));
    const bool confirmed = co_await std::move(ask);
    if (!self)
        co_return false;
    bool allowed = false;
    // The right, or a manager, is asked for only after the clerk has confirmed.
    if (confirmed) {
        auto gate = RightGate::rightOrManager(kSettleRight);
        allowed = co_await std::move(gate);
    }
    if (!self)
        co_return false;
    if (!allowed) {
        settling = false;
        co_return false;
    }
    // The ticks are read after the dialogs, so the list sent is the one that stands now, while the
    // customer id was fixed before them.
    QStringList ids;
    // An entry that names another customer is left out; one that names none is taken as the shown
    // customer's.
    for (const auto& e : state.selectMap.get())
        if (e.id && e.familiarizeId.value_or(*customerId) == *customerId)
            ids << *e.id;
    // Written before the call, so the attempt is on record whatever the backend answers.
    LoggerService::log(QStringLiteral("on-account settlement by clerk %1 for customer %2: %3")
                           .arg(RightGate::clerkText(), *customerId, ids.join(u',')));
    auto call = system_api::createCustomerSettleOrder(ids, *customerId);
    const bool ok = co_await std::move(call);
    if (!self)
        co_return ok;
    // The ticks stay after a failure, so the clerk can try again without choosing anew.
    if (!ok) {
        settling = false;
        ToastUtils::toastError(QStringLiteral("结算失败,请重试"));
        co_return false;
    }
    state.selectMap.set({});
    calcTotalAmount();
    // The flag stays set during the reload, so no second settlement starts from the old list. The
    // reload's own result does not matter: the settlement is already done.
    auto refresh = onMemberRefresh();
    co_await std::move(refresh);
    if (!self)
        co_return true;
    settling = false;
    ToastUtils::toastSuccess(QStringLiteral("结算成功"));
    co_return true;
}

QCoro::Task<std::optional<OrderEntity>> CustomerAccountListController::getOrderInfo(QString orderId)
{
    QPointer<CustomerAccountListController> self(this);
    if (orderId.isEmpty()) {
        ToastUtils::toastError(QStringLiteral("查询订单失败"));
        co_return std::nullopt;
    }
    ToastUtils::showLoading();
    auto fetch = order_api::getOrderIInfoById(orderId);
    std::optional<OrderEntity> order = co_await std::move(fetch);
    // Dismissed before anything else is looked at, so the spinner also goes when the order is
    // missing or the controller is gone.
    ToastUtils::dismiss();
    if (!order) {
        ToastUtils::toastError(QStringLiteral("查询订单失败"));
        co_return std::nullopt;
    }
    // The side panel needs a living controller; the caller gets the order either way.
    if (self)
        state.detailOrder = *order;
    co_return order;
}

// ---- A new customer

QSet<QString> CustomerAccountListController::customerErrors(const QString& phone, const QString& name, const QString& companyName,
                                                            bool company)
{
    QSet<QString> errors;
    // Any 11 characters pass, and a name of one space counts as filled, since nothing is trimmed.
    if (phone.size() != 11)
        errors << QStringLiteral("phone");
    if (name.isEmpty())
        errors << QStringLiteral("name");
    if (company && companyName.isEmpty())
        errors << QStringLiteral("companyName");
    return errors;
}

CustomerInfoEntity CustomerAccountListController::newCustomer(const QString& phone, const QString& name, const QString& companyName,
                                                              const QString& remark, bool company)
{
    CustomerInfoEntity c;
    c.telephone = phone;
    c.name = name;
    c.remark = remark;
    c.type = company ? QStringLiteral("P") : QStringLiteral("O");
    // A company name typed before switching to a person is not sent.
    if (company)
        c.companyName = companyName;
    return c;
}

QCoro::Task<bool> CustomerAccountListController::addCustomer(CustomerInfoEntity customer)
{
    QPointer<CustomerAccountListController> self(this);
    // Copied now, because the customer is moved into the call below.
    const QString telephone = customer.telephone.value_or(QString());
    ToastUtils::showLoading();
    auto call = system_api::addCustomerRefusal(std::move(customer));
    // Nothing means the customer was accepted; a text is the reason to show.
    const std::optional<QString> refusal = co_await std::move(call);
    ToastUtils::dismiss();
    if (refusal) {
        ToastUtils::toastError(*refusal);
        co_return false;
    }
    // An 11-character telephone here also sets off the listener from onInit, so the new customer
    // is looked up and shown after the usual delay.
    if (self)
        searchText = telephone;
    ToastUtils::toastSuccess(QStringLiteral("添加成功"));
    co_return true;
}
