#pragma once
// Code 128 bar codes (code sets A, B and C chosen by zint), drawn over the whole width of a
// white picture with the human-readable characters under the bars. Each bar edge falls on a
// whole dot, so a printed code scans at any width the label gives it.
#include <QImage>
#include <QString>

class Code128 {
public:
    // A picture width x height; null when the value cannot be encoded (empty, non-ASCII) or the
    // picture has no room.
    static QImage render(const QString& value, int width, int height, bool withText = true);
};
