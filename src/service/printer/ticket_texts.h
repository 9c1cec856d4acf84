#pragma once
// Texts that several tickets print the same way: a cart line's unit tag, 规格, cooking options,
// quantity and amount, the cashier line and a masked telephone.
#include <QString>
#include <optional>
#include <vector>

struct GoodsCartEntity;
struct PrintContext;

struct CartLineTexts {
    QString unit;     // "[unit]" for goods sold in an extra unit
    QString spec;     // "(规格)"
    QString recipes;  // "[name*n/name*n]"
    QString quantity; // the number without needless zeros, "/" and the refunded number after a refund
    QString amount;   // the line's original total; "赠送" for a gift, "已退" once refunded whole
    QString price;    // the unit price with the shop's decimals

    // weightDecimals: the decimals of a weighed line's quantity (3 on paper, 2 in previews);
    // timeCount: a time-charge line shows hours and minutes.
    static CartLineTexts of(const GoodsCartEntity& line, const PrintContext& ctx, int weightDecimals, bool timeCount);
};

// The lines of one top-level goods category (the path's first segment), in cart order, with
// the exact sum of their totals.
struct CartGroup {
    QString key;
    double total = 0;
    std::vector<const GoodsCartEntity*> lines;
};

class TicketTexts {
public:
    // Groups in the order their first line comes in the cart.
    static std::vector<CartGroup> groupByTopCategory(const std::vector<GoodsCartEntity>& lines);
    static QString topCategory(const QString& categoryPath);
    // The 4th to 7th characters replaced by "****"; a shorter number as it is, none as "-".
    static QString maskPhone(const std::optional<QString>& telephone);
    // The terminal's name in brackets and the cashier's code ("000" without one).
    static QString cashierTail(const std::optional<QString>& terminalName, const std::optional<QString>& cashierCode);
    // A set-meal dish: name, "x", its number.
    static QString setMealItem(const std::optional<QString>& name, double number);
    // A number in its shortest decimal form with at least one digit after the point (3 -> "3.0").
    static QString plainNumber(double v);
};
