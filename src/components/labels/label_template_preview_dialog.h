#pragma once
// "模板预览": a template filled in with the sample data, at the editor's 7 pixels per
// millimetre on its white label, in a grey box of 10 pixels per millimetre. Nothing is stored.
#include "model/label_print_template_config_entity.h"
#include "service/printer/label_painter.h"
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class DialogHeaderBar;

class LabelTemplatePreviewDialog : public QWidget {
    Q_OBJECT
public:
    LabelTemplatePreviewDialog(const LabelPrintTemplateConfigEntity& tpl, LabelValues values, QWidget* parent = nullptr);
    DialogHeaderBar* header() const { return m_header; }
    // The white label inside the box.
    QRect labelRect() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    LabelPrintTemplateConfigEntity m_tpl;
    LabelPainter m_painter;
    DialogHeaderBar* m_header;
};

// Opens the preview of tpl; completes when it is closed.
QCoro::Task<void> labelTemplatePreviewDialog(QWidget* context, LabelPrintTemplateConfigEntity tpl);
