#pragma once
// "/label-template/edit" (argument: {"type", "config": the template as JSON text}): a stored
// template, loaded when the page is shown and stored again with route "patch".
#include "controller/labels/label_template_editor_controller.h"

class EditLabelPrintTemplateController : public LabelTemplateEditorController {
    Q_OBJECT
public:
    void onInit() override;
    void onReady() override;
    bool isNew() const override { return false; }

protected:
    bool store(const LabelPrintTemplateConfigEntity& tpl) override;
    void stamp(LabelPrintTemplateConfigEntity& tpl, qint64 now) override;

private:
    std::optional<LabelPrintTemplateConfigEntity> m_config;
};
