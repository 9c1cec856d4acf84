/*
 * Passes the sync engine's calls on to the cashier controller, provided it still exists. Reloads,
 * sell-out counts and the sign-out are coroutines handed to spawn, so those hooks return without
 * waiting and report no result. Saving a batch and searching for a member are awaited, and the
 * caller gets their answer. The remaining hooks call the controller directly or read and write its
 * state. With the controller gone, commands do nothing and queries give false, an empty optional
 * or a default entity.
 */
#include "controller/cashier/main_controller_sync_hooks.h"
#include "controller/cashier/main_controller.h"
#include "service/customer_display_link.h"
#include "utils/async_utils.h"
#include "utils/cash_config_holder.h"

MainControllerSyncHooks::MainControllerSyncHooks(MainController* controller) : m_c(controller) {}

void MainControllerSyncHooks::getCategoryAllList()
{
    // The text passed to spawn names the task; the hook itself learns nothing of how the load
    // ends.
    if (m_c)
        spawn(m_c->getCategoryAllList(), "pushed categories");
}

void MainControllerSyncHooks::getMemberLevelConfig()
{
    if (m_c)
        spawn(m_c->getMemberLevelConfig(), "pushed member levels");
}

void MainControllerSyncHooks::getGoodsAugment()
{
    if (m_c)
        spawn(m_c->getGoodsAugment(), "pushed add-on groups");
}

void MainControllerSyncHooks::getSalePromotion()
{
    if (m_c)
        spawn(m_c->getSalePromotion(), "pushed promotions");
}

void MainControllerSyncHooks::getGoodsTimeSpanAllList()
{
    if (m_c)
        spawn(m_c->getGoodsTimeSpanAllList(), "pushed time-span rules");
}

void MainControllerSyncHooks::refreshGoodsInfo(const QString& goodsId)
{
    if (m_c)
        spawn(m_c->refreshGoodsInfo(goodsId), "pushed goods");
}

void MainControllerSyncHooks::delGoodsByList(const QString& goodsId)
{
    // Runs directly and not through spawn, so the call is over when the hook returns.
    if (m_c)
        m_c->delGoodsByList(goodsId);
}

void MainControllerSyncHooks::batchUpdateCheckGoods(const std::vector<GoodsCartEntity>& cartList, bool isRefund)
{
    if (m_c)
        spawn(m_c->batchUpdateCheckGoods(cartList, isRefund), "sell-out counts");
}

void MainControllerSyncHooks::getWaitOrderNum()
{
    // This only restarts the controller's debounce timer, so a burst of pushes does not cause a
    // count for each one.
    if (m_c)
        m_c->getWaitOrderNum();
}

QCoro::Task<bool> MainControllerSyncHooks::saveSubOrder(OrderEntity subOrder, bool isSend)
{
    // False here looks the same to the caller as a batch that was refused or could not be stored.
    if (!m_c)
        co_return false;
    SaveSubOrderArgs args;
    // isClick keeps its default. That flag decides whether a batch without a matching master order
    // opens the table dialog or is turned away with a message.
    args.isSend = isSend;
    auto save = m_c->saveSubOrder(std::move(subOrder), std::move(args));
    co_return co_await std::move(save);
}

OrderEntity MainControllerSyncHooks::initMemberChargeOrder(const MemberInfoEntity& member)
{
    return m_c ? m_c->initMemberChargeOrder(member) : OrderEntity();
}

QCoro::Task<std::optional<MemberInfoEntity>> MainControllerSyncHooks::searchMemberByTelephone(QString telephone)
{
    if (!m_c)
        co_return std::nullopt;
    auto search = m_c->searchMemberByTelephone(std::move(telephone));
    co_return co_await std::move(search);
}

std::optional<MemberInfoEntity> MainControllerSyncHooks::attachedMember() const
{
    // The state holds a member entity even when nobody is attached, so a missing id is what marks
    // that case.
    if (!m_c || !m_c->state.memberInfo.get().id)
        return std::nullopt;
    return m_c->state.memberInfo.get();
}

void MainControllerSyncHooks::setAttachedMember(const MemberInfoEntity& member)
{
    // Goes through setMemberInfo, unlike the terminal and the shop, which are assigned to the
    // state directly.
    if (m_c)
        m_c->setMemberInfo(member);
}

std::optional<TerminalInfoEntity> MainControllerSyncHooks::terminalInfo() const
{
    // Empty only when the controller is gone; a terminal entity that was never filled in is still
    // returned as a value.
    if (!m_c)
        return std::nullopt;
    return m_c->state.terminalInfo.get();
}

void MainControllerSyncHooks::setTerminalInfo(const TerminalInfoEntity& terminal)
{
    if (m_c)
        m_c->state.terminalInfo = terminal;
}

void MainControllerSyncHooks::setShopInfo(const ShopInfoEntity& shop)
{
    if (m_c)
        m_c->state.shopInfo = shop;
}

CashConfigEntity MainControllerSyncHooks::cashConfig() const { return m_c ? m_c->cashConfig : CashConfigEntity(); }

void MainControllerSyncHooks::setCashConfig(const CashConfigEntity& config)
{
    if (!m_c)
        return;
    // The petty cash typed at this till stays; the rest is the backend's.
    const double petty = m_c->cashConfig.prepareAmount;
    // The whole struct is overwritten, so the petty cash has to be read before and put back after.
    // With 200 typed here and 0 in the pushed config, prepareAmount ends as 200 and the other
    // fields are the pushed ones.
    m_c->cashConfig = config;
    m_c->cashConfig.prepareAmount = petty;
    // The shared holder is set separately from the controller's copy; leaving this out would let
    // the two disagree on decimals and currency.
    CashConfigHolder::set(int(config.decimalsDigits), config.currency);
}

void MainControllerSyncHooks::setShopScoreConfig(const ShopScoreConfigEntity& config)
{
    if (m_c)
        m_c->shopScoreConfigEntity = config;
}

// Without a controller the answer is false; this path does not consult the stored preference.
bool MainControllerSyncHooks::isAutoAccept() const { return m_c && m_c->state.isHandle.get(); }

bool MainControllerSyncHooks::sendToCustomerDisplay(const QString& method, const QString& text)
{
    // False also when no customer display window is open; otherwise the result is that of the
    // send.
    if (!m_c || !m_c->subWindow())
        return false;
    return m_c->subWindow()->send(method, text);
}

void MainControllerSyncHooks::logout()
{
    if (m_c)
        spawn(m_c->logout(), "sign-out");
}
