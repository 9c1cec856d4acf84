#pragma once
// The cashier controller of the main screen. It owns the current order and every operation on it
// (goods added, quantities, gifts, take-away, prices, clerks, remark, held orders, members, table
// sub-orders and pre-orders, the fast scan-code payment), the goods, categories, promotions,
// time-span prices and sell-out limits that selling needs, the cash-desk settings, the scanner's
// buffer, the auto-lock, the customer-display window and sign-out. Registered first by the
// "/main" route; found by type while the main screen is up. Headless: the dialogs it needs are
// opened through CashierDialogs and GoodsChoiceDialogs, which the user interface registers.
//
// Every change of the current order goes through state.actionOrder (update in place, or a new
// order); each announcement runs the order listener once: quantities per goods, the current line,
// the order calculation, the LED display, the saved counter order, the customer display.
#include "common/controller.h"
#include "common/line_bound.h"
#include "common/json.h"
#include "controller/goods/sell_out_step.h"
#include "controller/tables/master_order_change.h"
#include "model/cash_config_entity.h"
#include "model/cashier_menu_entity.h"
#include "model/goods_augment_entity.h"
#include "model/sync_data_info_entity.h"
#include "model/sales_clerk_entity.h"
#include "model/shop_score_config_entity.h"
#include "model/unit_info_entity.h"
#include "service/keyboard_service.h"
#include "state/cashier/main_state.h"
#include "utils/order_calc/order_calc_context.h"
#include <QMap>
#include <QSet>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class CustomerDisplayLink;
class SqlConnection;
class Timer;
class CashierSyncHooks;
class OrderSqlService;
class SubOrderSqlService;
class NetOrderSqlService;
class GoodsSqlService;
class GoodsSkuSqlService;
class GoodsTimeSpanShowSqlService;
class GoodsCategorySqlService;
class MemberChargeRecordSqlService;
class MemberCardChargeRecordSqlService;
class MemberLevelSqlService;
class PaymentListSqlService;
class SaleStatisticSqlService;
class PayTypeSqlService;
class GoodsAugmentSqlService;

// The named arguments of MainController::initOrder and saveSubOrder.
struct InitOrderArgs {
    std::optional<MemberInfoEntity> memberInfoEntity;
    std::optional<QString> serialNo;
    QString status;
};
struct SaveSubOrderArgs {
    bool isClick = false;
    bool isSend = true;
    // Written and published in the batch's own transaction (a cashier's acceptance of an online
    // batch: taken, merged and queued together, or not at all).
    std::function<void(SqlConnection&)> alsoWrite;
    std::vector<SyncDataInfoEntity> alsoPublish;
};
struct HandoverWorkRecordEntity;

class MainController : public Controller, public CashierKeyTarget {
    Q_OBJECT
public:
    static constexpr qint64 subWindowDelayMs = 2000;
    static constexpr qint64 socketConnectDelayMs = 5000;
    static constexpr qint64 periodicIntervalMs = 30000;
    static constexpr qint64 debounceMs = 500; // LED display, saved order, goods search
    static constexpr qint64 waitOrderDebounceMs = 2000;
    static constexpr qint64 marketSearchClearMs = 300;
    static constexpr int goodsPageSize = 30;
    static constexpr int goodsMorePageSize = 20; // a page this long offers loading more
    static constexpr double maxLineNumber = LineBound::kMaxNumber;
    // Rights asked before an action (clerkAuthCheck), else a manager's authorisation.
    static inline const QString rightGive = QStringLiteral("give");
    static inline const QString rightChangePrice = QStringLiteral("changePrice");
    static inline const QString rightCashBox = QStringLiteral("cashBox");
    static inline const QString rightBackCheckout = QStringLiteral("backCheckout");

    MainController();
    ~MainController() override;
    static MainController* find();

