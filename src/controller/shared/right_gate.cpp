/*
 * Puts confirmation and authorisation questions to whichever controller or dialog is registered,
 * and names the stored clerk for log lines.
 */
#include "controller/shared/right_gate.h"
#include "controller/cashier/cashier_dialogs.h"
#include "controller/cashier/main_controller.h"
#include "model/cashier_info_entity.h"
#include "utils/preference_utils.h"

QCoro::Task<bool> RightGate::confirm(QString message, QString title)
{
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return false;
    auto ask = dialogs->confirmDialog(std::move(message), std::move(title));
    const std::optional<bool> answer = co_await std::move(ask);
    // A dialog closed without an answer yields an empty optional, which becomes false.
    co_return answer.value_or(false);
}

QCoro::Task<bool> RightGate::rightOrManager(QString right)
{
    // The cashier controller, when present, decides alone: its refusal is final and does not fall
    // through to the manager dialog, which is never told which right was asked for.
    if (auto* main = MainController::find()) {
        auto t = main->authorise(std::move(right));
        co_return co_await std::move(t);
    }
    auto* dialogs = CashierDialogs::find();
    if (!dialogs)
        co_return false;
    auto ask = dialogs->authCheckPasswordDialog();
    co_return co_await std::move(ask);
}

QString RightGate::clerkText()
{
    const auto map = PreferenceUtils::instance().getMap(PreferencesKey::cashierInfo);
    if (!map)
        return QStringLiteral("?");
    const auto clerk = CashierInfoEntity::fromJson(*map);
    // A clerk without an employee record or code gives empty brackets, as in "17 ()".
    const QString code = clerk.employeeSnap ? clerk.employeeSnap->code.value_or(QString()) : QString();
    return clerk.id.value_or(QStringLiteral("?")) + QStringLiteral(" (") + code + u')';
}
