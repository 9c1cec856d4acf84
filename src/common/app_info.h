#pragma once
// Names and versions that the till shows and sends.
#include <QString>

namespace AppInfo {
inline const QString title = QStringLiteral("Kavento v2");
inline const QString version = QStringLiteral("3.0.0");
inline const QString appOs = QStringLiteral("Windows"); // what the backend knows the till as
} // namespace AppInfo
