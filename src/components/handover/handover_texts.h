#pragma once
// How the hand-over screens write their figures: the shop's money (its sign and decimals), the
// detail views' "¥" with whole cents, goods quantities, and a shift's time span.
#include <QString>

namespace HandoverTexts {
// The shop's currency sign and the amount with the shop's decimals.
QString money(double amount);
// "¥" and the amount cut toward zero to whole cents, always two decimals: 12.345 -> "¥12.34".
QString yuan(double amount);
// "x" and the quantity cut to hundredths without needless zeros: 2 -> "x2", 0.255 -> "x0.25".
QString quantity(double number);
// "MM-dd HH:mm - MM-dd HH:mm" of two times in ms (local time).
QString span(qint64 startMs, qint64 endMs);
QString minute(qint64 ms, const QString& pattern = QStringLiteral("MM-dd HH:mm"));
// a - b in exact decimals.
double difference(double a, double b);
} // namespace HandoverTexts
