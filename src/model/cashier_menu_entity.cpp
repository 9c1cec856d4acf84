/*
 * Reads a clerk's order rights out of menu JSON, and also declares the same three levels as
 * records. cashierOrderRights parses the text and walks Cashier, sales and order through level,
 * which keeps an unreadable menu (nullopt) distinct from one that lists nothing (an empty list).
 */
#include "model/cashier_menu_entity.h"
#include "common/json_parse.h"
#include "service/core/logger_service.h"

KV_RECORD_FIELDS(CashierMenuCashierSales, KV_F(order))

KV_RECORD_FIELDS(CashierMenuCashier, KV_F_STRICT(sales))

KV_RECORD_FIELDS(CashierMenuEntity, KV_F_STRICT(Cashier))

namespace {
// The level under key: absent or null is an empty level, anything but an object unreadable.
std::optional<Json> level(const Json& parent, const char* key, bool list)
{
    const auto it = parent.find(key);
    // An absent outer level becomes {}, so the lookups below it miss too: {"Cashier": {}} ends as
    // an empty code list, not as a failure.
    if (it == parent.end() || it->is_null())
        return list ? Json::array() : Json::object();
    if (list ? !it->is_array() : !it->is_object())
        return std::nullopt;
    return *it;
}
} // namespace

std::optional<QStringList> cashierOrderRights(const std::optional<QString>& menuSnap)
{
    if (!menuSnap || menuSnap->trimmed().isEmpty())
        return QStringList();
    const auto unreadable = [](const QString& why) -> std::optional<QStringList> {
        LoggerService::log(QStringLiteral("the clerk's menu rights cannot be read, taken as none: ") + why);
        return std::nullopt;
    };
    const JsonParseResult parsed = parseJsonChecked(*menuSnap);
    if (!parsed.value)
        return unreadable(QString::fromStdString(parsed.error));
    if (!parsed.value->is_object())
        return unreadable(QStringLiteral("not an object"));
    // Once a level is nullopt the ones below it stay nullopt, so the single check of order covers
    // all three.
    const auto cashier = level(*parsed.value, "Cashier", false);
    const auto sales = cashier ? level(*cashier, "sales", false) : std::nullopt;
    const auto order = sales ? level(*sales, "order", true) : std::nullopt;
    if (!order)
        return unreadable(QStringLiteral("a level is not what it should be"));
    QStringList codes;
    for (const Json& code : *order) {
        // One code of another kind rejects the whole list: ["settle", 5] gives nullopt, not just
        // "settle".
        if (!code.is_string())
            return unreadable(QStringLiteral("a code is not text"));
        codes << QString::fromStdString(code.get<std::string>());
    }
    return codes;
}
