#include "PimTestSupport.h"
#include "PinnedTimeZone.h"
#include "VBICalReader.h"

#include <QRandomGenerator>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

// Recurrence rules across the changes of clocks, read as RFC 5545 reads them: a rule names
// times of its zone's clock; a time the clocks skip is no instance and is not counted (3.3.10);
// a time they repeat is one instance, its first reading (3.3.5); an instant named twice is one
// (3.8.5.3); COUNT counts the instances there are, DTSTART the first; DTSTART itself, written in
// the skipped hour, takes the offset before the change (3.3.5). A rule gives the same instants
// whether its zone is named by TZID, written as a VTIMEZONE in the style of tzdata or of
// Windows, or is the machine's for a floating time.

namespace {

constexpr qint64 kDay = 86400;

// A zone with daylight saving and its rules as the two styles of VTIMEZONE write them; the
// rules give the zone's changes of 2026 (whose calendar is 1970's, where tzdata's rules start).
struct Zone
{
    const char *name;
    const char *windowsName;
    const char *standard; // offsets as TZOFFSETTO writes them
    const char *daylight;
    const char *daylightStart; // DTSTART of 1970, the clock before the change
    const char *daylightRule;  // tzdata's
    const char *daylightWindowsRule;
    const char *standardStart;
    const char *standardRule;
    const char *standardWindowsRule;
};

const Zone kChangingZones[] = {
    {"America/New_York", "Eastern Standard Time", "-0500", "-0400", "19700308T020000",
     "BYMONTH=3;BYDAY=2SU", "BYDAY=2SU;BYMONTH=3", "19701101T020000", "BYMONTH=11;BYDAY=1SU",
     "BYDAY=1SU;BYMONTH=11"},
    {"Pacific/Auckland", "New Zealand Standard Time", "+1200", "+1300", "19700927T020000",
     "BYMONTH=9;BYDAY=-1SU", "BYDAY=-1SU;BYMONTH=9", "19700405T030000", "BYMONTH=4;BYDAY=1SU",
     "BYDAY=1SU;BYMONTH=4"},
    {"Europe/Berlin", "W. Europe Standard Time", "+0100", "+0200", "19700329T020000",
     "BYMONTH=3;BYDAY=-1SU", "BYDAY=-1SU;BYMONTH=3", "19701025T030000", "BYMONTH=10;BYDAY=-1SU",
     "BYDAY=-1SU;BYMONTH=10"},
    // Chile changes at midnight on the first Sunday from the 2nd.
    {"America/Santiago", "Pacific SA Standard Time", "-0400", "-0300", "19700906T000000",
     "BYMONTH=9;BYMONTHDAY=2,3,4,5,6,7,8;BYDAY=SU", "BYDAY=1SU;BYMONTH=9", "19700405T000000",
     "BYMONTH=4;BYMONTHDAY=2,3,4,5,6,7,8;BYDAY=SU", "BYDAY=1SU;BYMONTH=4"},
    // A change of half an hour.
    {"Australia/Lord_Howe", "Lord Howe Standard Time", "+1030", "+1100", "19701004T020000",
     "BYMONTH=10;BYDAY=1SU", "BYDAY=1SU;BYMONTH=10", "19700405T020000", "BYMONTH=4;BYDAY=1SU",
     "BYDAY=1SU;BYMONTH=4"},
    // Egypt changes at midnight before a Friday (Thursday 24:00 in the autumn).
    {"Africa/Cairo", "Egypt Standard Time", "+0200", "+0300", "19700424T000000",
     "BYMONTH=4;BYDAY=-1FR", "BYDAY=-1FR;BYMONTH=4", "19701030T000000", "BYMONTH=10;BYDAY=-1FR",
     "BYDAY=-1FR;BYMONTH=10"},
};

enum class ZoneWritten { Floating, Tzid, TzdataZone, WindowsZone };
constexpr ZoneWritten kZoneWrittenWays[] = {ZoneWritten::Floating, ZoneWritten::Tzid,
                                            ZoneWritten::TzdataZone, ZoneWritten::WindowsZone};

const char *writtenName(ZoneWritten written)
{
    switch (written) {
    case ZoneWritten::Floating:
        return "floating";
    case ZoneWritten::Tzid:
        return "TZID";
    case ZoneWritten::TzdataZone:
        return "tzdata VTIMEZONE";
    case ZoneWritten::WindowsZone:
        return "Windows VTIMEZONE";
    }
    return "";
}

// Windows writes each change as a time of day on a DTSTART of 1601.
QByteArray vtimezone(const Zone &zone, bool isWindows)
{
    auto observance = [&](const char *kind, const char *from, const char *to, const char *start,
                          const char *rule) {
        const QByteArray dtstart =
            isWindows ? "16010101" + QByteArray(start).mid(8) : QByteArray(start);
        return QByteArray("BEGIN:") + kind + "\nDTSTART:" + dtstart + "\nTZOFFSETFROM:" + from +
               "\nTZOFFSETTO:" + to + "\nRRULE:FREQ=YEARLY;" + rule + "\nEND:" + kind + '\n';
    };
    return QByteArray("BEGIN:VTIMEZONE\nTZID:") + (isWindows ? zone.windowsName : zone.name) +
           '\n' +
           observance("STANDARD", zone.daylight, zone.standard, zone.standardStart,
                      isWindows ? zone.standardWindowsRule : zone.standardRule) +
           observance("DAYLIGHT", zone.standard, zone.daylight, zone.daylightStart,
                      isWindows ? zone.daylightWindowsRule : zone.daylightRule) +
           "END:VTIMEZONE\n";
}

// An event of a rule: DTSTART as the fields of the zone's clock, the rule, its duration.
struct RuleEvent
{
    const Zone *zone;
    QByteArray start;
    QByteArray rule;
    const char *duration;
};

// One calendar of the events, each written in its zone as `written` says.
QByteArray calendarOf(ZoneWritten written, const QList<RuleEvent> &events)
{
    QByteArray zones;
    QByteArray items;
    QList<const Zone *> zonesWritten;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const RuleEvent &event = events[i];
        const bool isWindows = written == ZoneWritten::WindowsZone;
        if (written != ZoneWritten::Floating && written != ZoneWritten::Tzid &&
            !zonesWritten.contains(event.zone)) {
            zonesWritten.append(event.zone);
            zones += vtimezone(*event.zone, isWindows);
        }
        const QByteArray dtstart =
            written == ZoneWritten::Floating
                ? QByteArray("DTSTART:")
                : QByteArray("DTSTART;TZID=") +
                      (isWindows ? event.zone->windowsName : event.zone->name) + ':';
        items += "BEGIN:VEVENT\nUID:e" + QByteArray::number(i) + "\nSUMMARY:Shift\n" + dtstart +
                 event.start + "\nDURATION:" + event.duration + "\nRRULE:" + event.rule +
                 "\nEND:VEVENT\n";
    }
    return "BEGIN:VCALENDAR\n" + zones + items + "END:VCALENDAR\n";
}

