#pragma once
// The dialogs the cashier controller opens from the headless layer besides the goods choice
// dialogs: its own (lock screen, held orders, order number, line price, sales and service clerks,
// technician, remark), the shared keypad, question and manager authorisation, and those of other
// subsystems that selling reaches (quick new goods for an unknown bar code, the scan-code payment,
// the table picker for a sub-order). The user interface registers the implementation
// (Registry::put<CashierDialogs>); tests register a fake. Absent, every dialog counts as cancelled.
#include "model/goods_cart_entity.h"
#include "model/goods_info_entity.h"
#include "model/order_entity.h"
#include "model/sales_clerk_entity.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class CashierDialogs {
public:
    virtual ~CashierDialogs() = default;
    // The registered implementation, or null.
    static CashierDialogs* find();

    // The lock screen: stays until MainController::unlock accepts the typed password.
    virtual QCoro::Task<void> lockScreenDialog() = 0;
    // "恢复挂起的订单": the chosen held order.
    virtual QCoro::Task<std::optional<OrderEntity>> posterOrderListDialog(std::vector<OrderEntity> orders) = 0;
    // "修改提货单号": the typed pick-up number.
    virtual QCoro::Task<std::optional<QString>> updateOrderNoDialog() = 0;
    // "商品改价": a copy of the line with the typed price and a fresh id.
    virtual QCoro::Task<std::optional<GoodsCartEntity>> goodsPriceDialog(GoodsCartEntity line) = 0;
    // "选择导购员": the chosen guides in choice order, led by the batch marker {"id": "batch"}
    // when the batch switch was on.
    virtual QCoro::Task<std::optional<std::vector<SalesClerkEntity>>> selectSalesClerkDialog() = 0;
    // "选择服务员": the chosen service clerk (an empty clerk when confirmed with none chosen).
    virtual QCoro::Task<std::optional<SalesClerkEntity>> selectServiceClerkDialog() = 0;
    // The technician choice of a line: the line back.
    virtual QCoro::Task<GoodsCartEntity> goodsServiceUserDialog(GoodsCartEntity line) = 0;
    // "备注": the confirmed text as typed.
    virtual QCoro::Task<std::optional<QString>> orderRemarkDialog(QString remark) = 0;

    // "修改<title>" on the keypad.
    virtual QCoro::Task<std::optional<double>> numberKeyboardDialog(QString title, std::optional<double> defaultValue = std::nullopt) = 0;
    // The yes/no question: true for confirm, false for cancel, nothing for the close mark.
    virtual QCoro::Task<std::optional<bool>> confirmDialog(QString message, QString title = QStringLiteral("提示"),
                                                           QString confirmText = QStringLiteral("确认"),
                                                           QString cancelText = QStringLiteral("取消")) = 0;
    // A manager's authorisation: true only when the backend accepted the authoriser.
    virtual QCoro::Task<bool> authCheckPasswordDialog() = 0;

    // The quick new-goods form for a scanned bar code the catalogue lacks (with the goods
    // library's record, or none); it saves through MainController::saveGoods.
    virtual QCoro::Task<void> addGoodsDialog(std::optional<GoodsInfoEntity> goods) = 0;
    // The scan-code payment of one payment row that carries its code: onPaid gets the row once
    // the payment service reports it paid (possibly after the dialog has closed).
    virtual QCoro::Task<void> scanCodePayDialog(OrderEntityPaymentList payment, std::function<void(OrderEntityPaymentList)> onPaid,
                                                bool isOnlinePay) = 0;
    // The open tables with a master order (the sub-order's own first): the chosen master order.
    virtual QCoro::Task<std::optional<OrderEntity>> saveSubOrderToTableDialog(OrderEntity subOrder) = 0;
};
