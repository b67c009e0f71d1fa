#include "PinnedTimeZone.h"
#include "TestSupport.h"
#include "VBDate.h"
#include "VBFormat.h"

#include <gtest/gtest.h>

#include <ctime>
#include <utility>
#include <vector>

namespace {

// Built while this file is initialised, before any test runs and perhaps before the platform's
// own files are.
const VBDate kBuiltEarly = VBDate::FromParts(2024, 3, 7, 6, 0);

TEST(VBDateTest, DatesBuiltDuringStaticInitialisationAreRight)
{
    // 45358 days from 30 December 1899 to 7 March 2024, a quarter day to 06:00, worked out by
    // hand.
    EXPECT_EQ(kBuiltEarly.Serial(), 45358.25);
    EXPECT_EQ(kBuiltEarly.Date(), QDate(2024, 3, 7));
}

struct LocalCase
{
    const char *zone;
    int year, month, day, hour, minute;
    qint64 epochSeconds; // from Python's zoneinfo
    const char *shown;   // the local time those seconds are
};

// Local date-times are built from their fields on the days the clocks change; a time the spring
// change skips is read with the offset before the change, one the autumn change repeats is the
// first.
TEST(VBDateTest, LocalDateTimesKeepTheirFieldsOnChangeDays)
{
    PinUSRegional();
    const LocalCase cases[] = {
        {"UTC", 2007, 10, 28, 9, 45, 1193564700, "2007-10-28 09:45"},
        {"Europe/Berlin", 2007, 10, 28, 9, 45, 1193561100, "2007-10-28 09:45"},
        {"Europe/Berlin", 2024, 3, 31, 17, 30, 1711899000, "2024-03-31 17:30"},
        {"Europe/Berlin", 2024, 3, 31, 2, 30, 1711848600, "2024-03-31 03:30"},
        {"Europe/Berlin", 2026, 10, 25, 23, 30, 1792967400, "2026-10-25 23:30"},
        {"Europe/Berlin", 2026, 10, 25, 2, 30, 1792888200, "2026-10-25 02:30"},
        {"America/New_York", 2026, 11, 1, 1, 30, 1793511000, "2026-11-01 01:30"},
        {"Pacific/Auckland", 2026, 4, 5, 2, 30, 1775309400, "2026-04-05 02:30"},
        {"America/New_York", 2026, 3, 8, 2, 30, 1772955000, "2026-03-08 03:30"},
        {"America/New_York", 2026, 10, 25, 23, 30, 1792985400, "2026-10-25 23:30"},
        {"Pacific/Auckland", 2026, 9, 27, 2, 30, 1790433000, "2026-09-27 03:30"},
        {"Pacific/Auckland", 2024, 3, 31, 17, 30, 1711859400, "2024-03-31 17:30"},
    };
    PinnedTimeZone zone("UTC");
    for (const LocalCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2-%3-%4 %5:%6")
                         .arg(QLatin1String(c.zone))
                         .arg(c.year)
                         .arg(c.month)
                         .arg(c.day)
                         .arg(c.hour)
                         .arg(c.minute)
                         .toStdString());
        zone.Pin(c.zone);
        const VBDate date = VBDate::FromParts(c.year, c.month, c.day, c.hour, c.minute);
        const QDateTime local = date.ToDateTime();
        EXPECT_EQ(local.toSecsSinceEpoch(), c.epochSeconds);
        EXPECT_EQ(local.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QLatin1String(c.shown));
        // Back to a date from the local time, and formatted, the fields stay as they were.
        const VBDate back = VBDate::FromDateTime(local);
        EXPECT_EQ(back.Date().toString(QStringLiteral("yyyy-MM-dd")) +
                      back.Time().toString(QStringLiteral(" HH:mm")),
                  QLatin1String(c.shown));
        EXPECT_EQ(VBFormat::Format(VBDate::FromParts(2007, 10, 28, 9, 45),
                                   QStringLiteral("General Date")),
                  "10/28/2007 9:45:00 AM");
        EXPECT_EQ(
            VBFormat::Format(VBDate::FromParts(2024, 3, 31, 2, 30), QStringLiteral("Long Time")),
            "2:30:00 AM");
    }
}

// Thousands of times, more than the table of converted times first holds, keep their own
// moments when read again after it has grown, in either order.
TEST(VBDateTest, ManyTimesKeepTheirMoments)
{
    PinnedTimeZone zone("UTC");
    // 2440588 is the Julian day of 1 January 1970.
    auto epochSeconds = [](const QDate &d, const QTime &t) {
        return (d.toJulianDay() - 2440588) * 86400 + t.msecsSinceStartOfDay() / 1000;
    };
    std::vector<std::pair<QDate, QTime>> times;
    for (int day = 0; day < 60; ++day) {
        for (int quarter = 0; quarter < 96; ++quarter)
            times.emplace_back(QDate(2026, 9, 1).addDays(day), QTime(0, 0).addSecs(quarter * 900));
    }
    int wrong = 0;
    auto check = [&](const QDate &d, const QTime &t) {
        const QDateTime local = VBDate::LocalDateTime(d, t);
        if (VBDate::LocalSecsSinceEpoch(d, t) != epochSeconds(d, t) || local.date() != d ||
            local.time() != t) {
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << ' '
                          << t.toString(Qt::ISODate).toStdString();
            ++wrong;
        }
    };
    for (const auto &[d, t] : times)
        check(d, t);
    for (auto it = times.rbegin(); it != times.rend() && wrong < 5; ++it)
        check(it->first, it->second);
    EXPECT_EQ(wrong, 0);
}

// Without a zone in TZ, the system's zone is pinned there on the first local date-time, and the
// times read are those the C library gives in the system's zone.
TEST(VBDateTest, WithoutAZoneTheSystemsIsPinned)
{
    PinnedTimeZone restored("UTC");
    qunsetenv("TZ");
    tzset();
    std::tm fields{};
    fields.tm_year = 2026 - 1900;
    fields.tm_mon = 6;
    fields.tm_mday = 1;
    fields.tm_hour = 12;
    fields.tm_isdst = -1;
    const time_t expected = std::mktime(&fields);
    const QDateTime local = VBDate::LocalDateTime(QDate(2026, 7, 1), QTime(12, 0));
    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(local.toSecsSinceEpoch(), qint64(expected));
}

// While a load pins the zone, TZ is not looked at; once the pin ends a zone set meanwhile
// counts, for times converted before as for new ones.
TEST(VBDateTest, APinnedZoneHoldsUntilItsEnd)
{
    PinnedTimeZone zone("UTC");
    const QDate day(2026, 7, 1);
    const QTime noon(12, 0);
    // 2026-07-01 12:00 as UTC, and as Berlin's summer time (UTC+2), by hand.
    const qint64 utc = 1782907200;
    const qint64 berlin = utc - 2 * 3600;
    {
        const VBDate::PinnedZone pin;
        EXPECT_EQ(VBDate::LocalSecsSinceEpoch(day, noon), utc);
        {
            const VBDate::PinnedZone inner;
            EXPECT_EQ(VBDate::LocalDateTime(day, noon).toSecsSinceEpoch(), utc);
        }
        zone.Pin("Europe/Berlin");
        EXPECT_EQ(VBDate::LocalSecsSinceEpoch(day, noon), utc);
    }
    EXPECT_EQ(VBDate::LocalSecsSinceEpoch(day, noon), berlin);
    EXPECT_EQ(VBDate::LocalDateTime(day, noon).toSecsSinceEpoch(), berlin);
    EXPECT_EQ(VBDate::LocalDateTime(day, noon).time(), noon);
}

} // namespace
