/*
 * Prepares a new label template: the type comes from the route argument, and stamping gives both
 * times, the type and a fresh id before the template is added.
 */
#include "controller/labels/add_label_print_template_controller.h"
#include "common/navigator.h"
#include "controller/labels/label_template_changes.h"
#include "utils/utils.h"

void AddLabelPrintTemplateController::onInit()
{
    // Without a navigator or a text argument, type keeps its earlier value.
    if (Navigator* nav = Navigator::find())
        if (const QString t = nav->arguments().toString(); !t.isEmpty())
            type = t;
}

void AddLabelPrintTemplateController::stamp(LabelPrintTemplateConfigEntity& tpl, qint64 now)
{
    tpl.createdAt = now;
    tpl.updatedAt = now;
    tpl.intervalType = type;
    tpl.id = Utils::uuid();
}

bool AddLabelPrintTemplateController::store(const LabelPrintTemplateConfigEntity& tpl) { return LabelTemplateChanges::add(tpl); }