    // ---- State and lifecycle
    void onInit() override;
    void onReady() override;
    void onClose() override;
    // Loads the settings and lists (awaited by onInit); false when the screen could not be
    // loaded (no terminal, clerk or cash settings: the till has gone back to sign-in).
    QCoro::Task<bool> initMainData();
    // The 30-second refresh (time-span prices in force, the table floor).
    void initTimerPeriodic();
    QCoro::Task<void> runPeriodic();
    // Sign-out to "/clerk/login". Unsent records are kept for the next sign-in (their count is
    // shown); every other table is dropped and made again, every preference removed.
    QCoro::Task<void> logout();
    // The signed-in clerk's menu rights hold code under "Cashier" / "sales" / "order".
    bool clerkAuthCheck(const QString& code) const;
    // The right, or else a manager's authorisation.
    QCoro::Task<bool> authorise(QString code);
    // The main window is active again (the application root calls it): the table floor is
    // announced again, so its elapsed times are redrawn.
    void onWindowFocus();
    // A close request of the main window: true when the clerk confirmed leaving.
    QCoro::Task<bool> onWindowClose();
    // The application's state changed (the root calls it): back in the foreground, as onWindowFocus.
    void didChangeAppLifecycleState(bool resumed);
    // Set false when the main screen could not be loaded.
    bool isLoaded() const { return m_loaded; }

    MainState state;
    std::unique_ptr<OrderSqlService> orderSqlService;
    std::unique_ptr<SubOrderSqlService> subOrderSqlService;
    std::unique_ptr<NetOrderSqlService> netOrderSqlService;
    std::unique_ptr<GoodsSqlService> goodsSqlService;
    std::unique_ptr<GoodsSkuSqlService> goodsSkuSqlService;
    std::unique_ptr<GoodsTimeSpanShowSqlService> goodsTimeSpanShowSqlService;
    std::unique_ptr<GoodsCategorySqlService> goodsCategorySqlService;
    std::unique_ptr<MemberChargeRecordSqlService> memberChargeRecordSqlService;
    std::unique_ptr<MemberCardChargeRecordSqlService> memberCardChargeRecordSqlService;
    std::unique_ptr<MemberLevelSqlService> memberLevelSqlService;
    std::unique_ptr<PaymentListSqlService> paymentListSqlService;
    std::unique_ptr<SaleStatisticSqlService> saleStatisticSqlService;
    std::unique_ptr<PayTypeSqlService> payTypeSqlService;
    std::unique_ptr<GoodsAugmentSqlService> goodsAugmentSqlService; // made by getGoodsAugment

    // Second-level categories by their parent's id.
    QMap<QString, std::vector<GoodsCategoryInfoEntity>> subCategoryMap;
    // The page the next goods load asks for; whether the grid offers loading more.
    int goodsPage = 1;
    Observable<bool> goodsHasMore{true};
    // The cash-desk settings (defaults until loaded).
    CashConfigEntity cashConfig;
    // Start of the running shift, ms.
    qint64 workStartTime = 0;
    ShopScoreConfigEntity shopScoreConfigEntity;
    std::vector<GoodsAugmentEntity> goodsAugmentList;
    std::vector<GoodsTimeSpanShowEntity> goodsTimeSpanShowList;
    QStringList timeSpanGoodsIds;
    std::vector<UnitInfoEntity> goodsUnitList;
    // The goods search box of the selling page, the search box of the scanning page, and the
    // scanner's input buffer.
    Observable<QString> searchText;
    Observable<QString> marketSearchText;
    QString scanCode;
    CashierMenuEntity cashierMenu;

    // ---- The current order
    // A fresh current order with the snapshots of clerk, shop and till.
    QCoro::Task<void> initOrder(InitOrderArgs args = {});
    // The next pick-up number, counted in the preferences.
    QString getOrderSerial();
    void updateOrderSerial(const QString& serialNo);
    // Gives back the number the fresh order took, when it is still the last one handed out.
    void setOrderSerial();
    // The order-number dialog, then updateOrderSerial.
    QCoro::Task<void> updateOrderNo();
    // Writes now what waits for a debounce (the counter order), before the program ends.
    void flushPendingWrites();
    // The context of a recomputation: decimals, now, the promotions in force.
    OrderCalcContext calcContext();

    // ---- Adding goods and quantities (lines are found by id in the current order)
    QCoro::Task<void> addOrderByGoods(GoodsInfoEntity goods, std::optional<GoodsInfoSkuList> skuValue = std::nullopt);
    QCoro::Task<void> onAddGoods(QString lineId);
    void onSubtractGoods(const QString& lineId);
    QCoro::Task<void> updateGoodsNumber(GoodsCartEntity line, double number);
    void delOrderByGoods(const QString& lineId);
    void actionCartByGoods(const QString& lineId);
    // The live line of the current order with that id, or null.
    const GoodsCartEntity* cartLine(const QString& lineId) const;

