#pragma once
// Whether a sales promotion or a time-span rule is in force at a moment: "date" between its start
// and end; "day", "week" and "month" within today's first and last time of periodTime (a span
// over midnight runs into the next morning), inside start and end when set, and for "week" and
// "month" on a listed weekday (1 Monday .. 7 Sunday) or day of the month; any other kind always.
// A record of the daily kinds whose times cannot be read is not in force.
#include <QString>
#include <optional>
#include <vector>

class PeriodCheck {
public:
    static bool inForce(const std::optional<QString>& periodType, const std::vector<QString>& periodTime,
                        const std::vector<QString>& periodDay, qint64 start, qint64 end, qint64 nowMs);
};
