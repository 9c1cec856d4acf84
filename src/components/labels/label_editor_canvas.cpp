/*
 * Draws the label template at the editor's scale and lets the left mouse button drag its
 * components. Painting and hit testing both take their geometry from boxOf, so a component can be
 * grabbed where it is seen. A press stores the component, the grab offset and the pointer, moves
 * change only the pointer, and the release ends the drag and hands the new corner to the
 * controller. Components are not altered here, so the original stays in place under the moving
 * copy. Repaints come from the mouse handlers and from the controller's paper, list and current
 * component.
 */
#include "components/labels/label_editor_canvas.h"
#include "common/my_theme_data.h"
#include "components/shared/rulers/ruler_widget.h"
#include "controller/labels/label_geometry.h"
#include "controller/labels/label_template_editor_controller.h"
#include "service/printer/code128.h"
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <QMouseEvent>
#include <QPainter>

namespace G = LabelGeometry;

namespace {
// Rounds the scaled size to whole pixels and keeps it at 1 or more, because QFont refuses a pixel
// size of 0. boxOf measures with this font and paintBox draws with it; with different fonts the
// text would no longer fit its box.
QFont boxFont(double size)
{
    QFont f = MyThemeData::font(1);
    f.setPixelSize(std::max(1, int(std::lround(G::kTextPixelsPerSize * size))));
    return f;
}
} // namespace

LabelEditorCanvas::LabelEditorCanvas(LabelTemplateEditorController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("labelCanvas"));
    setMouseTracking(false);
    // Rendered once here; paintBox then only scales this image into the box of each bar code
    // component.
    m_barcode = Code128::render(G::sampleBarcode(), G::kBarcodeWidth, G::kBarcodeHeight);
    const QColor background = pageColor();
    m_corner = new QWidget(this);
    m_corner->setGeometry(0, 0, G::kRulerThickness, G::kRulerThickness);
    m_corner->setStyleSheet(QStringLiteral("background: %1;").arg(background.name()));
    m_hRuler = new RulerWidget(background, Qt::Horizontal, this);
    m_vRuler = new RulerWidget(background, Qt::Vertical, this);
    m_hRuler->move(G::kRulerOffset, 0);
    m_vRuler->move(0, G::kRulerOffset);
    LabelTemplateEditorState& s = m_controller->state;
    // update() merely schedules a paint, so several state changes in a row end in one repaint.
    s.templateConfig.listen(this, [this] { update(); });
    s.componentList.listen(this, [this] { update(); });
    s.currentComponent.listen(this, [this] { update(); });
}

// A widget smaller than kRulerOffset leaves a negative rest, which the clamp turns into 0; a large
// one stops at the ruler's own content length.
void LabelEditorCanvas::resizeEvent(QResizeEvent*)
{
    m_hRuler->resize(std::clamp(width() - G::kRulerOffset, 0, m_hRuler->contentLength()), G::kRulerThickness);
    m_vRuler->resize(G::kRulerThickness, std::clamp(height() - G::kRulerOffset, 0, m_vRuler->contentLength()));
}

// Both boxOf and paintBox ask this, so a kind added to the list gets its size and its drawing
// together.
bool LabelEditorCanvas::isTextKind(const QString& type)
{
    static const QStringList kinds{QStringLiteral("goodsName"), QStringLiteral("goodsPrice"), QStringLiteral("goodsMemberPrice"),
                                   QStringLiteral("goodsNumber"), QStringLiteral("goodsUnit"), QStringLiteral("goodsSku"),
                                   QStringLiteral("orderNo"), QStringLiteral("orderTime"), QStringLiteral("text")};
    return kinds.contains(type);
}

QRectF LabelEditorCanvas::boxOf(const LabelPrintComponentsEntity& c) const
{
    const QPointF at = c.rect.topLeft();
    const double width = c.rect.right() - c.rect.left();
    if (isTextKind(c.type)) {
        // As large as its one line of text, whatever the rectangle's width.
        const QFontMetricsF fm(boxFont(c.size));
        // An empty name has an advance of 0; the minimum width of 1 keeps its box non-empty, so it
        // can still be pressed and outlined.
        return QRectF(at, QSizeF(std::max(1.0, fm.horizontalAdvance(c.name)), fm.height()));
    }
    // The height follows from the width in the sample image's proportions: twice as wide is twice
    // as high. The rectangle's own height plays no part.
    if (c.type == QLatin1String("barcode"))
        return QRectF(at, QSizeF(width, width * G::kBarcodeHeight / G::kBarcodeWidth));
    if (c.type == QLatin1String("line"))
        return QRectF(at, QSizeF(width, 3));
    return {};
}

