#pragma once
// The rows a shift's figures are computed from, read inside the caller's transaction (the throwing
// reads of the table services): the orders this till took, the prepayments it took on sales
// closed at another till, its top-ups and the goods-sales table. A prepayment counts in the shift
// of the till that took it: the sale that holds it, closed at another till, leaves it out there.
#include "controller/handover/handover_figures.h"

namespace ShiftRows {
HandoverFigures::Inputs readIn(qint64 start, qint64 end, const QString& terminalId);
}
