#pragma once
// The print-error dialog as the printing service asks for it: opened over the window on screen.
#include "service/printer/print_error_presenter.h"

class DialogPrintErrorPresenter : public PrintErrorPresenter {
public:
    void showPrintError(const QString& message) override;
};
