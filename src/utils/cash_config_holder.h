#pragma once
// The cash-desk figures that formatting needs (decimals and currency sign), held for the whole
// run so that money texts never depend on which screen is up. The cashier controller updates it
// when the cash configuration is loaded or pushed.
#include <QString>

class CashConfigHolder {
public:
    int decimalsDigits = 2;
    QString currency = QStringLiteral("￥");

    // The registered holder, or the defaults when none is registered yet.
    static const CashConfigHolder& current();
    // Registers (or updates) the holder.
    static void set(int decimalsDigits, const QString& currency);
};
