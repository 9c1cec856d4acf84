/*
 * Turns raw amounts, quantities and millisecond times into display strings; the cutting formatters
 * go through Decimal, so digits are dropped in decimal and not in binary floating point.
 */
#include "components/handover/handover_texts.h"
#include "common/decimal.h"
#include "utils/cash_config_holder.h"
#include "utils/utils.h"
#include <QDateTime>

QString HandoverTexts::money(double amount) { return CashConfigHolder::current().currency + Utils::formatMoneyBySystem(amount); }

QString HandoverTexts::yuan(double amount)
{
    return QStringLiteral("¥") + QString::fromStdString(Decimal::fromDouble(amount).truncate(2).toFixed(2));
}

QString HandoverTexts::quantity(double number)
{
    return QStringLiteral("x") + Decimal::fromDouble(number).truncate(2).toQString();
}

QString HandoverTexts::minute(qint64 ms, const QString& pattern) { return QDateTime::fromMSecsSinceEpoch(ms).toString(pattern); }

// Both ends use minute's default pattern, so a shift across midnight shows both dates.
QString HandoverTexts::span(qint64 startMs, qint64 endMs) { return minute(startMs) + QStringLiteral(" - ") + minute(endMs); }

double HandoverTexts::difference(double a, double b) { return Money::sub(a, b); }
