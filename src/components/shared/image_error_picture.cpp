/*
 * Turns bundled SVG files into transparent pixmaps at a requested pixel size, with QPixmapCache
 * holding the results; the three public functions differ in file and proportions.
 */
#include "components/shared/image_error_picture.h"
#include <QPixmapCache>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// Drawn once per size: the tiles of a goods page ask for the same few sizes again and again.
QPixmap rendered(const QString& file, QSize size)
{
    const QString key = file + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    // An empty size is raised to 1 x 1, because a painter cannot draw on a null pixmap.
    pm = QPixmap(size.expandedTo(QSize(1, 1)));
    pm.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is cached and returned.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(file).render(&p, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    }
    QPixmapCache::insert(key, pm);
    return pm;
}
} // namespace

QPixmap imageErrorPicture(QSize size) { return rendered(QStringLiteral(":/images/image_error.svg"), size); }
QPixmap soldOutPicture(int width) { return rendered(QStringLiteral(":/images/pause_sale.svg"), QSize(width, width)); }
QPixmap promotionMark(int height) { return rendered(QStringLiteral(":/images/sale.svg"), QSize(height * 2, height)); }