    // ---- Auto-lock
    void autoLockScreen();
    bool isLock() const { return m_isLock; }
    // Locks now; ends when the lock dialog closes.
    QCoro::Task<void> lockScreen();
    void closeLockScreen();
    // The lock dialog's check of a typed password against the signed-in clerk's: unlocks when
    // it matches, else the toast "密码错误".
    bool unlock(const QString& typed);

    // ---- Promotions, time-span rules and the small lists
    QCoro::Task<void> getSalePromotion();
    QCoro::Task<void> getGoodsTimeSpanAllList();
    QCoro::Task<void> getMemberLevelConfig();
    QCoro::Task<void> getGoodsAugment();
    QCoro::Task<void> getGoodsUnitAllList();
    // The promotions in force now, the stored records themselves, in list order.
    std::vector<const SalePromotionEntity*> getCheckSuccessSalePromotion() const;
    std::vector<const GoodsTimeSpanShowEntity*> getCheckSuccessGoodsTimeSpanShow() const;
    bool getCheckGoodsTimeSpanShow(const GoodsTimeSpanShowEntity& rule) const;

    // ---- Goods lists, categories and search
    QCoro::Task<void> getCategoryAllList();
    QCoro::Task<void> setCategoryActionId(GoodsCategoryInfoEntity category);
    QCoro::Task<void> setSubCategoryAction(GoodsCategoryInfoEntity category);
    // The children of the chosen first-level category.
    std::vector<GoodsCategoryInfoEntity> subCategories() const;
    QCoro::Task<void> onGoodsRefresh();
    QCoro::Task<void> getGoodsList();
    // The grid was scrolled: at its very end the next page loads.
    void goodsListScrollEvent(double offset, double maxExtent);
    // Each edit of the selling page's / the scanning page's search box (debounced 500 ms).
    void searchGoods();
    QCoro::Task<void> searchGoodsByCode(QString code);
    void marketSearchGoods();
    QCoro::Task<void> marketSearchGoodsByCode(QString code);
    QCoro::Task<std::optional<GoodsInfoEntity>> getGoodsInfoByCode(QString code);
    QCoro::Task<bool> saveGoods(GoodsInfoEntity goods);
    QCoro::Task<void> refreshGoodsInfo(QString goodsId);
    void delGoodsByList(const QString& goodsId);
    QCoro::Task<std::optional<GoodsCategoryInfoEntity>> getCategoryInfoById(QString id);
    QString getCategoryNameById(const QString& categoryId) const;
    void setGoodsShowMode(const QString& mode);
    // Focus of the search boxes (the selling page gives the focus back to its idle node, the
    // scanning page clears its results 300 ms after leaving its box).
    void onSearchFocusChanged(bool hasFocus);
    void onMarketSearchFocusChanged(bool hasFocus);

    // ---- Sell-out limits
    QCoro::Task<void> getCheckGoodsList();
    QCoro::Task<void> batchUpdateCheckGoods(std::vector<GoodsCartEntity> lines, bool isRefund);
    // The same counts as a step of the caller's own transaction (a refund's, so its "productPause"
    // records go out in the same commit, ahead of the refund's).
    SellOutStep sellOutCountsIn(const std::vector<GoodsCartEntity>& lines, bool isRefund);

    // ---- Members
    QCoro::Task<std::optional<MemberInfoEntity>> searchMemberByTelephone(QString telephone);
    QCoro::Task<void> searchMemberByCard(QString cardNumber);
    // The member of the current order, and of its table's master order when a batch is being
    // rung up (changed on the stored master order, published).
    void setMemberInfo(const MemberInfoEntity& member);
    QCoro::Task<QString> addMemberInfo(QString telephone, QString name, QString birthday, qint64 sex, double levelConsume,
                                       QString password, QString code, QString smsCode);
    OrderEntity initMemberChargeOrder(const MemberInfoEntity& member);
    static OrderEntityMemberSnap memberSnapOf(const MemberInfoEntity& member);
    static bool isMobileNumber(const QString& text);

