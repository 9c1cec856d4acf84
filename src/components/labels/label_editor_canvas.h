#pragma once
// The editor's drawing area: the paper at LabelGeometry's pixels per millimetre between
// millimetre rulers, and one box per component at its canvas rectangle (its name as text, the
// sample bar code, a bar). A box is dragged with the mouse: the pressed box becomes current at
// once and a painted copy follows the pointer; the drop is the controller's. It must stand at the
// window's left edge right under the app bar: drops are judged in window coordinates from there.
#include "state/labels/label_template_editor_state.h"
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <optional>

class LabelTemplateEditorController;
class RulerWidget;

class LabelEditorCanvas : public QWidget {
    Q_OBJECT
public:
    explicit LabelEditorCanvas(LabelTemplateEditorController* controller, QWidget* parent = nullptr);
    // The editor page's background, which the rulers and their corner share.
    static QColor pageColor() { return QColor(0xFFFAFAFA); }

    // The box of a component on the canvas (empty for a kind that shows none).
    QRectF boxOf(const LabelPrintComponentsEntity& c) const;
    // The topmost component whose box holds the canvas point.
    LabelComponentPtr componentAt(const QPointF& p) const;
    // The copy of a drag in progress, in canvas coordinates.
    std::optional<QRectF> ghost() const;
    RulerWidget* horizontalRuler() const { return m_hRuler; }
    RulerWidget* verticalRuler() const { return m_vRuler; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static bool isTextKind(const QString& type);
    void paintBox(QPainter& p, const LabelPrintComponentsEntity& c, const QRectF& box, bool ghost) const;
    LabelTemplateEditorController* m_controller;
    QImage m_barcode;
    RulerWidget* m_hRuler;
    RulerWidget* m_vRuler;
    QWidget* m_corner;
    LabelComponentPtr m_dragged;
    QPointF m_grab; // where the box was grabbed, from its top-left corner
    QPointF m_pointer;
};
