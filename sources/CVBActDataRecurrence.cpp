// The contact-manager reader's series: the dates of a recurring activity inside the load window.

#include "CVBActData.h"

#include "VBDate.h"

#include <cmath>

// Integer division groups the days in sevens: day 7 gives 1, day 8 gives 2 and day 31 gives 5. A
// failed conversion gives 0.
qint32 CVBActData::GetWeekdayOccurenceInMonth(const VBVariant &vDate)
{
    return Trap(qint32(0), [&] { return qint32((vDate.ToDate().Date().day() - 1) / 7 + 1); });
}

std::vector<VBDate>
CVBActData::LoadRecurringDates(const VBVariant &vLoadStart, const VBVariant &vLoadEnd,
                               const VBVariant &vStart, const VBVariant &vUntil,
                               const VBVariant &vType, const VBVariant &vFrequency,
                               const VBVariant &vDaysOfMonthBits, const VBVariant &vDaysOfWeekBits,
                               const VBVariant &vWeeksOfMonthBits)
{
    std::vector<VBDate> dates;
    // The dates found before a failure are kept.
    Trap(false, [&] {
        const VBDate start = vStart.ToDate();
        const VBDate firstDay = start.DatePart();
        const QTime timeOfDay = start.Time();
        const VBDate lastDay = vUntil.ToDate().DatePart();
        const VBDate loadStart = vLoadStart.ToDate();
        const QDate loadStartDay = loadStart.Date();
        // Both ends of the window are tested. An end before the start makes n negative, so the
        // loop finds nothing.
        const qint64 n = loadStartDay.daysTo(vLoadEnd.ToDate().Date());
        const qint32 type = vType.ToLong();
        const qint64 frequency = vFrequency.ToLong();
        const qint64 daysOfMonth = vDaysOfMonthBits.ToLong();
        const qint64 daysOfWeek = vDaysOfWeekBits.ToLong();
        const qint64 weeksOfMonth = vWeeksOfMonthBits.ToLong();
        const QDate first = firstDay.Date();
        // A frequency of zero raises an error that ends the whole search, but only once a day
        // inside the series' range reaches this test.
        const auto multiple = [&](qint64 count) {
            if (frequency == 0)
                VBRaise(vbErrDivByZero);
            return count % frequency == 0;
        };
        for (qint64 i = 0; i <= n; ++i) {
            const QDate day = loadStartDay.addDays(i);
            // The day keeps the load start's time of day.
            const VBDate d = VBDate::FromDateAndTime(day, loadStart.Time());
            if (d < firstDay || d > lastDay)
                continue;
            const qint64 days = first.daysTo(day);
            // Weeks are blocks of seven days from the first day, not calendar weeks: in a series
            // begun on a Wednesday, the next Monday is day 5 and still in week 0.
            const qint64 weeks = days / 7;
            // Counting months from year 0 carries over the year's end: December 2023 is 24288 and
            // January 2024 is 24289, one month apart.
            const qint64 months =
                (day.year() * 12 + day.month()) - (first.year() * 12 + first.month());
            // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 before 1 is
            // added, and Saturday becomes 7.
            const qint32 weekday = day.dayOfWeek() % 7 + 1; // Sunday = 1
            const qint64 weekdayBit = m_daysOfWeekBits.value(QString::number(weekday));
            bool isOccurrence = false;
            switch (type) {
            case 1:
                isOccurrence = multiple(days);
                break;
            case 2:
                isOccurrence = multiple(weeks) && (daysOfWeek & weekdayBit) != 0;
                break;
            case 3:
                // Bit 0 stands for day 1, so the 15th is tested by shifting 14 places.
                isOccurrence = multiple(months) && (daysOfMonth >> (day.day() - 1) & 1) != 0;
                break;
            case 4:
                isOccurrence =
                    multiple(months) && (daysOfWeek & weekdayBit) != 0 &&
                    (weeksOfMonth >> (GetWeekdayOccurenceInMonth(VBVariant(d)) - 1) & 1) != 0;
                break;
            // A type outside 1 to 4 gives no dates.
            default:
                break;
            }
            if (!isOccurrence)
                continue;
            // With a load start at midnight and a series at 09:30, the sum is 09:30.
            const QTime sum = d.Time().addMSecs(timeOfDay.msecsSinceStartOfDay());
            dates.push_back(
                timeOfDay.msecsSinceStartOfDay() == 0 ? d : VBDate::FromDateAndTime(day, sum));
        }
        return true;
    });
    return dates;
}
