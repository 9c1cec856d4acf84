#pragma once
// The two amount fields of a payment screen (the checkout, the top-up dialog): the amount to
// take with the chosen pay type, and beside it the change (cash above the amount due) or the
// amount still due after this step. Only cash can be taken above the amount due.
#include "common/observable.h"
#include <QString>

struct TenderFields {
    Observable<QString>& amount;
    Observable<QString>& change;
    Observable<double>& difference;

    // After every change of the amount text: rest is the amount still due before this step.
    void onAmountChanged(double rest, bool isCash);
    // The entered amount, 0 when the text is not a number.
    double entered() const;
    // rest formatted, 0 when below 0.
    static QString restText(double rest);
};
