#include "PimTestSupport.h"
#include "PinnedTimeZone.h"
#include "VBICalReader.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Every expected time below is New York wall-clock time.
class VBICalReaderTest : public ::testing::Test
{
protected:
    PinnedTimeZone zone{"America/New_York"};

    static QDateTime local(const char *text)
    {
        return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    }
};

QString readerTimeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString dump(const QList<VBICalItem> &items)
{
    QString out;
    auto line = [&out](const QString &key, const QString &value) {
        if (!value.isEmpty())
            out += key + QStringLiteral(": ") + visible(value) + u'\n';
    };
    auto person = [](const VBICalPerson &p) {
        return (p.name + QStringLiteral(" <") + p.email + u'>').trimmed();
    };
    auto number = [](qint64 n) {
        return n ? QString::number(n) : QString();
    };
    for (const VBICalItem &item : items) {
        static const char *kinds[]{"VEVENT", "VTODO", "VJOURNAL"};
        out += QString::fromLatin1(kinds[int(item.kind)]) + u' ' + item.uid + u'\n';
        line(QStringLiteral("summary"), item.summary);
        line(QStringLiteral("description"), item.description);
        line(QStringLiteral("location"), item.location);
        line(QStringLiteral("categories"), item.categories.join(QStringLiteral(" | ")));
        line(QStringLiteral("resources"), item.resources.join(QStringLiteral(" | ")));
        line(QStringLiteral("contacts"), item.contacts.join(QStringLiteral(" | ")));
        line(QStringLiteral("start"), readerTimeText(item.start));
        line(QStringLiteral("end"), readerTimeText(item.end));
        line(QStringLiteral("due"), readerTimeText(item.due));
        line(QStringLiteral("duration"), number(item.durationSeconds));
        if (item.allDay)
            out += QStringLiteral("all-day\n");
        if (!item.organizer.email.isEmpty())
            line(QStringLiteral("organizer"), person(item.organizer));
        for (const VBICalPerson &a : item.attendees)
            line(QStringLiteral("attendee"), person(a) + u' ' + a.role + u' ' + a.type);
        line(QStringLiteral("status"), item.status);
        line(QStringLiteral("percent"), number(item.percentComplete));
        line(QStringLiteral("completed"), readerTimeText(item.completed));
        line(QStringLiteral("priority"), number(item.priority));
        line(QStringLiteral("class"), item.classification);
        line(QStringLiteral("created"), readerTimeText(item.created));
        line(QStringLiteral("last-modified"), readerTimeText(item.lastModified));
        if (item.recurring)
            out += QStringLiteral("recurring\n");
        line(QStringLiteral("recurrence-id"), readerTimeText(item.recurrenceId));
        for (const auto &[name, value] : item.xProperties)
            line(QStringLiteral("x"), name + QStringLiteral(" = ") + value);
    }
    return out;
}

// One line per occurrence: start, end, summary.
QStringList occurrenceLines(const QList<VBICalItem> &items)
{
    QStringList lines;
    for (const VBICalItem &item : items)
        lines.append(item.start.toString(QStringLiteral("MM-dd HH:mm")) +
                     item.end.toString(QStringLiteral("-MM-dd HH:mm ")) + item.summary);
    return lines;
}

TEST_F(VBICalReaderTest, readsItemsInLocalTimeAsTheGoldenFileSays)
{
    VBICalReader reader;
    EXPECT_TRUE(reader.readFile(pimDataPath(QStringLiteral("calendar.ics"))));
    EXPECT_TRUE(reader.errors().isEmpty()) << reader.errors().join(u'\n').toStdString();
    EXPECT_TRUE(MatchesGolden(dump(reader.items()), QStringLiteral("pim/calendar.ics.golden")));
    ASSERT_FALSE(reader.items().isEmpty());
    EXPECT_EQ(reader.items()[0].xProperty(QStringLiteral("x-mileage")), QStringLiteral("12 km"));
}

TEST_F(VBICalReaderTest, expandsRecurringItemsWithinTheWindow)
{
    VBICalReader reader;
    ASSERT_TRUE(reader.readFile(pimDataPath(QStringLiteral("recurring.ics"))));
    ASSERT_EQ(reader.items().size(), 4); // the overriding instances are items of their own

    // Berlin 10:00 is 04:00 in New York, 05:00 between the two countries' summer-time starts.
    // 03-11 is overridden by the moved instance, 03-18 excluded, 04-08 moved out of the window.
    const QList<VBICalItem> occurrences =
        reader.occurrences(local("2024-03-01 00:00"), local("2024-04-14 23:59"));
    EXPECT_EQ(occurrenceLines(occurrences),
              QStringList(
                  {"03-04 04:00-03-04 05:00 Weekly review", "03-09 00:00-03-10 00:00 Offsite",
                   "03-10 00:00-03-11 00:00 Offsite", "03-11 00:00-03-12 00:00 Offsite",
                   "03-12 09:00-03-12 10:00 Weekly review (moved)",
                   "03-25 05:00-03-25 06:00 Weekly review", "03-28 10:00-03-28 11:00 Weekly review",
                   "04-01 04:00-04-01 05:00 Weekly review"}));
    EXPECT_TRUE(reader.errors().isEmpty()) << reader.errors().join(u'\n').toStdString();
    for (const VBICalItem &item : occurrences)
        EXPECT_TRUE(item.recurring && item.recurrenceId.isValid()) << item.summary.toStdString();
    ASSERT_EQ(occurrences.size(), 8);
    EXPECT_EQ(occurrences[4].recurrenceId, local("2024-03-11 05:00"));
    EXPECT_EQ(occurrences[5].recurrenceId, occurrences[5].start);

    // An occurrence that ends where the window starts is outside it; one that starts there is in.
    EXPECT_EQ(
        occurrenceLines(reader.occurrences(local("2024-03-10 00:00"), local("2024-03-10 00:00"))),
        QStringList({"03-10 00:00-03-11 00:00 Offsite"}));
}

