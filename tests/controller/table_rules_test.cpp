// The table floor's pure bookkeeping: lines merged by id, refunds booked on batches, serial
// suffixes, arrival slots, expiry and how reservations are shown.
#include "controller/tables/table_order_rules.h"
#include "controller/tables/table_subscribe_rules.h"
#include "model/enums.h"
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
// refundNumber is zero or negative: a line of 3 with one returned is number 3, refundNumber -1,
// and what is left is their sum.
GoodsCartEntity line(const char* id, double number, double refundNumber = 0)
{
    GoodsCartEntity l;
    l.id = QString::fromUtf8(id);
    l.number = number;
    l.refundNumber = refundNumber;
    return l;
}

// Writes lines as id:number/refund, joined by spaces, so one string comparison covers the order of
// the lines as well as their values. Three sold and one returned reads "a:3/-1".
QString describe(const std::vector<GoodsCartEntity>& lines)
{
    QStringList r;
    for (const auto& l : lines)
        r << QStringLiteral("%1:%2/%3").arg(l.id).arg(l.number).arg(l.refundNumber);
    return r.join(QLatin1Char(' '));
}

// createdAt is a plain rank in these tests: a higher number is a newer batch.
OrderEntity batch(const char* status, qint64 createdAt, std::vector<GoodsCartEntity> lines)
{
    OrderEntity o;
    o.status = QString::fromUtf8(status);
    o.createdAt = createdAt;
    o.cartList = std::move(lines);
    return o;
}