// Goes through the list backwards because paintEvent draws it forwards: the last component lies on
// top and must be found first.
LabelComponentPtr LabelEditorCanvas::componentAt(const QPointF& p) const
{
    const auto& list = m_controller->state.componentList.get();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const QRectF box = boxOf(**it);
        // The margin makes thin boxes easier to hit: a bar 3 pixels high reacts over 7. Emptiness
        // is tested before widening, or a component that shows nothing would become a 4 by 4
        // target at the canvas origin.
        if (!box.isEmpty() && box.adjusted(-2, -2, 2, 2).contains(p))
            return *it;
    }
    return nullptr;
}

std::optional<QRectF> LabelEditorCanvas::ghost() const
{
    if (!m_dragged)
        return std::nullopt;
    const QRectF box = boxOf(*m_dragged);
    // Subtracting the grab offset keeps the pointer on the same spot of the box. A box at (100,
    // 50) pressed at (110, 55) has the offset (10, 5); with the pointer at (200, 80) its copy
    // stands at (190, 75).
    return QRectF(m_pointer - m_grab, box.size());
}

void LabelEditorCanvas::paintBox(QPainter& p, const LabelPrintComponentsEntity& c, const QRectF& box, bool ghost) const
{
    const QColor primary = MyThemeData::lightThemeData().primary;
    if (isTextKind(c.type)) {
        if (ghost) {
            QColor tint = primary;
            tint.setAlpha(51);
            p.fillRect(box, tint);
        }
        p.setFont(boxFont(c.size));
        // fromRgba keeps the top byte as alpha, here 221 of 255; the plain QColor constructor for
        // such a number would ignore it and give solid black.
        p.setPen(ghost ? primary : QColor::fromRgba(0xDD000000));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, c.name);
    } else if (c.type == QLatin1String("barcode")) {
        if (!m_barcode.isNull())
            p.drawImage(box, m_barcode);
    } else if (c.type == QLatin1String("line")) {
        if (ghost) {
            QColor tint = primary;
            tint.setAlpha(51);
            p.fillRect(box, tint);
        }
        p.fillRect(box, ghost ? primary : QColor::fromRgba(0xDD000000));
    }
}

void LabelEditorCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setClipRect(rect());
    const LabelTemplateEditorState& s = m_controller->state;
    const QSize paper = G::paperPixels(s.templateConfig.get().width, s.templateConfig.get().height);
    // The paper's right and bottom edges; the rulers are its top and left ones.
    if (paper.width() > 0 && paper.height() > 0) {
        p.setPen(QPen(QColor::fromRgba(0x8A000000), 1));
        // Half a pixel back is the centre of the paper's last pixel column: with an origin of 30
        // and a width of 280 the columns are 30 to 309 and the line runs at 309.5.
        const double right = G::kPaperOrigin + paper.width() - 0.5;
        const double bottom = G::kPaperOrigin + paper.height() - 0.5;
        p.drawLine(QPointF(right, G::kPaperOrigin), QPointF(right, bottom));
        p.drawLine(QPointF(G::kPaperOrigin, bottom), QPointF(right, bottom));
    }
    const QColor primary = MyThemeData::lightThemeData().primary;
    const LabelComponentPtr current = s.currentComponent.get();
    for (const LabelComponentPtr& c : s.componentList.get()) {
        const QRectF box = boxOf(*c);
        if (box.isEmpty())
            continue;
        paintBox(p, *c, box, false);
        // The very object that is current is outlined, not a copy with its id.
        if (c == current) {
            p.setPen(QPen(primary, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(-0.5, -0.5, 0.5, 0.5));
        }
    }
    // Painted after the whole list, so the moving copy lies above every component.
    if (const auto g = ghost()) {
        paintBox(p, *m_dragged, *g, true);
        p.setPen(QPen(primary, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(g->adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}

void LabelEditorCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    LabelComponentPtr c = componentAt(e->position());
    if (!c)
        return;
    m_dragged = c;
    // Measured from the box itself, not from the widened hit area, so a press in the margin may
    // give a slightly negative offset; the subtraction in ghost() still holds.
    m_grab = e->position() - boxOf(*c).topLeft();
    m_pointer = e->position();
    m_controller->beginDrag(c);
    update();
}

// With mouse tracking off, moves arrive only while a button is held; the test drops those whose
// press hit no component.
void LabelEditorCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragged)
        return;
    m_pointer = e->position();
    update();
}

void LabelEditorCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_dragged)
        return;
    m_pointer = e->position();
    const LabelComponentPtr c = m_dragged;
    const QPointF corner = m_pointer - m_grab;
    // The drag is ended before the controller is called, so a repaint set off by the drop finds no
    // ghost. Component and corner are therefore copied out first.
    m_dragged.reset();
    m_controller->drop(c, G::windowOf(corner));
    update();
}
