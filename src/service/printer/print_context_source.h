#pragma once
// Where a print job takes its context from: the shop record and the cash figures the till holds
// for the whole run (the preferences and the cash configuration), the receipt settings of the
// printing service, and the top-level goods categories that the selling screen shows (the
// category table: shown, without a parent), read afresh for each job.
#include "service/printer/print_context.h"
#include <qcoro/qcorotask.h>

class PrintContextSource {
public:
    // Everything but the receipt settings, which the printing service adds.
    static QCoro::Task<PrintContext> current();
};
