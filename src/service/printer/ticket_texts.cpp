/*
 * Turns order data into the strings that tickets print, without drawing anything.
 * CartLineTexts::of prepares one cart line, groupByTopCategory sorts the lines under their
 * category heads, and the other functions format single values. They share no state, and absent
 * input becomes an empty text or a fixed placeholder.
 */
#include "service/printer/ticket_texts.h"
#include "common/decimal.h"
#include "model/goods_cart_entity.h"
#include "service/printer/print_context.h"
#include "utils/utils.h"

// A part that does not apply stays an empty string, which lets the row code test for it and skip
// it.
CartLineTexts CartLineTexts::of(const GoodsCartEntity& l, const PrintContext& ctx, int weightDecimals, bool timeCount)
{
    CartLineTexts t;
    if (l.isExtendUnit == 1)
        t.unit = u'[' + l.unitName + u']';
    if (l.skuValue && !l.skuValue->isEmpty())
        t.spec = u'(' + *l.skuValue + u')';
    if (l.recipe && !l.recipe->empty()) {
        QStringList parts;
        for (const auto& r : *l.recipe)
            parts << r.name.value_or(QString()) + u'*' + QString::number(r.number);
        t.recipes = u'[' + parts.join(u'/') + u']';
    }
    if (timeCount && l.typeEnum == QLatin1String("timeCharge")) {
        t.quantity = Utils::numberToTimeCount(l.number);
    } else {
        // Only weighed lines follow weightDecimals; the others are given 2.
        t.quantity = Utils::endInteger(l.number, l.typeEnum == QLatin1String("weight") ? weightDecimals : 2);
        if (l.refundNumber < 0)
            t.quantity += u'/' + Utils::endInteger(l.refundNumber);
    }
    // The later checks override the earlier ones. A gift with a partial refund shows its original
    // total again, and a line of number 2 with refundNumber -2 and a totalPrice of 0 shows 已退,
    // gift or not.
    t.amount = Utils::endInteger(l.totalOriginPrice);
    if (l.refundNumber == 0 && l.isGive == 1)
        t.amount = QStringLiteral("赠送");
    if (l.totalPrice == 0 && Money::add(l.number, l.refundNumber) == 0)
        t.amount = QStringLiteral("已退");
    t.price = ctx.money(l.originPrice);
    return t;
}

QString TicketTexts::maskPhone(const std::optional<QString>& telephone)
{
    if (!telephone || telephone->trimmed().isEmpty())
        return QStringLiteral("-");
    const QString t = telephone->trimmed();
    if (t.size() < 7)
        return t; // too short to be a mobile number worth hiding
    // "13812345678" becomes "138****5678"; with exactly seven characters nothing follows the
    // stars.
    return t.left(3) + QStringLiteral("****") + t.mid(7);
}

QString TicketTexts::cashierTail(const std::optional<QString>& terminalName, const std::optional<QString>& cashierCode)
{
    const QString code = cashierCode && !cashierCode->isEmpty() ? *cashierCode : QStringLiteral("000");
    return u'【' + terminalName.value_or(QString()) + u'】' + code;
}

QString TicketTexts::setMealItem(const std::optional<QString>& name, double number)
{
    return name.value_or(QString()) + u'x' + Utils::endInteger(number);
}

QString TicketTexts::plainNumber(double v)
{
    const QString s = QString::fromStdString(Decimal::fromDouble(v).toString());
    return s.contains(u'.') ? s : s + QStringLiteral(".0");
}

QString TicketTexts::topCategory(const QString& path)
{
    // "12.30.7" gives "12"; a path without a dot is its own top category.
    const qsizetype dot = path.indexOf(u'.');
    return dot < 0 ? path : path.left(dot);
}

// The groups point to the elements of lines, so the caller must keep that vector alive and
// unchanged while using them.
std::vector<CartGroup> TicketTexts::groupByTopCategory(const std::vector<GoodsCartEntity>& lines)
{
    std::vector<CartGroup> groups;
    for (const auto& l : lines) {
        const QString key = topCategory(l.categoryId);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const CartGroup& g) { return g.key == key; });
        if (it == groups.end()) {
            groups.push_back({key, 0, {}});
            // push_back may move the elements, so the iterator is taken anew.
            it = groups.end() - 1;
        }
        it->total = Money::add(it->total, l.totalPrice);
        it->lines.push_back(&l);
    }
    return groups;
}
