/*
 * Works out reservation days, arrival slots and display states from what the caller passes in: the
 * settings JSON, a record and the current time. The "id" written by dayEntry has the form
 * timeSlots and arrivalMs read back, and a Slot carries the day offset arrivalMs needs to find the
 * moment of arrival. isExpired, waitsToday and shown compare a record's accurateTime plus graceMs
 * with the given time.
 */
#include "controller/tables/table_subscribe_rules.h"
#include "model/enums.h"
#include <QRegularExpression>

namespace {
// Writing and reading a day share this format; changing it on one side only would make day texts
// unreadable.
const QString kDay = QStringLiteral("yyyy-MM-dd");

QString weekdayName(int dayOfWeek)
{
    // Qt counts Monday as 1 and gives 0 for an invalid date; the bound keeps the index inside the
    // table, so 0 also reads as Monday.
    static const char* names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    return QString::fromUtf8(names[qBound(1, dayOfWeek, 7) - 1]);
}

// Blanks are trimmed so that "09:00 - 21:00" still splits into two readable times; "24:00" is no
// valid QTime and gives none.
std::optional<QTime> clockOf(const QString& text)
{
    const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("H:mm"));
    if (!t.isValid())
        return std::nullopt;
    return t;
}
} // namespace

Json TableSubscribeRules::dayEntry(const QDateTime& at)
{
    return Json{{"id", at.toString(kDay).toStdString()},
                {"weekday", weekdayName(at.date().dayOfWeek()).toStdString()},
                {"day", at.toString(QStringLiteral("dd")).toStdString()},
                {"month", at.toString(QStringLiteral("MM")).toStdString()},
                {"time", at.toMSecsSinceEpoch()}};
}

// Fractions are cut and the result is at least 1: 2.9 gives 2, 0 and "0" give 1, while the text
// "abc" falls back to 7.
int TableSubscribeRules::predateDays(const std::optional<Json>& config)
{
    if (!config || !config->is_object() || !config->contains("predateDays"))
        return defaultPredateDays;
    const Json& v = (*config)["predateDays"];
    if (v.is_number())
        return v.get<double>() >= 1 ? int(v.get<double>()) : 1;
    if (v.is_string()) {
        bool ok = false;
        const int n = QString::fromStdString(v.get<std::string>()).toInt(&ok);
        if (ok)
            return std::max(1, n);
    }
    return defaultPredateDays;
}

std::vector<Json> TableSubscribeRules::dateList(const QDateTime& now, const std::optional<Json>& config)
{
    std::vector<Json> days;
    const int n = predateDays(config);
    for (int c = 0; c < n; ++c)
        days.push_back(dayEntry(now.addDays(c)));
    return days;
}

std::vector<TableSubscribeRules::Slot> TableSubscribeRules::timeSlots(const std::optional<Json>& config, const QString& day,
                                                                      const QDateTime& now)
{
    std::vector<Slot> result;
    if (!config || !config->is_object() || !config->contains("businessHours") || !(*config)["businessHours"].is_array())
        return result;
    const QDate today = now.date();
    const QDate chosen = day.isEmpty() ? QDate() : QDate::fromString(day, kDay);
    // With no readable day this stays false, so slots already past today are kept as well.
    const bool isToday = chosen.isValid() && chosen == today;
    // The walk runs on the booked day (today when none is chosen); only the clock times and
    // their day offsets come out, so the choice of base day matters only for the "later than
    // now" test of today.
    const QDate base = chosen.isValid() ? chosen : today;
    const QTimeZone zone = now.timeZone();
    for (const Json& range : (*config)["businessHours"]) {
        if (!range.is_string())
            continue;
        const QStringList parts = QString::fromStdString(range.get<std::string>()).split(QLatin1Char('-'));
        if (parts.size() < 2)
            continue;
        const auto startClock = clockOf(parts.first());
        const auto endClock = clockOf(parts.last());
        if (!startClock || !endClock)
            continue;
        const QDateTime start(base, *startClock, zone);
        QDateTime end(base, *endClock, zone);
        // An end before the start belongs to the next day: "22:00-02:00" runs from 22:00 with
        // offset 0 to 02:00 with offset 1. Equal times give a single slot.
        if (end < start)
            end = QDateTime(base.addDays(1), *endClock, zone);
        // The end is a slot only when the steps land on it: "09:00-10:15" gives 09:00, 09:30 and
        // 10:00.
        for (qint64 t = start.toMSecsSinceEpoch(); t <= end.toMSecsSinceEpoch(); t += slotMs) {
            if (isToday && t <= now.toMSecsSinceEpoch())
                continue;
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(t, zone);
            Slot s{at.toString(QStringLiteral("HH:mm")), int(base.daysTo(at.date()))};
            // Overlapping ranges would repeat slots. Equality covers time and offset, so 00:30 on
            // the booked day and 00:30 on the day after are both kept.
            if (std::find(result.begin(), result.end(), s) == result.end())
                result.push_back(std::move(s));
        }
    }
    return result;
}