// Once the items that do not recur are let go, the series and its moved instance still expand.
TEST_F(VBICalReaderTest, releasingTheItemsThatDoNotRecurKeepsTheSeries)
{
    VBICalReader reader;
    ASSERT_TRUE(reader.readData("BEGIN:VCALENDAR\n"
                                "BEGIN:VEVENT\nUID:plain\nSUMMARY:Audit\nDTSTART:20261007T080000\n"
                                "DTEND:20261007T090000\nEND:VEVENT\n"
                                "BEGIN:VEVENT\nUID:s\nSUMMARY:Review\nDTSTART:20261005T090000\n"
                                "DTEND:20261005T093000\nRRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n"
                                "BEGIN:VEVENT\nUID:s\nSUMMARY:Review (moved)\n"
                                "RECURRENCE-ID:20261012T090000\nDTSTART:20261012T100000\n"
                                "DTEND:20261012T103000\nEND:VEVENT\n"
                                "END:VCALENDAR\n"));
    reader.releaseUnrecurring();
    ASSERT_EQ(reader.items().size(), 3);
    EXPECT_TRUE(reader.items()[0].summary.isEmpty());
    EXPECT_EQ(reader.items()[1].summary, "Review");
    EXPECT_EQ(
        occurrenceLines(
            reader.recurringOccurrences(local("2026-10-01 00:00"), local("2026-10-31 23:59"))),
        QStringList({"10-05 09:00-10-05 09:30 Review", "10-12 10:00-10-12 10:30 Review (moved)",
                     "10-19 09:00-10-19 09:30 Review"}));
}

// Each recurring item still expands, however the items around it are placed: beside plain
// ones, inside a plain one, outside any calendar; a second expansion gives the same.
TEST_F(VBICalReaderTest, recurringItemsExpandWhereverTheyLie)
{
    auto event = [](const char *uid, const char *rule, const char *inner = "") {
        return QByteArray("BEGIN:VEVENT\nUID:") + uid + "\nDTSTART:20240101T150000Z\n" + rule +
               inner + "END:VEVENT\n";
    };
    const QByteArray daily = "RRULE:FREQ=DAILY;COUNT=3\n";
    const QByteArray data = "BEGIN:VCALENDAR\n" + event("plain", "") + event("series", daily) +
                            event("outer", "", event("inner", daily)) + event("last", "") +
                            "END:VCALENDAR\n" + event("loose", daily);
    VBICalReader reader;
    reader.readData(data);
    ASSERT_EQ(reader.items().size(), 6);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        QStringList uids;
        for (const VBICalItem &item :
             reader.occurrences(local("2024-01-01 00:00"), local("2024-01-02 23:59")))
            uids.append(item.uid);
        uids.sort();
        EXPECT_EQ(uids, QStringList({"inner", "inner", "last", "loose", "loose", "outer", "plain",
                                     "series", "series"}));
    }
}

// Daily and weekly rules of a count alone are stepped without libical's iterator; each gives
// what libical gives for the same rule written with a part that adds nothing (which libical
// then walks), over a leap day, the year's end and both clock changes of the zone.
TEST_F(VBICalReaderTest, plainRulesGiveWhatLibicalGives)
{
    struct Case
    {
        const char *name;
        const char *start;
        const char *plain;
        const char *walked;
    };
    const Case cases[] = {
        {"every other day over a leap day", "DTSTART:20280226T090000",
         "FREQ=DAILY;INTERVAL=2;COUNT=5", "FREQ=DAILY;INTERVAL=2;COUNT=5;BYHOUR=9"},
        {"every third week over the autumn change", "DTSTART:20261030T013000",
         "FREQ=WEEKLY;INTERVAL=3;COUNT=4", "FREQ=WEEKLY;INTERVAL=3;COUNT=4;BYDAY=FR"},
        {"days over the spring change", "DTSTART:20260307T023000", "FREQ=DAILY;COUNT=3",
         "FREQ=DAILY;COUNT=3;BYMINUTE=30"},
        {"whole days over the year's end", "DTSTART;VALUE=DATE:20261228", "FREQ=WEEKLY;COUNT=3",
         "FREQ=WEEKLY;COUNT=3;BYDAY=MO"},
    };
    auto occurrencesOf = [](const char *start, const char *rule) {
        VBICalReader reader;
        EXPECT_TRUE(reader.readData(QByteArray("BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:r\n") + start +
                                    "\nSUMMARY:Call\nRRULE:" + rule +
                                    "\nEND:VEVENT\nEND:VCALENDAR\n"));
        return occurrenceLines(
            reader.occurrences(local("2026-01-01 00:00"), local("2028-12-31 23:59")));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList plain = occurrencesOf(c.start, c.plain);
        EXPECT_EQ(plain, occurrencesOf(c.start, c.walked));
        EXPECT_GE(plain.size(), 3);
    }
    // Worked out by hand: 2028 has a 29 February.
    EXPECT_EQ(occurrencesOf(cases[0].start, cases[0].plain),
              QStringList({"02-26 09:00-02-26 09:00 Call", "02-28 09:00-02-28 09:00 Call",
                           "03-01 09:00-03-01 09:00 Call", "03-03 09:00-03-03 09:00 Call",
                           "03-05 09:00-03-05 09:00 Call"}));
}

