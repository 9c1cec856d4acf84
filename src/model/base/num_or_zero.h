#pragma once
// A number that may be missing, as a double: 0 when it is (a payment row's amount, received, change).
#include "model/base/num.h"
#include <optional>

inline double numOrZero(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }
