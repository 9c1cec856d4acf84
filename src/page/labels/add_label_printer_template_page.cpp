/*
 * Runs the shared template editor on the add controller found in the registry, adding no
 * behaviour.
 */
#include "page/labels/add_label_printer_template_page.h"
#include "common/registry.h"
#include "controller/labels/add_label_print_template_controller.h"

AddLabelPrinterTemplatePage::AddLabelPrinterTemplatePage(QWidget* parent)
    : LabelTemplateEditorPage(Registry::instance().find<AddLabelPrintTemplateController>(), parent)
{
}