// Occurrences of a floating or whole-day rule before 1902, where libical counts no seconds
// since the epoch, are each their own; an EXDATE there takes out its day alone.
TEST_F(VBICalReaderTest, occurrencesBefore1902AreToldApart)
{
    VBICalReader reader;
    ASSERT_TRUE(reader.readData("BEGIN:VCALENDAR\n"
                                "BEGIN:VEVENT\nUID:f\nSUMMARY:Call\nDTSTART:18900301T090000\n"
                                "RRULE:FREQ=DAILY;COUNT=3\nEXDATE:18900302T090000\nEND:VEVENT\n"
                                "BEGIN:VEVENT\nUID:d\nSUMMARY:Fair\nDTSTART;VALUE=DATE:18900301\n"
                                "RRULE:FREQ=DAILY;COUNT=2\nEND:VEVENT\n"
                                "END:VCALENDAR\n"));
    EXPECT_EQ(
        occurrenceLines(reader.occurrences(local("1890-01-01 00:00"), local("1890-12-31 00:00"))),
        QStringList({"03-01 00:00-03-02 00:00 Fair", "03-01 09:00-03-01 09:00 Call",
                     "03-02 00:00-03-03 00:00 Fair", "03-03 09:00-03-03 09:00 Call"}));
}

TEST_F(VBICalReaderTest, rulesWithoutEndStopQuickly)
{
    VBICalReader reader;
    ASSERT_TRUE(reader.readData("BEGIN:VCALENDAR\n"
                                "BEGIN:VEVENT\nUID:daily\nDTSTART:20240101T140000Z\n"
                                "DTEND:20240101T143000Z\nRRULE:FREQ=DAILY\nEND:VEVENT\n"
                                "BEGIN:VEVENT\nUID:hourly\nDTSTART:20240101T000000Z\n"
                                "RRULE:FREQ=HOURLY\nEND:VEVENT\n"
                                "END:VCALENDAR\n"));
    auto count = [](const QList<VBICalItem> &items, const char *uid) {
        return std::count_if(items.begin(), items.end(),
                             [uid](const VBICalItem &i) { return i.uid == QLatin1String(uid); });
    };

    const QList<VBICalItem> wide =
        reader.occurrences(local("1900-01-01 00:00"), local("2100-01-01 00:00"));
    EXPECT_EQ(count(wide, "daily"), VBICalReader::MaxOccurrencesPerItem);
    EXPECT_EQ(count(wide, "hourly"), VBICalReader::MaxOccurrencesPerItem);
    EXPECT_EQ(reader.errors().size(), 2);
    EXPECT_TRUE(
        reader.errors().value(0).startsWith(QStringLiteral("daily: more than 4096 occurrences")));

    // Far from DTSTART: a daily rule jumps to the window, an hourly one is walked and given up.
    const QList<VBICalItem> late =
        reader.occurrences(local("2090-01-01 00:00"), local("2090-01-10 23:59"));
    ASSERT_EQ(count(late, "daily"), 10);
    EXPECT_EQ(late.first().start, local("2090-01-01 09:00"));
    EXPECT_EQ(late.last().start, local("2090-01-10 09:00"));
    EXPECT_EQ(count(late, "hourly"), 0);
    EXPECT_TRUE(reader.errors().last().contains(QStringLiteral("hourly: RRULE walk stopped")));
}

