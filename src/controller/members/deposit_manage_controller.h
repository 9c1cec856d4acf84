#pragma once
// "/deposit/manage": the shop's deposit vouchers (goods members leave in the shop) by state and
// by member, a new voucher made from a cart of local goods, redemption by code with a printed
// pick-up receipt, and abandoning. Vouchers live on the backend: nothing is stored or published.
#include "common/controller.h"
#include "common/observable.h"
#include "controller/members/deposit_cart.h"
#include "controller/shared/paged_list.h"
#include "state/members/deposit_manage_state.h"
#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <qcoro/qcorotask.h>

class GoodsSqlService;
class GoodsCategorySqlService;
class Timer;

class DepositManageController : public Controller {
    Q_OBJECT
public:
    static inline const QString route = QStringLiteral("/deposit/manage");
    static constexpr int kPageSize = 20;
    static constexpr int kGoodsMorePage = 20; // a goods page this long offers loading more
    static constexpr qint64 kGoodsDelayMs = 500;
    static constexpr int kMaxMonths = 12;
    static constexpr int kCodeMax = 13;
    // Abandoning asks the clerk's refund right, else a manager.
    static inline const QString kAbandonRight = QStringLiteral("refund");

    DepositManageController();
    ~DepositManageController() override;
    static DepositManageController* find();

    void onInit() override;
    void onReady() override;

    DepositManageState state;
    PagedList<DepositInfoEntity> deposits{state.depositList, kPageSize};
    PagedList<GoodsInfoEntity> goods{state.goodsList, kGoodsMorePage};

    // ---- The voucher list
    // The state tabs "全部", "待核销", "已核销", "已过期".
    static std::optional<int> statusOfTab(int tab);
    static QString statusLabel(qint64 status);
    std::optional<int> statusFilter() const { return m_statusFilter; }
    std::optional<QString> memberFilter() const { return m_memberFilter; }
    QCoro::Task<void> chooseStatusTab(int tab);
    QCoro::Task<bool> onDepositRecordRefresh();
    QCoro::Task<bool> getDepositRecordList();
    // Enter in the member field: empty clears the member filter; an 11-digit telephone is
    // looked up (none found clears it too, with "没有找到此会员"); anything else is refused
    // before any request. Then the list reloads.
    QCoro::Task<void> searchMemberInfo(QString text);
    // Asks, then the clerk's right or a manager, then abandons the voucher and reloads.
    QCoro::Task<bool> updateDepositAbandon(QString depositId);

    // ---- The new-voucher form
    void initData();
    void chooseCategoryTab(int tab);
    void setGoodsKeyword(const QString& keyword);
    QString goodsKeyword() const { return m_goodsKeyword; }
    // Reloads the goods picker from page 1, 500 ms after the last call.
    void onGoodsRefresh();
    QCoro::Task<bool> goodsReloadNow();
    QCoro::Task<bool> getGoodsList();
    // A tapped goods tile: set meals and goods without SKUs are refused; goods with specs ask
    // their SKU; weighed goods ask the weight, each time they are tapped.
    QCoro::Task<void> pickGoods(GoodsInfoEntity goods);
    void onAddGoods(const QString& skuId);
    bool onUpdateGoods(const QString& skuId, double number);
    void onSubtractGoods(const QString& skuId);
    void delGoods(const QString& skuId);
    // A tap on a line's quantity: the weight dialog for weighed goods, else the keypad.
    QCoro::Task<void> editQuantity(QString skuId);
    void setStoreMonth(int months);
    // Checks the form, sends the voucher and reloads the list; true when the backend stored it.
    QCoro::Task<bool> createDepositInfo();
    // The voucher the form makes, or the refusal to show.
    std::variant<DepositInfoEntity, QString> buildDeposit() const;

    // ---- Redemption
    // The voucher in effect for the code (nothing asked for an empty code).
    QCoro::Task<std::optional<DepositInfoEntity>> getDepositInfoByCode(QString code);
    // Marks it collected, prints the pick-up receipt naming the redeeming clerk, reloads.
    QCoro::Task<bool> verifyDepositInfoById(DepositInfoEntity deposit);

    // A request is under way ("确认寄存", "核销", "废弃" are inert meanwhile).
    Observable<bool> busy{false};

Q_SIGNALS:
    // The goods grid starts again at its top (each reload from page 1).
    void goodsScrollToTop();

private:
    std::unique_ptr<GoodsSqlService> m_goodsSql;
    std::unique_ptr<GoodsCategorySqlService> m_categorySql;
    std::optional<int> m_statusFilter;
    std::optional<QString> m_memberFilter;
    QString m_goodsKeyword;
    Timer* m_goodsTimer = nullptr;
    QCoro::Task<void> getCategoryAllList();
    PagedList<GoodsInfoEntity>::Fetch goodsFetch();
    // A refresh of the voucher list that nobody awaits.
    void refreshLater(const char* what);
    Json listQuery() const;
};
