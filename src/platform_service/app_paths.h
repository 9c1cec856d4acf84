#pragma once
// Every file the till keeps "beside the executable" lives under the data directory.
#include <QString>

namespace AppPaths {
QString dataDir();          // created when missing
QString databaseFile();     // "cash_data"
QString logDir();           // "log", or the data directory itself when it cannot be made
QString updateDir();        // "update"
QString cacheDir();         // "cache"
QString preferencesFile();  // the preferences JSON file
QString executableDir();
} // namespace AppPaths
