/*
 * Opens the cash drawer, asking for a manager's password first when the clerk lacks the right. A
 * missing printing service or a refusal gives false.
 */
#include "components/cashier/cash_drawer_action.h"
#include "components/sign_in/auth_check_password_dialog.h"
#include "service/printer/printer_service.h"
#include <QPointer>

QCoro::Task<bool> openCashDrawerAction(QWidget* context)
{
    QPointer<QWidget> ctx(context);
    if (!PrinterService::to())
        co_return false;
    std::optional<QString> authorisedBy;
    if (!PrinterService::mayOpenCashDrawer()) {
        auto asking = authCheckPasswordDialog(ctx);
        const bool approved = co_await std::move(asking);
        if (!approved)
            co_return false;
        authorisedBy = QStringLiteral("经理授权");
    }
    // Looked up again, since the service may have changed while the password dialog was awaited.
    auto* printer = PrinterService::to();
    if (!printer)
        co_return false;
    auto open = printer->openCashDrawer(authorisedBy);
    co_return co_await std::move(open);
}
