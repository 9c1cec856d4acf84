/*
 * Resolves the settings, names, amounts and dates that tickets print, with a fallback where a shop
 * name, category or time is missing.
 */
#include "service/printer/print_context.h"
#include "common/decimal.h"
#include <QDateTime>

QString PrintContext::title() const
{
    if (receipt.title == QLatin1String("shopName"))
        return shop.shopName.value_or(QString());
    return receipt.title;
}

QString PrintContext::categoryName(const QString& id) const
{
    for (const auto& c : categories)
        if (c.id == id)
            return c.name;
    return QStringLiteral("未知分类");
}

QString PrintContext::money(double v) const { return Money::fixed(v, decimals); }

QString PrintContext::date(const std::optional<qint64>& ms, const QString& pattern) const
{
    // Dates without a time share the context's one nowMs, so they agree within a job.
    return QDateTime::fromMSecsSinceEpoch(ms.value_or(nowMs)).toString(pattern);
}
