#pragma once
// The cashier controller's dialogs as the till shows them: each call opens the real dialog over
// the screen that is up. Registered at start-up as CashierDialogs, and as CheckoutOrderDialogs for
// the two of them the checkout's order panel opens (the service clerk and the remark).
#include "components/checkout/checkout_order_dialogs.h"
#include "controller/cashier/cashier_dialogs.h"

class QWidget;

class CashierDialogsUi : public CashierDialogs, public CheckoutOrderDialogs {
public:
    // The navigator's current page (the dialogs open over its window).
    static QWidget* currentPage();

    QCoro::Task<void> lockScreenDialog() override;
    QCoro::Task<std::optional<OrderEntity>> posterOrderListDialog(std::vector<OrderEntity> orders) override;
    QCoro::Task<std::optional<QString>> updateOrderNoDialog() override;
    QCoro::Task<std::optional<GoodsCartEntity>> goodsPriceDialog(GoodsCartEntity line) override;
    QCoro::Task<std::optional<std::vector<SalesClerkEntity>>> selectSalesClerkDialog() override;
    QCoro::Task<std::optional<SalesClerkEntity>> selectServiceClerkDialog() override;
    QCoro::Task<GoodsCartEntity> goodsServiceUserDialog(GoodsCartEntity line) override;
    QCoro::Task<std::optional<QString>> orderRemarkDialog(QString remark) override;
    QCoro::Task<std::optional<double>> numberKeyboardDialog(QString title, std::optional<double> defaultValue = std::nullopt) override;
    QCoro::Task<std::optional<bool>> confirmDialog(QString message, QString title, QString confirmText, QString cancelText) override;
    QCoro::Task<bool> authCheckPasswordDialog() override;
    QCoro::Task<void> addGoodsDialog(std::optional<GoodsInfoEntity> goods) override;
    QCoro::Task<void> scanCodePayDialog(OrderEntityPaymentList payment, std::function<void(OrderEntityPaymentList)> onPaid, bool isOnlinePay) override;
    QCoro::Task<std::optional<OrderEntity>> saveSubOrderToTableDialog(OrderEntity subOrder) override;
};