    // ---- Held orders and waiting online orders
    QCoro::Task<void> posterOrder();
    QCoro::Task<void> getPosterOrder();
    QCoro::Task<void> updateActionOrder(OrderEntity held);
    void getWaitOrderNum();

    // ---- Tables, pre-orders and online orders
    void setMasterOrder(const OrderEntity& master);
    // Shows a page of the main screen; leaving the selling page detaches a table (after asking
    // when the cart holds lines).
    QCoro::Task<void> setTabIndex(int index);
    QCoro::Task<bool> saveSubOrder(OrderEntity subOrder, SaveSubOrderArgs args = {});
    QCoro::Task<bool> saveSubscribeOrder(OrderEntity preOrder);
    QCoro::Task<void> confirmSubscribeOrder(OrderEntity preOrder);
    QCoro::Task<bool> saveNetOrder(OrderEntity order);
    // A change of a table's master order: through the floor (under its lock) when it is up, else
    // on its own; the failure toast shown when it could not be stored.
    QCoro::Task<MasterOrderChange::Result> changeMasterOrder(MasterOrderChange::Edit edit, QString what, QString failureToast);
    // A receipt of the order, and its kitchen tickets when asked (never awaited).
    static void printOrder(const OrderEntity& order, bool kitchen);

    // ---- Fast scan-code payment
    QCoro::Task<void> fastScanCodePayment(QString code);
    // Closes the current order when its payments cover it.
    QCoro::Task<void> checkOrderSuccess();

    // ---- Cart-line tools (the line is taken by its id from the current order)
    void goodsTakeawayByInfo(const GoodsCartEntity& line);
    void cancelGoodsTypeByInfo(const GoodsCartEntity& line);
    QCoro::Task<void> goodsGiveByInfo(GoodsCartEntity line);
    QCoro::Task<void> cancelGoodsGiveByInfo(GoodsCartEntity line);
    QCoro::Task<void> updateGoodsExtend(GoodsCartEntity line);
    void updateOrderSendType(bool takeaway);
    // The tool bar's buttons that open a dialog first.
    QCoro::Task<void> editGoodsNumber(GoodsCartEntity line);
    QCoro::Task<void> editGoodsPrice(GoodsCartEntity line);
    QCoro::Task<void> chooseSalesClerk(GoodsCartEntity line);
    QCoro::Task<void> chooseServiceUser(GoodsCartEntity line);
    QCoro::Task<void> takeBackPosterOrder();
    QCoro::Task<void> clearOrder();
    // Puts a changed line back where the line of oldId is (merged into a line that has its id
    // when the two are alike, else under a fresh id of its own) and selects it; unselected, a
    // selection of the old line follows it.
    void replaceCartLine(const QString& oldId, const GoodsCartEntity& line, bool select = true);
    // Two cart lines may become one: the same SKU sold alike (take-away or not, gift or not, at
    // the same price, with the same add-ons and set-meal dishes). Lines that differ in any of
    // these never merge, whatever their ids.
    static bool sameCartLine(const GoodsCartEntity& a, const GoodsCartEntity& b);

    // ---- Sales clerks and remark
    void updateSalesClerk(const std::vector<SalesClerkEntity>& clerks, const QString& lineId);
    QCoro::Task<void> orderRemark();

    // ---- Shell
    // The drawer's password change for the signed-in clerk; true when the backend confirmed it.
    QCoro::Task<bool> updateClerkLoginPassword(QString password);
    QCoro::Task<void> jumpSystemManageBackground();
    // The drawer's version check: the newest version when the backend offers one (kept in
    // state.updateVersionInfo and the preferences), else nothing.
    QCoro::Task<std::optional<UpdateVersionInfoEntity>> getNewVersion();
    // After a full download: the categories, goods and lists of the selling screen again.
    QCoro::Task<void> reloadSellingData();
    // The drawer's cash-drawer tile (asks the right first).
    QCoro::Task<void> openCashDrawer();
    // The petty cash of the running shift, kept across a restart until the hand-over.
    void setPrepareAmount(double amount);