// A fixed zone keeps the expected slots and instants the same on every machine, whatever its own
// time zone.
const QTimeZone kZone(QByteArray("Asia/Shanghai"));
// setTimeZone keeps the clock reading and changes only the zone it is read in, so "10:10" stays
// 10:10 in kZone.
QDateTime local(const char* text)
{
    QDateTime d = QDateTime::fromString(QString::fromUtf8(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    d.setTimeZone(kZone);
    return d;
}
} // namespace

// A line whose id is known adds to the one already there, 2 + 1.5 = 3.5 with refunds -1 + -0.5 =
// -1.5; others go to the end. In the last case the second "a" finds the line the first one has
// just added, giving 3.
TEST(TableOrderRules, MergeLinesById)
{
    struct Case {
        const char* name;
        std::vector<GoodsCartEntity> into, lines;
        const char* expected;
    } cases[] = {
        {"new ids are appended in order", {line("a", 1)}, {line("b", 2), line("c", 1)}, "a:1/0 b:2/0 c:1/0"},
        {"a known id adds number and refund", {line("a", 2, -1), line("b", 1)}, {line("a", 1.5, -0.5)}, "a:3.5/-1.5 b:1/0"},
        {"decimals add exactly", {line("w", 0.1)}, {line("w", 0.2)}, "w:0.3/0"},
        {"an id twice in the batch adds twice", {}, {line("a", 1), line("a", 2)}, "a:3/0"},
    };
    // Not const, because the merge changes c.into in place.
    for (auto& c : cases) {
        TableOrderRules::mergeLinesById(c.into, c.lines);
        EXPECT_EQ(describe(c.into), QString::fromUtf8(c.expected)) << c.name;
    }
}

// A refund is spread over the batches from newest to oldest, each taking at most what it has left,
// and the remainder is returned.
TEST(TableOrderRules, RefundIsBookedNewestBatchFirst)
{
    struct Case {
        const char* name;
        // Negative, like refundNumber. For -4 the newest batch takes 3 and the older one the
        // remaining 1.
        double refund;
        const char* newest;   // lines of the newest batch after booking
        const char* older;    // lines of the older batch after booking
        // Keeps the sign of the refund: -7 against 3 + 2 sold leaves -2.
        double unbooked;
        size_t changed;
    } cases[] = {
        {"one from the newest", -1, "x:3/-1", "x:2/0", 0, 1},
        {"all of the newest", -3, "x:3/-3", "x:2/0", 0, 1},
        {"spills into the older", -4, "x:3/-3", "x:2/-1", 0, 2},
        {"more than sold: the rest is booked nowhere", -7, "x:3/-3", "x:2/-2", -2, 2},
    };
    // The batches are built anew for each case because booking changes them. By createdAt the
    // refund order at index 1 is the newest, so the first batch that may take anything is index 2.
    for (const auto& c : cases) {
        // Stored oldest first, as a list read in any order would be.
        std::vector<OrderEntity> subs = {batch("closed", 100, {line("x", 2)}), batch("refund", 300, {line("x", 0, -1)}),
                                         batch("closed", 200, {line("y", 1), line("x", 3)})};
        const auto b = TableOrderRules::bookRefund(subs, QStringLiteral("x"), c.refund);
        // The x line stands second in this batch, behind y, so it has to be found by id and not by
        // position.
        EXPECT_EQ(describe({subs[2].cartList[1]}), QString::fromUtf8(c.newest)) << c.name;
        EXPECT_EQ(describe(subs[0].cartList), QString::fromUtf8(c.older)) << c.name;
        EXPECT_EQ(describe(subs[1].cartList), QStringLiteral("x:0/-1")) << c.name << ": a refund order never takes a refund";
        EXPECT_DOUBLE_EQ(b.unbooked, c.unbooked) << c.name;
        EXPECT_EQ(b.changed.size(), c.changed) << c.name;
        // changed holds indexes into subs in the order they were booked, so the newest sale at
        // index 2 comes first even when index 0 changed too.
        EXPECT_EQ(b.changed.front(), 2u) << c.name;
    }
}

TEST(TableOrderRules, RefundSkipsWhatIsNotOnTheTable)
{
    // A line with nothing left, a waiting or cancelled pre-order: none takes the refund.
    std::vector<OrderEntity> subs = {batch("subscribe", 400, {line("x", 5)}), batch("cancelled", 300, {line("x", 5)}),
                                     batch("closed", 200, {line("x", 1, -1)}), batch("merge", 100, {line("x", 2)})};
    // From newest to oldest: the two pre-orders are passed over by status, the closed batch has 1
    // - 1 = 0 left, and the merged batch at index 3 takes the refund.
    const auto b = TableOrderRules::bookRefund(subs, QStringLiteral("x"), -1);
    EXPECT_EQ(describe(subs[0].cartList), QStringLiteral("x:5/0"));
    EXPECT_EQ(describe(subs[1].cartList), QStringLiteral("x:5/0"));
    EXPECT_EQ(describe(subs[2].cartList), QStringLiteral("x:1/-1"));
    EXPECT_EQ(describe(subs[3].cartList), QStringLiteral("x:2/-1"));
    // A batch that took nothing must not be listed as changed, even though it was looked at.
    ASSERT_EQ(b.changed.size(), 1u);
    EXPECT_EQ(b.changed[0], 3u);
}

TEST(TableOrderRules, SerialSuffixAndRefundOnMaster)
{
    // The second argument counts from zero and the suffix from one, so 0 gives "-1" and 2 gives
    // "-3".
    EXPECT_EQ(TableOrderRules::serialSuffix(QStringLiteral("1023"), 0), QStringLiteral("1023-1"));
    EXPECT_EQ(TableOrderRules::serialSuffix(QStringLiteral("1023"), 2), QStringLiteral("1023-3"));

    std::vector<GoodsCartEntity> master = {line("a", 3), line("b", 1), line("c", 2)};
    // On the master the refund lowers number itself instead of being noted in refundNumber: a goes
    // from 3 to 2. b reaches 0 and its line is removed, z is not on the master and is ignored, and
    // c is untouched.
    TableOrderRules::takeRefundOffMaster(master, {line("a", 0, -1), line("b", 0, -1), line("z", 0, -1)});
    EXPECT_EQ(describe(master), QStringLiteral("a:2/0 c:2/0"));
}

// Slots come every half hour with both ends included. A range whose end is earlier than its start
// runs past midnight, and its slots from 00:00 on carry a day offset of 1.
TEST(TableSubscribeRules, ArrivalSlots)
{
    const Json hours = {{"businessHours", {"09:00-12:00"}}};
    struct Case {
        const char* name;
        // Ranges are taken in the order given and a repeated slot is listed once: 09:00-10:00 with
        // 09:30-10:30 gives four slots, not six.
        Json config;
        const char* day;
        // Passed in rather than read from the clock. It matters only when day is the current day:
        // at 23:10 a range from 22:00 to 02:00 starts with 23:30, and its slots after midnight are
        // still to come.
        const char* now;
        const char* expected; // "HH:mm" slots, "+1" after a slot of the next day
    } cases[] = {
        {"another day: every slot", hours, "2026-03-06", "2026-03-05 10:10", "09:00 09:30 10:00 10:30 11:00 11:30 12:00"},
        {"today: only later slots", hours, "2026-03-05", "2026-03-05 10:10", "10:30 11:00 11:30 12:00"},
        {"today after closing: none", hours, "2026-03-05", "2026-03-05 12:05", ""},
        {"a slot exactly now is past", hours, "2026-03-05", "2026-03-05 11:30", "12:00"},
        {"no day chosen: every slot", hours, "", "2026-03-05 10:10", "09:00 09:30 10:00 10:30 11:00 11:30 12:00"},
        {"past midnight keeps its day", Json{{"businessHours", {"22:00-02:00"}}}, "2026-03-05", "2026-03-05 23:10",
         "23:30 00:00+1 00:30+1 01:00+1 01:30+1 02:00+1"},
        {"past midnight, another day", Json{{"businessHours", {"22:00-02:00"}}}, "2026-03-06", "2026-03-05 23:10",
         "22:00 22:30 23:00 23:30 00:00+1 00:30+1 01:00+1 01:30+1 02:00+1"},
        {"start equals end: one slot", Json{{"businessHours", {"18:00-18:00"}}}, "2026-03-06", "2026-03-05 10:00", "18:00"},
        {"ranges keep their order", Json{{"businessHours", {"17:00-18:00", "09:00-10:00"}}}, "2026-03-06", "2026-03-05 10:00",
         "17:00 17:30 18:00 09:00 09:30 10:00"},
        {"overlaps once", Json{{"businessHours", {"09:00-10:00", "09:30-10:30"}}}, "2026-03-06", "2026-03-05 10:00",
         "09:00 09:30 10:00 10:30"},
        {"unreadable ranges are passed over", Json{{"businessHours", {"9点-10点", 12, "10:00-10:30"}}}, "2026-03-06",
         "2026-03-05 10:00", "10:00 10:30"},
        {"no business hours", Json{{"startTime", "10:00"}, {"endTime", "21:30"}}, "2026-03-06", "2026-03-05 10:00", ""},
    };
    for (const auto& c : cases) {
        QStringList got;
        // The offset is written only when it is not zero, so a slot placed on the wrong day shows
        // up in the comparison.
        for (const auto& s : TableSubscribeRules::timeSlots(c.config, QString::fromUtf8(c.day), local(c.now)))
            got << s.time + (s.dayOffset ? QStringLiteral("+%1").arg(s.dayOffset) : QString());
        EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromUtf8(c.expected)) << c.name;
    }
    // Without any configuration there are no default hours, just an empty list.
    EXPECT_TRUE(TableSubscribeRules::timeSlots(std::nullopt, QStringLiteral("2026-03-06"), local("2026-03-05 10:00")).empty());
}

