#pragma once
// The amounts of a pushed paid online order, checked on the JSON as it came (before the tolerant
// reader turns "NaN" or 1e999 into 0): every amount a finite number of sane size, none of the
// order's sums, line totals or payments negative, the lines adding up to the order's amount and
// the payments to what was paid. What is wrong, or "" for an order that may be stored.
#include "common/json.h"
#include <QString>

namespace OnlineOrderCheck {
QString problem(const Json& order);
// One amount of a map (a number or a numeric text, absent or null passes): "" when it is finite,
// of sane size and, unless it may be, not negative; else what is wrong with it.
QString amountProblem(const Json& m, const char* key, bool mayBeNegative);
}
