#pragma once
// The largest figure a typed price, stock figure or sort number may be, wherever it is typed:
// what the catalogue's columns and the backend's fields hold. A price keeps 8 whole digits and
// its fen, so a line of the largest price times the largest quantity (QuantityBound) is still
// exact to the fen in a double; stock and sort numbers keep 8 digits. A figure beyond its bound
// is refused with the cashier's reason, never stored as 1e20 or read as 0.
#include <QString>

class FigureBound {
public:
    enum class Kind { price, stock, sort };
    static constexpr double maxPrice = 99999999.99;
    static constexpr double maxStock = 99999999;
    static constexpr double maxSort = 99999999;

    static double max(Kind kind);
    // "单价不能超过99999999.99" (what: the field's name), or "" when the typed text is within the
    // bound. The text is read as a decimal, so a 23-digit text is beyond the bound rather than 0;
    // a text that is no number is left to the field's own check ("").
    static QString refusal(Kind kind, const QString& what, const QString& text);
};
