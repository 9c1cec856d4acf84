/*
 * Shows a print error in the printer error dialog, without a parent.
 */
#include "components/dialog_print_error_presenter.h"
#include "components/printer_error_dialog.h"

void DialogPrintErrorPresenter::showPrintError(const QString& message) { printerErrorDialog(nullptr, message); }
