// The dates of a series inside the load window; expected dates worked out by hand on a
// calendar of 2003 and 2004.

#include "CVBActData.h"
#include "ReportRecorder.h"
#include "VBDate.h"

#include <gtest/gtest.h>

namespace {

// Wraps the date in a VBVariant, the form in which LoadRecurringDates takes its arguments; the
// expected dates use the plain VBDate from D.
VBVariant Day(int y, int m, int d, int h = 0, int min = 0)
{
    return VBVariant(VBDate::FromParts(y, m, d, h, min));
}

// One call of LoadRecurringDates and its result. The rows are filled by position, so a new or
// moved field shifts the values of every row; neighbouring fields of the same type would swap
// without a compile error.
struct SeriesCase
{
    const char *name;
    VBVariant loadStart, loadEnd, start, until;
    // The last three are bit masks. Bit n - 1 of daysOfMonth is day n, so 1 + (1 << 14) means the
    // 1st and the 15th; in weeksOfMonth 2 is the second week and 16 the fifth. The type decides
    // which mask counts: 2 uses daysOfWeek, 3 daysOfMonth, 4 daysOfWeek with weeksOfMonth.
    qint32 type, frequency, daysOfMonth, daysOfWeek, weeksOfMonth;
    std::vector<VBDate> expected;
};

VBDate D(int y, int m, int d, int h = 0, int min = 0)
{
    return VBDate::FromParts(y, m, d, h, min);
}

TEST(CVBActDataRecurrence, SeriesExpandInsideTheWindow)
{
    // One bit per weekday from Sunday on, so several add up to a mask; the 16 written out in a row
    // below is Thursday.
    constexpr qint32 Sunday = 1, Monday = 2, Tuesday = 4, Wednesday = 8, Friday = 32;
    // Weeks count in sevens from the start, not by the calendar: from Wednesday 3 March, every
    // second week takes 3 to 9 March (the 5th and 8th), skips 10 to 16, then takes the 19th and
    // 22nd. A date before the start is dropped: January's second Tuesday is the 13th, the series
    // starts on the 20th, so February 10 comes first. Types 0 and 5 get -1, all bits set, so that
    // only the type can be the cause of their empty result.
    const SeriesCase cases[] = {
        {"daily every second day",
         Day(2004, 3, 1),
         Day(2004, 3, 10),
         Day(2004, 3, 3),
         Day(2004, 3, 31),
         1,
         2,
         0,
         0,
         0,
         {D(2004, 3, 3), D(2004, 3, 5), D(2004, 3, 7), D(2004, 3, 9)}},
        {"weekly every second week on Monday and Friday",
         Day(2004, 3, 1),
         Day(2004, 3, 31),
         Day(2004, 3, 3),
         Day(2004, 3, 31),
         2,
         2,
         0,
         Monday + Friday,
         0,
         {D(2004, 3, 5), D(2004, 3, 8), D(2004, 3, 19), D(2004, 3, 22)}},
        {"monthly on the 1st and 15th",
         Day(2004, 2, 1),
         Day(2004, 2, 29),
         Day(2004, 1, 15),
         Day(2004, 12, 31),
         3,
         1,
         1 + (1 << 14),
         0,
         0,
         {D(2004, 2, 1), D(2004, 2, 15)}},
        {"every second month across the year's end",
         Day(2004, 1, 1),
         Day(2004, 3, 31),
         Day(2003, 11, 15),
         Day(2004, 12, 31),
         3,
         2,
         1 << 14,
         0,
         0,
         {D(2004, 1, 15), D(2004, 3, 15)}},
        {"second Tuesday from the start's month on",
         Day(2004, 1, 1),
         Day(2004, 4, 30),
         Day(2004, 1, 20),
         Day(2004, 12, 31),
         4,
         1,
         0,
         Tuesday,
         2,
         {D(2004, 2, 10), D(2004, 3, 9), D(2004, 4, 13)}},
        {"fifth Sunday only where a month has one",
         Day(2004, 1, 1),
         Day(2004, 3, 31),
         Day(2004, 1, 1),
         Day(2004, 12, 31),
         4,
         1,
         0,
         Sunday,
         16,
         {D(2004, 2, 29)}},
        {"the start's time of day is kept",
         Day(2004, 3, 1),
         Day(2004, 3, 14),
         Day(2004, 3, 3, 10, 0),
         Day(2004, 3, 31),
         2,
         1,
         0,
         Wednesday,
         0,
         {D(2004, 3, 3, 10, 0), D(2004, 3, 10, 10, 0)}},
        {"the series begins before the window",
         Day(2004, 3, 1),
         Day(2004, 3, 10),
         Day(2004, 2, 12),
         Day(2004, 3, 31),
         2,
         1,
         0,
         16,
         0,
         {D(2004, 3, 4)}},
        {"the series ends inside the window",
         Day(2004, 3, 1),
         Day(2004, 3, 31),
         Day(2004, 3, 1),
         Day(2004, 3, 3),
         1,
         1,
         0,
         0,
         0,
         {D(2004, 3, 1), D(2004, 3, 2), D(2004, 3, 3)}},
        {"until before the window",
         Day(2004, 3, 1),
         Day(2004, 3, 31),
         Day(2004, 1, 1),
         Day(2004, 2, 28),
         1,
         1,
         0,
         0,
         0,
         {}},
        {"window before the start",
         Day(2004, 3, 1),
         Day(2004, 3, 31),
         Day(2004, 4, 1),
         Day(2004, 12, 31),
         1,
         1,
         0,
         0,
         0,
         {}},
        {"load end before load start",
         Day(2004, 3, 31),
         Day(2004, 3, 1),
         Day(2004, 1, 1),
         Day(2004, 12, 31),
         1,
         1,
         0,
         0,
         0,
         {}},
        {"type 5",
         Day(2004, 3, 1),
         Day(2004, 3, 31),
         Day(2004, 3, 1),
         Day(2004, 3, 31),
         5,
         1,
         -1,
         -1,
         -1,
         {}},
        {"type 0",
         Day(2004, 3, 1),
         Day(2004, 3, 31),
         Day(2004, 3, 1),
         Day(2004, 3, 31),
         0,
         1,
         -1,
         -1,
         -1,
         {}},
    };
    CVBActData reader;
    // Listens on the reader's own object, so it is declared after the reader and is destroyed
    // before it.
    ReportRecorder heard(reader.VBObj());
    for (const SeriesCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<VBDate> dates = reader.LoadRecurringDates(
            c.loadStart, c.loadEnd, c.start, c.until, VBVariant(c.type), VBVariant(c.frequency),
            VBVariant(c.daysOfMonth), VBVariant(c.daysOfWeek), VBVariant(c.weeksOfMonth));
        // Dates are compared as ISO text, which shows them readably on failure and includes the
        // time of day, so a lost 10:00 would be noticed. The order counts too.
        QStringList got, want;
        for (const VBDate &d : dates)
            got << d.ToDateTime().toString(Qt::ISODate);
        for (const VBDate &d : c.expected)
            want << d.ToDateTime().toString(Qt::ISODate);
        EXPECT_EQ(got, want);
    }
    // One check covers all rows: empty windows and unknown types give no dates without reporting
    // anything.
    EXPECT_TRUE(heard.entries.isEmpty()) << heard.entries.join(' ').toStdString();
}

TEST(CVBActDataRecurrence, FrequencyZeroIsReportedAndGivesNoDate)
{
    CVBActData reader;
    ReportRecorder heard(reader.VBObj());
    // Apart from the frequency this is a valid daily series over all of March, so the empty result
    // comes from the zero alone. The call returns normally, and the problem shows only in the
    // recorder.
    EXPECT_TRUE(reader
                    .LoadRecurringDates(Day(2004, 3, 1), Day(2004, 3, 31), Day(2004, 3, 1),
                                        Day(2004, 3, 31), VBVariant(qint32(1)),
                                        VBVariant(qint32(0)), VBVariant(qint32(0)),
                                        VBVariant(qint32(0)), VBVariant(qint32(0)))
                    .empty());
    EXPECT_EQ(heard.entries, QStringList({"err:11:LoadRecurringDates"}));
}

// The occurrence depends on the day number alone and matches (day - 1) / 7 + 1 in whole numbers:
// day 7 gives 1, day 8 gives 2 and day 29 gives 5. The cases sit on both sides of these steps, up
// to the 31st.
TEST(CVBActDataRecurrence, WeekdayOccurrenceInMonth)
{
    const struct
    {
        int day;
        qint32 occurrence;
    } cases[] = {{1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {22, 4}, {28, 4}, {29, 5}, {31, 5}};
    CVBActData reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(reader.GetWeekdayOccurenceInMonth(Day(2004, 3, c.day)), c.occurrence);
    }
}

} // namespace
