#include "PinnedTimeZone.h"
#include "VBDate.h"
#include "VBZoneRules.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

struct MomentCase
{
    const char *zone;
    int year, month, day, hour, minute;
    qint64 secs;   // from Python's zoneinfo, the first reading (fold=0)
    bool isUnique; // zoneinfo gives one moment, which reads back as the fields
};

// 1 January 1970 as a Julian day.
qint64 FieldSecs(const MomentCase &c)
{
    return (QDate(c.year, c.month, c.day).toJulianDay() - 2440588) * 86400 + c.hour * 3600 +
           c.minute * 60;
}

// The system's zone files read here: changes from the table, the yearly rule after it (from
// 2038 on), the hours the clocks repeat (the first reading) and skip (the offset before), zones
// south of the equator, of half hours, and without daylight time.
TEST(VBZoneRulesTest, MomentsAreThoseOfZoneinfo)
{
    const MomentCase cases[] = {
        {"Europe/Berlin", 2026, 7, 1, 12, 0, 1782900000, true},
        {"Europe/Berlin", 2024, 3, 31, 2, 30, 1711848600, false},
        {"Europe/Berlin", 2026, 10, 25, 2, 30, 1792888200, false},
        {"Europe/Berlin", 2045, 7, 1, 12, 0, 2382516000, true},
        {"Europe/Berlin", 2045, 10, 29, 2, 30, 2392849800, false},
        {"Europe/Berlin", 2045, 3, 26, 2, 30, 2374104600, false},
        {"Europe/Berlin", 1850, 1, 1, 12, 0, -3786785608, true},
        {"America/New_York", 2026, 11, 1, 1, 30, 1793511000, false},
        {"America/New_York", 2026, 3, 8, 2, 30, 1772955000, false},
        {"America/New_York", 2050, 11, 6, 1, 30, 2551325400, false},
        {"America/New_York", 1950, 6, 1, 12, 0, -618048000, true},
        {"Pacific/Auckland", 2026, 4, 5, 2, 30, 1775309400, false},
        {"Pacific/Auckland", 2026, 9, 27, 2, 30, 1790433000, false},
        {"Pacific/Auckland", 2045, 1, 15, 12, 0, 2368047600, true},
        {"Pacific/Auckland", 2045, 7, 1, 12, 0, 2382480000, true},
        {"UTC", 2026, 7, 1, 12, 0, 1782907200, true},
        {"Asia/Kolkata", 2026, 7, 1, 12, 0, 1782887400, true},
        {"Australia/Lord_Howe", 2045, 1, 15, 12, 0, 2368054800, true},
        {"Australia/Lord_Howe", 2045, 10, 1, 2, 15, 2390399100, false},
        {"America/Sao_Paulo", 2045, 1, 15, 12, 0, 2368105200, true},
    };
    for (const MomentCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << ' ' << c.year << '-' << c.month << '-' << c.day
                                        << ' ' << c.hour << ':' << c.minute);
        VBZoneRules rules;
        ASSERT_TRUE(rules.LoadZone(c.zone));
        const std::optional<VBZoneRules::Moment> moment = rules.MomentOf(FieldSecs(c));
        ASSERT_TRUE(moment);
        EXPECT_EQ(moment->secs, c.secs);
        EXPECT_EQ(moment->isUnique, c.isUnique);
    }
}

// Every hour of a year of the table and one of the rule, in each zone the tests run under, has
// the offset the C library gives it.
TEST(VBZoneRulesTest, OffsetsAreThoseOfTheCLibrary)
{
    PinnedTimeZone pinned("UTC");
    for (const char *zone : {"UTC", "Europe/Berlin", "America/New_York", "Pacific/Auckland"}) {
        pinned.Pin(zone);
        VBZoneRules rules;
        ASSERT_TRUE(rules.LoadZone(zone)) << zone;
        int wrong = 0;
        for (const int year : {2026, 2045}) {
            const qint64 first =
                QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
            for (qint64 secs = first; secs < first + 366 * 86400 && wrong < 5; secs += 3600) {
                const int expected = QDateTime::fromSecsSinceEpoch(secs).offsetFromUtc();
                if (rules.OffsetAt(secs) != expected) {
                    ADD_FAILURE() << zone << " at " << secs;
                    ++wrong;
                }
            }
        }
    }
}

// What is not read here is declined, for the C library to answer.
TEST(VBZoneRulesTest, WhatIsNotReadIsDeclined)
{
    VBZoneRules rules;
    EXPECT_FALSE(rules.LoadZone("CET-1CEST,M3.5.0,M10.5.0/3")); // a rule written in TZ
    EXPECT_FALSE(rules.LoadZone("No/Such_Zone"));
    EXPECT_FALSE(rules.LoadZone(""));
    EXPECT_FALSE(rules.Load(QByteArray("TZif2") + QByteArray(10, '\0')));
    EXPECT_FALSE(rules.IsLoaded());
    EXPECT_FALSE(rules.OffsetAt(0));
    EXPECT_TRUE(rules.LoadZone(":Europe/Berlin"));
}

// A moment's local date-time and back again keep the moment, also for the second reading of an
// hour the clocks repeat, whose fields name two moments.
TEST(VBZoneRulesTest, LocalDateTimesKeepTheirMoments)
{
    PinnedTimeZone zone("Europe/Berlin");
    // 2026-10-25 02:30 in summer time (UTC+2), and an hour later the same fields in winter time.
    const qint64 summer = 1792888200;
    for (const qint64 secs : {summer, summer + 3600, qint64(1782900000)}) {
        SCOPED_TRACE(secs);
        const QDateTime local = VBDate::LocalDateTimeAt(secs);
        EXPECT_EQ(local.toSecsSinceEpoch(), secs);
        EXPECT_EQ(local, QDateTime::fromSecsSinceEpoch(secs));
        EXPECT_EQ(VBDate::SecsSinceEpochOf(local), secs);
    }
    EXPECT_EQ(VBDate::LocalDateTimeAt(summer + 3600).time(), QTime(2, 30));
    EXPECT_EQ(VBDate::SecsSinceEpochOf(QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC)),
              1782907200);
}

} // namespace
