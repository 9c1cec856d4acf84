/*
 * Keeps the decimals and currency sign for money texts in the registry; set() puts in a new
 * holder, with a negative digit count turned into 2 and an empty sign into "￥".
 */
#include "utils/cash_config_holder.h"
#include "common/registry.h"

const CashConfigHolder& CashConfigHolder::current()
{
    if (auto* h = Registry::instance().find<CashConfigHolder>())
        return *h;
    static const CashConfigHolder defaults;
    return defaults;
}

void CashConfigHolder::set(int decimalsDigits, const QString& currency)
{
    auto h = std::make_shared<CashConfigHolder>();
    h->decimalsDigits = decimalsDigits < 0 ? 2 : decimalsDigits;
    h->currency = currency.isEmpty() ? QStringLiteral("￥") : currency;
    Registry::instance().put(h);
}