// An entry's length counts the hour a clock change adds or takes away.
TEST_F(VBICalReaderTest, lengthsOfLocalTimesCountTheClockChangesOfTheZone)
{
    // Floating times on change days; the seconds between them come from Python's zoneinfo (a
    // time read twice is the first, a skipped time takes the offset before the change).
    const QByteArray data = "BEGIN:VCALENDAR\n"
                            "BEGIN:VEVENT\nUID:a\nDTSTART:20261025T013000\nDTEND:20261025T033000\n"
                            "END:VEVENT\n"
                            "BEGIN:VEVENT\nUID:b\nDTSTART:20261025T023000\nDTEND:20261025T033000\n"
                            "END:VEVENT\n"
                            "BEGIN:VEVENT\nUID:c\nDTSTART:20260329T023000\nDTEND:20260329T040000\n"
                            "END:VEVENT\n"
                            "BEGIN:VEVENT\nUID:d\nDTSTART:20261101T013000\nDTEND:20261101T030000\n"
                            "END:VEVENT\n"
                            "BEGIN:VTODO\nUID:e\nDTSTART:20260405T023000\nDUE:20260405T040000\n"
                            "END:VTODO\n"
                            "END:VCALENDAR\n";
    const struct
    {
        const char *zone;
        QList<qint64> seconds;
    } cases[]{
        {"UTC", {7200, 3600, 5400, 5400, 5400}},
        {"Europe/Berlin", {10800, 7200, 1800, 5400, 5400}},
        {"America/New_York", {7200, 3600, 5400, 9000, 5400}},
        {"Pacific/Auckland", {7200, 3600, 5400, 5400, 9000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone);
        zone.Pin(c.zone);
        VBICalReader reader;
        ASSERT_TRUE(reader.readData(data)) << reader.errors().join(u'\n').toStdString();
        QList<qint64> seconds;
        for (const VBICalItem &item : reader.items())
            seconds << item.durationSeconds;
        EXPECT_EQ(seconds, c.seconds);
    }
}

// The machine zones the suite runs in: UTC, both sides of it with daylight saving, and south.
constexpr const char *kMachineZones[] = {"UTC", "Europe/Berlin", "America/New_York",
                                         "Pacific/Auckland"};

// A VTIMEZONE of the file's own under a name no system zone has, with New York's rules.
constexpr char kOfficeZone[] = "BEGIN:VTIMEZONE\nTZID:Office East\n"
                               "BEGIN:STANDARD\nDTSTART:20071104T020000\n"
                               "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\n"
                               "TZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nEND:STANDARD\n"
                               "BEGIN:DAYLIGHT\nDTSTART:20070311T020000\n"
                               "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\n"
                               "TZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nEND:DAYLIGHT\n"
                               "END:VTIMEZONE\n";

// A date-time as the wall clock of the zone reads it, with that zone's offset.
QString inZone(const QDateTime &time, const char *zone)
{
    return time.toTimeZone(QTimeZone(zone)).toString(Qt::ISODate);
}

// A duration's weeks and days are nominal (the same local time that many days on), its hours,
// minutes and seconds exact, in the entry's zone whichever zone the machine is in; an entry's
// end and a to-do's due alike. Worked out by hand from the zones' changes (zdump -v) and checked
// with Python's zoneinfo. A time the clocks skip takes the offset before the change and one they
// repeat is the first, as RFC 5545 reads them; an end counted in exact time keeps its moment,
// also in the repeated hour.
TEST_F(VBICalReaderTest, durationsCountDaysOnTheClockAndHoursInRealTime)
{
    enum Written { Tzid, FileZone, Floating, Utc, Date };
    const struct
    {
        const char *name;
        Written written;
        const char *zone; // of the expected times; the machine's for floating times and dates
        const char *start;
        const char *duration;
        const char *expectedStart;
        const char *expectedEnd;
        double hours;
    } cases[]{
        {"hours over the autumn night", Tzid, "America/New_York", "20261101T000000", "PT4H",
         "2026-11-01T00:00:00-04:00", "2026-11-01T03:00:00-05:00", 4},
        {"a day over the autumn night", Tzid, "America/New_York", "20261101T000000", "P1D",
         "2026-11-01T00:00:00-04:00", "2026-11-02T00:00:00-05:00", 25},
        {"a day, then hours over the change", Tzid, "America/New_York", "20261031T000000", "P1DT4H",
         "2026-10-31T00:00:00-04:00", "2026-11-01T03:00:00-05:00", 28},
        {"an end at the first of the repeated hour", Tzid, "America/New_York", "20261101T003000",
         "PT1H", "2026-11-01T00:30:00-04:00", "2026-11-01T01:30:00-04:00", 1},
        {"an end at the second of the repeated hour", Tzid, "America/New_York", "20261101T003000",
         "PT2H", "2026-11-01T00:30:00-04:00", "2026-11-01T01:30:00-05:00", 2},
        {"a start in the repeated hour", Tzid, "America/New_York", "20261101T013000", "PT1H",
         "2026-11-01T01:30:00-04:00", "2026-11-01T01:30:00-05:00", 1},
        {"hours over the spring night", Tzid, "America/New_York", "20260308T000000", "PT4H",
         "2026-03-08T00:00:00-05:00", "2026-03-08T05:00:00-04:00", 4},
        {"a day over the spring night", Tzid, "America/New_York", "20260308T000000", "P1D",
         "2026-03-08T00:00:00-05:00", "2026-03-09T00:00:00-04:00", 23},
        {"a start in the skipped hour", Tzid, "America/New_York", "20260308T023000", "PT1H",
         "2026-03-08T03:30:00-04:00", "2026-03-08T04:30:00-04:00", 1},
        {"a day ending in the skipped hour", Tzid, "America/New_York", "20260307T023000", "P1D",
         "2026-03-07T02:30:00-05:00", "2026-03-08T03:30:00-04:00", 24},
        {"hours over the southern spring", Tzid, "Pacific/Auckland", "20260927T000000", "PT4H",
         "2026-09-27T00:00:00+12:00", "2026-09-27T05:00:00+13:00", 4},
        {"a southern start in the skipped hour", Tzid, "Pacific/Auckland", "20260927T023000",
         "PT30M", "2026-09-27T03:30:00+13:00", "2026-09-27T04:00:00+13:00", 0.5},
        {"hours over the southern autumn", Tzid, "Pacific/Auckland", "20260405T000000", "PT4H",
         "2026-04-05T00:00:00+13:00", "2026-04-05T03:00:00+12:00", 4},
        {"a day over the southern autumn", Tzid, "Pacific/Auckland", "20260404T120000", "P1D",
         "2026-04-04T12:00:00+13:00", "2026-04-05T12:00:00+12:00", 25},
        {"the file's zone, hours over the autumn night", FileZone, "America/New_York",
         "20261101T000000", "PT4H", "2026-11-01T00:00:00-04:00", "2026-11-01T03:00:00-05:00", 4},
        {"the file's zone, a start in the skipped hour", FileZone, "America/New_York",
         "20260308T023000", "PT1H", "2026-03-08T03:30:00-04:00", "2026-03-08T04:30:00-04:00", 1},
        {"the file's zone, an end in the repeated hour", FileZone, "America/New_York",
         "20261101T003000", "PT2H", "2026-11-01T00:30:00-04:00", "2026-11-01T01:30:00-05:00", 2},
        {"floating hours over the autumn night", Floating, "Europe/Berlin", "20261025T000000",
         "PT4H", "2026-10-25T00:00:00+02:00", "2026-10-25T03:00:00+01:00", 4},
        {"a floating start in the skipped hour", Floating, "Europe/Berlin", "20260329T023000",
         "PT1H", "2026-03-29T03:30:00+02:00", "2026-03-29T04:30:00+02:00", 1},
        {"a floating day over the autumn night", Floating, "Europe/Berlin", "20261024T120000",
         "P1D", "2026-10-24T12:00:00+02:00", "2026-10-25T12:00:00+01:00", 25},
        {"floating hours over the southern spring", Floating, "Pacific/Auckland", "20260927T000000",
         "PT4H", "2026-09-27T00:00:00+12:00", "2026-09-27T05:00:00+13:00", 4},
        {"UTC hours on the New York autumn night", Utc, "UTC", "20261101T040000Z", "PT4H",
         "2026-11-01T04:00:00+00:00", "2026-11-01T08:00:00+00:00", 4},
        // Whole days, counted as days whatever the clocks do.
        {"a whole day over the autumn night", Date, "America/New_York", "20261101", "P1D",
         "2026-11-01T00:00:00-04:00", "2026-11-02T00:00:00-05:00", 24},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray start = "DTSTART:";
        if (c.written == Tzid)
            start = QByteArray("DTSTART;TZID=") + c.zone + ':';
        else if (c.written == FileZone)
            start = "DTSTART;TZID=Office East:";
        else if (c.written == Date)
            start = "DTSTART;VALUE=DATE:";
        start += c.start;
        const QByteArray data = QByteArray("BEGIN:VCALENDAR\n") +
                                (c.written == FileZone ? kOfficeZone : "") +
                                "BEGIN:VEVENT\nUID:event\n" + start + "\nDURATION:" + c.duration +
                                "\nEND:VEVENT\nBEGIN:VTODO\nUID:todo\n" + start +
                                "\nDURATION:" + c.duration + "\nEND:VTODO\nEND:VCALENDAR\n";
        const bool isLocal = c.written == Floating || c.written == Date;
        for (const char *machine : kMachineZones) {
            if (isLocal && qstrcmp(machine, c.zone) != 0)
                continue;
            SCOPED_TRACE(machine);
            zone.Pin(machine);
            VBICalReader reader;
            ASSERT_TRUE(reader.readData(data)) << reader.errors().join(u'\n').toStdString();
            ASSERT_EQ(reader.items().size(), 2);
            const VBICalItem &event = reader.items()[0];
            const VBICalItem &todo = reader.items()[1];
            EXPECT_EQ(inZone(event.start, c.zone), c.expectedStart);
            EXPECT_EQ(inZone(event.end, c.zone), c.expectedEnd);
            EXPECT_EQ(event.durationSeconds, qint64(c.hours * 3600));
            EXPECT_EQ(inZone(todo.due, c.zone), c.expectedEnd);
            EXPECT_EQ(todo.durationSeconds, event.durationSeconds);
        }
    }
}

// Each occurrence counts its duration from its own start: the days on the clock of the entry's
// zone, the hours in real time, for a rule's occurrences and an RDATE's period alike. A time of
// a daily rule that the clocks skip is no instance and is not counted, and the rule keeps its
// time of day on the zone's clock after it (also from the window on, where the walk jumps); its
// UNTIL bounds it by the moment in the zones on either side of UTC; COUNT counts an instance an
// EXDATE takes out. Worked out by hand and checked with Python's zoneinfo, as above.
TEST_F(VBICalReaderTest, occurrencesOverAClockChangeCountTheirOwnDurations)
{
    const QByteArray zoned =
        "BEGIN:VCALENDAR\n"
        "BEGIN:VEVENT\nUID:ny\nSUMMARY:Night shift\n"
        "DTSTART;TZID=America/New_York:20261031T000000\nDURATION:P1DT4H\n"
        "RRULE:FREQ=DAILY;COUNT=3\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:nz\nSUMMARY:Early shift\n"
        "DTSTART;TZID=Pacific/Auckland:20260927T000000\nDURATION:PT4H\n"
        "RRULE:FREQ=DAILY;UNTIL=20260927T110000Z\n"
        "RDATE;TZID=Pacific/Auckland;VALUE=PERIOD:20260405T000000/PT4H\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:gap\nSUMMARY:Check\n"
        "DTSTART;TZID=America/New_York:20260301T023000\nDURATION:PT1H\n"
        "RRULE:FREQ=DAILY;UNTIL=20260309T063000Z\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:skip\nSUMMARY:Skipped\n"
        "DTSTART;TZID=America/New_York:20260307T024500\nDURATION:PT15M\n"
        "RRULE:FREQ=DAILY;COUNT=3\nEXDATE;TZID=America/New_York:20260309T024500\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:last\nSUMMARY:Last check\n"
        "DTSTART;TZID=America/New_York:20260307T023000\nDURATION:PT1H\n"
        "RRULE:FREQ=DAILY;UNTIL=20260308T071500Z\nEND:VEVENT\n"
        "END:VCALENDAR\n";
    auto lines = [](const QList<VBICalItem> &items, const char *zoneOf(const QString &uid)) {
        QStringList out;
        for (const VBICalItem &item : items) {
            const char *itemZone = zoneOf(item.uid);
            out.append(inZone(item.start, itemZone) + u' ' + inZone(item.end, itemZone) + u' ' +
                       QString::number(double(item.durationSeconds) / 3600) + u' ' + item.summary);
        }
        return out;
    };
    const QStringList expected{
        "2026-03-07T02:30:00-05:00 2026-03-07T03:30:00-05:00 1 Check",
        "2026-03-07T02:30:00-05:00 2026-03-07T03:30:00-05:00 1 Last check",
        "2026-03-07T02:45:00-05:00 2026-03-07T03:00:00-05:00 0.25 Skipped",
        "2026-03-09T02:30:00-04:00 2026-03-09T03:30:00-04:00 1 Check",
        "2026-03-10T02:45:00-04:00 2026-03-10T03:00:00-04:00 0.25 Skipped",
        "2026-04-05T00:00:00+13:00 2026-04-05T03:00:00+12:00 4 Early shift",
        "2026-09-27T00:00:00+12:00 2026-09-27T05:00:00+13:00 4 Early shift",
        "2026-09-28T00:00:00+13:00 2026-09-28T04:00:00+13:00 4 Early shift",
        "2026-10-31T00:00:00-04:00 2026-11-01T03:00:00-05:00 28 Night shift",
        "2026-11-01T00:00:00-04:00 2026-11-02T04:00:00-05:00 29 Night shift",
        "2026-11-02T00:00:00-05:00 2026-11-03T04:00:00-05:00 28 Night shift",
    };
    for (const char *machine : kMachineZones) {
        SCOPED_TRACE(machine);
        zone.Pin(machine);
        VBICalReader reader;
        ASSERT_TRUE(reader.readData(zoned)) << reader.errors().join(u'\n').toStdString();
        const QDateTime from(QDate(2026, 3, 7), QTime(5, 0), Qt::UTC);
        EXPECT_EQ(lines(reader.occurrences(from.toLocalTime(), from.addYears(1).toLocalTime()),
                        [](const QString &uid) {
                            return uid == QLatin1String("nz") ? "Pacific/Auckland"
                                                              : "America/New_York";
                        }),
                  expected);
    }

    // Floating times in the machine's zone.
    zone.Pin("Europe/Berlin");
    VBICalReader floating;
    ASSERT_TRUE(floating.readData("BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:late\nSUMMARY:Late shift\n"
                                  "DTSTART:20261024T230000\nDURATION:PT4H\n"
                                  "RRULE:FREQ=DAILY;COUNT=2\nEND:VEVENT\nEND:VCALENDAR\n"));
    EXPECT_EQ(lines(floating.occurrences(local("2026-10-01 00:00"), local("2026-10-31 00:00")),
                    [](const QString &) { return "Europe/Berlin"; }),
              QStringList({"2026-10-24T23:00:00+02:00 2026-10-25T02:00:00+01:00 4 Late shift",
                           "2026-10-25T23:00:00+01:00 2026-10-26T03:00:00+01:00 4 Late shift"}));
}

// An end before the start is no length, for every occurrence as for the entry, wherever the end
// comes from: DTEND, DUE, a negative DURATION of hours or of days (which each occurrence would
// count from its own start), an RDATE period of negative duration or with an end before its
// start, an instance that overrides an occurrence. The user is told once, with the entry's name.
TEST_F(VBICalReaderTest, anEndBeforeTheStartIsNoLengthAndToldOnce)
{
    const struct
    {
        const char *name;
        const char *entries;
        QList<qint64> lengths; // of each occurrence, in order
        const char *told;
    } cases[]{
        {"one-off, DTEND",
         "BEGIN:VEVENT\nUID:a\nSUMMARY:Audit\nDTSTART:20261006T100000\nDTEND:20261006T080000\n"
         "END:VEVENT\n",
         {0},
         "VEVENT a: DTEND before DTSTART in \"Audit\"; read as no length"},
        {"one-off, a negative day",
         "BEGIN:VEVENT\nUID:a\nSUMMARY:Audit\nDTSTART:20261006T100000\nDURATION:-P1D\n"
         "END:VEVENT\n",
         {0},
         "VEVENT a: DURATION before DTSTART in \"Audit\"; read as no length"},
        {"weekly, a negative day",
         "BEGIN:VEVENT\nUID:w\nSUMMARY:Review\nDTSTART:20261006T100000\nDURATION:-P1D\n"
         "RRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n",
         {0, 0, 0},
         "VEVENT w: DURATION before DTSTART in \"Review\"; read as no length"},
        {"daily in a zone, negative hours",
         "BEGIN:VEVENT\nUID:d\nSUMMARY:Call\nDTSTART;TZID=Europe/Berlin:20261024T100000\n"
         "DURATION:-PT2H\nRRULE:FREQ=DAILY;COUNT=2\nEND:VEVENT\n",
         {0, 0},
         "VEVENT d: DURATION before DTSTART in \"Call\"; read as no length"},
        {"daily in a zone, a negative day and hour over the autumn change",
         "BEGIN:VEVENT\nUID:d\nSUMMARY:Call\nDTSTART;TZID=America/New_York:20261031T100000\n"
         "DURATION:-P1DT1H\nRRULE:FREQ=DAILY;COUNT=3\nEND:VEVENT\n",
         {0, 0, 0},
         "VEVENT d: DURATION before DTSTART in \"Call\"; read as no length"},
        {"weekly, DTEND",
         "BEGIN:VEVENT\nUID:w\nSUMMARY:Review\nDTSTART:20261006T100000\nDTEND:20261005T100000\n"
         "RRULE:FREQ=WEEKLY;COUNT=2\nEND:VEVENT\n",
         {0, 0},
         "VEVENT w: DTEND before DTSTART in \"Review\"; read as no length"},
        {"an RDATE period of negative duration",
         "BEGIN:VEVENT\nUID:r\nSUMMARY:Visit\nDTSTART:20261006T140000Z\nDTEND:20261006T150000Z\n"
         "RDATE;VALUE=PERIOD:20261009T140000Z/-PT2H\nEND:VEVENT\n",
         {3600, 0},
         "VEVENT r: RDATE period ending before its start in \"Visit\"; read as no length"},
        {"RDATE periods that end before they start",
         "BEGIN:VEVENT\nUID:r\nSUMMARY:Visit\nDTSTART:20261006T140000Z\nDTEND:20261006T150000Z\n"
         "RDATE;VALUE=PERIOD:20261009T140000Z/20261009T120000Z,20261012T140000Z/20261012T130000Z\n"
         "END:VEVENT\n",
         {3600, 0, 0},
         "VEVENT r: RDATE period ending before its start in \"Visit\"; read as no length"},
        {"a negative DURATION and a period of the same",
         "BEGIN:VEVENT\nUID:r\nSUMMARY:Visit\nDTSTART:20261006T100000\nDURATION:-PT1H\n"
         "RDATE;VALUE=PERIOD:20261009T140000/-PT1H\nEND:VEVENT\n",
         {0, 0},
         "VEVENT r: DURATION before DTSTART in \"Visit\"; read as no length"},
        {"an overriding instance",
         "BEGIN:VEVENT\nUID:s\nSUMMARY:Review\nDTSTART:20261006T100000\nDTEND:20261006T110000\n"
         "RRULE:FREQ=WEEKLY;COUNT=3\nEND:VEVENT\n"
         "BEGIN:VEVENT\nUID:s\nSUMMARY:Review (moved)\nRECURRENCE-ID:20261013T100000\n"
         "DTSTART:20261013T120000\nDTEND:20261013T090000\nEND:VEVENT\n",
         {3600, 0, 3600},
         "VEVENT s: DTEND before DTSTART in \"Review (moved)\"; read as no length"},
        {"a to-do, DUE",
         "BEGIN:VTODO\nUID:t\nSUMMARY:Report\nDTSTART:20261006T100000\nDUE:20261005T100000\n"
         "END:VTODO\n",
         {0},
         "VTODO t: DUE before DTSTART in \"Report\"; read as no length"},
        {"a to-do, negative weeks",
         "BEGIN:VTODO\nUID:t\nSUMMARY:Report\nDTSTART:20261006T100000\nDURATION:-P2W\n"
         "END:VTODO\n",
         {0},
         "VTODO t: DURATION before DTSTART in \"Report\"; read as no length"},
        {"a weekly to-do, negative weeks",
         "BEGIN:VTODO\nUID:t\nSUMMARY:Report\nDTSTART:20261006T100000\nDURATION:-P2W\n"
         "RRULE:FREQ=WEEKLY;COUNT=3\nEND:VTODO\n",
         {0, 0, 0},
         "VTODO t: DURATION before DTSTART in \"Report\"; read as no length"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VBICalReader reader;
        EXPECT_FALSE(
            reader.readData(QByteArray("BEGIN:VCALENDAR\n") + c.entries + "END:VCALENDAR\n"));
        QList<qint64> lengths;
        for (const VBICalItem &item :
             reader.occurrences(local("2026-09-01 00:00"), local("2026-12-31 23:59"))) {
            lengths.append(item.durationSeconds);
            const QDateTime &end = item.kind == VBICalItem::Kind::Todo ? item.due : item.end;
            EXPECT_EQ(item.start.secsTo(end), item.durationSeconds)
                << item.start.toString(Qt::ISODate).toStdString();
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(reader.errors(), QStringList(QString::fromUtf8(c.told)));
    }
}

// An attendee's name, role and kind as the file gives them: a known role or kind in upper case,
// one of the file's own as written, a byte that a parameter cannot hold as a blank.
TEST_F(VBICalReaderTest, attendeesKeepTheirParameters)
{
    const struct
    {
        const char *attendee;
        const char *expected;
    } cases[]{
        {"ATTENDEE;CN=Ann:mailto:a@x.example", "Ann|REQ-PARTICIPANT|INDIVIDUAL"},
        {"ATTENDEE;CN=a^b;ROLE=chair;CUTYPE=resource:mailto:a@x.example", "a^b|CHAIR|RESOURCE"},
        {"ATTENDEE;CN=\"Doe, Jane\";ROLE=X-Observer;CUTYPE=x-robot:mailto:a@x.example",
         "Doe, Jane|X-OBSERVER|X-ROBOT"},
        {"ATTENDEE;CN=Del\x7F"
         "ete;ROLE=OPT-PARTICIPANT:mailto:a@x.example",
         "Del ete|OPT-PARTICIPANT|INDIVIDUAL"},
        {"ATTENDEE;ROLE=;CUTYPE=:mailto:a@x.example", "|REQ-PARTICIPANT|INDIVIDUAL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attendee);
        VBICalReader reader;
        ASSERT_TRUE(reader.readData(QByteArray("BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:u\n"
                                               "DTSTART:20240101T100000Z\n") +
                                    c.attendee + "\nEND:VEVENT\nEND:VCALENDAR\n"))
            << reader.errors().join(u'\n').toStdString();
        ASSERT_EQ(reader.items().size(), 1);
        ASSERT_EQ(reader.items()[0].attendees.size(), 1);
        const VBICalPerson &a = reader.items()[0].attendees[0];
        EXPECT_EQ(a.name + u'|' + a.role + u'|' + a.type, QString::fromUtf8(c.expected));
    }
}

TEST_F(VBICalReaderTest, damagedDataGivesWhatItHoldsAndReportsTheFault)
{
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 37) % 256));
    QFile truncatedFile(pimDataPath(QStringLiteral("truncated.ics")));
    ASSERT_TRUE(truncatedFile.open(QIODevice::ReadOnly));
    const struct
    {
        const char *label;
        QByteArray data;
        QStringList summaries;
        QString error;
    } cases[]{
        {"truncated", truncatedFile.readAll(), {"Complete event", "Cut off"}, "missing END:VEVENT"},
        {"value that cannot be read",
         "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:u\nSUMMARY:Kept\nDTSTART:20240101T100000Z\n"
         "DTEND:tomorrow\nEND:VEVENT\nEND:VCALENDAR\n",
         {"Kept"},
         "VEVENT u: Can't parse as DATE-TIME value in DTEND property"},
        {"unknown time zone",
         "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:u\nSUMMARY:Local\n"
         "DTSTART;TZID=Mars/Olympus:20240101T100000\nEND:VEVENT\nEND:VCALENDAR\n",
         {"Local"},
         "VEVENT u: unknown time zone Mars/Olympus, its times read as local time"},
        {"text that is no calendar", "Dear John,\nsee you: tomorrow\n", {}, "no calendar data"},
        {"empty", "", {}, "no calendar data"},
        {"binary", binary, {}, "no calendar data"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        VBICalReader reader;
        EXPECT_FALSE(reader.readData(c.data));
        QStringList summaries;
        for (const VBICalItem &item : reader.items())
            summaries.append(item.summary);
        EXPECT_EQ(summaries, c.summaries);
        const QString errors = reader.errors().join(u'\n');
        EXPECT_TRUE(errors.contains(QStringLiteral("") + c.error)) << errors.toStdString();
    }

    VBICalReader reader;
    ASSERT_FALSE(reader.readData("BEGIN:VEVENT\nUID:u\nDTSTART;TZID=Mars/Olympus:20240101T100000\n"
                                 "END:VEVENT\n"));
    ASSERT_EQ(reader.items().size(), 1);
    EXPECT_EQ(reader.items()[0].start, local("2024-01-01 10:00"));

    EXPECT_FALSE(reader.readFile(pimDataPath(QStringLiteral("missing.ics"))));
    EXPECT_TRUE(reader.items().isEmpty());
    ASSERT_EQ(reader.errors().size(), 1);
    EXPECT_TRUE(reader.errors()[0].startsWith(QStringLiteral("cannot open ")));
}

TEST(VBICalItemTest, xPropertyMatchesNamesInAnyCase)
{
    VBICalItem item;
    // Names of one length; the Kelvin sign folds to a plain k in Qt's case folding.
    item.xProperties = {{QStringLiteral("X-QV-MILEAGE"), QStringLiteral("mileage")},
                        {QStringLiteral("X-QV-BILLING"), QStringLiteral("billing")},
                        {QStringLiteral("X-\u212A"), QStringLiteral("kelvin")}};
    const struct
    {
        QAnyStringView name;
        const char *value; // nullptr: none
    } cases[]{
        {QLatin1StringView("X-QV-BILLING"), "billing"},
        {QLatin1StringView("x-qv-billing"), "billing"},
        {QLatin1StringView("X-QV-MILEAGE"), "mileage"},
        {QStringView(u"x-Qv-Mileage"), "mileage"},
        {QLatin1StringView("X-QV-BILLINGS"), nullptr},
        {QLatin1StringView("X-QV-BILLINF"), nullptr},
        {QLatin1StringView("x-k"), "kelvin"},
        {QLatin1StringView("X-\xC5"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toString().toStdString());
        const QString value = item.xProperty(c.name);
        if (c.value)
            EXPECT_EQ(value, QLatin1StringView(c.value));
        else
            EXPECT_TRUE(value.isNull());
    }
}

} // namespace

// A calendar of events named by `summaries`, each with an attendee and a billing text.
QByteArray eventsNamed(const QStringList &summaries)
{
    QByteArray data = "BEGIN:VCALENDAR\n";
    for (qsizetype i = 0; i < summaries.size(); ++i) {
        data += "BEGIN:VEVENT\nUID:e" + QByteArray::number(i) +
                "\nSUMMARY:" + summaries[i].toUtf8() +
                "\nDTSTART:20261001T090000\nDTEND:20261001T100000\n"
                "ATTENDEE;CN=Ann Abbott;ROLE=OPT-PARTICIPANT:mailto:ann@example.com\n"
                "X-QV-BILLING:85h\nEND:VEVENT\n";
    }
    return data + "END:VCALENDAR\n";
}

// Readers that share their texts give the items that readers on their own give, whether a text
// was met in an earlier file (whose bytes are gone by then) or comes after the shared table is
// full; a text met again is one copy.
TEST_F(VBICalReaderTest, readersSharingTextsReadAsReadersOnTheirOwn)
{
    QStringList many;
    for (qsizetype i = 0; i < VBICalReader::MaxSharedTexts + 40; ++i)
        many.append(QStringLiteral("Call %1").arg(i));
    const struct
    {
        const char *label;
        QStringList summaries;
    } files[]{
        {"first", {"Audit", "Review", "Audit"}},
        {"again, and new", {"Review", "Workshop", "Audit"}},
        {"more than the table holds", many},
        {"after the table is full", {"Audit", "Call 9", "Planning"}},
    };
    const std::shared_ptr<VBICalTexts> texts = VBICalReader::newSharedTexts();
    QList<VBICalItem> firstItems;
    for (const auto &file : files) {
        SCOPED_TRACE(file.label);
        VBICalReader shared;
        shared.shareTexts(texts);
        VBICalReader own;
        // Each reader gets its own copy of the bytes, freed once it has read them.
        ASSERT_TRUE(shared.readData(eventsNamed(file.summaries)));
        ASSERT_TRUE(own.readData(eventsNamed(file.summaries)));
        EXPECT_EQ(dump(shared.items()), dump(own.items()));
        ASSERT_EQ(shared.items().size(), file.summaries.size());
        EXPECT_EQ(shared.items().last().summary, file.summaries.last());
        EXPECT_EQ(shared.items().last().attendees.value(0).email,
                  QStringLiteral("ann@example.com"));
        EXPECT_EQ(shared.items().last().xProperty(QStringLiteral("X-QV-BILLING")),
                  QStringLiteral("85h"));
        if (firstItems.isEmpty())
            firstItems = shared.items();
        for (const VBICalItem &item : shared.items()) {
            if (item.summary == QStringLiteral("Audit"))
                EXPECT_TRUE(item.summary.isSharedWith(firstItems[0].summary));
        }
    }
}
