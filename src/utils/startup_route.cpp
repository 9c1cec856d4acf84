/*
 * Decides the first page from what the preferences hold, and reads the start arguments of the
 * customer display window.
 */
#include "utils/startup_route.h"
#include "common/json_parse.h"
#include "utils/preference_utils.h"

QString StartupRoute::choose(const PreferenceUtils& prefs)
{
    // The token is tested first, so a till without one goes to sign-in even when a terminal is
    // stored.
    if (prefs.getString(PreferencesKey::token).isEmpty())
        return QStringLiteral("/clerk/login");
    if (!prefs.getMap(PreferencesKey::terminal))
        return QStringLiteral("/init-terminal");
    return QStringLiteral("/data-sync");
}

std::optional<CustomerDisplayArgs> CustomerDisplayArgs::parse(const QStringList& a)
{
    // No arguments means this is no customer display start; too few or malformed ones throw
    // instead.
    if (a.isEmpty())
        return std::nullopt;
    if (a.size() < 3)
        throw std::invalid_argument("the customer display needs three arguments: name, window id, JSON object");
    bool ok = false;
    CustomerDisplayArgs r;
    r.windowId = a[1].toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument("window id is no integer: " + a[1].toStdString());
    // An empty third argument is accepted and leaves args at its default. The first is not looked
    // at here.
    if (!a[2].isEmpty()) {
        const QByteArray text = a[2].toUtf8();
        auto parsed = parseJsonChecked(std::string_view(text.constData(), size_t(text.size())));
        if (!parsed.value)
            throw std::invalid_argument("window arguments refused: " + parsed.error);
        if (!parsed.value->is_object())
            throw std::invalid_argument("window arguments are no JSON object");
        r.args = std::move(*parsed.value);
    }
    return r;
}