TEST(TableSubscribeRules, ArrivalOfASlot)
{
    const auto tonight = TableSubscribeRules::arrivalMs(QStringLiteral("2026-03-05"), {QStringLiteral("23:30"), 0}, kZone);
    // The day stays that of the booking and the offset moves the arrival: 5 March, 00:30 and
    // offset 1 is 00:30 on 6 March.
    const auto afterMidnight = TableSubscribeRules::arrivalMs(QStringLiteral("2026-03-05"), {QStringLiteral("00:30"), 1}, kZone);
    ASSERT_TRUE(tonight && afterMidnight);
    EXPECT_EQ(*tonight, local("2026-03-05 23:30").toMSecsSinceEpoch());
    EXPECT_EQ(*afterMidnight, local("2026-03-06 00:30").toMSecsSinceEpoch());
    // Without a day or a time there is no arrival, and the result is empty instead of an instant
    // made up from half the input.
    EXPECT_FALSE(TableSubscribeRules::arrivalMs(QString(), {QStringLiteral("10:00"), 0}, kZone));
    EXPECT_FALSE(TableSubscribeRules::arrivalMs(QStringLiteral("2026-03-05"), {QString(), 0}, kZone));
}

// The hour after arrival is the limit. A waiting reservation is shown as timed out just after its
// arrival, but it runs out only at exactly 60 minutes; at 59 it still waits.
TEST(TableSubscribeRules, ExpiryAndHowItIsShown)
{
    const qint64 arrival = local("2026-03-05 18:30").toMSecsSinceEpoch();
    const qint64 minute = 60000;
    const QColor green(0x00, 0xA8, 0x33), orange(0xFF, 0x9E, 0x01), grey(0x8F, 0x8F, 0x8F), used(0x50, 0x9F, 0x7D);
    struct Case {
        const char* name;
        const char* status;
        qint64 now;
        // expired is true only for a reservation still waiting when its hour is over. Cancelled
        // and used ones are never expired in this sense, though they too are shown as "expire"
        // from the hour on.
        bool expired, waitsToday;
        const char* shown;
        QColor color;
    } cases[] = {
        {"before arrival", "waitEffectuate", arrival - minute, false, true, "waitEffectuate", green},
        {"at arrival", "waitEffectuate", arrival, false, true, "waitEffectuate", green},
        {"late within the hour: timed out", "waitEffectuate", arrival + 59 * minute, false, true, "expire", orange},
        {"an hour late: run out", "waitEffectuate", arrival + 60 * minute, true, false, "expire", grey},
        {"cancelled, still to come", "cancel", arrival - minute, false, false, "cancel", grey},
        {"cancelled, within the hour", "cancel", arrival + 59 * minute, false, false, "cancel", grey},
        {"cancelled, an hour on: timed out", "cancel", arrival + 60 * minute, false, false, "expire", grey},
        {"used, within the hour", "effectuate", arrival + 30 * minute, false, false, "effectuate", used},
        {"used, long ago: timed out", "effectuate", arrival + 600 * minute, false, false, "expire", grey},
        {"timed out by the backend, still to come", "expire", arrival - minute, false, false, "expire", green},
        {"timed out by the backend, within the hour", "expire", arrival + 59 * minute, false, false, "expire", green},
        {"timed out by the backend, an hour on", "expire", arrival + 60 * minute, false, false, "expire", grey},
    };
    for (const auto& c : cases) {
        TableSubscribeEntity r;
        r.status = QString::fromUtf8(c.status);
        r.accurateTime = arrival;
        r.theDay = QStringLiteral("2026-03-05");
        EXPECT_EQ(TableSubscribeRules::isExpired(r, c.now), c.expired) << c.name;
        EXPECT_EQ(TableSubscribeRules::waitsToday(r, QStringLiteral("2026-03-05"), c.now), c.waitsToday) << c.name;
        // What is shown is worked out from record and time on each call, so the same record can
        // give another status a minute later.
        const auto s = TableSubscribeRules::shown(r, c.now);
        EXPECT_EQ(s.status, QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(s.color, c.color) << c.name;
        EXPECT_EQ(r.status, QString::fromUtf8(c.status)) << c.name << ": the record is never rewritten";
    }
    TableSubscribeEntity other;
    other.status = QStringLiteral("waitEffectuate");
    other.accurateTime = arrival;
    other.theDay = QStringLiteral("2026-03-06");
    // At arrival the same reservation would wait if its day were the one asked for, so only the
    // day makes this false.
    EXPECT_FALSE(TableSubscribeRules::waitsToday(other, QStringLiteral("2026-03-05"), arrival)) << "another day's booking";
    // With no arrival time there is nothing to count the hour from, and a waiting reservation is
    // shown as timed out.
    other.accurateTime.reset();
    EXPECT_EQ(TableSubscribeRules::shown(other, arrival), (TableSubscribeRules::Shown{QStringLiteral("expire"), grey})) << "no arrival time";
}

TEST(TableSubscribeRules, DaysAndTelephones)
{
    const QDateTime now = local("2026-03-05 10:15");
    auto days = TableSubscribeRules::dateList(now, std::nullopt);
    // Seven days is the default without a configuration, today included: 5 to 11 March.
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days[0]["id"], "2026-03-05");
    EXPECT_EQ(days[0]["weekday"], "周四");
    EXPECT_EQ(days[0]["month"], "03");
    EXPECT_EQ(days[0]["day"], "05");
    // The first entry carries the moment passed in, 10:15, and not the start of the day.
    EXPECT_EQ(days[0]["time"], now.toMSecsSinceEpoch());
    EXPECT_EQ(days[6]["id"], "2026-03-11");
    EXPECT_EQ(TableSubscribeRules::dateList(now, Json{{"predateDays", 1}}).size(), 1u);
    // Zero is raised to one, so today can always be chosen. A number written as text is accepted,
    // and text that is no number falls back to the seven days.
    EXPECT_EQ(TableSubscribeRules::dateList(now, Json{{"predateDays", 0}}).size(), 1u);
    EXPECT_EQ(TableSubscribeRules::dateList(now, Json{{"predateDays", "3"}}).size(), 3u);
    EXPECT_EQ(TableSubscribeRules::dateList(now, Json{{"predateDays", "x"}}).size(), 7u);

    // A mobile number is exactly eleven digits starting with 1, with no spaces or country code.
    for (const char* ok : {"13900000001", "19912345678"})
        EXPECT_TRUE(TableSubscribeRules::isMobile(QString::fromUtf8(ok))) << ok;
    // The last one starts with a full-width digit, which Unicode-aware digit checks would accept;
    // only ASCII digits count here.
    for (const char* bad : {"1390000000", "139000000012", "139 0000 0001", "+8613900000001", "23900000001", "", "１3900000001"})
        EXPECT_FALSE(TableSubscribeRules::isMobile(QString::fromUtf8(bad))) << bad;
}
