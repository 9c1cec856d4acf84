#pragma once
// "/label-template/add": the editor of a new template.
#include "page/labels/label_template_editor_page.h"

class AddLabelPrinterTemplatePage : public LabelTemplateEditorPage {
    Q_OBJECT
public:
    explicit AddLabelPrinterTemplatePage(QWidget* parent = nullptr);
};
