/*
 * Reads the same calendar bytes twice, once with direct reading allowed and once with it refused,
 * turns what the reader returns into text lines and compares the two lists. A table of small
 * calendars also states whether each must really take the direct path, since a quiet fall-back
 * would make both lists equal and prove nothing. Helpers build the text up from times to persons
 * to items, so a mismatch shows as a readable line. A second test does the same with the .ics
 * files on disk. Both tests pin the time zone before reading, because floating times depend on the
 * machine's zone.
 */
#include "PimTestSupport.h"
#include "PinnedTimeZone.h"
#include "TestData.h"
#include "VBICalReader.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Files read from their lines directly must give exactly what libical's path gives: every field
// of every item, the occurrences, the series and the faults.

QString timeText(const QDateTime &time)
{
    // The ISO text of a local time carries no offset, so the epoch seconds are added to tell apart
    // the two readings of a repeated hour. In Berlin, 2026-10-25T02:30:00 occurs twice, and the
    // two differ only in seconds that lie 3600 apart.
    return time.isValid()
               ? time.toString(Qt::ISODate) + u'@' + QString::number(time.toSecsSinceEpoch())
               : QStringLiteral("-");
}

// A null text and an empty one differ: callers tell "not written" from "written empty".
QString textOf(const QString &text)
{
    // The brackets mark where a text begins and ends, and they keep a text that itself reads
    // <null> from passing for a null one.
    return text.isNull() ? QStringLiteral("<null>") : u'[' + visible(text) + u']';
}

QString personText(const VBICalPerson &p)
{
    return textOf(p.name) + u' ' + textOf(p.email) + u' ' + textOf(p.role) + u' ' + textOf(p.type);
}

// Two items count as equal when these lines are equal, so a field of VBICalItem that is not
// written here is not compared. A new field has to be added to the list for the tests to cover it.
QString itemText(const VBICalItem &item)
{
    QStringList f;
    // List entries are joined with a bar because a comma can be part of an entry: by iCalendar's
    // escaping, A\, B is one category while Training,Network is two.
    f << QString::number(int(item.kind)) << textOf(item.uid) << textOf(item.summary)
      << textOf(item.description) << textOf(item.location) << visible(item.categories.join(u'|'))
      << visible(item.resources.join(u'|')) << visible(item.contacts.join(u'|'))
      << timeText(item.start) << timeText(item.end) << timeText(item.due)
      << QString::number(item.durationSeconds) << QString::number(item.allDay)
      << personText(item.organizer);
    // Attendees are written in the order the item holds them, so one that is lost, doubled or
    // moved changes the line.
    for (const VBICalPerson &attendee : item.attendees)
        f << personText(attendee);
    f << textOf(item.status) << QString::number(item.percentComplete) << timeText(item.completed)
      << QString::number(item.priority) << textOf(item.classification) << timeText(item.created)
      << timeText(item.lastModified) << QString::number(item.recurring)
      << timeText(item.recurrenceId) << QString::number(item.index) << QString::number(item.expands)
      << QString::number(item.overrides);
    for (const auto &[name, value] : item.xProperties)
        f << textOf(name) + u'=' + textOf(value);
    return f.join(u' ');
}

