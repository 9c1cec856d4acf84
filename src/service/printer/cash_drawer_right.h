#pragma once
// Who may open the cash drawer without a manager: a clerk whose order rights hold the code
// "cashBox" (the rights the cashier controller checks with clerkAuthCheck: a missing or empty
// list grants nothing, so the till asks for a manager's authorisation instead).
#include <QString>
#include <optional>

class CashDrawerRight {
public:
    static inline const QString code = QStringLiteral("cashBox");
    // The rule on a clerk's menu rights (JSON text, as the clerk record holds it).
    static bool allows(const std::optional<QString>& menuSnap);
    // The signed-in clerk of the preferences.
    static bool signedInClerkMay();
};
