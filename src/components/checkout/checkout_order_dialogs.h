#pragma once
// The cashier's own dialogs that the checkout's order panel opens: the service clerk and the
// order remark. The cashier screen's dialogs (CashierDialogsUi) stand behind it, registered at
// start-up with the cashier dialogs.
#include "common/registry.h"
#include "model/sales_clerk_entity.h"
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class CheckoutOrderDialogs {
public:
    virtual ~CheckoutOrderDialogs() = default;
    static CheckoutOrderDialogs* find() { return Registry::instance().find<CheckoutOrderDialogs>(); }
    virtual QCoro::Task<std::optional<SalesClerkEntity>> selectServiceClerkDialog() = 0;
    virtual QCoro::Task<std::optional<QString>> orderRemarkDialog(QString remark) = 0;
};