// Everything a reader gives for data: items, series, occurrences over a wide window, faults.
QStringList readerText(const QByteArray &data, bool isDirectAllowed, bool *isDirect = nullptr)
{
    VBICalReader reader;
    // The switch is set on a fresh reader before it reads, so it governs this read and nothing
    // carries over from another call.
    reader.setDirectRead(isDirectAllowed);
    QStringList out;
    // The result of the read is compared rather than asserted, because the table holds data that
    // readData answers with false, such as an unknown time zone. Both paths must then give the
    // same answer.
    out << QStringLiteral("read %1").arg(reader.readData(data));
    // The path taken goes to the caller and stays out of the lines: it differs between the two
    // calls whenever direct reading works, and would make those comparisons fail.
    if (isDirect)
        *isDirect = reader.isReadDirectly();
    for (const VBICalItem &item : reader.items())
        out << itemText(item) + QStringLiteral(" series %1").arg(reader.seriesOf(item.index));
    // The window is in local time, so it follows the pinned zone. The table's items start in 2026,
    // well inside it, and the bounds keep rules without an end from being walked without limit.
    const QDateTime from(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime to(QDate(2040, 1, 1), QTime(0, 0));
    for (const VBICalItem &item : reader.occurrences(from, to))
        out << QStringLiteral("occurrence ") + itemText(item);
    // Faults are collected last because expanding occurrences can add to them, for example when a
    // rule gives too many. Asked for before the call to occurrences, they would miss those.
    for (const QString &error : reader.errors())
        out << QStringLiteral("error ") + visible(error);
    return out;
}

// The body must be whole lines that each end in CRLF, since END:VCALENDAR is put straight after
// it. The cases for LF and CR line ends rely on CRLF being used throughout, as they replace it.
QByteArray calendar(const QByteArray &body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

QByteArray event(const QByteArray &lines)
{
    return calendar("BEGIN:VEVENT\r\nUID:e1\r\n" + lines + "END:VEVENT\r\n");
}

// Two zones of the file's own, one with daylight saving, ending it a day after the system's.
const QByteArray kZones =
    "BEGIN:VTIMEZONE\r\nTZID:Local\r\nBEGIN:STANDARD\r\nDTSTART:19701026T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1MO\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "END:DAYLIGHT\r\nEND:VTIMEZONE\r\nBEGIN:VTIMEZONE\r\nTZID:Other\r\nBEGIN:STANDARD\r\n"
    "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0530\r\nTZOFFSETTO:+0530\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n";

struct DirectCase
{
    // This becomes the test's name with everything but letters and digits turned into underscores,
    // and it must still be unique then: "a b" and "a-b" would clash.
    const char *name;
    // Held as a QByteArray because some cases contain NUL bytes, at which a plain C string would
    // end.
    QByteArray data;
    bool isDirect; // false: the direct reader must decline the file
};

// These lines are read directly on their own, as the first case shows. A case that adds one line
// to them and expects false therefore pins the refusal on that line. The definition must stay
// above kCases, which copies it while the file's globals are initialised from top to bottom.
const QByteArray kPlain = "SUMMARY:Workshop\r\nCATEGORIES:Harbor Logistics\r\n"
                          "DTSTART:20260914T090000\r\nDTEND:20260914T103000\r\n";

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// DirectCase. Failure messages then name the case instead of dumping the object's bytes.
void PrintTo(const DirectCase &c, std::ostream *os)
{
    *os << c.name;
}

// Cases expected to be read directly come first, then those to be declined, which must still give
// libical's result. In the folded case each line break goes together with the one blank or tab
// after it, so T09 and 0000 join to 20260914T090000. Order within a file matters too: kZones ahead
// of the events is accepted, but after an event it is declined.
const DirectCase kCases[] = {
    {"plain event", event(kPlain), true},
    {"folded with CRLF and a space, LF and a tab",
     event("SUMMARY:Work\r\n shop on\n\tthe harbor\r\nDTSTART:20260914T09\r\n 0000\r\n"), true},
    {"LF line ends", QByteArray(event(kPlain)).replace("\r\n", "\n"), true},
    {"CR line ends", QByteArray(event(kPlain)).replace("\r\n", "\r"), true},
    {"byte order mark", "\xEF\xBB\xBF" + event(kPlain), true},
    {"blank lines and no line end at the close", event("\r\n\r\n" + kPlain).chopped(2), true},
    {"names in lower case",
     calendar("begin:vevent\r\nuid:e1\r\nsummary:Workshop\r\n"
              "dtstart;value=date:20260914\r\nX-qv-billing:120/h\r\n"
              "attendee;cn=Ann;role=OPT-PARTICIPANT:MAILTO:ann@x.org\r\n"
              "end:vevent\r\n"),
     true},
    {"quoted parameter values",
     event(kPlain + "ORGANIZER;CN=\"Brandt, Bo\":mailto:bo@x.org\r\n"
                    "ATTENDEE;CN=\"Ann; A: Abbott\";ROLE=CHAIR;CUTYPE=ROOM;PARTSTAT=ACCEPTED;"
                    "RSVP=TRUE:mailto:ann@x.org\r\nATTENDEE:mailto:cy@x.org\r\n"),
     true},
    {"text escapes",
     event("SUMMARY:a\\\\b\\;c\\,d\\ne\\Nf\r\nDESCRIPTION:billing=75h\\; mileage=3\r\n"
           "LOCATION:Room 1\\, floor 2\r\nCATEGORIES:A\\, B\r\nCATEGORIES:C\r\n"
           "RESOURCES:Beamer\r\nCONTACT:Ann Abbott\\, CEO\r\n" +
           kPlain),
     true},
    {"commas and semicolons in texts and lists",
     event("SUMMARY:a,b;c\r\nDESCRIPTION:billing=95h; category=Fieldwork\r\n"
           "CATEGORIES:Training,Network\r\nRESOURCES:A\\,B, C\r\nCONTACT:Ann, Bo\r\n" +
           kPlain),
     true},
    {"X- properties with commas and escapes",
     event(kPlain + "X-QV-BILLING:Client A, Project B\r\nX-QV-NOTE:a\\,b\\;c\\nd\r\n"
                    "X-qv-mileage:12 mi\r\n"),
     true},
    {"dates",
     calendar("BEGIN:VTODO\r\nUID:t1\r\nDTSTART;VALUE=DATE:20260914\r\n"
              "DUE;VALUE=DATE:20260920\r\nPRIORITY:5\r\nPERCENT-COMPLETE:100\r\n"
              "COMPLETED:20260920T170000Z\r\nSTATUS:COMPLETED\r\nCLASS:PRIVATE\r\n"
              "CREATED:20260101T080000Z\r\nLAST-MODIFIED:20260102T080000\r\n"
              "END:VTODO\r\nBEGIN:VEVENT\r\nUID:d1\r\nDTSTART;VALUE=DATE:20260914\r\n"
              "END:VEVENT\r\n"),
     true},
    {"UTC and zoned times",
     calendar("BEGIN:VEVENT\r\nUID:e1\r\nDTSTART:20260914T070000Z\r\n"
              "DTEND;TZID=Europe/Berlin:20261025T030000\r\nDTSTAMP:20260101T000000Z\r\n"
              "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:e2\r\n"
              "DTSTART;TZID=America/New_York:20260914T090000\r\n"
              "DTEND;VALUE=DATE-TIME;TZID=\"America/New_York\":20260914T100000\r\n"
              "END:VEVENT\r\n"),
     true},
    {"an unknown zone is reported once",
     calendar("BEGIN:VEVENT\r\nUID:e1\r\nDTSTART;TZID=Mars/Olympus:20260914T090000\r\n"
              "END:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART;TZID=Mars/Olympus:20260915T090000\r\n"
              "DTEND;TZID=America/New_York:20260915T100000\r\nEND:VEVENT\r\n"),
     true},
    {"durations and ends before the start",
     calendar("BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20261024T090000\r\nDURATION:P1DT2H\r\n"
              "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:b\r\nDTSTART:20261024T090000\r\n"
              "DURATION:-PT1H\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20261024\r\n"
              "DURATION:P1W\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:c\r\n"
              "DTSTART:20261024T090000\r\nDTEND:20261024T080000\r\nEND:VEVENT\r\n"
              "BEGIN:VTODO\r\nUID:d\r\nDTSTART:20261024T090000\r\nDURATION:PT45M\r\n"
              "END:VTODO\r\nBEGIN:VEVENT\r\nUID:e\r\nDTSTART:20261024T090000\r\n"
              "DURATION:P999999999W\r\nEND:VEVENT\r\n"),
     true},
    {"alarm inside an event",
     event(kPlain + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\n"
                    "DESCRIPTION:Reminder\r\nEND:VALARM\r\n"),
     true},
    {"recurring series with an exception and an override",
     calendar("BEGIN:VEVENT\r\nUID:r1\r\nSUMMARY:Weekly\r\nDTSTART:20260907T090000\r\n"
              "DTEND:20260907T100000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\nEXDATE:20260914T090000\r\n"
              "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nDESCRIPTION:x\r\nEND:VALARM\r\n"
              "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:plain\r\nDTSTART:20260908T090000\r\n"
              "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:r1\r\nSUMMARY:Moved\r\n"
              "RECURRENCE-ID:20260921T090000\r\nDTSTART:20260922T110000\r\n"
              "DTEND:20260922T120000\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:r2\r\n"
              "DTSTART;TZID=Europe/Berlin:20260907T090000\r\nRDATE:20260930T090000\r\n"
              "END:VEVENT\r\n"),
     true},
    {"plain rules of a count, one every other week",
     event(kPlain + "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=4\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"), true},
    {"a plain rule in a zone",
     event("DTSTART;TZID=Europe/Berlin:20261020T090000\r\nRRULE:FREQ=DAILY;COUNT=9\r\n"), true},
    {"rules of other forms",
     event(kPlain + "RRULE:FREQ=WEEKLY;COUNT=3;BYDAY=MO,TU\r\nRRULE:freq=daily;count=2\r\n"), true},
    {"journal entry and a NUL byte",
     calendar("BEGIN:VJOURNAL\r\nUID:j1\r\nSUMMARY:Call" + QByteArray(1, '\0') +
              "ed\r\nDTSTART:20260914T090000\r\nX-QV-END:20260914T093000\r\nEND:VJOURNAL\r\n"),
     true},
    {"NUL bytes in a folded line",
     calendar("BEGIN:VJOURNAL\r\nUID:j1\r\nSUMMARY:Call" + QByteArray(1, '\0') + "ed\r\n on" +
              QByteArray(1, '\0') + "the\r\n" + QByteArray(1, '\0') +
              "harbor\r\nDESCRIPTION:Notes\r\n  kept\r\nDTSTART:20260914T090000\r\n"
              "END:VJOURNAL\r\n"),
     true},

    {"time zones of the file",
     "BEGIN:VCALENDAR\r\n" + kZones +
         "BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Local:20261024T090000\r\n"
         "DTEND;TZID=Other:20261026T090000\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:r\r\n"
         "DTSTART;TZID=Local:20261020T090000\r\nRRULE:FREQ=DAILY;COUNT=9\r\n"
         "EXDATE;TZID=Local:20261021T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
     true},

    {"a time zone after an item",
     "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Local:20261024T090000\r\n"
     "END:VEVENT\r\n" +
         kZones + "END:VCALENDAR\r\n",
     false},
    {"a time zone with incomplete rules",
     "BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\n"
     "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
     "BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Europe/Berlin:20261024T090000\r\nEND:VEVENT\r\n"
     "END:VCALENDAR\r\n",
     false},
    {"an unknown property", event(kPlain + "FOO:bar\r\n"), false},
    {"an unknown parameter", event("SUMMARY;LANGUAGE=en:Workshop\r\n"), false},
    {"a malformed time", event("DTSTART:2026091T0900\r\n"), false},
    {"a date without VALUE=DATE", event("DTSTART:20260914\r\n"), false},
    {"an unknown value type", event("DTSTART;VALUE=PERIOD:20260914T090000/PT1H\r\n"), false},
    {"an empty text", event(kPlain + "DESCRIPTION:\r\n"), false},
    {"an unknown escape", event("SUMMARY:a\\tb\r\n"), false},
    {"a blank after the colon", event(kPlain + "LOCATION: Harbor\r\n"), false},
    {"an empty value in a list", event("CATEGORIES:A,,B\r\n"), false},
    {"a line ending in blanks", event("UID:e1\r\n   \r\n" + kPlain), false},
    {"an X- property named in lower case", event(kPlain + "x-qv-billing:1\r\n"), false},
    {"a duration too long for libical", event(kPlain + "DURATION:PT9999999999S\r\n"), false},
    {"bytes that are not UTF-8", event("SUMMARY:caf\xE9\r\n"), false},
    {"a role libical does not know", event("ATTENDEE;ROLE=BOSS:mailto:a@x.org\r\n"), false},
    {"a line libical marks with X-LIC-ERROR", event("X-LIC-ERROR:bad\r\n"), false},
    {"an END without BEGIN", event(kPlain + "END:VTODO\r\n"), false},
    {"a missing END", calendar("BEGIN:VEVENT\r\nUID:e1\r\n"), false},
    {"a second calendar", event(kPlain) + event(kPlain), false},
    {"no calendar around the item", "BEGIN:VEVENT\r\nUID:e1\r\nEND:VEVENT\r\n", false},
    {"an alarm with its own duration",
     event(kPlain + "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT5M\r\nREPEAT:2\r\n"
                    "DURATION:PT1M\r\nEND:VALARM\r\n"),
     false},
    {"a recurring item with a malformed rule", event(kPlain + "RRULE:FREQ=SOMETIMES\r\n"), false},
};

// The zone is a member so that it is pinned before the test body runs and holds for both reads.
// Berlin leaves summer time on 25 October 2026, the file's zone Local on the 26th. The daily
// series from 20 October with nine occurrences has one at 09:00 on the 25th: 07:00 UTC by Local's
// rules but 08:00 by Berlin's, so a mix-up of zones shows.
class DirectReadTest : public ::testing::TestWithParam<DirectCase>
{
protected:
    // Daylight saving moves within the generator's months there.
    PinnedTimeZone zone{"Europe/Berlin"};
};

TEST_P(DirectReadTest, GivesWhatLibicalGives)
{
    const DirectCase &c = GetParam();
    bool isDirect = false;
    const QStringList direct = readerText(c.data, true, &isDirect);
    // A mismatch here does not stop the test, so the comparison below still runs and shows whether
    // the content differs as well.
    EXPECT_EQ(isDirect, c.isDirect);
    // For a declined file this shows that the abandoned attempt left nothing behind, such as an
    // item or a fault listed twice.
    EXPECT_EQ(direct, readerText(c.data, false));
}

INSTANTIATE_TEST_SUITE_P(Table, DirectReadTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DirectCase> &info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "LF line ends" becomes LF_line_ends. The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Every calendar file of the repository, the demo store's and the tests', reads the same both
// ways; the demo store's files are read directly.
TEST(DirectReadFiles, EveryRepositoryFileGivesWhatLibicalGives)
{
    PinnedTimeZone zone("America/New_York");
    // Two levels above the test data must lie the directory that holds both tests/data and data.
    const QString root = TestDataDir() + QStringLiteral("/../..");
    int files = 0;
    for (const QString &folder : {QStringLiteral("/tests/data"), QStringLiteral("/data")}) {
        QDirIterator it(root + folder, {QStringLiteral("*.ics")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            // Both reads get the same bytes from memory, so a difference can only come from the
            // reader.
            const QByteArray data = file.readAll();
            bool isDirect = false;
            EXPECT_EQ(readerText(data, true, &isDirect), readerText(data, false))
                << path.toStdString();
            // Only files under data must take the direct path. Those under tests/data may be
            // declined, as long as the results agree.
            if (folder == QStringLiteral("/data"))
                EXPECT_TRUE(isDirect) << path.toStdString();
            ++files;
        }
    }
    // QDirIterator reports no error for a folder that does not exist, it just finds nothing.
    // Without this lower bound of 31 files a wrong root would let the test pass with nothing
    // compared.
    EXPECT_GT(files, 30);
}

} // namespace
