#pragma once

#include <QDateTime>
#include <compare>
#include <functional>
#include <optional>

// A date and time as days since 30 December 1899, the time of day being the fraction. Before
// that day the whole part counts back while the fraction still runs forward (-1.25 is
// 29 December 1899, 06:00).
class VBDate
{
public:
    constexpr VBDate() = default;
    constexpr explicit VBDate(double serial)
        : m_serial(serial)
    {
    }

    // From the date and time fields as they read, whatever the time's zone.
    static VBDate FromDateTime(const QDateTime &dt);
    static VBDate FromDateAndTime(const QDate &d, const QTime &t);
    static VBDate FromDate(const QDate &d);
    static VBDate FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
    static VBDate Now();
    static VBDate Today();
    // Where Now and Today read the local time; an empty clock is the system's. Tests set a
    // fixed one so that a default date is known and never changes at midnight.
    static void SetClock(std::function<QDateTime()> clock);
    // While one lives, Today gives the date read when it was made, on the thread that made it:
    // a load parses dates by the hundred thousand and each reading of the clock reads the zone;
    // the dates of one load also agree on the year across midnight.
    class PinnedToday
    {
    public:
        PinnedToday();
        ~PinnedToday();
        PinnedToday(const PinnedToday &) = delete;
        PinnedToday &operator=(const PinnedToday &) = delete;

    private:
        std::optional<double> m_outer;
    };

    // While one lives, local date-times on the thread that made it no longer look at TZ for a
    // change: a load converts dates by the hundred thousand, and looking at TZ each time cost
    // more than a conversion kept from before. The zone is looked at when one is made (and the
    // system's pinned when TZ names none); a zone set in TZ while one lives counts from the
    // first conversion after the last of them ends.
    class PinnedZone
    {
    public:
        PinnedZone();
        ~PinnedZone();
        PinnedZone(const PinnedZone &) = delete;
        PinnedZone &operator=(const PinnedZone &) = delete;
    };

    double Serial() const { return m_serial; }
    QDate Date() const;
    QTime Time() const;
    // The local date-time of these date and time fields; see LocalDateTime.
    QDateTime ToDateTime() const;
    // The local date-time that reads as d and t. A time that local time skips (the spring
    // change) is read with the offset before the change, so 02:30 becomes 03:30 where the
    // clocks go from 02:00 to 03:00; a time read twice (the autumn change) is the first.
    // When TZ names no zone, the first call sets it to the system's zone file, which the C
    // library then reads once rather than at every local-time conversion of the program.
    static QDateTime LocalDateTime(const QDate &d, const QTime &t);
    // LocalDateTime(d, t).toSecsSinceEpoch(), kept beside the local date-time: converting local
    // time back to a moment is costly, and a reader meets the same times again and again.
    static qint64 LocalSecsSinceEpoch(const QDate &d, const QTime &t);
    // dt.toSecsSinceEpoch() and QDateTime::fromSecsSinceEpoch(secs), for local date-times,
    // through the table of converted times: Qt converts a local date-time anew through the C
    // library every time it is asked for its moment.
    static qint64 SecsSinceEpochOf(const QDateTime &dt);
    static QDateTime LocalDateTimeAt(qint64 secs);
    // from.secsTo(to) and dt.addSecs(secs) the same way.
    static qint64 SecsBetween(const QDateTime &from, const QDateTime &to);
    static QDateTime AddSecs(const QDateTime &dt, qint64 secs);

    bool HasTime() const;
    bool HasDate() const { return DayNumber() != 0; }
    VBDate DatePart() const;
    VBDate AddDays(double days) const;
    // Whole minutes from this to other, counted as boundaries crossed.
    qint64 MinutesUntil(const VBDate &other) const;

    auto operator<=>(const VBDate &o) const { return Linear() <=> o.Linear(); }
    bool operator==(const VBDate &o) const { return Linear() == o.Linear(); }
    // Monotonic position in time, which the raw serial is not before 1899: the one number
    // whose order is the dates' order.
    double Linear() const { return double(DayNumber()) + TimeFraction(); }

private:
    qint64 DayNumber() const;
    double TimeFraction() const;

    double m_serial = 0;
};
