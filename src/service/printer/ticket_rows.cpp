/*
 * Draws the parts that the priced tickets share, straight onto the caller's canvas, so each call
 * adds its lines below what is already there. Nothing is kept between calls. Column widths are
 * shares of twelve, and headRow and lineRows must use the same ones for the figures to stand under
 * their headings. The texts of a line come ready made in CartLineTexts; discounts and member
 * decide for themselves whether to draw at all.
 */
#include "service/printer/ticket_rows.h"
#include "model/order_entity.h"
#include "service/printer/print_context.h"
#include "service/printer/canvas_utils.h"
#include "service/printer/ticket_texts.h"

void TicketRows::headRow(CanvasUtils& c, bool wide)
{
    using A = CanvasAlign;
    // Both sets add up to twelve: 4+3+2+3 when wide, 3+3+3+3 when narrow.
    const int name = wide ? 4 : 3, qty = wide ? 2 : 3;
    c.row({{QStringLiteral("品名"), A::left, name}, {QStringLiteral("单价"), A::left, 3}, {QStringLiteral("数量"), A::left, qty},
           {QStringLiteral("小计"), A::right, 3}});
}

void TicketRows::lineRows(CanvasUtils& c, bool wide, const GoodsCartEntity& l, const CartLineTexts& t, const QString& nameGap)
{
    using A = CanvasAlign;
    if (wide) {
        c.row({{l.name + u' ' + t.unit, A::left, 4}, {t.price, A::left, 3}, {t.quantity, A::left, 2}, {t.amount, A::right, 3}});
        // Skipped when both are empty, so that no blank line is left under the row.
        if (!t.spec.isEmpty() || !t.recipes.isEmpty())
            c.text(t.spec + u' ' + t.recipes, std::nullopt, A::left);
        return;
    }
    c.text(l.name + nameGap + t.unit + u' ' + t.spec + u' ' + t.recipes, std::nullopt, A::left);
    c.row({{QString(), A::left, 3}, {t.price, A::left, 3}, {t.quantity, A::left, 3}, {t.amount, A::right, 3}});
}

void TicketRows::groupHead(CanvasUtils& c, const PrintContext& ctx, const CartGroup& g)
{
    c.text(QStringLiteral("---") + ctx.categoryName(g.key) + u'(' + ctx.money(g.total) + QStringLiteral(")---"));
}

// Either snapshot may be absent: an order with neither gives "【】000".
QString TicketRows::cashierOf(const OrderEntity& o)
{
    return TicketTexts::cashierTail(o.terminalSnap ? o.terminalSnap->name : std::nullopt, o.cashierSnap ? o.cashierSnap->code : std::nullopt);
}

const OrderEntityDiscountAmountList* TicketRows::discounts(CanvasUtils& c, const PrintContext& ctx, const OrderEntity& o)
{
    // With a zero total the list is not looked at, so even a wipe-zero entry in it is not
    // returned.
    if (o.discountAmount == 0)
        return nullptr;
    const OrderEntityDiscountAmountList* wipe = nullptr;
    c.text(QStringLiteral("订单原价:") + ctx.money(o.originAmount), std::nullopt, CanvasAlign::left);
    for (const auto& d : o.discountAmountList) {
        if (d.type == QLatin1String("wipeZero")) {
            // Points into o.discountAmountList, so the result is usable only while the order lives
            // and its list is unchanged.
            wipe = &d;
            continue;
        }
        c.text(d.name.value_or(QString()) + u':' + ctx.money(std::abs(d.amount.value_or(0))), std::nullopt, CanvasAlign::left);
    }
    c.text(QStringLiteral("优惠总计:") + ctx.money(std::abs(o.discountAmount)), std::nullopt, CanvasAlign::left);
    return wipe;
}

void TicketRows::member(CanvasUtils& c, const PrintContext& ctx, const OrderEntity& o)
{
    const auto& cfg = ctx.receipt;
    const auto& m = o.memberSnap;
    // Leaves before the rule is drawn, so a ticket without member lines has no stray rule.
    if (!m || (cfg.showMemberScore != 1 && cfg.showMemberWallet != 1))
        return;
    c.rule(5, 5);
    if (cfg.showMemberScore == 1)
        c.text(QStringLiteral("积分:") + QString::number(m->score), std::nullopt, CanvasAlign::left);
    // This one setting governs the name, the masked telephone and the balance together; the score
    // setting alone shows none of them.
    if (cfg.showMemberWallet == 1) {
        c.text(QStringLiteral("会员:") + m->name.value_or(QStringLiteral("-")) + u' ' + TicketTexts::maskPhone(m->telephone), std::nullopt,
               CanvasAlign::left);
        c.text(QStringLiteral("余额:") + ctx.money(m->amount), std::nullopt, CanvasAlign::left);
    }
}
