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

// The data directory and the folders under it are made for this user alone (0700). At start-up
// restrictToUser() also takes every other user's access off what is already there: the folder,
// the database with its WAL and shared-memory files, the preferences, and the log, update and
// cache folders with their files (an owner's own bits are kept, so an installer stays runnable).
void restrictToUser();
// Takes group and other access off one file or folder (false when it cannot be changed).
bool makePrivate(const QString& path);
} // namespace AppPaths
