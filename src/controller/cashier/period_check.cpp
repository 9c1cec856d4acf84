/*
 * Decides from a record's kind, times, days and limits whether it holds at a given moment,
 * reckoned in local time. The times and limits are tested first and narrow down which calendar day
 * the moment belongs to; the weekday or day of the month is then looked up for that day.
 */
#include "controller/cashier/period_check.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace {
// "H:mm", "HH:mm" or with seconds.
std::optional<QTime> timeOfDay(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Hours or minutes out of range, as in "24:00" or "9:75", make an invalid QTime and so give no
    // time; "9:05" gives 09:05:00.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

bool listed(const std::vector<QString>& days, int value)
{
    const QString v = QString::number(value);
    // Compared as text after trimming, so " 5 " matches 5 but "05" does not.
    return std::any_of(days.begin(), days.end(), [&](const QString& d) { return d.trimmed() == v; });
}
} // namespace

bool PeriodCheck::inForce(const std::optional<QString>& periodType, const std::vector<QString>& periodTime,
                          const std::vector<QString>& periodDay, qint64 start, qint64 end, qint64 nowMs)
{
    const QString kind = periodType.value_or(QString());
    if (kind == QLatin1String("date"))
        return start <= nowMs && nowMs <= end;
    const bool daily = kind == QLatin1String("day") || kind == QLatin1String("week") || kind == QLatin1String("month");
    if (!daily)
        return true;
    if (periodTime.empty())
        return false;
    const auto first = timeOfDay(periodTime.front());
    const auto last = timeOfDay(periodTime.back());
    if (!first || !last)
        return false;
    if (end != 0 && end < nowMs)
        return false;
    // A start in the future holds the record back.
    if (start != 0 && start > nowMs)
        return false;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    const QDate today = now.date();
    const qint64 opening = QDateTime(today, *first).toMSecsSinceEpoch();
    const qint64 closing = QDateTime(today, *last).toMSecsSinceEpoch();
    QDate day = today;
    if (opening <= closing) {
        // Both ends count as inside the span.
        if (nowMs < opening || nowMs > closing)
            return false;
    } else if (nowMs <= closing) {
        // With a span of 22:00 to 02:00, 01:00 on Saturday is tested as Friday, so a record listed
        // for Friday alone still holds then.
        day = today.addDays(-1); // the early hours belong to the span that opened last night
    } else if (nowMs < opening) {
        return false;
    }
    if (kind == QLatin1String("week"))
        return listed(periodDay, day.dayOfWeek());
    if (kind == QLatin1String("month"))
        return listed(periodDay, day.day());
    return true;
}