// An instance: its moment and its length, in seconds.
using Instance = std::pair<qint64, qint64>;

// The instances the reader gives for each event, in order, with the machine in the events' zone
// for floating times and in another for times of a zone. Read by libical alone, the events of a
// file share its zones; read from their lines, each recurring event has its own copy of them,
// whose changes libical works out from their first year.
QList<QList<Instance>> readerInstances(PinnedTimeZone &pin, ZoneWritten written,
                                       const QList<RuleEvent> &events, qint64 from, qint64 to,
                                       QStringList &errors, bool isDirectRead)
{
    QList<QList<Instance>> instances(events.size());
    // Floating times of one zone go to a file of their own.
    QList<QList<qsizetype>> files;
    QList<const Zone *> fileZones;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const qsizetype at = written == ZoneWritten::Floating ? fileZones.indexOf(events[i].zone)
                                                              : (files.isEmpty() ? -1 : 0);
        if (at < 0) {
            files.append(QList<qsizetype>{i});
            fileZones.append(events[i].zone);
        } else {
            files[at].append(i);
        }
    }
    for (qsizetype f = 0; f < files.size(); ++f) {
        QList<RuleEvent> fileEvents;
        for (const qsizetype i : files[f])
            fileEvents.append(events[i]);
        pin.Pin(written == ZoneWritten::Floating ? fileZones[f]->name : "Asia/Kolkata");
        VBICalReader reader;
        reader.setDirectRead(isDirectRead);
        reader.readData(calendarOf(written, fileEvents));
        for (const VBICalItem &item : reader.occurrences(QDateTime::fromSecsSinceEpoch(from),
                                                         QDateTime::fromSecsSinceEpoch(to))) {
            instances[files[f][item.uid.mid(1).toInt()]].append(
                {item.start.toSecsSinceEpoch(), item.durationSeconds});
        }
        errors.append(reader.errors());
    }
    for (QList<Instance> &list : instances)
        std::sort(list.begin(), list.end());
    return instances;
}