    // The customer-display window: opened when the computer has a second screen.
    CustomerDisplayLink* subWindow() const { return m_subWindow.get(); }
    void openSubWindow();
    // Keeps an open window link (openSubWindow's, or one started elsewhere).
    void attachSubWindow(std::unique_ptr<CustomerDisplayLink> link);
    void closeSubWindow();
    // Sends the current order to the window ("orderEvent").
    void sendOrderToSubWindow();
    static Json subWindowArgs();

    // The shift hand-over (main_controller_handover.cpp). The running shift's figures, or
    // nothing when they could not be computed (said on screen).
    QCoro::Task<std::optional<HandoverWorkRecordEntity>> createHandoverWorkData();
    // Online orders still waiting for the cashier; the closing drops them.
    QCoro::Task<int> waitingOnlineOrderCount();
    // Ends the shift (or the business day) with the handed-in cash and the reason of the given
    // record. True when the shift was closed: the till has left for "/exit-data-sync" and this
    // controller is gone. False when nothing was changed (said on screen); the cashier may try
    // again. acceptedWaitingOrders: the waiting online orders the cashier agreed to drop.
    QCoro::Task<bool> confirmHandoverWork(HandoverWorkRecordEntity record, bool isEndOfBusiness, int acceptedWaitingOrders = 0);
    bool isHandingOver() const { return m_handingOver; }
    // Where the running shift began: the stored start, or the end of the last hand-over stored
    // here when that is later (a closing cut short after its commit).
    qint64 shiftStartTime() const;

    // CashierKeyTarget
    Context keyContext() const override;
    QString& scanBuffer() override { return scanCode; }
    void marketSearchGoodsByBarCode(const QString& code) override;
    void searchMemberByCardNumber(const QString& code) override;
    void fastScanCodePay(const QString& code) override;
    void stockKeyboardSearchGoods(const QString& code) override;
    void openPayment() override;

Q_SIGNALS:
    // The screen was locked (the lock dialog is open).
    void screenLocked();
    // The goods grid goes back to its top (a new first page).
    void goodsScrollToTop();
    // The selling page's idle focus takes the keyboard again (so the scanner reaches the hub).
    void requestMainFocus();

private:
    friend class MainControllerSyncHooks;
    void loadSettings();
    void onActionOrderChanged();
    void saveOrderToLocal();
    void writeLed();
    void restoreSavedOrder();
    // The restored order with the lines rung up on the fresh order while the restore waited.
    static OrderEntity withLinesRungUpMeanwhile(OrderEntity saved, const OrderEntity& now);
    QCoro::Task<void> restoreSavedOrderTask(OrderEntity saved);
    void orderUpdate(const std::function<void(OrderEntity&)>& change);
    // After a batch went to its table: the counter cart it came from is emptied and the floor shown.
    QCoro::Task<void> leaveBatchForTable(QString batchOrderId);
    // The counter without a table: no master order, no counts of its lines, a fresh order.
    QCoro::Task<void> detachTable();
    // The goods of page goodsPage in the chosen category (its sub-category when one is chosen)
    // matching the search text.
    QCoro::Task<std::vector<GoodsInfoEntity>> readGoodsPage();
    std::optional<QString> timeSpanPriceKey(const GoodsInfoEntity& goods) const;
    QCoro::Task<bool> sellOutAllows(QString productId, QString skuId, double wanted);
    QCoro::Task<void> closeFastPaidOrder(OrderEntity order);

    std::unique_ptr<CustomerDisplayLink> m_subWindow;
    std::shared_ptr<CashierSyncHooks> m_syncHooks;
    Timer* m_lockTimer = nullptr;
    Timer* m_searchTimer = nullptr;
    Timer* m_waitOrderTimer = nullptr;
    Timer* m_ledTimer = nullptr;
    Timer* m_saveOrderTimer = nullptr;
    Timer* m_periodicTimer = nullptr;
    Timer* m_marketClearTimer = nullptr;
    std::function<void()> m_searchAction;
    bool m_isLock = false;
    bool m_loaded = true;
    bool m_goodsLoading = false;
    bool m_refreshAgain = false;
    QSet<QString> m_fastPaidIds; // payments already taken on an order
    bool m_handingOver = false;
    bool m_tabChosen = false; // a tab was chosen since the screen was built
};