std::optional<qint64> TableSubscribeRules::arrivalMs(const QString& day, const Slot& slot, const QTimeZone& zone)
{
    const QDate d = QDate::fromString(day, kDay);
    const auto clock = clockOf(slot.time);
    if (!d.isValid() || !clock)
        return std::nullopt;
    // The offset moves a slot past midnight to its real date: day "2024-05-01" with 00:30 and
    // offset 1 arrives on 2024-05-02.
    const QDateTime at(d.addDays(slot.dayOffset), *clock, zone);
    if (!at.isValid())
        return std::nullopt;
    return at.toMSecsSinceEpoch();
}

bool TableSubscribeRules::isExpired(const TableSubscribeEntity& r, qint64 nowMs)
{
    if (r.status != enumName(TableSubscribeStatus::waitEffectuate))
        return false;
    // An arrival at 12:00 runs out at 13:00 exactly; a waiting record without an arrival time
    // counts as run out at once.
    return !r.accurateTime || nowMs >= *r.accurateTime + graceMs;
}

// The day is compared as text, so `today` must be written in the same form as theDay.
bool TableSubscribeRules::waitsToday(const TableSubscribeEntity& r, const QString& today, qint64 nowMs)
{
    return r.status == enumName(TableSubscribeStatus::waitEffectuate) && r.theDay == today && !isExpired(r, nowMs);
}

// The order of the tests matters: the first one also guarantees an arrival time for the later
// dereference. A waiting booking for 12:00 is green up to and including 12:00, orange until 13:00,
// then grey.
TableSubscribeRules::Shown TableSubscribeRules::shown(const TableSubscribeEntity& r, qint64 nowMs)
{
    static const QColor green(0x00, 0xA8, 0x33), orange(0xFF, 0x9E, 0x01), grey(0x8F, 0x8F, 0x8F), used(0x50, 0x9F, 0x7D);
    const QString status = r.status.value_or(QString());
    // An hour or more past its arrival (or none known), whatever became of it: timed out, grey.
    if (!r.accurateTime || nowMs >= *r.accurateTime + graceMs)
        return {enumName(TableSubscribeStatus::expire), grey};
    if (status == enumName(TableSubscribeStatus::cancel))
        return {status, grey};
    if (status == enumName(TableSubscribeStatus::effectuate))
        return {status, used};
    // Waiting but late, within the hour: timed out, in the warning colour.
    if (status == enumName(TableSubscribeStatus::waitEffectuate) && nowMs > *r.accurateTime)
        return {enumName(TableSubscribeStatus::expire), orange};
    // Still to come, or already timed out by the backend within the hour: green.
    return {status, green};
}

bool TableSubscribeRules::isMobile(const QString& telephone)
{
    static const QRegularExpression re(QStringLiteral("^1[0-9]{10}$"));
    return re.match(telephone).hasMatch();
}
