#pragma once
// The numbers of the label editor's canvas and the conversions between a component's canvas
// rectangle and its stored fields. The canvas is not scaled with the screen: 7 canvas pixels are
// one millimetre, and one canvas pixel is one stored unit (a printer dot when printed at 8 dots
// per millimetre: the units are never converted).
#include "model/label_print_template_config_entity.h"
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace LabelGeometry {
constexpr int kPixelsPerMm = 7;
// The canvas starts at the window's left edge, beneath the 56-pixel app bar.
constexpr int kAppBarHeight = 56;
constexpr int kPaperOrigin = 42;  // the paper's top-left corner on the canvas
constexpr int kStoredOrigin = 43; // the canvas point of stored x = 0, y = 0
constexpr int kRulerThickness = 42;
constexpr int kRulerOffset = 41; // the rulers start here along their length
constexpr int kMoveStep = 1;
constexpr int kBoxHeightPerSize = 40; // a box's height after a size change: 40 x size
constexpr int kTextPixelsPerSize = 20; // a box's text: 20 x size
constexpr int kBarcodeWidth = 220;
constexpr int kBarcodeHeight = 50;
// The sample bar code of the editor's bar-code boxes, the previews and the list cards.
inline QString sampleBarcode() { return QStringLiteral("138878989345"); }

// The size steps, ascending, and each step's multiplications.
const std::vector<double>& fontSizeList();
struct Multiplications {
    qint64 x = 1;
    qint64 y = 1;
};
Multiplications multiplicationsOf(double size);
// The next step up (+1) or down (-1) from size; none at either end. A size between two steps
// (a template made elsewhere) goes to the nearest step in that direction.
std::optional<double> stepFrom(double size, int direction);

// The paper on the canvas: 7 x width by 7 x height of the template (mm).
QSize paperPixels(qint64 widthMm, qint64 heightMm);
// Stored fields to the canvas rectangle (a template opened for editing).
QRectF loadRect(const LabelPrintComponentsEntity& c);
// The canvas rectangle back into the stored fields, on the component itself.
void applySave(LabelPrintComponentsEntity& c);
// A new component spans the label less 10 pixels at the stored (0, 0), 0 high; a bar code is
// 220 by 50 there.
QRectF newComponentRect(qint64 templateWidthMm);
QRectF newBarcodeRect();
// After a size change: the same left, top and width, 40 x size high.
QRectF resized(const QRectF& r, double size);
// A canvas point as a window point, and back (the app bar's 56 pixels, in this one place).
QPointF windowOf(const QPointF& canvasPoint);
QPointF canvasOf(const QPointF& windowPoint);
// A drop whose copy's top-left corner is at that window point: taken only left of the paper's
// right edge and above its bottom edge; the rectangle keeps its width and is 0 high there.
bool dropAccepted(const QPointF& windowCorner, qint64 widthMm, qint64 heightMm);
QRectF dropRect(const QRectF& r, const QPointF& windowCorner);
} // namespace LabelGeometry
