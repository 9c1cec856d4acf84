/*
 * Turns the search text into a list of members and keeps track of which member is current. Every
 * change of the text restarts a one-shot timer; when it fires, the search runs and fills the rows
 * in the shared state. Lookups by id return their member to the caller, and only the choosing,
 * registering, replacing and leaving methods write the current member. onInit has to run first,
 * since it creates the timer and the listener.
 */
#include "controller/members/member_list_controller.h"
#include "api/member_api.h"
#include "common/clock.h"
#include "common/decimal.h"
#include "common/registry.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"
#include "utils/toast_utils.h"
#include "utils/utils.h"
#include <QPointer>

MemberListController* MemberListController::find() { return Registry::instance().find<MemberListController>(); }

void MemberListController::onInit()
{
    Controller::onInit();
    m_searchTimer = Clock::current().createTimer(this);
    m_searchTimer->setSingleShot(true);
    // Text typed and then restored within the delay ("138", "1389", "138") asks nothing again,
    // because it equals the last searched word. Emptied text starts no search here, so the rows
    // stay until searchMemberList is called directly.
    connect(m_searchTimer, &Timer::timeout, this, [this] {
        const QString word = searchText.get();
        if (!word.isEmpty() && word != m_lastSearched)
            spawn(searchMemberList(), "member search");
    });
    searchText.listen(this, [this] { searchMember(); });
}

void MemberListController::searchMember()
{
    if (m_searchTimer)
        m_searchTimer->start(kSearchDebounceMs);
}

QCoro::Task<void> MemberListController::searchMemberList()
{
    QPointer<MemberListController> self(this);
    // Each call takes a new number, so a reply still under way for an older word no longer matches
    // and is dropped.
    const quint64 seq = ++m_searchSeq;
    // A direct search makes the pending delayed one needless.
    if (m_searchTimer)
        m_searchTimer->stop();
    state.loading = true;
    state.memberList.set({});
    const QString word = searchText.get();
    m_lastSearched = word;
    std::vector<MemberInfoEntity> rows;
    if (!word.isEmpty()) {
        Json query = Json::object();
        query["searchWord"] = word.toStdString();
        auto ask = member_api::getMemberList(1, kPageSize, std::move(query));
        rows = co_await std::move(ask);
        // The guard comes first, as m_searchSeq may not be read once the controller is gone. A
        // superseded call leaves loading alone: the newer search set it and will clear it.
        if (!self || seq != m_searchSeq)
            co_return;
    }
    state.memberList.set(std::move(rows));
    state.loading = false;
}

QCoro::Task<std::optional<MemberInfoEntity>> MemberListController::searchMemberById(QString id)
{
    ToastUtils::showLoading();
    auto ask = member_api::searchMemberById(id);
    std::optional<MemberInfoEntity> member = co_await std::move(ask);
    ToastUtils::dismiss();
    // A reply without an id counts as not found.
    if (member && !member->id)
        member.reset();
    co_return member;
}

QCoro::Task<std::optional<double>> MemberListController::getMemberBalanceById(QString id)
{
    auto ask = member_api::findMemberBalanceById(id);
    co_return co_await std::move(ask);
}

QCoro::Task<std::optional<MemberInfoEntity>> MemberListController::refreshMemberById(QString id)
{
    ToastUtils::showLoading();
    // The spinner is already up, so it covers the wait as well as the request.
    co_await Clock::current().sleep(kRefreshWaitMs);
    auto ask = member_api::searchMemberById(id);
    std::optional<MemberInfoEntity> member = co_await std::move(ask);
    ToastUtils::dismiss();
    if (member && !member->id)
        member.reset();
    co_return member;
}

QCoro::Task<void> MemberListController::chooseMember(QString id)
{
    QPointer<MemberListController> self(this);
    auto ask = searchMemberById(id);
    const std::optional<MemberInfoEntity> member = co_await std::move(ask);
    // A failed lookup keeps the member shown before.
    if (self && member)
        state.currentMember = *member;
}

void MemberListController::addRegistered(const MemberInfoEntity& member)
{
    state.memberList.update([&](std::vector<MemberInfoEntity>& l) { l.insert(l.begin(), member); });
    state.currentMember = member;
}

void MemberListController::replaceMember(const MemberInfoEntity& member)
{
    state.currentMember = member;
    // Works on a copy, so a member that is not listed leaves the list unset and only becomes
    // current.
    auto list = state.memberList.get();
    auto it = std::find_if(list.begin(), list.end(), [&](const MemberInfoEntity& m) { return m.id == member.id; });
    if (it == list.end())
        return;
    *it = member;
    state.memberList.set(std::move(list));
}

void MemberListController::leaveMember() { state.currentMember = MemberInfoEntity(); }

QString MemberListController::averageSpendText(const MemberInfoEntity& member)
{
    // A missing count is taken as 1, giving the whole spend; only an explicit 0 gives "-". With
    // 200 spent in 3 purchases and 2 decimals, the quotient is 66.67 before formatting.
    const qint64 count = member.consumeNumber.value_or(1);
    if (count == 0)
        return QStringLiteral("-");
    const Decimal spent = Decimal::fromDouble(member.consumeAmount.value_or(0));
    const int places = CashConfigHolder::current().decimalsDigits;
    return Utils::formatMoneyBySystem(spent.divide(Decimal(count), places, RoundingMode::HalfUp).toDouble());
}
