#include "service/printer/cash_drawer_right.h"
#include "common/json_parse.h"
#include "model/cashier_info_entity.h"
#include "model/cashier_menu_entity.h"
#include "utils/preference_utils.h"

bool CashDrawerRight::allows(const std::optional<QString>& menuSnap)
{
    if (!menuSnap || menuSnap->trimmed().isEmpty())
        return false;
    const auto map = readJson(*menuSnap);
    if (!map || !map->is_object())
        return false; // rights that cannot be read grant nothing
    try {
        const auto& codes = CashierMenuEntity::fromJson(*map).Cashier.sales.order;
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    } catch (const std::exception&) {
        return false;
    }
}

bool CashDrawerRight::signedInClerkMay()
{
    const auto map = PreferenceUtils::instance().getMap(PreferencesKey::cashierInfo);
    if (!map)
        return false; // nobody signed in
    try {
        return allows(CashierInfoEntity::fromJson(*map).menuSnap);
    } catch (const std::exception&) {
        return false;
    }
}
