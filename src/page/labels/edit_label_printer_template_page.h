#pragma once
// "/label-template/edit": the editor of a stored template.
#include "page/labels/label_template_editor_page.h"

class EditLabelPrinterTemplatePage : public LabelTemplateEditorPage {
    Q_OBJECT
public:
    explicit EditLabelPrinterTemplatePage(QWidget* parent = nullptr);
};
