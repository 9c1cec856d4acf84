/*
 * Draws a device kind's SVG into a new pixmap at each call, finding the picture in a fixed table
 * whose keys printerKind also maps to.
 */
#include "components/devices/device_icons.h"
#include <QPainter>
#include <QSvgRenderer>

// Other sub-types pass unchanged, so one the table lacks ends as a null pixmap.
QString DeviceIcons::printerKind(const QString& subType)
{
    if (subType == QLatin1String("priceLabel"))
        return QStringLiteral("label");
    return subType;
}

QPixmap DeviceIcons::of(const QString& kind, int size)
{
    static const struct {
        const char* kind;
        const char* file;
    } files[] = {{"cash", "device_receipt_printer"}, {"kitchen", "device_kitchen_printer"}, {"label", "device_label_printer"},
                 {"weight", "device_scale"},         {"comLed", "device_display"}};
    for (const auto& f : files) {
        if (kind != QLatin1String(f.kind))
            continue;
        QSvgRenderer svg(QStringLiteral(":/images/%1.svg").arg(QLatin1String(f.file)));
        QPixmap pm(size, size);
        // A new pixmap's content is undefined, so it is cleared before drawing.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, size, size));
        return pm;
    }
    return QPixmap();
}
