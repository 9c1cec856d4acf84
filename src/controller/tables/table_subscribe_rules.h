#pragma once
// The calendar of reservations, without storage: the bookable days, the 30-minute arrival slots
// of the business hours, when a waiting reservation has run out, and how a reservation is shown.
// Pure functions, table-tested.
#include "common/json.h"
#include "model/table_subscribe_entity.h"
#include <QColor>
#include <QDate>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <vector>

class TableSubscribeRules {
public:
    static constexpr qint64 slotMs = 30 * 60 * 1000;
    // A party may still arrive this long after its time; then the reservation has run out.
    static constexpr qint64 graceMs = 60 * 60 * 1000;
    static constexpr int defaultPredateDays = 7;

    // One bookable day: {"id" "yyyy-MM-dd", "weekday" "周一".."周日", "day" "dd", "month" "MM",
    // "time" that day at now's clock time (ms)}.
    static Json dayEntry(const QDateTime& at);
    // Today and the following days, predateDays in all (at least today); predateDays from the
    // reservation settings, 7 when absent or not a number.
    static std::vector<Json> dateList(const QDateTime& now, const std::optional<Json>& config);
    static int predateDays(const std::optional<Json>& config);

    // An arrival slot: its clock time and how many days after the booked day it falls (a range
    // past midnight runs into the next day).
    struct Slot {
        QString time; // "HH:mm"
        int dayOffset = 0;
        bool operator==(const Slot&) const = default;
    };
    // The slots of the business hours ("businessHours": ["HH:mm-HH:mm", ...]) for the booked day
    // (empty: none chosen), every 30 minutes from each range's start to its end inclusive, in
    // the order the ranges come, each clock time once. On today only the slots later than now
    // count. An entry that is not two readable times is passed over.
    static std::vector<Slot> timeSlots(const std::optional<Json>& config, const QString& day, const QDateTime& now);

    // The arrival of a booking on `day` ("yyyy-MM-dd") in `slot`: the local time in ms, or none
    // when the day or the time cannot be read.
    static std::optional<qint64> arrivalMs(const QString& day, const Slot& slot, const QTimeZone& zone = QTimeZone::systemTimeZone());

    // A waiting reservation runs out an hour after its arrival (nothing is written: it stays
    // waiting in the record until the backend says otherwise).
    static bool isExpired(const TableSubscribeEntity& r, qint64 nowMs);
    // Waiting for its party on the floor today: waiting, booked for `today`, not run out.
    static bool waitsToday(const TableSubscribeEntity& r, const QString& today, qint64 nowMs);

    // How a reservation is shown: the state whose label the card carries and its header colour.
    struct Shown {
        QString status; // a TableSubscribeStatus name
        QColor color;
        bool operator==(const Shown&) const = default;
    };
    static Shown shown(const TableSubscribeEntity& r, qint64 nowMs);

    // A mainland mobile number: "1" and ten digits.
    static bool isMobile(const QString& telephone);
};
