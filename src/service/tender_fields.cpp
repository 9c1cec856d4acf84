/*
 * Keeps the change text and the difference in step with the typed amount, and cuts a non-cash
 * amount down to the rest.
 */
#include "service/tender_fields.h"
#include "common/decimal.h"
#include "utils/utils.h"

double TenderFields::entered() const
{
    const auto d = Decimal::parseText(amount.get());
    return d ? d->toDouble() : 0.0;
}

QString TenderFields::restText(double rest) { return Utils::formatMoneyBySystem(rest < 0 ? 0.0 : rest); }

void TenderFields::onAmountChanged(double rest, bool isCash)
{
    // With rest 30, cash of 50 gives change 20; 50 by another pay type goes back to 30.
    const double diff = Money::sub(entered(), rest);
    difference.set(diff);
    if (diff > 0 && isCash) {
        change.set(Utils::formatMoneyBySystem(diff));
    } else if (diff > 0) {
        change.set(QStringLiteral("0.00"));
        // runs this again once, which then finds no difference
        amount.set(restText(rest));
    } else {
        change.set(Utils::formatMoneyBySystem(-diff));
    }
}
