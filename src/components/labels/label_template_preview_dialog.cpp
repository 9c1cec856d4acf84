/*
 * Shows a filled-in template in a dialog whose fixed size follows from the paper. The constructor
 * works out the box and hands content and values to the label painter; each paint then draws the
 * frame, the white label centred below the header, and the content on it. The coroutine at the end
 * creates the dialog, shows it through DialogHost and waits for it.
 */
#include "components/labels/label_template_preview_dialog.h"
#include "common/screen_scale.h"
#include "components/shared/dialog_header_bar.h"
#include "components/shared/dialog_host.h"
#include "controller/labels/label_geometry.h"
#include "controller/labels/label_samples.h"
#include "service/core/logger_service.h"
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
constexpr int kBoxPixelsPerMm = 10;
} // namespace

LabelTemplatePreviewDialog::LabelTemplatePreviewDialog(const LabelPrintTemplateConfigEntity& tpl, LabelValues values, QWidget* parent)
    : QWidget(parent), m_tpl(tpl), m_painter(tpl.content, std::move(values), LabelSamples::kBarcodeHeight)
{
    setObjectName(QStringLiteral("labelPreview"));
    const QSize box = LabelPainter::paperSize(tpl, kBoxPixelsPerMm);
    const int headerHeight = Scale::hi(70);
    setFixedSize(box.width(), box.height() + headerHeight);
    m_header = new DialogHeaderBar(QStringLiteral("模板预览 "), Scale::sp(26), Scale::sp(32), headerHeight, this);
    m_header->setGeometry(0, 0, box.width(), headerHeight);
    connect(m_header, &DialogHeaderBar::closeClicked, this, [this] { DialogHost::cancel(this); });
}

// Centres the label in the area below the header. Paper 40 mm wide gives a box of 400 pixels and a
// label of 280, which leaves 60 on each side.
QRect LabelTemplatePreviewDialog::labelRect() const
{
    const QSize label = LabelPainter::paperSize(m_tpl, LabelGeometry::kPixelsPerMm);
    const QRect body(0, m_header->height(), width(), height() - m_header->height());
    return QRect(body.x() + (body.width() - label.width()) / 2, body.y() + (body.height() - label.height()) / 2, label.width(), label.height());
}

void LabelTemplatePreviewDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = Scale::w(8);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(box, QColor(0xFFF2F2F2));
    QPainterPath body;
    body.addRect(QRectF(0, m_header->height(), width(), height() - m_header->height()));
    // Intersecting with the rounded box keeps its lower corners round; the plain rectangle would
    // paint over them.
    p.fillPath(body.intersected(box), QColor(0xFFE0E0E0));
    const QRect label = labelRect();
    p.fillRect(label, Qt::white);
    // Not clipped: what lies beyond the label shows over the grey.
    p.translate(label.topLeft());
    // The painter's origin has been moved to the label's corner, so the content is drawn from (0,
    // 0) wherever the label stands.
    m_painter.paint(p);
}

// The template is taken by value because the coroutine is suspended while the dialog is open, and
// a reference could outlive the caller's object.
QCoro::Task<void> labelTemplatePreviewDialog(QWidget* context, LabelPrintTemplateConfigEntity tpl)
{
    auto* dialog = new LabelTemplatePreviewDialog(tpl, LabelSamples::values());
    auto shown = DialogHost::show<bool>(context, dialog, true);
    co_await std::move(shown);
}
