/*
 * Reads single fields from JSON records, giving 0 or an empty result when a key is absent or holds
 * another type, so callers need no checks of their own.
 */
#include "state/main_state.h"

Json MainState::emptyOrder()
{
    Json o = Json::object();
    o["id"] = "";
    o["cartList"] = Json::array();
    o["isMaster"] = 0;
    return o;
}

QString MainState::orderId(const Json& order)
{
    auto it = order.find("id");
    if (it == order.end() || !it->is_string())
        return QString();
    return QString::fromStdString(it->get<std::string>());
}

int MainState::cartLineCount(const Json& order)
{
    auto it = order.find("cartList");
    return it != order.end() && it->is_array() ? int(it->size()) : 0;
}

int MainState::isMaster(const Json& order)
{
    auto it = order.find("isMaster");
    // A fractional number is truncated, and a JSON true counts as 0 because it is not a number.
    return it != order.end() && it->is_number() ? it->get<int>() : 0;
}

namespace {
// Follows the keys one object at a time. With {"employeeSnap", "name"}, a null employeeSnap ends
// the walk at the second key with nullopt, while an empty name is still returned as a value.
std::optional<QString> textAt(const Json& j, std::initializer_list<const char*> path)
{
    const Json* cur = &j;
    for (const char* k : path) {
        if (!cur->is_object())
            return std::nullopt;
        auto it = cur->find(k);
        if (it == cur->end())
            return std::nullopt;
        cur = &*it;
    }
    if (!cur->is_string())
        return std::nullopt;
    return QString::fromStdString(cur->get<std::string>());
}
} // namespace

std::optional<QString> MainState::shopName() const { return textAt(shopInfo.get(), {"shopName"}); }
std::optional<QString> MainState::cashierName() const { return textAt(cashierInfo.get(), {"employeeSnap", "name"}); }
