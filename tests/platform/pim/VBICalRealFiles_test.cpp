#include "PimTestSupport.h"
#include "PinnedTimeZone.h"
#include "VBICalReader.h"
#include "VBVCardReader.h"

#include <gtest/gtest.h>

namespace {

// Files as calendar programs and servers write them, each with a fault or a case that readers
// get wrong. Expected local times come from Python's zoneinfo; the file's times are in the
// zones they name.
class RealFilesTest : public ::testing::Test
{
protected:
    PinnedTimeZone zone{"UTC"};

    static QString text(const QDateTime &time)
    {
        return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }

    // "start - end summary (seconds)" for each item.
    static QStringList lines(const QList<VBICalItem> &items)
    {
        QStringList out;
        for (const VBICalItem &item : items)
            out << text(item.start) + QStringLiteral(" - ") + text(item.end) + u' ' + item.summary +
                       QStringLiteral(" (%1)").arg(item.durationSeconds);
        return out;
    }

    static QDateTime at(int year, int month, int day)
    {
        return QDateTime(QDate(year, month, day), QTime(0, 0));
    }
};

// What a file gives, as lines(), with the local zone pinned to `zone`.
struct ZoneCase
{
    const char *zone;
    QStringList items;
};

const char *const kRealFileZones[] = {"UTC", "Europe/Berlin", "America/New_York",
                                      "Pacific/Auckland"};

// One bad part leaves out only what cannot be understood; each fault is named once, with its
// component's UID or the line it begins on.
TEST_F(RealFilesTest, EveryReadableComponentIsKeptAndEachFaultNamedOnce)
{
    VBICalReader reader;
    EXPECT_FALSE(reader.readFile(pimDataPath(QStringLiteral("faults.ics"))));
    EXPECT_EQ(lines(reader.items()),
              QStringList({"2026-09-14 09:00 - 2026-09-14 10:00 Alarm with an empty text (3600)",
                           "2026-09-15 09:00 - 2026-09-15 09:30 Unknown zone (1800)",
                           "2026-09-16 09:00 - 2026-09-16 10:00 Empty EXDATE (3600)"}));
    EXPECT_EQ(reader.occurrences(at(2026, 9, 1), at(2026, 9, 30)).size(), 4);
    const QStringList errors = reader.errors();
    ASSERT_EQ(errors.size(), 5) << errors.join(u'\n').toStdString();
    EXPECT_EQ(errors[0], "missing END:VCALENDAR (BEGIN at line 1)");
    const char *const places[][2] = {
        {"VEVENT alarm: ", "DTSTAMP"},
        {"VALARM at line 10: ", "DESCRIPTION"},
        {"VEVENT mars: ", "unknown time zone Mars/Olympus, its times read as local"},
        {"VEVENT at line 23: ", "EXDATE"},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(errors[i + 1].startsWith(QLatin1String(places[i][0])) &&
                    errors[i + 1].contains(QLatin1String(places[i][1])))
            << errors[i + 1].toStdString();
    }

    VBVCardReader cards;
    EXPECT_FALSE(cards.readFile(pimDataPath(QStringLiteral("faults.vcf"))));
    ASSERT_EQ(cards.cards().size(), 2);
    EXPECT_EQ(cards.cards()[0].uid, "jane");
    EXPECT_EQ(cards.cards()[0].name.given, "Jane");
    EXPECT_EQ(cards.cards()[1].formattedName, "Bob Stone");
    EXPECT_EQ(cards.errors(), QStringList({"line 3: not a content line"}));
}

// A VTIMEZONE with offsets only, for a zone the system knows, gives way to the system's rules;
// a complete definition of a zone the system does not know holds.
TEST_F(RealFilesTest, IncompleteZoneDefinitionsUseTheSystemsRules)
{
    const ZoneCase cases[] = {
        {"UTC",
         {"2026-07-15 08:00 - 2026-07-15 09:00 Paris in summer (3600)",
          "2026-01-15 09:00 - 2026-01-15 10:00 Paris in winter (3600)",
          "2026-07-15 07:00 - 2026-07-15 08:00 Office hours (3600)"}},
        {"Europe/Berlin",
         {"2026-07-15 10:00 - 2026-07-15 11:00 Paris in summer (3600)",
          "2026-01-15 10:00 - 2026-01-15 11:00 Paris in winter (3600)",
          "2026-07-15 09:00 - 2026-07-15 10:00 Office hours (3600)"}},
        {"America/New_York",
         {"2026-07-15 04:00 - 2026-07-15 05:00 Paris in summer (3600)",
          "2026-01-15 04:00 - 2026-01-15 05:00 Paris in winter (3600)",
          "2026-07-15 03:00 - 2026-07-15 04:00 Office hours (3600)"}},
        {"Pacific/Auckland",
         {"2026-07-15 20:00 - 2026-07-15 21:00 Paris in summer (3600)",
          "2026-01-15 22:00 - 2026-01-15 23:00 Paris in winter (3600)",
          "2026-07-15 19:00 - 2026-07-15 20:00 Office hours (3600)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone);
        zone.Pin(c.zone);
        VBICalReader reader;
        reader.readFile(pimDataPath(QStringLiteral("zones.ics")));
        EXPECT_EQ(lines(reader.items()), c.items);
        EXPECT_EQ(reader.errors(),
                  QStringList({"VEVENT paris-summer: VTIMEZONE Europe/Paris has "
                               "incomplete rules; the system's rules for that zone are used"}));
    }
}

// A definition that repeats a change more often than yearly is not expanded (libical would
// list a change a second): the system's rules stand in, or local time for a zone it does not
// know.
TEST_F(RealFilesTest, ZoneRulesRepeatedFinerThanYearlyAreNotExpanded)
{
    auto file = [](const char *tzid) {
        return QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:") + tzid +
               "\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\n"
               "TZOFFSETTO:+0200\r\nRRULE:FREQ=SECONDLY\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
               "BEGIN:VEVENT\r\nUID:u\r\nDTSTART;TZID=" +
               tzid + ":20260902T140000\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    VBICalReader berlin;
    EXPECT_FALSE(berlin.readData(file("Europe/Berlin")));
    ASSERT_EQ(berlin.items().size(), 1);
    EXPECT_EQ(text(berlin.items()[0].start), "2026-09-02 12:00"); // zoneinfo: UTC+2 in September
    VBICalReader nowhere;
    EXPECT_FALSE(nowhere.readData(file("Nowhere/Office")));
    ASSERT_EQ(nowhere.items().size(), 1);
    EXPECT_EQ(text(nowhere.items()[0].start), "2026-09-02 14:00");
    EXPECT_EQ(nowhere.errors(),
              QStringList({"VEVENT u: VTIMEZONE Nowhere/Office repeats a change more "
                           "often than yearly; its times are read as local time"}));
}

// A duration too long for any date leaves its entry out; an end before the start makes an
// entry of no length; days of a duration are nominal, so a day across the autumn change lasts
// 25 hours where the clocks change.
TEST_F(RealFilesTest, DurationsOutOfRangeBackwardsAndInDays)
{
    const ZoneCase cases[] = {
        {"UTC",
         {"2026-10-24 08:00 - 2026-10-25 09:00 Berlin day (90000)",
          "2026-10-24 10:00 - 2026-10-25 10:00 Floating day (86400)",
          "2026-10-31 13:00 - 2026-11-01 14:00 New York days (90000)",
          "2026-11-01 14:00 - 2026-11-02 14:00 New York days (86400)"}},
        {"Europe/Berlin",
         {"2026-10-24 10:00 - 2026-10-25 10:00 Berlin day (90000)",
          "2026-10-24 10:00 - 2026-10-25 10:00 Floating day (90000)",
          "2026-10-31 14:00 - 2026-11-01 15:00 New York days (90000)",
          "2026-11-01 15:00 - 2026-11-02 15:00 New York days (86400)"}},
        {"America/New_York",
         {"2026-10-24 04:00 - 2026-10-25 05:00 Berlin day (90000)",
          "2026-10-24 10:00 - 2026-10-25 10:00 Floating day (86400)",
          "2026-10-31 09:00 - 2026-11-01 09:00 New York days (90000)",
          "2026-11-01 09:00 - 2026-11-02 09:00 New York days (86400)"}},
        {"Pacific/Auckland",
         {"2026-10-24 10:00 - 2026-10-25 10:00 Floating day (86400)",
          "2026-10-24 21:00 - 2026-10-25 22:00 Berlin day (90000)",
          "2026-11-01 02:00 - 2026-11-02 03:00 New York days (90000)",
          "2026-11-02 03:00 - 2026-11-03 03:00 New York days (86400)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone);
        zone.Pin(c.zone);
        VBICalReader reader;
        EXPECT_FALSE(reader.readFile(pimDataPath(QStringLiteral("durations.ics"))));
        EXPECT_EQ(lines(reader.occurrences(at(2026, 10, 20), at(2026, 11, 10))), c.items)
            << lines(reader.occurrences(at(2026, 10, 20), at(2026, 11, 10)))
                   .join(u'\n')
                   .toStdString();
        EXPECT_EQ(lines(reader.occurrences(at(2026, 9, 14), at(2026, 9, 14).addDays(1))),
                  QStringList({"2026-09-14 10:00 - 2026-09-14 10:00 Backwards (0)",
                               "2026-09-14 11:00 - 2026-09-14 11:45 Kept (2700)"}));
        EXPECT_EQ(reader.errors(),
                  QStringList({"VEVENT huge: DURATION P999999999999999999W is out "
                               "of range; the entry is left out",
                               "VEVENT wide: DURATION P99999999W is out of range; the "
                               "entry is left out",
                               "VEVENT backwards: DTEND before DTSTART in \"Backwards\"; "
                               "read as no length"}));
    }
}

// An instance whose series is not in the file brings its own rule; series without a UID, or
// sharing one, each keep their own occurrences and overriding instances.
TEST_F(RealFilesTest, OrphanInstancesAndSeriesWithoutOrSharingAUid)
{
    zone.Pin("Europe/Berlin");
    VBICalReader reader;
    EXPECT_TRUE(reader.readFile(pimDataPath(QStringLiteral("series.ics"))));
    QStringList events;
    for (const VBICalItem &item : reader.occurrences(at(2026, 9, 1), at(2026, 9, 30))) {
        if (item.kind == VBICalItem::Kind::Event)
            events << text(item.start) + u' ' + item.summary;
    }
    EXPECT_EQ(events,
              QStringList({"2026-09-07 10:00 Moved series", "2026-09-08 12:00 Lonely instance",
                           "2026-09-10 08:00 No UID A", "2026-09-10 14:00 No UID B",
                           "2026-09-11 08:00 No UID A", "2026-09-11 14:00 No UID B",
                           "2026-09-14 10:00 Moved series", "2026-09-15 08:00 Shared A",
                           "2026-09-15 16:00 Shared B", "2026-09-16 08:00 Shared A",
                           "2026-09-16 17:00 Shared B moved", "2026-09-21 10:00 Moved series"}));
    // Each written item says whether it expands or takes an occurrence's place.
    QStringList roles;
    for (const VBICalItem &item : reader.items())
        roles << QStringLiteral("%1%2%3").arg(item.expands ? "e" : "-", item.overrides ? "o" : "-",
                                              QString::number(reader.seriesOf(item.index)));
    EXPECT_EQ(roles, QStringList({"e--1", "---1", "e--1", "e--1", "e--1", "e--1", "-o5", "---1"}));
}

// Many rules finer than a day that start long before the window walk one budget per file, and
// readers that share a budget stop together; each stop is reported once per file.
TEST_F(RealFilesTest, RuleWalksShareOneBudgetPerFileAndPerLoad)
{
    QByteArray ics = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < 100; ++i)
        ics += "BEGIN:VEVENT\r\nUID:s" + QByteArray::number(i) +
               "\r\nDTSTART:20200101T000000Z\r\nRRULE:FREQ=SECONDLY\r\nSUMMARY:Tick\r\n"
               "END:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";

    VBICalReader reader;
    ASSERT_TRUE(reader.readData(ics));
    EXPECT_TRUE(reader.occurrences(at(2026, 1, 1), at(2026, 1, 2)).isEmpty());
    EXPECT_EQ(reader.errors(), QStringList({"s0: RRULE walk stopped after 100000 steps",
                                            "s1: RRULE walk stopped: the file's 200000 steps are "
                                            "spent; rules walked after it are cut short as well"}));

    const auto shared = std::make_shared<qint64>(1000);
    VBICalReader first;
    VBICalReader second;
    for (VBICalReader *r : {&first, &second}) {
        r->setWalkBudget(shared);
        ASSERT_TRUE(r->readData(ics));
        EXPECT_TRUE(r->occurrences(at(2026, 1, 1), at(2026, 1, 2)).isEmpty());
        EXPECT_EQ(r->errors(), QStringList({"s0: RRULE walk stopped: the steps of "
                                            "all files read are spent; rules walked after it "
                                            "are cut short as well"}));
    }
}

} // namespace
