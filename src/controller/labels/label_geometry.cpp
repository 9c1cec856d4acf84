/*
 * Converts label components between stored fields, canvas rectangles and window points, and steps
 * through the text sizes. Loading adds the stored origin and saving takes it off again, while
 * drops are first brought from window to canvas coordinates.
 */
#include "controller/labels/label_geometry.h"
#include <cmath>

namespace LabelGeometry {

const std::vector<double>& fontSizeList()
{
    static const std::vector<double> sizes{1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0};
    return sizes;
}

Multiplications multiplicationsOf(double size)
{
    // x grows at the whole steps, y at the half steps: (1,1) (1,2) (2,2) (2,3) ...
    const int half = int(std::lround(size * 2)); // 2 for 1.0, 3 for 1.5, ...
    // Integer halves split the size: 2.5 gives 5 halves, so x is 2 and y is 3.
    return {qint64(half / 2), qint64((half + 1) / 2)};
}

std::optional<double> stepFrom(double size, int direction)
{
    const auto& list = fontSizeList();
    if (direction > 0) {
        // The small tolerance keeps a size that is already a step from being returned as its own
        // neighbour; 2.2 goes up to 2.5.
        for (double s : list)
            if (s > size + 1e-9)
                return s;
    } else {
        // Walks from the largest step down, so the first smaller one is the nearest: 2.2 goes down
        // to 2.0.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it < size - 1e-9)
                return *it;
    }
    return std::nullopt;
}

QSize paperPixels(qint64 widthMm, qint64 heightMm) { return {int(widthMm * kPixelsPerMm), int(heightMm * kPixelsPerMm)}; }

QRectF loadRect(const LabelPrintComponentsEntity& c)
{
    const double left = double(c.x) + kStoredOrigin;
    const double top = double(c.y) + kStoredOrigin;
    return QRectF(QPointF(left, top), QPointF(left + c.width, top + c.height));
}

void applySave(LabelPrintComponentsEntity& c)
{
    c.width = c.rect.right() - c.rect.left();
    c.height = c.rect.bottom() - c.rect.top();
    // The fraction is cut towards zero: a left edge of 50.7 is stored as 7.
    c.x = qint64(std::trunc(c.rect.left() - kStoredOrigin));
    c.y = qint64(std::trunc(c.rect.top() - kStoredOrigin));
}

QRectF newComponentRect(qint64 templateWidthMm)
{
    // A 40 mm label gives 280 - 10 = 270 pixels of width, from 43 to 313.
    return QRectF(QPointF(kStoredOrigin, kStoredOrigin), QPointF(kStoredOrigin + double(kPixelsPerMm * templateWidthMm) - 10, kStoredOrigin));
}

QRectF newBarcodeRect() { return QRectF(kStoredOrigin, kStoredOrigin, kBarcodeWidth, kBarcodeHeight); }

QRectF resized(const QRectF& r, double size) { return QRectF(r.left(), r.top(), r.width(), kBoxHeightPerSize * size); }

QPointF windowOf(const QPointF& canvasPoint) { return canvasPoint + QPointF(0, kAppBarHeight); }
QPointF canvasOf(const QPointF& windowPoint) { return windowPoint - QPointF(0, kAppBarHeight); }

bool dropAccepted(const QPointF& windowCorner, qint64 widthMm, qint64 heightMm)
{
    // Measured from the paper's corner: on a 40 mm wide label an x of 279 is taken and 280 is not.
    const QPointF at = canvasOf(windowCorner) - QPointF(kPaperOrigin, kPaperOrigin);
    return at.x() < double(kPixelsPerMm * widthMm) && at.y() < double(kPixelsPerMm * heightMm);
}

QRectF dropRect(const QRectF& r, const QPointF& windowCorner)
{
    const QPointF at = canvasOf(windowCorner);
    return QRectF(at.x(), at.y(), r.width(), 0);
}

} // namespace LabelGeometry
