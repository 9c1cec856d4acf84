#pragma once
// Who may open the cash drawer without a manager: a clerk who may take money, by the same rule
// as the checkout's "settle" right (an empty list of order rights permits everything, a list
// without "settle" does not).
#include <QString>
#include <optional>

class CashDrawerRight {
public:
    // The rule on a clerk's menu rights (JSON text, as the clerk record holds it).
    static bool allows(const std::optional<QString>& menuSnap);
    // The signed-in clerk of the preferences.
    static bool signedInClerkMay();
};