// The walk of a rule to RFC 5545 over the zone's changes as Qt's own zones give them, apart from
// libical and from the reader's own reading of zones.
class ReferenceWalk
{
public:
    // How far from DTSTART the walk goes, in seconds of the clock.
    static constexpr qint64 kHorizon = 200 * kDay;

    enum Freq { Secondly, Minutely, Hourly, Daily, Weekly };
    struct Rule
    {
        Freq freq = Hourly;
        int interval = 1;
        int count = 0;                    // 0: none
        std::optional<qint64> untilClock; // a floating UNTIL: fields of the clock
        std::optional<qint64> untilSecs;  // an UNTIL of UTC
        QList<int> byHour;
        QList<int> byMinute; // a limit of secondly and minutely rules
        QList<int> bySecond; // a limit of secondly rules
    };

    // The zone's offsets from 2025 to 2027 are taken once: Qt asks its zone backend anew for
    // each.
    explicit ReferenceWalk(const char *zone)
    {
        const QTimeZone qzone{QByteArray(zone)};
        const QDateTime from(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        m_offsetBefore = qzone.offsetFromUtc(from);
        for (const QTimeZone::OffsetData &change :
             qzone.transitions(from, QDateTime(QDate(2028, 1, 1), QTime(0, 0), Qt::UTC)))
            m_changes.append({change.atUtc.toSecsSinceEpoch(), change.offsetFromUtc});
    }

    // The moments at which the zone's clock shows the fields (seconds since the epoch, counted as
    // UTC), the first first: none in a gap, two in an overlap.
    QList<qint64> shownAt(qint64 fields) const
    {
        std::set<int> offsets{offsetAt(fields - 2 * kDay)};
        for (const auto &[at, offset] : m_changes) {
            if (at > fields - 2 * kDay && at <= fields + 2 * kDay)
                offsets.insert(offset);
        }
        QList<qint64> moments;
        for (const int offset : offsets) {
            if (offsetAt(fields - offset) == offset)
                moments.append(fields - offset);
        }
        std::sort(moments.begin(), moments.end());
        return moments;
    }

    // A DATE-TIME of the zone (3.3.5): the first reading; in a gap, the offset before it.
    qint64 reading(qint64 fields) const
    {
        const QList<qint64> shown = shownAt(fields);
        return shown.isEmpty() ? fields - offsetAt(fields - 2 * kDay) : shown.first();
    }

    // The instances of the rule from the clock's fields `start`, with a duration of `exact`
    // seconds or of `days` nominal days.
    QList<Instance> instances(qint64 start, const Rule &rule, qint64 exact, int days) const
    {
        QList<Instance> out;
        std::set<qint64> seen;
        auto add = [&](qint64 fields, qint64 moment) {
            seen.insert(moment);
            const qint64 end = days ? reading(fields + days * kDay) : moment + exact;
            out.append({moment, end - moment});
        };
        add(start, reading(start));
        int counted = 1;
        for (qint64 period = 0; counted != rule.count; ++period) {
            const QList<qint64> candidates = candidatesOf(start, rule, period);
            if (!candidates.isEmpty() && candidates.first() > start + kHorizon)
                break;
            if (period * rule.interval > kHorizon)
                break;
            for (const qint64 fields : candidates) {
                if (fields < start)
                    continue;
                if (rule.untilClock && fields > *rule.untilClock)
                    return sorted(out);
                const QList<qint64> shown = shownAt(fields);
                if (shown.isEmpty())
                    continue;
                if (rule.untilSecs && shown.first() > *rule.untilSecs)
                    return sorted(out);
                if (seen.count(shown.first()))
                    continue;
                add(fields, shown.first());
                if (++counted == rule.count)
                    break;
            }
        }
        return sorted(out);
    }

private:
    int offsetAt(qint64 secs) const
    {
        int offset = m_offsetBefore;
        for (const auto &[at, after] : m_changes) {
            if (at > secs)
                break;
            offset = after;
        }
        return offset;
    }
    static QList<Instance> sorted(QList<Instance> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    // The times of the clock that one period of the rule names, in order.
    static QList<qint64> candidatesOf(qint64 start, const Rule &rule, qint64 period)
    {
        const qint64 steps = period * rule.interval;
        auto hourOf = [](qint64 fields) {
            return int((fields % kDay + kDay) % kDay / 3600);
        };
        auto limited = [&](qint64 fields) {
            auto isIn = [](const QList<int> &list, qint64 value) {
                return list.isEmpty() || list.contains(int(value));
            };
            return isIn(rule.byHour, hourOf(fields)) &&
                           isIn(rule.byMinute, (fields % 3600 + 3600) % 3600 / 60) &&
                           isIn(rule.bySecond, (fields % 60 + 60) % 60)
                       ? QList<qint64>{fields}
                       : QList<qint64>{};
        };
        switch (rule.freq) {
        case Secondly:
            return limited(start + steps);
        case Minutely:
            return limited(start + steps * 60);
        case Hourly:
            return limited(start + steps * 3600);
        case Daily:
        case Weekly:
            break;
        }
        const qint64 day = start + steps * (rule.freq == Weekly ? 7 : 1) * kDay;
        if (rule.byHour.isEmpty())
            return {day};
        QList<int> hours = rule.byHour;
        std::sort(hours.begin(), hours.end());
        QList<qint64> times;
        for (const int hour : hours)
            times.append(day + qint64(hour - hourOf(day)) * 3600);
        return times;
    }

    int m_offsetBefore = 0;
    QList<std::pair<qint64, int>> m_changes; // moment and the offset from then on
};

qint64 fieldsOf(const QByteArray &text)
{
    const QString fields = QString::fromLatin1(text);
    return QDateTime(QDate::fromString(fields.left(8), QStringLiteral("yyyyMMdd")),
                     QTime::fromString(fields.mid(9), QStringLiteral("HHmmss")), Qt::UTC)
        .toSecsSinceEpoch();
}

QByteArray clockText(qint64 fields)
{
    return QDateTime::fromSecsSinceEpoch(fields, Qt::UTC)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss"))
        .toLatin1();
}

// Each instance as the zone's clock shows it, with the offset: "2026-03-08T03:00:00-04:00".
QStringList shown(const QList<Instance> &instances, const char *zone)
{
    QStringList out;
    for (const Instance &instance : instances)
        out.append(
            QDateTime::fromSecsSinceEpoch(instance.first, QTimeZone(zone)).toString(Qt::ISODate));
    return out;
}

// Rules over each kind of change, worked out by hand from the zones' changes (zdump -v): each is
// read in every way its zone can be written, from its lines and by libical alone, and the walk
// of the next test gives the same.
TEST(ClockChangeRulesTest, rulesOverAChangeGiveTheInstantsWorkedOutByHand)
{
    PinnedTimeZone pin("UTC");
    const struct
    {
        const char *name;
        int zone; // in kChangingZones
        const char *start;
        const char *rule;
        QStringList expected;
        ReferenceWalk::Rule walked;
    } cases[]{
        {"hourly over the spring night",
         0,
         "20260308T000000",
         "FREQ=HOURLY;COUNT=5",
         {"2026-03-08T00:00:00-05:00", "2026-03-08T01:00:00-05:00", "2026-03-08T03:00:00-04:00",
          "2026-03-08T04:00:00-04:00", "2026-03-08T05:00:00-04:00"},
         {ReferenceWalk::Hourly, 1, 5, {}, {}, {}}},
        {"every half hour over the spring night",
         0,
         "20260308T000000",
         "FREQ=MINUTELY;INTERVAL=30;COUNT=5",
         {"2026-03-08T00:00:00-05:00", "2026-03-08T00:30:00-05:00", "2026-03-08T01:00:00-05:00",
          "2026-03-08T01:30:00-05:00", "2026-03-08T03:00:00-04:00"},
         {ReferenceWalk::Minutely, 30, 5, {}, {}, {}}},
        {"every 1800 seconds over the spring night",
         0,
         "20260308T010000",
         "FREQ=SECONDLY;INTERVAL=1800;COUNT=4",
         {"2026-03-08T01:00:00-05:00", "2026-03-08T01:30:00-05:00", "2026-03-08T03:00:00-04:00",
          "2026-03-08T03:30:00-04:00"},
         {ReferenceWalk::Secondly, 1800, 4, {}, {}, {}}},
        {"hourly over the autumn night: the repeated hour is one instance",
         0,
         "20261101T000000",
         "FREQ=HOURLY;COUNT=4",
         {"2026-11-01T00:00:00-04:00", "2026-11-01T01:00:00-04:00", "2026-11-01T02:00:00-05:00",
          "2026-11-01T03:00:00-05:00"},
         {ReferenceWalk::Hourly, 1, 4, {}, {}, {}}},
        {"every half hour into the repeated hour",
         0,
         "20261101T010000",
         "FREQ=MINUTELY;INTERVAL=30;COUNT=3",
         {"2026-11-01T01:00:00-04:00", "2026-11-01T01:30:00-04:00", "2026-11-01T02:00:00-05:00"},
         {ReferenceWalk::Minutely, 30, 3, {}, {}, {}}},
        {"BYHOUR picks hours of the clock",
         0,
         "20260308T010000",
         "FREQ=HOURLY;BYHOUR=1,2,3;COUNT=4",
         {"2026-03-08T01:00:00-05:00", "2026-03-08T03:00:00-04:00", "2026-03-09T01:00:00-04:00",
          "2026-03-09T02:00:00-04:00"},
         {ReferenceWalk::Hourly, 1, 4, {}, {}, {1, 2, 3}}},
        {"a minutely rule's BYMINUTE picks minutes of the clock",
         0,
         "20260308T000000",
         "FREQ=MINUTELY;INTERVAL=45;BYMINUTE=0,30;COUNT=4",
         {"2026-03-08T00:00:00-05:00", "2026-03-08T01:30:00-05:00", "2026-03-08T03:00:00-04:00",
          "2026-03-08T04:30:00-04:00"},
         {ReferenceWalk::Minutely, 45, 4, {}, {}, {}, {0, 30}, {}}},
        {"a secondly rule's BYSECOND picks seconds of the clock",
         0,
         "20260308T015700",
         "FREQ=SECONDLY;INTERVAL=90;BYSECOND=0;COUNT=3",
         {"2026-03-08T01:57:00-05:00", "2026-03-08T03:00:00-04:00", "2026-03-08T03:03:00-04:00"},
         {ReferenceWalk::Secondly, 90, 3, {}, {}, {}, {}, {0}}},
        {"daily in the skipped hour",
         0,
         "20260307T023000",
         "FREQ=DAILY;COUNT=3",
         {"2026-03-07T02:30:00-05:00", "2026-03-09T02:30:00-04:00", "2026-03-10T02:30:00-04:00"},
         {ReferenceWalk::Daily, 1, 3, {}, {}, {}}},
        {"hourly over the southern spring",
         1,
         "20260927T000000",
         "FREQ=HOURLY;COUNT=5",
         {"2026-09-27T00:00:00+12:00", "2026-09-27T01:00:00+12:00", "2026-09-27T03:00:00+13:00",
          "2026-09-27T04:00:00+13:00", "2026-09-27T05:00:00+13:00"},
         {ReferenceWalk::Hourly, 1, 5, {}, {}, {}}},
        {"hourly over the Berlin spring",
         2,
         "20260329T000000",
         "FREQ=HOURLY;COUNT=5",
         {"2026-03-29T00:00:00+01:00", "2026-03-29T01:00:00+01:00", "2026-03-29T03:00:00+02:00",
          "2026-03-29T04:00:00+02:00", "2026-03-29T05:00:00+02:00"},
         {ReferenceWalk::Hourly, 1, 5, {}, {}, {}}},
        {"from the skipped midnight: DTSTART moves to 01:00 and the rule's 01:00 is the same",
         3,
         "20260906T000000",
         "FREQ=HOURLY;COUNT=5",
         {"2026-09-06T01:00:00-03:00", "2026-09-06T02:00:00-03:00", "2026-09-06T03:00:00-03:00",
          "2026-09-06T04:00:00-03:00", "2026-09-06T05:00:00-03:00"},
         {ReferenceWalk::Hourly, 1, 5, {}, {}, {}}},
        {"hourly over the skipped midnight",
         3,
         "20260905T220000",
         "FREQ=HOURLY;COUNT=4",
         {"2026-09-05T22:00:00-04:00", "2026-09-05T23:00:00-04:00", "2026-09-06T01:00:00-03:00",
          "2026-09-06T02:00:00-03:00"},
         {ReferenceWalk::Hourly, 1, 4, {}, {}, {}}},
        {"hourly over half an hour given back",
         4,
         "20260405T000000",
         "FREQ=HOURLY;COUNT=5",
         {"2026-04-05T00:00:00+11:00", "2026-04-05T01:00:00+11:00", "2026-04-05T02:00:00+10:30",
          "2026-04-05T03:00:00+10:30", "2026-04-05T04:00:00+10:30"},
         {ReferenceWalk::Hourly, 1, 5, {}, {}, {}}},
        {"hourly over half an hour skipped",
         4,
         "20261004T000000",
         "FREQ=HOURLY;COUNT=5",
         {"2026-10-04T00:00:00+10:30", "2026-10-04T01:00:00+10:30", "2026-10-04T03:00:00+11:00",
          "2026-10-04T04:00:00+11:00", "2026-10-04T05:00:00+11:00"},
         {ReferenceWalk::Hourly, 1, 5, {}, {}, {}}},
        {"every half hour over half an hour given back",
         4,
         "20260405T010000",
         "FREQ=MINUTELY;INTERVAL=30;COUNT=4",
         {"2026-04-05T01:00:00+11:00", "2026-04-05T01:30:00+11:00", "2026-04-05T02:00:00+10:30",
          "2026-04-05T02:30:00+10:30"},
         {ReferenceWalk::Minutely, 30, 4, {}, {}, {}}},
        {"hourly over the midnight before a Friday",
         5,
         "20260423T230000",
         "FREQ=HOURLY;COUNT=3",
         {"2026-04-23T23:00:00+02:00", "2026-04-24T01:00:00+03:00", "2026-04-24T02:00:00+03:00"},
         {ReferenceWalk::Hourly, 1, 3, {}, {}, {}}},
    };
    QList<RuleEvent> events;
    for (const auto &c : cases)
        events.append({&kChangingZones[c.zone], c.start, c.rule, "PT30M"});
    const qint64 from = fieldsOf("20260301T000000");
    const qint64 to = fieldsOf("20261231T000000");
    for (const ZoneWritten written : kZoneWrittenWays) {
        SCOPED_TRACE(writtenName(written));
        QStringList errors;
        const QList<QList<Instance>> read =
            readerInstances(pin, written, events, from, to, errors, true);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(readerInstances(pin, written, events, from, to, errors, false), read);
        for (qsizetype i = 0; i < events.size(); ++i) {
            const auto &c = cases[i];
            SCOPED_TRACE(c.name);
            const char *zone = kChangingZones[c.zone].name;
            const QList<Instance> reference =
                ReferenceWalk(zone).instances(fieldsOf(c.start), c.walked, 1800, 0);
            EXPECT_EQ(shown(reference, zone), c.expected);
            EXPECT_EQ(shown(read[i], zone), c.expected);
            EXPECT_EQ(read[i], reference);
        }
    }
}

// Seeded random rules of every frequency, with INTERVAL, COUNT or UNTIL and BYHOUR, from starts
// around both changes of 2026 in each zone, each zone written in every way, give the instants and
// lengths of the walk to RFC 5545 above.
TEST(ClockChangeRulesTest, randomRulesAroundTheChangesGiveTheWalksInstants)
{
    const quint32 seed = 20261220;
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    PinnedTimeZone pin("UTC");
    constexpr int kRulesPerZone = 60;
    auto pick = [&](int from, int to) {
        return int(random.bounded(from, to + 1));
    };
    for (const Zone &zone : kChangingZones) {
        SCOPED_TRACE(zone.name);
        const ReferenceWalk walk(zone.name);
        const QTimeZone qzone{QByteArray(zone.name)};
        QList<qint64> changeClocks; // the clock's fields where each change of 2026 happens
        for (const QTimeZone::OffsetData &change :
             qzone.transitions(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC),
                               QDateTime(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC))) {
            const qint64 at = change.atUtc.toSecsSinceEpoch();
            changeClocks.append(at + qzone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(at - 1)));
        }
        ASSERT_EQ(changeClocks.size(), 2);

        // Each rule as drawn; its UNTIL, when it has no COUNT, both as the clock's fields and
        // as a moment.
        struct Drawn
        {
            ReferenceWalk::Rule rule;
            qint64 start;
            QByteArray text;
            qint64 untilClock;
            qint64 untilSecs;
            const char *duration;
            std::pair<qint64, int> length;
        };
        QList<Drawn> rules;
        for (int r = 0; r < kRulesPerZone; ++r) {
            ReferenceWalk::Rule rule;
            rule.freq = ReferenceWalk::Freq(pick(ReferenceWalk::Minutely, ReferenceWalk::Weekly));
            const qint64 change = changeClocks[pick(0, 1)];
            const qint64 quarter = 900;
            qint64 start = 0;
            qint64 untilSpan = 0;
            QByteArray freq;
            switch (rule.freq) {
            case ReferenceWalk::Minutely: {
                static const int intervals[] = {15, 20, 30, 45, 60, 90};
                rule.interval = intervals[pick(0, 5)];
                start = change - pick(0, 24) * quarter;
                untilSpan = pick(0, 24) * quarter;
                freq = "MINUTELY";
                break;
            }
            case ReferenceWalk::Hourly:
                rule.interval = pick(1, 3);
                start = change - pick(0, 40) * quarter;
                untilSpan = pick(0, 48) * quarter;
                freq = "HOURLY";
                break;
            case ReferenceWalk::Daily:
                rule.interval = pick(1, 2);
                start = change - pick(0, 6) * kDay + pick(-6, 6) * quarter;
                untilSpan = pick(0, 8) * kDay + pick(-8, 8) * quarter;
                freq = "DAILY";
                break;
            default:
                rule.interval = pick(1, 2);
                start = change - pick(0, 3) * 7 * kDay + pick(-6, 6) * quarter;
                untilSpan = pick(0, 5) * 7 * kDay + pick(-8, 8) * quarter;
                freq = "WEEKLY";
                break;
            }
            const int startHour = int((start % kDay + kDay) % kDay / 3600);
            if (pick(0, 2) == 0) {
                rule.byHour = {startHour};
                for (int extra = pick(1, 2); extra > 0; --extra) {
                    const int hour = (startHour + pick(-2, 3) + 24) % 24;
                    if (!rule.byHour.contains(hour))
                        rule.byHour.append(hour);
                }
            }
            QByteArray text = "FREQ=" + freq;
            if (rule.interval > 1)
                text += ";INTERVAL=" + QByteArray::number(rule.interval);
            if (pick(0, 4) < 3) {
                rule.count = pick(1, 10);
                text += ";COUNT=" + QByteArray::number(rule.count);
            }
            if (!rule.byHour.isEmpty()) {
                QByteArrayList hours;
                for (const int hour : rule.byHour)
                    hours.append(QByteArray::number(hour));
                text += ";BYHOUR=" + hours.join(',');
            }
            // An UNTIL of UTC names a moment; where the clock repeats its time, either reading.
            const qint64 untilClock = start + qMax<qint64>(untilSpan, 0);
            const QList<qint64> untilShown = walk.shownAt(untilClock);
            const qint64 untilSecs = untilShown.isEmpty() || pick(0, 1) == 0
                                         ? walk.reading(untilClock)
                                         : untilShown.last();
            static const std::pair<const char *, std::pair<qint64, int>> durations[] = {
                {"PT30M", {1800, 0}}, {"PT2H", {7200, 0}}, {"P1D", {0, 1}}};
            const auto &[duration, length] = durations[pick(0, 2)];
            rules.append({rule, start, text, untilClock, untilSecs, duration, length});
        }

        for (const ZoneWritten written : kZoneWrittenWays) {
            const bool isFloating = written == ZoneWritten::Floating;
            QList<RuleEvent> events;
            QList<ReferenceWalk::Rule> bounded;
            for (const Drawn &drawn : rules) {
                ReferenceWalk::Rule rule = drawn.rule;
                QByteArray text = drawn.text;
                if (rule.count == 0) {
                    if (isFloating)
                        rule.untilClock = drawn.untilClock;
                    else
                        rule.untilSecs = drawn.untilSecs;
                    text += ";UNTIL=" + (isFloating ? clockText(drawn.untilClock)
                                                    : clockText(drawn.untilSecs) + 'Z');
                }
                events.append({&zone, clockText(drawn.start), text, drawn.duration});
                bounded.append(rule);
            }
            QStringList errors;
            const QList<QList<Instance>> read =
                readerInstances(pin, written, events, changeClocks.first() - 60 * kDay,
                                changeClocks.last() + ReferenceWalk::kHorizon, errors, false);
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
            for (qsizetype i = 0; i < rules.size(); ++i) {
                SCOPED_TRACE(std::string(writtenName(written)) + " DTSTART " +
                             events[i].start.toStdString() + " RRULE:" +
                             events[i].rule.toStdString() + " DURATION:" + events[i].duration);
                const Drawn &drawn = rules[i];
                const QList<Instance> expected = walk.instances(
                    drawn.start, bounded[i], drawn.length.first, drawn.length.second);
                // Shown on the zone's clock where they differ: Qt's zones are slow to ask.
                if (read[i] != expected)
                    ASSERT_EQ(shown(read[i], zone.name), shown(expected, zone.name));
                ASSERT_EQ(read[i], expected);
            }
        }
    }
}

} // namespace
