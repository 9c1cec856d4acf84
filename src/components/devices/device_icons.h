#pragma once
// The pictures of the device kinds, the same on the add actions and on the cards.
#include <QPixmap>
#include <QString>

namespace DeviceIcons {
// "cash", "kitchen", "label" (also for "priceLabel"), "weight", "comLed"; null for another kind.
QPixmap of(const QString& kind, int size);
// The kind a printer's sub-type is drawn as.
QString printerKind(const QString& subType);
} // namespace DeviceIcons
