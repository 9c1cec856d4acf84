#pragma once
// The most that one line takes of a goods, however it is entered: typed on a keypad, weighed,
// stepped or added again. Beyond it a slip of the finger (1380001 kg) would ring up millions.
#include "common/line_bound.h"
#include <QString>

class QuantityBound {
public:
    static constexpr double max = LineBound::kMaxNumber; // MainController::maxLineNumber
    // The cashier's reason for refusing q ("" when q is within the bound).
    static QString refusal(double q, bool weight = false);
    // True when q is within the bound; otherwise shows the refusal as an info toast.
    static bool allows(double q, bool weight = false);
    // q cut to the bound, where an entry takes the bound instead of refusing; the cut is told
    // ("数量不能超过9999，已改为9999"), so 999999 never turns into 9999 without a word.
    static double cut(double q, bool weight = false);
};
