/*
 * Declares the adapter through which pushed changes and the sync engine's questions reach the
 * cashier controller. Some calls only trigger work and return nothing, two are tasks the engine
 * can await, and others read or replace single pieces of the controller's state. The adapter's
 * only data is a guarded pointer to the controller.
 */
#pragma once
// The cashier screen as the sync engine sees it: each pushed change reaches the open screen
// through this adapter, which MainController registers as CashierSyncHooks while it lives.
#include "service/sync/cashier_sync_hooks.h"
#include <QPointer>

// A forward declaration is enough because the methods that use the controller are defined in the
// .cpp, which includes its full header.
class MainController;

class MainControllerSyncHooks : public CashierSyncHooks {
public:
    explicit MainControllerSyncHooks(MainController* controller);

    void getCategoryAllList() override;
    void getMemberLevelConfig() override;
    void getGoodsAugment() override;
    void getSalePromotion() override;
    void getGoodsTimeSpanAllList() override;
    void refreshGoodsInfo(const QString& goodsId) override;
    void delGoodsByList(const QString& goodsId) override;
    void batchUpdateCheckGoods(const std::vector<GoodsCartEntity>& cartList, bool isRefund) override;
    void getWaitOrderNum() override;
    // True also for a batch that had been placed before, so a repeated push counts as success.
    QCoro::Task<bool> saveSubOrder(OrderEntity subOrder, bool isSend) override;
    OrderEntity initMemberChargeOrder(const MemberInfoEntity& member) override;
    QCoro::Task<std::optional<MemberInfoEntity>> searchMemberByTelephone(QString telephone) override;
    std::optional<MemberInfoEntity> attachedMember() const override;
    void setAttachedMember(const MemberInfoEntity& member) override;
    std::optional<TerminalInfoEntity> terminalInfo() const override;
    void setTerminalInfo(const TerminalInfoEntity& terminal) override;
    void setShopInfo(const ShopInfoEntity& shop) override;
    CashConfigEntity cashConfig() const override;
    void setCashConfig(const CashConfigEntity& config) override;
    void setShopScoreConfig(const ShopScoreConfigEntity& config) override;
    bool isAutoAccept() const override;
    bool sendToCustomerDisplay(const QString& method, const QString& text) override;
    void logout() override;

private:
    // Not owned; null once the controller is destroyed.
    QPointer<MainController> m_c;
};
