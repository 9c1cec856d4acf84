/*
 * Runs the shared template editor on the registered edit controller; this subclass only picks that
 * controller.
 */
#include "page/labels/edit_label_printer_template_page.h"
#include "common/registry.h"
#include "controller/labels/edit_label_print_template_controller.h"

EditLabelPrinterTemplatePage::EditLabelPrinterTemplatePage(QWidget* parent)
    : LabelTemplateEditorPage(Registry::instance().find<EditLabelPrintTemplateController>(), parent)
{
}
