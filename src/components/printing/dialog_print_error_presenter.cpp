/*
 * Passes a print error on to printerErrorDialog without a context widget.
 */
#include "components/printing/dialog_print_error_presenter.h"
#include "components/printing/printer_error_dialog.h"

void DialogPrintErrorPresenter::showPrintError(const QString& message) { printerErrorDialog(nullptr, message); }
