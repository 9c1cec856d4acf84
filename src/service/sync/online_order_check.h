#pragma once
// The amounts of a pushed paid order (an online order, or a sale closed at another till of the
// shop), checked on the JSON as it came (before the tolerant reader turns "NaN" or 1e999 into 0):
// every amount a finite number below a trillion, none of the order's sums or line prices
// negative, no line holding more than a line of this till may, the lines adding up to the
// order's amount and the payments to what was paid. A payment row may be negative: the change
// handed back and a refund booked on a table's order are rows of minus their amount. What is
// wrong, or "" for an order that may be stored.
#include "common/json.h"
#include <QString>

namespace OnlineOrderCheck {
QString problem(const Json& order);
// One amount of a map (a number or a numeric text, absent or null passes): "" when it is finite,
// below a trillion in size and, unless it may be, not negative; else what is wrong with it.
QString amountProblem(const Json& m, const char* key, bool mayBeNegative);
}
