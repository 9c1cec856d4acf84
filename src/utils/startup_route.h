#pragma once
// Decisions taken before any window exists: which mode the process runs in, and the first route.
#include "common/json.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class PreferenceUtils;

namespace StartupRoute {
// "/clerk/login" without a sign-in token, "/init-terminal" without a terminal, else "/data-sync".
QString choose(const PreferenceUtils& prefs);
} // namespace StartupRoute

// The customer-display window's start: arguments (ignored, window id, JSON object text).
struct CustomerDisplayArgs {
    qint64 windowId = 0;
    Json args = Json::object();

    // nullopt when the argument list is empty (the till itself). Throws std::invalid_argument
    // for a window id that is no integer, a missing third argument, or a third argument that is
    // not empty and not a JSON object.
    static std::optional<CustomerDisplayArgs> parse(const QStringList& argsWithoutProgram);
};
