#pragma once
// "/label-template/add" (argument: the type text): a new template, stored with route "add".
#include "controller/labels/label_template_editor_controller.h"

class AddLabelPrintTemplateController : public LabelTemplateEditorController {
    Q_OBJECT
public:
    void onInit() override;
    bool isNew() const override { return true; }

protected:
    bool store(const LabelPrintTemplateConfigEntity& tpl) override;
    void stamp(LabelPrintTemplateConfigEntity& tpl, qint64 now) override;
};
