/*
 * Decides from a clerk's order rights whether the cash drawer may open; without a signed-in clerk
 * or readable rights the answer is no.
 */
#include "service/printer/cash_drawer_right.h"
#include "model/cashier_info_entity.h"
#include "model/cashier_menu_entity.h"
#include "utils/preference_utils.h"

bool CashDrawerRight::allows(const std::optional<QString>& menuSnap)
{
    const auto rights = cashierOrderRights(menuSnap);
    return rights && rights->contains(code);
}

bool CashDrawerRight::signedInClerkMay()
{
    const auto map = PreferenceUtils::instance().getMap(PreferencesKey::cashierInfo);
    if (!map)
        return false; // nobody signed in
    try {
        return allows(CashierInfoEntity::fromJson(*map).menuSnap);
    } catch (const std::exception&) {
        // A stored record that cannot be read refuses the drawer instead of passing the exception
        // on.
        return false;
    }
}
