#include "VBICalReader.h"

#include "VBDate.h"
#include "VBICalContentLine.h"
#include "VBZoneRules.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <libical/ical.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// The steps that rules which cannot jump to the window may still walk: the file's own and,
// when readers share one, everyone's.
struct WalkBudget
{
    qint64 fileLeft = VBICalReader::MaxFileSteps;
    qint64 *sharedLeft = nullptr;
    bool isReported = false;

    // False when either budget is spent.
    bool take()
    {
        if (fileLeft == 0 || (sharedLeft && *sharedLeft <= 0))
            return false;
        --fileLeft;
        if (sharedLeft)
            --*sharedLeft;
        return true;
    }
    QString spentText() const
    {
        return fileLeft == 0 ? QStringLiteral("the file's %1 steps").arg(VBICalReader::MaxFileSteps)
                             : QStringLiteral("the steps of all files read");
    }
};

struct ComponentDeleter
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// libical splits the value of an X- property at every unescaped comma, which would cut a
// billing text such as "Client A, Project B" in two.
void escapeXValueCommas(QByteArray &line)
{
    if (!line.startsWith("X-") && !line.startsWith("x-"))
        return;
    const char *text = line.constData();
    qsizetype colon = 0;
    bool quoted = false;
    for (; colon < line.size(); ++colon) {
        if (text[colon] == '"')
            quoted = !quoted;
        else if (text[colon] == ':' && !quoted)
            break;
    }
    // A value without a comma stays as it is.
    if (line.indexOf(',', colon + 1) < 0)
        return;
    QByteArray escaped = line.left(colon + 1);
    for (qsizetype i = colon + 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            escaped += line.mid(i++, 2);
        } else {
            if (line[i] == ',')
                escaped += '\\';
            escaped += line[i];
        }
    }
    line = escaped;
}

// The blanks that QByteArray::trimmed() removes.
bool isBlankByte(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The bytes from..to of text without the blanks at either end.
QByteArrayView trimmedView(const char *text, qsizetype from, qsizetype to)
{
    while (from < to && isBlankByte(text[from]))
        ++from;
    while (to > from && isBlankByte(text[to - 1]))
        --to;
    return QByteArrayView(text + from, to - from);
}

// The name of a component, upper case. The usual ones are shared rather than made for every
// BEGIN and END line.
QByteArray componentName(QByteArrayView name)
{
    static const QByteArray usual[] = {"VEVENT",    "VTODO",    "VJOURNAL", "VCALENDAR",
                                       "VTIMEZONE", "STANDARD", "DAYLIGHT", "VALARM"};
    for (const QByteArray &known : usual) {
        if (name.size() == known.size() &&
            qstrnicmp(name.data(), known.constData(), size_t(name.size())) == 0)
            return known;
    }
    return name.toByteArray().toUpper();
}

// "BEGIN" or "END" when the line is one of them, with the component it names (upper case);
// nullptr for any other line.
const char *markerOf(const QByteArray &line, QByteArray &component)
{
    const char *text = line.constData();
    const qsizetype size = line.size();
    // Most lines are properties: their name starts with another letter than B or E.
    qsizetype first = 0;
    while (first < size && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    if (first == size || !std::strchr("BbEe", text[first]))
        return nullptr;
    qsizetype nameEnd = first;
    while (nameEnd < size && text[nameEnd] != ':' && text[nameEnd] != ';')
        ++nameEnd;
    const QByteArrayView name = trimmedView(text, 0, nameEnd);
    const char *marker = nullptr;
    for (const char *known : {"BEGIN", "END"}) {
        if (name.size() == qsizetype(std::strlen(known)) &&
            qstrnicmp(name.data(), known, size_t(name.size())) == 0)
            marker = known;
    }
    if (!marker)
        return nullptr;
    // No colon lies before the end of the name.
    const qsizetype colon = line.indexOf(':', nameEnd);
    component = colon < 0 ? QByteArray() : componentName(trimmedView(text, colon + 1, size));
    return marker;
}

// A DURATION property is renamed to this when one of its numbers is too long for libical, which
// would wrap it around into a small or negative span; the item is then left out with a report.
constexpr char kBadDuration[] = "X-QV-DURATION-OUT-OF-RANGE";

void markOutOfRangeDuration(QByteArray &line)
{
    // Most lines are other properties: their name starts with another letter.
    const char *text = line.constData();
    if (line.size() < 9 || (text[0] != 'D' && text[0] != 'd') ||
        qstrnicmp(text, "DURATION", 8) != 0 || (text[8] != ':' && text[8] != ';'))
        return;
    int digits = 0;
    for (qsizetype i = line.indexOf(':') + 1; i > 0 && i < line.size(); ++i) {
        digits = std::isdigit(static_cast<unsigned char>(line[i])) ? digits + 1 : 0;
        if (digits > 9) {
            line = kBadDuration + line.mid(8);
            return;
        }
    }
}

// Hands each logical line of the data, unfolded, to pass(line, number, from, to): the number of
// its first physical line and the bytes of the data it takes, its line ends included. Blank lines
// are passed over; NUL bytes, which would end a line early inside libical, become blanks. A line
// that is not folded and holds no NUL byte is handed over where it lies in the data, without a
// copy. pass returns false to stop.
template <typename Pass> void forEachLogicalView(const QByteArray &data, Pass pass)
{
    std::string line; // a logical line that had to be unfolded or mended
    bool isCopied = false;
    std::string_view view; // the logical line being read while it is not copied
    int lineNumber = 0;
    qsizetype lineFrom = 0;
    qsizetype lineTo = 0;
    const char lineEnd = data.contains('\n') ? '\n' : '\r';
    const qsizetype begin = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char *text = data.constData();
    int number = 0;
    auto current = [&] {
        return isCopied ? std::string_view(line) : view;
    };
    for (qsizetype from = begin; from <= data.size();) {
        ++number;
        qsizetype end = data.indexOf(lineEnd, from);
        if (end < 0)
            end = data.size();
        const qsizetype next = end + 1;
        if (end > from && text[end - 1] == '\r')
            --end;
        const char *physical = text + from;
        const qsizetype length = end - from;
        const qsizetype physicalFrom = from;
        from = next;
        if (length > 0 && lineNumber > 0 &&
            (physical[0] == ' ' || physical[0] == '\t' || physical[0] == '\0')) {
            if (!isCopied) {
                line.assign(view);
                isCopied = true;
            }
            const size_t at = line.size();
            line.append(physical + 1, size_t(length - 1));
            if (std::memchr(physical + 1, '\0', size_t(length - 1)))
                std::replace(line.begin() + qsizetype(at), line.end(), '\0', ' ');
            lineTo = qMin(next, data.size());
            continue;
        }
        const bool isBlank = std::all_of(physical, physical + length, [](char c) {
            return c == '\0' || std::isspace(static_cast<unsigned char>(c));
        });
        if (isBlank)
            continue;
        if (lineNumber > 0 && !pass(current(), lineNumber, lineFrom, lineTo))
            return;
        view = std::string_view(physical, size_t(length));
        isCopied = std::memchr(physical, '\0', size_t(length)) != nullptr;
        if (isCopied) {
            line.assign(view);
            std::replace(line.begin(), line.end(), '\0', ' ');
        }
        lineNumber = number;
        lineFrom = physicalFrom;
        lineTo = qMin(next, data.size());
    }
    if (lineNumber > 0)
        pass(current(), lineNumber, lineFrom, lineTo);
}

// forEachLogicalView for a pass that changes the line it is given: each logical line is built in
// one buffer that the next one reuses.
template <typename Pass> void forEachLogicalLine(const QByteArray &data, Pass pass)
{
    QByteArray line;
    forEachLogicalView(data, [&](std::string_view bytes, int number, qsizetype from, qsizetype to) {
        line.resize(0);
        line.append(bytes.data(), qsizetype(bytes.size()));
        return pass(line, number, from, to);
    });
}

// Gives libical's parser the content lines of the data, unfolded, with BEGIN and END paired:
// libical's parser mishandles a stray END and leaves unclosed components in a state that is
// hard to free. The line number of each BEGIN that is kept goes to beginLines, in file order.
// libical copies what it keeps of each line.
std::vector<ComponentPtr> parseComponents(const QByteArray &data, QStringList &faults,
                                          std::vector<int> &beginLines)
{
    std::vector<ComponentPtr> roots;
    const icalerrorstate state = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
    icalparser *parser = icalparser_new();
    auto feed = [&](QByteArray &line) {
        if (icalcomponent *component = icalparser_add_line(parser, line.data()))
            roots.emplace_back(component);
    };

    QList<std::pair<QByteArray, int>> open; // component and the line of its BEGIN
    // One fault for the components that one END, or the end of the file, leaves open.
    auto closeUpTo = [&](qsizetype depth) {
        QStringList missing;
        while (open.size() > depth) {
            const auto [component, at] = open.takeLast();
            missing.append(QStringLiteral("END:%1 (BEGIN at line %2)")
                               .arg(QString::fromUtf8(component))
                               .arg(at));
            QByteArray end = "END:" + component;
            feed(end);
        }
        if (!missing.isEmpty())
            faults.append(QStringLiteral("missing ") + missing.join(QStringLiteral(", ")));
    };
    // Pairs one logical line, which begins on physical line `number`, and hands it on.
    auto pass = [&](QByteArray &line, int number) {
        QByteArray component;
        const char *marker = markerOf(line, component);
        if (marker && component.isEmpty()) {
            faults.append(QStringLiteral("line %1: %2 without a component")
                              .arg(number)
                              .arg(QLatin1StringView(marker)));
            return;
        }
        if (marker && marker[0] == 'B') {
            open.append({component, number});
            beginLines.push_back(number);
        } else if (marker) {
            qsizetype depth = open.size() - 1;
            while (depth >= 0 && open[depth].first != component)
                --depth;
            if (depth < 0) {
                faults.append(QStringLiteral("line %1: END:%2 without BEGIN")
                                  .arg(number)
                                  .arg(QString::fromUtf8(component)));
                return;
            }
            closeUpTo(depth + 1);
            open.removeLast();
        } else {
            escapeXValueCommas(line);
            markOutOfRangeDuration(line);
        }
        feed(line);
    };

    forEachLogicalLine(data, [&](QByteArray &line, int number, qsizetype, qsizetype) {
        pass(line, number);
        return true;
    });
    closeUpTo(0);

    icalparser_free(parser);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, state);
    return roots;
}

// What a VTIMEZONE's rules allow: complete ones give each rule a start and both offsets (older
// desktop calendars wrote only the offsets); a rule repeated more often than yearly would have
// libical list every change, one a second, for centuries.
enum class ZoneRules { Complete, Incomplete, Runaway };

ZoneRules rulesOf(icaltimezone *zone)
{
    icalcomponent *definition = icaltimezone_get_component(zone);
    if (!definition)
        return ZoneRules::Incomplete;
    int rules = 0;
    bool isIncomplete = false;
    for (icalcomponent *c = icalcomponent_get_first_component(definition, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(definition, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        ++rules;
        for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            if (icalproperty_get_rrule(p).freq != ICAL_YEARLY_RECURRENCE)
                return ZoneRules::Runaway;
        }
        isIncomplete = isIncomplete ||
                       !icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY) ||
                       !icalcomponent_get_first_property(c, ICAL_TZOFFSETFROM_PROPERTY) ||
                       !icalcomponent_get_first_property(c, ICAL_TZOFFSETTO_PROPERTY);
    }
    return rules == 0 || isIncomplete ? ZoneRules::Incomplete : ZoneRules::Complete;
}

icaltimezone *systemZone(const char *tzid)
{
    icaltimezone *zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
    return zone ? zone : icaltimezone_get_builtin_timezone(tzid);
}

// Gives a time with a TZID its zone: a VTIMEZONE of the file first, then the system's zones.
// A VTIMEZONE with incomplete rules for a zone the system knows gives way to the system's
// rules. Zones met for the first time are noted for the caller to report.
class ZoneResolver
{
public:
    icaltimetype resolve(icalcomponent *component, icalproperty *property, icaltimetype time)
    {
        if (time.is_date || icaltime_is_utc(time))
            return time;
        icalparameter *parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        if (!parameter)
            return time;
        return resolveNamed(component, icalparameter_get_tzid(parameter), time);
    }

    // The same for a time whose TZID is known; component, which may be null, is the one the
    // time is read from, where the zones of the file are looked for.
    icaltimetype resolveNamed(icalcomponent *component, const char *tzid, icaltimetype time)
    {
        icaltimezone *zone = nullptr;
        for (icalcomponent *c = component; c && !zone; c = icalcomponent_get_parent(c))
            zone = icalcomponent_get_timezone(c, tzid);
        if (zone) {
            auto known = m_fileZones.constFind(zone);
            if (known == m_fileZones.cend()) {
                icaltimezone *used = zone;
                const QString name = fromUtf8(tzid);
                if (const ZoneRules rules = rulesOf(zone); rules != ZoneRules::Complete) {
                    if (icaltimezone *system = systemZone(tzid)) {
                        used = system;
                        news.append(QStringLiteral("VTIMEZONE %1 has incomplete rules; the "
                                                   "system's rules for that zone are used")
                                        .arg(name));
                    } else if (rules == ZoneRules::Runaway) {
                        used = nullptr;
                        m_unknown.insert(name);
                        news.append(QStringLiteral("VTIMEZONE %1 repeats a change more often "
                                                   "than yearly; its times are read as local "
                                                   "time")
                                        .arg(name));
                    }
                }
                known = m_fileZones.insert(zone, used);
            }
            zone = *known;
        } else {
            zone = systemZone(tzid);
        }
        if (zone)
            return icaltime_set_timezone(&time, zone);
        const QString name = fromUtf8(tzid);
        if (!m_unknown.contains(name)) {
            m_unknown.insert(name);
            news.append(
                QStringLiteral("unknown time zone %1, its times read as local time").arg(name));
        }
        return time;
    }

    // What was met for the first time since the caller last took it.
    QStringList news;

private:
    QHash<icaltimezone *, icaltimezone *> m_fileZones;
    QSet<QString> m_unknown;
};

// A floating EXDATE, RDATE or RECURRENCE-ID of an item whose DTSTART has a zone is meant in
// that zone.
icaltimetype inZoneOf(icaltimetype time, const icaltimetype &anchor)
{
    if (!time.is_date && !time.zone && anchor.zone && !anchor.is_date)
        time.zone = anchor.zone;
    return time;
}

constexpr qint64 kSecondsPerDay = 86400;
// The longest span an item may have: from the platform's first day to its last.
constexpr qint64 MaxSpanSeconds = qint64(3652059) * kSecondsPerDay;
// 1 January 1970 as a Julian day.
constexpr qint64 kEpochJulianDay = 2440588;

// A time's fields as seconds since the epoch, the fields counted as UTC, for any fields libical
// holds (its own count gives -1 before 1902); a day or time past its end runs on.
qint64 fieldSecsOf(const icaltimetype &time)
{
    // Days from the civil date, counted from a year that starts in March.
    const qint64 months = qint64(time.year) * 12 + time.month - 3;
    const qint64 year = months >= 0 ? months / 12 : (months - 11) / 12;
    const qint64 monthFromMarch = months - year * 12;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * monthFromMarch + 2) / 5 + time.day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const qint64 days = era * 146097 + dayOfEra - 719468; // 719468: 1970-03-01 from 0000-03-01
    return days * kSecondsPerDay + qint64(time.hour) * 3600 + qint64(time.minute) * 60 +
           time.second;
}

// The moment as a time of UTC, which names it alone wherever the clocks repeat an hour.
icaltimetype utcTimeAt(qint64 secs)
{
    const qint64 days = VBZoneRules::DaysOf(secs);
    const QDate date = QDate::fromJulianDay(days + kEpochJulianDay);
    const int inDay = int(secs - days * kSecondsPerDay);
    icaltimetype time = icaltime_null_time();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    time.hour = inDay / 3600;
    time.minute = inDay / 60 % 60;
    time.second = inDay % 60;
    time.zone = icaltimezone_get_utc_timezone();
    return time;
}

// The offset from UTC, in seconds, that the zone gives the moment.
int offsetAt(icaltimezone *zone, qint64 secs)
{
    icaltimetype utc = utcTimeAt(secs);
    int isDaylight = 0;
    return icaltimezone_get_utc_offset_of_utc_time(zone, &utc, &isDaylight);
}

// The moment a date-time names where its zone's clock (the machine's for a floating time) shows
// it: of a time the clocks repeat, the first; none for a time they skip.
std::optional<qint64> shownSecsOf(const icaltimetype &time)
{
    const qint64 fields = fieldSecsOf(time);
    if (icaltime_is_utc(time))
        return fields;
    if (!time.zone) {
        const QDate date(time.year, time.month, time.day);
        const QTime clock(time.hour, time.minute, time.second);
        const QDateTime local = VBDate::LocalDateTime(date, clock);
        if (local.date() != date || local.time() != clock)
            return std::nullopt;
        return VBDate::LocalSecsSinceEpoch(date, clock);
    }
    auto *zone = const_cast<icaltimezone *>(time.zone);
    // No zone changes its offset twice within two days: where the offsets a day either side
    // agree, that offset holds throughout.
    const int before = offsetAt(zone, fields - kSecondsPerDay);
    const int after = offsetAt(zone, fields + kSecondsPerDay);
    if (before == after)
        return fields - before;
    std::optional<qint64> first;
    for (const int offset : {before, after}) {
        const qint64 secs = fields - offset;
        if ((!first || secs < *first) && offsetAt(zone, secs) == offset)
            first = secs;
    }
    return first;
}

// The moment a date-time of a zone names, read as RFC 5545 reads local times, and as local
// time is read for floating times: of a time the clocks repeat, the first; a time they skip,
// with the offset before the change (02:30 is 03:30 where they go from 02:00 to 03:00).
// libical takes the later offset for both.
qint64 zonedSecsOf(const icaltimetype &time)
{
    if (const std::optional<qint64> shown = shownSecsOf(time))
        return *shown;
    // A time of a zone the clocks skip.
    const qint64 fields = fieldSecsOf(time);
    return fields - offsetAt(const_cast<icaltimezone *>(time.zone), fields - kSecondsPerDay);
}

QDateTime toLocal(const icaltimetype &time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return VBDate::LocalDateTime(date, QTime(0, 0));
    if (time.zone)
        return VBDate::LocalDateTimeAt(zonedSecsOf(time));
    return VBDate::LocalDateTime(date, QTime(time.hour, time.minute, time.second));
}

// toLocal(time).toSecsSinceEpoch() for a time that toLocal reads as valid, without converting
// the local date-time back: a time with a zone is a moment already, and the moment of a local
// date and time is kept with it.
qint64 secsOf(const icaltimetype &time)
{
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return VBDate::LocalSecsSinceEpoch(date, QTime(0, 0));
    if (time.zone)
        return zonedSecsOf(time);
    return VBDate::LocalSecsSinceEpoch(date, QTime(time.hour, time.minute, time.second));
}

// Where a duration from a date-time ends, as a time of UTC. Its weeks and days are nominal:
// the same local time that many days on, in the time's zone (the machine's for a floating
// time); its hours, minutes and seconds are exact, counted from there.
icaltimetype endAfter(const icaltimetype &time, const icaldurationtype &d)
{
    if (time.is_date)
        return icaltime_add(time, d);
    const int sign = d.is_neg ? -1 : 1;
    // Days beyond any item's span end past the last date all the same.
    const qint64 days = std::min(qint64(d.weeks) * 7 + d.days, MaxSpanSeconds / kSecondsPerDay + 1);
    icaltimetype nominal = time;
    icaltime_adjust(&nominal, sign * int(days), 0, 0, 0);
    const qint64 exact = (qint64(d.hours) * 3600 + qint64(d.minutes) * 60 + d.seconds) * sign;
    return utcTimeAt(secsOf(nominal) + exact);
}

icaltimetype fromLocal(const QDateTime &local, const icaltimetype &like)
{
    if (like.zone && !like.is_date)
        return icaltime_from_timet_with_zone(local.toSecsSinceEpoch(), 0, like.zone);
    icaltimetype time = icaltime_null_time();
    time.year = local.date().year();
    time.month = local.date().month();
    time.day = local.date().day();
    time.is_date = like.is_date;
    if (!like.is_date) {
        time.hour = local.time().hour();
        time.minute = local.time().minute();
        time.second = local.time().second();
    }
    return time;
}

// An RDATE's time, and its end when it is a period; the end is null otherwise.
struct RDateTimes
{
    icaltimetype start = icaltime_null_time();
    icaltimetype end = icaltime_null_time();
};

RDateTimes rdateTimesOf(ZoneResolver &zones, icalcomponent *component, icalproperty *property,
                        const icaltimetype &anchor)
{
    const icaldatetimeperiodtype rdate = icalproperty_get_rdate(property);
    const bool isPeriod = !icaltime_is_null_time(rdate.period.start);
    RDateTimes times;
    times.start = inZoneOf(
        zones.resolve(component, property, isPeriod ? rdate.period.start : rdate.time), anchor);
    if (isPeriod) {
        times.end = icaltime_is_null_time(rdate.period.end)
                        ? endAfter(times.start, rdate.period.duration)
                        : inZoneOf(zones.resolve(component, property, rdate.period.end), anchor);
    }
    return times;
}

// Whether an end, which may be null, lies before its start.
bool endsBefore(const icaltimetype &end, const icaltimetype &start)
{
    return !icaltime_is_null_time(end) && secsOf(end) < secsOf(start);
}

// The fields of the moment on the clock of like's zone (the machine's for a floating time), with
// no zone.
icaltimetype clockAt(qint64 secs, const icaltimetype &like)
{
    if (!like.zone)
        return fromLocal(VBDate::LocalDateTimeAt(secs), like);
    icaltimetype time = icaltime_from_timet_with_zone(time_t(secs), 0, like.zone);
    time.zone = nullptr;
    return time;
}

// Tells instances apart: the moment a date-time names (a floating one in the machine's zone),
// so that a time written in the skipped hour is the instance it moves to; the day of a date.
qint64 instanceKey(const icaltimetype &time)
{
    return time.is_date ? fieldSecsOf(time) : secsOf(time);
}

// The bytes of a property's value; nullptr for a property without a value.
const char *propertyBytes(icalproperty *property)
{
    const icalvalue *value = icalproperty_get_value(property);
    if (!value)
        return nullptr;
    switch (icalvalue_isa(value)) {
    case ICAL_TEXT_VALUE:
        return icalvalue_get_text(value);
    case ICAL_X_VALUE:
        return icalvalue_get_x(value);
    case ICAL_CALADDRESS_VALUE:
        // Written as it is held; libical would first copy it into a buffer of its own.
        return icalvalue_get_caladdress(value);
    default:
        return icalproperty_get_value_as_string(property);
    }
}

QString propertyText(icalproperty *property)
{
    return fromUtf8(propertyBytes(property));
}

// Short texts by their bytes, each converted once: a calendar repeats its summaries,
// categories, attendees and X- properties from entry to entry, and its items then share one copy
// of each. Long texts seldom repeat and are converted every time. The keys' bytes lie one after
// another in blocks that never move, so that holding a text costs no allocation of its own.
class HeldTexts
{
public:
    using Convert = QString (*)(const char *);
    // With a bound the table has its room at once and never grows: past `most` texts, new ones
    // are converted each time. Without one (0) it grows as texts come.
    explicit HeldTexts(Convert convert, qsizetype most = 0)
        : m_convert(convert)
        , m_most(size_t(most))
    {
        if (m_most > 0)
            m_texts.reserve(m_most);
    }

    QString operator()(const char *bytes)
    {
        if (!bytes)
            return m_convert(bytes);
        const std::string_view key(bytes);
        if (key.size() > kLongestHeld)
            return m_convert(bytes);
        if (const auto known = m_texts.find(key); known != m_texts.end())
            return known->second;
        QString text = m_convert(bytes);
        if (m_most == 0 || m_texts.size() < m_most)
            m_texts.emplace(keep(key), text);
        return text;
    }

private:
    static constexpr size_t kLongestHeld = 64;
    static constexpr size_t kBlockBytes = 4096;

    std::string_view keep(std::string_view key)
    {
        if (key.empty())
            return {};
        if (m_blockLeft < key.size()) {
            m_blocks.push_back(std::make_unique<char[]>(kBlockBytes));
            m_blockNext = m_blocks.back().get();
            m_blockLeft = kBlockBytes;
        }
        std::memcpy(m_blockNext, key.data(), key.size());
        const std::string_view kept(m_blockNext, key.size());
        m_blockNext += key.size();
        m_blockLeft -= key.size();
        return kept;
    }

    Convert m_convert;
    size_t m_most;
    std::unordered_map<std::string_view, QString> m_texts;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_blockNext = nullptr;
    size_t m_blockLeft = 0;
};

// What an attendee's or organizer's address reads as: without blanks and "mailto:".
QString addressOf(const char *bytes)
{
    QString address = fromUtf8(bytes).trimmed();
    if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        address.remove(0, 7);
    return address;
}

QString upperText(const char *bytes)
{
    return fromUtf8(bytes).toUpper();
}

} // namespace

// The texts that are held: plain ones, addresses and X- property names.
class VBICalTexts
{
public:
    explicit VBICalTexts(qsizetype most = 0)
        : plain(&fromUtf8, most)
        , addresses(&addressOf, most)
        , upper(&upperText, most)
    {
    }

    HeldTexts plain;
    HeldTexts addresses;
    HeldTexts upper;
};

namespace {

QString firstText(icalcomponent *component, icalproperty_kind kind)
{
    icalproperty *property = icalcomponent_get_first_property(component, kind);
    return property ? propertyText(property) : QString();
}

// The properties of a component in their order, gathered in one walk: libical finds each kind
// by walking the whole list again, and a reader asks for some twenty kinds.
class PropertyList
{
public:
    explicit PropertyList(icalcomponent *component)
    {
        for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
            m_properties.append({icalproperty_isa(p), p});
    }

    icalproperty *first(icalproperty_kind kind) const
    {
        for (const auto &[k, p] : m_properties) {
            if (k == kind)
                return p;
        }
        return nullptr;
    }
    qsizetype count(icalproperty_kind kind) const
    {
        return std::count_if(m_properties.cbegin(), m_properties.cend(),
                             [kind](const auto &property) { return property.first == kind; });
    }
    template <typename Visit> void forEach(icalproperty_kind kind, Visit visit) const
    {
        for (const auto &[k, p] : m_properties) {
            if (k == kind)
                visit(p);
        }
    }

private:
    QVarLengthArray<std::pair<icalproperty_kind, icalproperty *>, 32> m_properties;
};

// A parameter's value as libical writes it, without its name and quotes; null when the
// property has none. libical builds that text anew in a buffer of its own on every call; the
// usual values, which it would write as they are, are taken directly.
QString parameterText(icalproperty *property, icalparameter_kind kind, const char *name,
                      HeldTexts &held)
{
    icalparameter *parameter = icalproperty_get_first_parameter(property, kind);
    if (!parameter)
        return {};
    const char *text = nullptr;
    if (kind == ICAL_CN_PARAMETER) {
        // Bytes libical would replace or encode: controls but the tab, quotes, DEL, F9-FF.
        text = icalparameter_get_cn(parameter);
        for (const char *c = text; c && *c; ++c) {
            const auto b = static_cast<unsigned char>(*c);
            if ((b < 0x20 && b != '\t') || b == '"' || b == 0x7F || b > 0xF8) {
                text = nullptr;
                break;
            }
        }
    } else if (kind == ICAL_ROLE_PARAMETER) {
        const icalparameter_role role = icalparameter_get_role(parameter);
        if (role != ICAL_ROLE_X && role != ICAL_ROLE_NONE)
            return held(icalparameter_enum_to_string(role));
    } else if (kind == ICAL_CUTYPE_PARAMETER) {
        const icalparameter_cutype type = icalparameter_get_cutype(parameter);
        if (type != ICAL_CUTYPE_X && type != ICAL_CUTYPE_NONE)
            return held(icalparameter_enum_to_string(type));
    }
    return held(text ? text : icalproperty_get_parameter_as_string(property, name));
}

VBICalPerson personOf(icalproperty *property, VBICalTexts &texts)
{
    VBICalPerson person;
    person.name = parameterText(property, ICAL_CN_PARAMETER, "CN", texts.plain);
    person.email = texts.addresses(propertyBytes(property));
    return person;
}

struct ItemTimes
{
    icaltimetype start = icaltime_null_time();
    icaltimetype end = icaltime_null_time();
    icaltimetype due = icaltime_null_time();
    icaltimetype recurrenceId = icaltime_null_time();
    // A DURATION with days or weeks, which each occurrence counts from its own start: its days
    // end at the same local time, whatever daylight saving does in between.
    std::optional<icaldurationtype> nominal;
};

qint64 secondsOf(const icaldurationtype &d)
{
    const qint64 seconds =
        (((qint64(d.weeks) * 7 + d.days) * 24 + d.hours) * 60 + d.minutes) * 60 + d.seconds;
    return d.is_neg ? -seconds : seconds;
}

VBICalItem::Kind itemKindOf(icalcomponent_kind kind)
{
    switch (kind) {
    case ICAL_VTODO_COMPONENT:
        return VBICalItem::Kind::Todo;
    case ICAL_VJOURNAL_COMPONENT:
        return VBICalItem::Kind::Journal;
    default:
        return VBICalItem::Kind::Event;
    }
}

// The properties of an item as libical read them, for ItemReader.
class ComponentProperties
{
public:
    ComponentProperties(icalcomponent *component, const PropertyList &properties,
                        ZoneResolver &zones)
        : m_component(component)
        , m_properties(properties)
        , m_zones(zones)
    {
    }

    VBICalItem::Kind kind() const { return itemKindOf(icalcomponent_isa(m_component)); }
    bool has(icalproperty_kind kind) const { return m_properties.first(kind) != nullptr; }
    // The bytes of the first property of that kind; nullptr when there is none or it has no
    // value.
    const char *bytes(icalproperty_kind kind) const
    {
        icalproperty *property = m_properties.first(kind);
        return property ? propertyBytes(property) : nullptr;
    }
    template <typename Visit> void forEachBytes(icalproperty_kind kind, Visit visit) const
    {
        m_properties.forEach(kind, [&](icalproperty *p) { visit(propertyBytes(p)); });
    }
    qsizetype xCount() const { return m_properties.count(ICAL_X_PROPERTY); }
    template <typename Visit> void forEachX(Visit visit) const
    {
        m_properties.forEach(ICAL_X_PROPERTY, [&](icalproperty *p) {
            visit(icalproperty_get_x_name(p), propertyBytes(p));
        });
    }
    icaltimetype time(icalproperty_kind kind) const
    {
        icalproperty *property = m_properties.first(kind);
        if (!property)
            return icaltime_null_time();
        const icalvalue *value = icalproperty_get_value(property);
        if (!value)
            return icaltime_null_time();
        const icaltimetype time = icalvalue_isa(value) == ICAL_DATE_VALUE
                                      ? icalvalue_get_date(value)
                                      : icalvalue_get_datetime(value);
        return m_zones.resolve(m_component, property, time);
    }
    std::optional<icaldurationtype> duration() const
    {
        icalproperty *property = m_properties.first(ICAL_DURATION_PROPERTY);
        return property ? std::optional(icalproperty_get_duration(property)) : std::nullopt;
    }
    // Whether a period of an RDATE ends before it starts; anchor is the item's DTSTART (its DUE
    // without one).
    bool hasBackwardPeriod(const icaltimetype &anchor) const
    {
        bool isBackward = false;
        m_properties.forEach(ICAL_RDATE_PROPERTY, [&](icalproperty *p) {
            const RDateTimes rdate = rdateTimesOf(m_zones, m_component, p, anchor);
            isBackward = isBackward || endsBefore(rdate.end, rdate.start);
        });
        return isBackward;
    }
    std::optional<int> number(icalproperty_kind kind) const
    {
        icalproperty *property = m_properties.first(kind);
        if (!property)
            return std::nullopt;
        return kind == ICAL_PRIORITY_PROPERTY ? icalproperty_get_priority(property)
                                              : icalproperty_get_percentcomplete(property);
    }
    std::optional<VBICalPerson> organizer(VBICalTexts &texts) const
    {
        icalproperty *property = m_properties.first(ICAL_ORGANIZER_PROPERTY);
        return property ? std::optional(personOf(property, texts)) : std::nullopt;
    }
    qsizetype attendeeCount() const { return m_properties.count(ICAL_ATTENDEE_PROPERTY); }
    // Each attendee, its role and type as written; empty when not written.
    template <typename Visit> void forEachAttendee(VBICalTexts &texts, Visit visit) const
    {
        m_properties.forEach(ICAL_ATTENDEE_PROPERTY, [&](icalproperty *p) {
            VBICalPerson attendee = personOf(p, texts);
            attendee.role = parameterText(p, ICAL_ROLE_PARAMETER, "ROLE", texts.upper);
            attendee.type = parameterText(p, ICAL_CUTYPE_PARAMETER, "CUTYPE", texts.upper);
            visit(std::move(attendee));
        });
    }

private:
    icalcomponent *m_component;
    const PropertyList &m_properties;
    ZoneResolver &m_zones;
};

// Makes the items of a file from their properties, as libical read them or as the direct
// reader took them from the lines.
class ItemReader
{
public:
    ItemReader(ZoneResolver &zones, VBICalTexts &texts)
        : m_zones(zones)
        , m_texts(texts)
    {
    }

    ZoneResolver &zones() const { return m_zones; }

    // False when the item cannot be placed in time and is left out; each fault goes to faults.
    template <typename Properties>
    bool read(const Properties &properties, VBICalItem &item, ItemTimes &times,
              QStringList &faults) const;

private:
    QString text(const char *bytes, HeldTexts &held) const
    {
        return bytes ? held(bytes) : QString();
    }

    ZoneResolver &m_zones;
    VBICalTexts &m_texts;
};

template <typename Properties>
bool ItemReader::read(const Properties &properties, VBICalItem &item, ItemTimes &times,
                      QStringList &faults) const
{
    item.kind = properties.kind();
    item.uid = fromUtf8(properties.bytes(ICAL_UID_PROPERTY));
    item.summary = text(properties.bytes(ICAL_SUMMARY_PROPERTY), m_texts.plain);
    item.description = text(properties.bytes(ICAL_DESCRIPTION_PROPERTY), m_texts.plain);
    item.location = text(properties.bytes(ICAL_LOCATION_PROPERTY), m_texts.plain);
    auto allTexts = [&](icalproperty_kind kind) {
        QStringList texts;
        properties.forEachBytes(kind, [&](const char *bytes) {
            const QString text = m_texts.plain(bytes).trimmed();
            if (!text.isEmpty())
                texts.append(text);
        });
        return texts;
    };
    item.categories = allTexts(ICAL_CATEGORIES_PROPERTY);
    item.resources = allTexts(ICAL_RESOURCES_PROPERTY);
    item.contacts = allTexts(ICAL_CONTACT_PROPERTY);

    if (const qsizetype count = properties.xCount())
        item.xProperties.reserve(count);
    properties.forEachX([&](const char *name, const char *value) {
        item.xProperties.append({m_texts.upper(name), m_texts.plain(value)});
    });
    if (!item.xProperty(QLatin1String(kBadDuration)).isNull()) {
        faults.append(QStringLiteral("DURATION %1 is out of range; the entry is left out")
                          .arg(item.xProperty(QLatin1String(kBadDuration))));
        return false;
    }

    times.start = properties.time(ICAL_DTSTART_PROPERTY);
    times.end = properties.time(ICAL_DTEND_PROPERTY);
    times.due = properties.time(ICAL_DUE_PROPERTY);
    times.recurrenceId = properties.time(ICAL_RECURRENCEID_PROPERTY);
    item.start = toLocal(times.start);
    item.allDay = item.start.isValid() && times.start.is_date;
    const std::optional<icaldurationtype> duration = properties.duration();
    if (duration) {
        if (std::abs(secondsOf(*duration)) > MaxSpanSeconds) {
            faults.append(QStringLiteral("DURATION %1 is out of range; the entry is left out")
                              .arg(fromUtf8(icaldurationtype_as_ical_string(*duration))));
            return false;
        }
        if ((duration->days || duration->weeks) && !item.allDay)
            times.nominal = duration;
    }
    // For a time of day, time becomes the time the result is read from.
    auto afterStart = [&](const icaldurationtype &d, icaltimetype &time) {
        if (item.allDay)
            return item.start.addDays(secondsOf(d) / 86400);
        time = endAfter(times.start, d);
        return toLocal(time);
    };
    // to is toLocal(toTime), which gives its moment.
    auto secondsFromStart = [&](const QDateTime &to, const icaltimetype &toTime) -> qint64 {
        if (!item.start.isValid() || !to.isValid())
            return 0;
        return item.allDay ? item.start.date().daysTo(to.date()) * 86400
                           : secsOf(toTime) - secsOf(times.start);
    };
    // An end before the start makes an entry of no length, each occurrence as well; the user
    // is told once, with the entry's name. time follows the end.
    bool isToldBackward = false;
    auto tellBackward = [&](const char *what) {
        if (isToldBackward)
            return;
        isToldBackward = true;
        const QString name =
            item.summary.isEmpty() ? QString() : QStringLiteral(" in \"%1\"").arg(item.summary);
        faults.append(QStringLiteral("%1%2; read as no length").arg(QLatin1String(what), name));
    };
    auto notBeforeStart = [&](QDateTime &end, icaltimetype &time, const char *what) {
        if (end.isValid() && item.start.isValid() && end < item.start) {
            tellBackward(what);
            end = item.start;
            time = times.start;
        }
    };
    if (item.kind == VBICalItem::Kind::Todo) {
        icaltimetype dueTime = times.due;
        item.due = toLocal(dueTime);
        if (!item.due.isValid() && duration && item.start.isValid())
            item.due = afterStart(*duration, dueTime);
        notBeforeStart(item.due, dueTime,
                       icaltime_is_null_time(times.due) ? "DURATION before DTSTART"
                                                        : "DUE before DTSTART");
        item.durationSeconds = secondsFromStart(item.due, dueTime);
    } else if (item.start.isValid()) {
        icaltimetype endTime = times.end;
        item.end = toLocal(endTime);
        if (!item.end.isValid() && duration) {
            item.end = afterStart(*duration, endTime);
        } else if (!item.end.isValid()) {
            item.end = item.allDay ? item.start.addDays(1) : item.start;
            endTime = times.start;
        }
        notBeforeStart(item.end, endTime,
                       icaltime_is_null_time(times.end) ? "DURATION before DTSTART"
                                                        : "DTEND before DTSTART");
        item.durationSeconds = secondsFromStart(item.end, endTime);
    }
    if (properties.hasBackwardPeriod(icaltime_is_null_time(times.start) ? times.due : times.start))
        tellBackward("RDATE period ending before its start");

    if (std::optional<VBICalPerson> organizer = properties.organizer(m_texts))
        item.organizer = std::move(*organizer);
    if (const qsizetype count = properties.attendeeCount())
        item.attendees.reserve(count);
    properties.forEachAttendee(m_texts, [&](VBICalPerson &&attendee) {
        if (attendee.role.isEmpty())
            attendee.role = QStringLiteral("REQ-PARTICIPANT");
        if (attendee.type.isEmpty())
            attendee.type = QStringLiteral("INDIVIDUAL");
        item.attendees.append(std::move(attendee));
    });

    item.status = text(properties.bytes(ICAL_STATUS_PROPERTY), m_texts.plain);
    if (const std::optional<int> percent = properties.number(ICAL_PERCENTCOMPLETE_PROPERTY))
        item.percentComplete = *percent;
    item.completed = toLocal(properties.time(ICAL_COMPLETED_PROPERTY));
    if (const std::optional<int> priority = properties.number(ICAL_PRIORITY_PROPERTY))
        item.priority = *priority;
    item.classification = text(properties.bytes(ICAL_CLASS_PROPERTY), m_texts.plain);
    item.created = toLocal(properties.time(ICAL_CREATED_PROPERTY));
    item.lastModified = toLocal(properties.time(ICAL_LASTMODIFIED_PROPERTY));
    item.recurrenceId = toLocal(times.recurrenceId);
    item.recurring = item.recurrenceId.isValid() || properties.has(ICAL_RRULE_PROPERTY) ||
                     properties.has(ICAL_RDATE_PROPERTY);
    return true;
}

// The direct reader: items made from the content lines of a file without libical's parser, for
// the files whose every line is of a form it knows to read as libical would. Each line of
// another form makes the reader decline the file, which libical then reads.

using Line = VBICalContentLine;

bool isDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int numberOf(std::string_view digits)
{
    int n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// The one of the names that value is, written as it is; nullptr for none.
const char *oneOf(std::string_view value, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (value == name)
            return name;
    }
    return nullptr;
}

// A DATE (with VALUE=DATE) or DATE-TIME value of the plain forms, with its TZID when it has one.
struct DirectTime
{
    bool isSet = false;
    icaltimetype time = icaltime_null_time();
    std::string tzid;

    bool read(const Line &line)
    {
        bool isDate = false;
        bool hasValue = false;
        bool hasZone = false;
        std::string_view zone;
        for (const Line::Parameter &p : line.parameters()) {
            if (Line::isNamed(p.name, "VALUE") && !hasValue) {
                hasValue = true;
                isDate = Line::isNamed(p.value, "DATE");
                if (!isDate && !Line::isNamed(p.value, "DATE-TIME"))
                    return false;
            } else if (Line::isNamed(p.name, "TZID") && !hasZone && !p.value.empty()) {
                hasZone = true;
                zone = p.value;
            } else {
                return false;
            }
        }
        const std::string_view v = line.value();
        const bool isUtc = v.size() == 16 && v[15] == 'Z';
        if (isDate ? v.size() != 8 || hasZone
                   : (v.size() != 15 && !isUtc) || (isUtc && hasZone) || v[8] != 'T')
            return false;
        if (!isDigits(v.substr(0, 8)) || (!isDate && !isDigits(v.substr(9, 6))))
            return false;
        const int year = numberOf(v.substr(0, 4));
        const int month = numberOf(v.substr(4, 2));
        const int day = numberOf(v.substr(6, 2));
        if (year < 1900 || year > 2199 || month < 1 || month > 12 || day < 1 ||
            day > icaltime_days_in_month(month, year))
            return false;
        if (!isDate && (numberOf(v.substr(9, 2)) > 23 || numberOf(v.substr(11, 2)) > 59 ||
                        numberOf(v.substr(13, 2)) > 59))
            return false;
        // What icaltime_from_string makes of the plain forms, without its sscanf.
        time = icaltime_null_time();
        time.year = year;
        time.month = month;
        time.day = day;
        time.is_date = isDate ? 1 : 0;
        if (!isDate) {
            time.hour = numberOf(v.substr(9, 2));
            time.minute = numberOf(v.substr(11, 2));
            time.second = numberOf(v.substr(13, 2));
        }
        if (isUtc)
            time.zone = icaltimezone_get_utc_timezone();
        tzid.assign(zone);
        isSet = true;
        return true;
    }
};

// A DURATION or TRIGGER value: signs, digits and the letters of a duration, each run of digits
// short enough for libical, and one that libical reads.
std::optional<icaldurationtype> durationOf(std::string_view value)
{
    int digits = 0;
    for (const char c : value) {
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        if (digits > 9 || (digits == 0 && !std::strchr("+-PTWDHMS", c)))
            return std::nullopt;
    }
    if (value.empty() || value.size() > 40)
        return std::nullopt;
    char text[48] = {};
    std::memcpy(text, value.data(), value.size());
    const icaldurationtype duration = icaldurationtype_from_string(text);
    if (icaldurationtype_is_bad_duration(duration))
        return std::nullopt;
    return duration;
}

// Texts of one kind of an item; the strings keep their room from item to item.
struct DirectTexts
{
    std::vector<std::string> values;
    size_t count = 0;

    std::string &add()
    {
        if (count == values.size())
            values.emplace_back();
        return values[count++];
    }
    bool isEmpty() const { return count == 0; }
};

struct DirectPerson
{
    std::string address;
    std::string name;
    bool hasName = false;
    const char *role = nullptr; // as written, one of the names libical knows
    const char *type = nullptr;
};

// A daily or weekly rule of a count alone, perhaps with an interval: "FREQ=WEEKLY;COUNT=6". The
// direct reader takes these, which are stepped without libical (plainStepDays); any other rule
// makes the item libical's.
struct PlainRule
{
    icalrecurrencetype_frequency freq = ICAL_NO_RECURRENCE;
    int count = 0;
    int interval = 1;

    // The rule as libical reads the same text.
    icalrecurrencetype rule() const
    {
        icalrecurrencetype made;
        icalrecurrencetype_clear(&made);
        made.freq = freq;
        made.count = count;
        made.interval = short(interval);
        return made;
    }
};

std::optional<PlainRule> plainRuleOf(std::string_view value)
{
    PlainRule rule;
    bool hasInterval = false;
    for (size_t from = 0; from <= value.size();) {
        size_t end = value.find(';', from);
        if (end == std::string_view::npos)
            end = value.size();
        const std::string_view part = value.substr(from, end - from);
        from = end + 1;
        const size_t equals = part.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = part.substr(0, equals);
        const std::string_view number = part.substr(equals + 1);
        auto isCount = [&](size_t digits) {
            return isDigits(number) && number.size() <= digits && number[0] != '0';
        };
        if (name == "FREQ" && rule.freq == ICAL_NO_RECURRENCE &&
            (number == "DAILY" || number == "WEEKLY")) {
            rule.freq = number == "DAILY" ? ICAL_DAILY_RECURRENCE : ICAL_WEEKLY_RECURRENCE;
        } else if (name == "COUNT" && rule.count == 0 && isCount(6)) {
            rule.count = numberOf(number);
        } else if (name == "INTERVAL" && !hasInterval && isCount(4)) {
            rule.interval = numberOf(number);
            hasInterval = true;
        } else {
            return std::nullopt;
        }
    }
    if (rule.freq == ICAL_NO_RECURRENCE || rule.count == 0)
        return std::nullopt;
    return rule;
}

// What the direct reader took of one item's lines, read by ItemReader as libical's properties
// are.
class DirectItem
{
public:
    // For the next item; what the last one held keeps its room.
    void start(VBICalItem::Kind kind)
    {
        m_kind = kind;
        m_single.fill(false);
        for (DirectTexts *texts : {&m_categories, &m_resources, &m_contacts, &m_xNames, &m_xValues})
            texts->count = 0;
        for (DirectTime *time : {&m_start, &m_end, &m_due, &m_completed, &m_created, &m_modified})
            time->isSet = false;
        m_duration.reset();
        m_percent.reset();
        m_priority.reset();
        m_hasOrganizer = false;
        m_attendees = 0;
        m_rules.clear();
        isRecurring = false;
    }

    // False when the line is not one the direct reader knows to read as libical does.
    bool take(const Line &line);

    VBICalItem::Kind kind() const { return m_kind; }
    // Of the recurrence, only plain rules are read here; other recurring items are libical's.
    bool has(icalproperty_kind kind) const
    {
        return kind == ICAL_RRULE_PROPERTY && !m_rules.empty();
    }
    const std::vector<PlainRule> &rules() const { return m_rules; }
    const char *bytes(icalproperty_kind kind) const
    {
        const int slot = singleSlot(kind);
        return slot >= 0 && m_single[size_t(slot)] ? m_texts[size_t(slot)].c_str() : nullptr;
    }
    template <typename Visit> void forEachBytes(icalproperty_kind kind, Visit visit) const
    {
        const DirectTexts &texts = kind == ICAL_CATEGORIES_PROPERTY  ? m_categories
                                   : kind == ICAL_RESOURCES_PROPERTY ? m_resources
                                                                     : m_contacts;
        for (size_t i = 0; i < texts.count; ++i)
            visit(texts.values[i].c_str());
    }
    qsizetype xCount() const { return qsizetype(m_xNames.count); }
    template <typename Visit> void forEachX(Visit visit) const
    {
        for (size_t i = 0; i < m_xNames.count; ++i)
            visit(m_xNames.values[i].c_str(), m_xValues.values[i].c_str());
    }
    const DirectTime *timeOf(icalproperty_kind kind) const
    {
        switch (kind) {
        case ICAL_DTSTART_PROPERTY:
            return &m_start;
        case ICAL_DTEND_PROPERTY:
            return &m_end;
        case ICAL_DUE_PROPERTY:
            return &m_due;
        case ICAL_COMPLETED_PROPERTY:
            return &m_completed;
        case ICAL_CREATED_PROPERTY:
            return &m_created;
        case ICAL_LASTMODIFIED_PROPERTY:
            return &m_modified;
        default:
            return nullptr;
        }
    }
    std::optional<icaldurationtype> duration() const { return m_duration; }
    std::optional<int> number(icalproperty_kind kind) const
    {
        return kind == ICAL_PRIORITY_PROPERTY ? m_priority : m_percent;
    }
    const DirectPerson *organizer() const { return m_hasOrganizer ? &m_organizer : nullptr; }
    qsizetype attendeeCount() const { return qsizetype(m_attendees); }
    const DirectPerson &attendee(size_t i) const { return m_attendeeList[i]; }

    // RDATE, EXDATE, RECURRENCE-ID or a rule not read here: libical reads the item, for its
    // occurrences.
    bool isRecurring = false;

private:
    static constexpr icalproperty_kind kSingles[] = {
        ICAL_UID_PROPERTY,      ICAL_SUMMARY_PROPERTY, ICAL_DESCRIPTION_PROPERTY,
        ICAL_LOCATION_PROPERTY, ICAL_STATUS_PROPERTY,  ICAL_CLASS_PROPERTY};
    static int singleSlot(icalproperty_kind kind)
    {
        for (size_t i = 0; i < std::size(kSingles); ++i) {
            if (kSingles[i] == kind)
                return int(i);
        }
        return -1;
    }
    bool takeSingleText(icalproperty_kind kind, const Line &line);
    bool takePerson(const Line &line, DirectPerson &person, bool isAttendee);

    VBICalItem::Kind m_kind = VBICalItem::Kind::Event;
    std::array<bool, std::size(kSingles)> m_single{};
    std::array<std::string, std::size(kSingles)> m_texts;
    DirectTexts m_categories, m_resources, m_contacts, m_xNames, m_xValues;
    DirectTime m_start, m_end, m_due, m_completed, m_created, m_modified;
    std::optional<icaldurationtype> m_duration;
    std::optional<int> m_percent, m_priority;
    bool m_hasOrganizer = false;
    DirectPerson m_organizer;
    std::vector<DirectPerson> m_attendeeList;
    size_t m_attendees = 0;
    std::vector<PlainRule> m_rules;
    std::string m_scratch;
};

bool DirectItem::takeSingleText(icalproperty_kind kind, const Line &line)
{
    const auto slot = size_t(singleSlot(kind));
    if (!line.parameters().isEmpty() || line.value().empty())
        return false;
    if (m_single[slot]) // libical reads the first; the rest only need to be plain
        return Line::unescapeText(line.value(), m_scratch);
    m_single[slot] = Line::unescapeText(line.value(), m_texts[slot]);
    return m_single[slot];
}

bool DirectItem::takePerson(const Line &line, DirectPerson &person, bool isAttendee)
{
    const std::string_view value = line.value();
    if (value.empty() || value.find_first_of("\\,;\"") != std::string_view::npos)
        return false;
    person.address.assign(value);
    person.hasName = false;
    person.role = nullptr;
    person.type = nullptr;
    bool hasState = false;
    bool hasReply = false;
    for (const Line::Parameter &p : line.parameters()) {
        // The organizer has a name alone.
        if (p.value.empty() || (!isAttendee && !Line::isNamed(p.name, "CN")))
            return false;
        if (Line::isNamed(p.name, "CN") && !person.hasName) {
            person.name.assign(p.value);
            person.hasName = true;
        } else if (Line::isNamed(p.name, "ROLE") && !person.role) {
            person.role =
                oneOf(p.value, {"CHAIR", "REQ-PARTICIPANT", "OPT-PARTICIPANT", "NON-PARTICIPANT"});
            if (!person.role)
                return false;
        } else if (Line::isNamed(p.name, "CUTYPE") && !person.type) {
            person.type = oneOf(p.value, {"INDIVIDUAL", "GROUP", "RESOURCE", "ROOM", "UNKNOWN"});
            if (!person.type)
                return false;
        } else if (Line::isNamed(p.name, "PARTSTAT") && !hasState &&
                   oneOf(p.value, {"NEEDS-ACTION", "ACCEPTED", "DECLINED", "TENTATIVE", "DELEGATED",
                                   "COMPLETED", "IN-PROCESS"})) {
            hasState = true;
        } else if (Line::isNamed(p.name, "RSVP") && !hasReply &&
                   oneOf(p.value, {"TRUE", "FALSE"})) {
            hasReply = true;
        } else {
            return false;
        }
    }
    return true;
}

bool DirectItem::take(const Line &line)
{
    const std::string_view name = line.name();
    const std::string_view value = line.value();
    const bool isPlain = line.parameters().isEmpty() && !value.empty();
    auto takeTime = [&](DirectTime &time) {
        DirectTime scratch;
        return (time.isSet ? scratch : time).read(line);
    };
    auto takeNumber = [&](std::optional<int> &number) {
        if (!isPlain || !isDigits(value) || value.size() > 3)
            return false;
        if (!number)
            number = numberOf(value);
        return true;
    };
    // libical makes a property of each value of CATEGORIES.
    auto takeList = [&](DirectTexts &texts) {
        if (!isPlain)
            return false;
        for (size_t from = 0; from <= value.size();) {
            const size_t end = Line::listValueEnd(value, from);
            if (end == from || !Line::unescapeText(value.substr(from, end - from), texts.add()))
                return false;
            from = end + 1;
        }
        return true;
    };

    // libical takes only "X-" in upper case for an X- property.
    if (name.size() > 2 && name.substr(0, 2) == "X-") {
        // libical's own X-LIC- properties are not plain X- properties.
        if (!isPlain || Line::isNamed(name.substr(0, std::min<size_t>(name.size(), 6)), "X-LIC-"))
            return false;
        m_xNames.add().assign(name);
        return Line::unescapeText(value, m_xValues.add());
    }
    switch (name.size()) {
    case 3:
        if (Line::isNamed(name, "UID"))
            return takeSingleText(ICAL_UID_PROPERTY, line);
        if (Line::isNamed(name, "DUE"))
            return takeTime(m_due);
        break;
    case 5:
        if (Line::isNamed(name, "DTEND"))
            return takeTime(m_end);
        if (Line::isNamed(name, "CLASS"))
            return isPlain && oneOf(value, {"PUBLIC", "PRIVATE", "CONFIDENTIAL"}) &&
                   takeSingleText(ICAL_CLASS_PROPERTY, line);
        if (Line::isNamed(name, "RRULE") && isPlain) {
            if (const std::optional<PlainRule> rule = plainRuleOf(value)) {
                m_rules.push_back(*rule);
                return true;
            }
        }
        if (Line::isNamed(name, "RRULE") || Line::isNamed(name, "RDATE"))
            return isRecurring = true;
        break;
    case 6:
        if (Line::isNamed(name, "STATUS"))
            return isPlain &&
                   oneOf(value, {"TENTATIVE", "CONFIRMED", "CANCELLED", "NEEDS-ACTION", "COMPLETED",
                                 "IN-PROCESS", "DRAFT", "FINAL"}) &&
                   takeSingleText(ICAL_STATUS_PROPERTY, line);
        if (Line::isNamed(name, "EXDATE"))
            return isRecurring = true;
        break;
    case 7:
        if (Line::isNamed(name, "SUMMARY"))
            return takeSingleText(ICAL_SUMMARY_PROPERTY, line);
        if (Line::isNamed(name, "DTSTART"))
            return takeTime(m_start);
        if (Line::isNamed(name, "DTSTAMP")) {
            DirectTime stamp;
            return stamp.read(line);
        }
        if (Line::isNamed(name, "CREATED"))
            return takeTime(m_created);
        if (Line::isNamed(name, "CONTACT"))
            return isPlain && Line::unescapeText(value, m_contacts.add());
        break;
    case 8:
        if (Line::isNamed(name, "LOCATION"))
            return takeSingleText(ICAL_LOCATION_PROPERTY, line);
        if (Line::isNamed(name, "PRIORITY"))
            return takeNumber(m_priority);
        if (Line::isNamed(name, "SEQUENCE")) {
            std::optional<int> sequence;
            return takeNumber(sequence);
        }
        if (Line::isNamed(name, "DURATION")) {
            const std::optional<icaldurationtype> duration = durationOf(value);
            if (!isPlain || !duration)
                return false;
            if (!m_duration)
                m_duration = duration;
            return true;
        }
        if (Line::isNamed(name, "ATTENDEE")) {
            if (m_attendees == m_attendeeList.size())
                m_attendeeList.emplace_back();
            return takePerson(line, m_attendeeList[m_attendees++], true);
        }
        break;
    case 9:
        if (Line::isNamed(name, "COMPLETED"))
            return takeTime(m_completed);
        if (Line::isNamed(name, "RESOURCES")) // one value, commas and all
            return isPlain && Line::unescapeText(value, m_resources.add());
        if (Line::isNamed(name, "ORGANIZER")) {
            DirectPerson scratch;
            const bool isFirst = !m_hasOrganizer;
            m_hasOrganizer = true;
            return takePerson(line, isFirst ? m_organizer : scratch, false);
        }
        break;
    case 10:
        if (Line::isNamed(name, "CATEGORIES"))
            return takeList(m_categories);
        if (Line::isNamed(name, "TRANSP"))
            return isPlain && oneOf(value, {"OPAQUE", "TRANSPARENT"});
        break;
    case 11:
        if (Line::isNamed(name, "DESCRIPTION"))
            return takeSingleText(ICAL_DESCRIPTION_PROPERTY, line);
        break;
    case 13:
        if (Line::isNamed(name, "LAST-MODIFIED"))
            return takeTime(m_modified);
        if (Line::isNamed(name, "RECURRENCE-ID"))
            return isRecurring = true;
        break;
    case 16:
        if (Line::isNamed(name, "PERCENT-COMPLETE"))
            return takeNumber(m_percent);
        break;
    default:
        break;
    }
    return false;
}

// A direct item's properties for ItemReader, with the file's zones for its times.
class DirectProperties
{
public:
    // fileZones: a calendar that holds the file's VTIMEZONEs, or null.
    DirectProperties(const DirectItem &item, ZoneResolver &zones, icalcomponent *fileZones)
        : m_item(item)
        , m_zones(zones)
        , m_fileZones(fileZones)
    {
    }

    VBICalItem::Kind kind() const { return m_item.kind(); }
    bool has(icalproperty_kind kind) const { return m_item.has(kind); }
    const char *bytes(icalproperty_kind kind) const { return m_item.bytes(kind); }
    template <typename Visit> void forEachBytes(icalproperty_kind kind, Visit visit) const
    {
        m_item.forEachBytes(kind, visit);
    }
    qsizetype xCount() const { return m_item.xCount(); }
    template <typename Visit> void forEachX(Visit visit) const { m_item.forEachX(visit); }
    icaltimetype time(icalproperty_kind kind) const
    {
        const DirectTime *time = m_item.timeOf(kind);
        if (!time || !time->isSet)
            return icaltime_null_time();
        if (time->time.is_date || icaltime_is_utc(time->time) || time->tzid.empty())
            return time->time;
        return m_zones.resolveNamed(m_fileZones, time->tzid.c_str(), time->time);
    }
    std::optional<icaldurationtype> duration() const { return m_item.duration(); }
    // An item with RDATE is libical's.
    bool hasBackwardPeriod(const icaltimetype &) const { return false; }
    std::optional<int> number(icalproperty_kind kind) const { return m_item.number(kind); }
    std::optional<VBICalPerson> organizer(VBICalTexts &texts) const
    {
        const DirectPerson *person = m_item.organizer();
        return person ? std::optional(personOf(*person, texts)) : std::nullopt;
    }
    qsizetype attendeeCount() const { return m_item.attendeeCount(); }
    template <typename Visit> void forEachAttendee(VBICalTexts &texts, Visit visit) const
    {
        for (size_t i = 0; i < size_t(m_item.attendeeCount()); ++i) {
            const DirectPerson &person = m_item.attendee(i);
            VBICalPerson attendee = personOf(person, texts);
            if (person.role)
                attendee.role = texts.upper(person.role);
            if (person.type)
                attendee.type = texts.upper(person.type);
            visit(std::move(attendee));
        }
    }

private:
    static VBICalPerson personOf(const DirectPerson &person, VBICalTexts &texts)
    {
        VBICalPerson made;
        if (person.hasName)
            made.name = texts.plain(person.name.c_str());
        made.email = texts.addresses(person.address.c_str());
        return made;
    }

    const DirectItem &m_item;
    ZoneResolver &m_zones;
    icalcomponent *m_fileZones;
};

bool holdsFault(icalcomponent *component)
{
    if (icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY))
        return true;
    for (icalcomponent *c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        if (holdsFault(c))
            return true;
    }
    return false;
}

// The calendar libical makes of lines of a file, the file's time zones and a body, wrapped in a
// calendar of their own; null when libical finds a fault in them, which its path over the whole
// file reports in its own way.
ComponentPtr parseWrapped(QByteArrayView zones, QByteArrayView body, char lineEnd)
{
    QByteArray text = "BEGIN:VCALENDAR" + QByteArray(1, lineEnd);
    for (const QByteArrayView part : {zones, body}) {
        text += part;
        if (!text.endsWith(lineEnd))
            text += lineEnd;
    }
    text += "END:VCALENDAR";
    QStringList structure;
    std::vector<int> beginLines;
    std::vector<ComponentPtr> roots = parseComponents(text, structure, beginLines);
    if (!structure.isEmpty() || roots.size() != 1 || holdsFault(roots.front().get()))
        return nullptr;
    return std::move(roots.front());
}

// Whether the file's zones, parsed by parseWrapped, are each named once and have complete rules:
// the path over the whole file would report the others.
bool areUsableZones(icalcomponent *calendar)
{
    QSet<QByteArray> names;
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        icalproperty *id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
        const char *name = id ? icalproperty_get_tzid(id) : nullptr;
        if (icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT || !name || names.contains(name))
            return false;
        names.insert(name);
        icaltimezone *zone = icalcomponent_get_timezone(calendar, name);
        if (!zone || rulesOf(zone) != ZoneRules::Complete)
            return false;
    }
    return true;
}

bool isItem(icalcomponent_kind kind)
{
    return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT ||
           kind == ICAL_VJOURNAL_COMPONENT;
}

// Frees an item of the calendar and forgets it; a component of its own (no calendar around it)
// stays, as it goes with the file.
void releaseFromCalendar(icalcomponent *&component)
{
    icalcomponent *parent = icalcomponent_get_parent(component);
    if (!parent || icalcomponent_isa(parent) != ICAL_VCALENDAR_COMPONENT)
        return;
    icalcomponent_remove_component(parent, component);
    icalcomponent_free(component);
    component = nullptr;
}

bool meetsWindow(const VBICalItem &item, const QDateTime &from, const QDateTime &to)
{
    const QDateTime begin = item.start.isValid() ? item.start : item.due;
    if (!begin.isValid())
        return false;
    QDateTime finish = item.end.isValid() ? item.end : item.due;
    if (!finish.isValid() || finish < begin)
        finish = begin;
    return begin <= to && (finish > from || begin >= from);
}

// The days between the instances of a daily or weekly rule with COUNT and no other part, from a
// DTSTART of no zone: DTSTART and every INTERVAL days or weeks after it, as libical gives them.
// libical works each instance out through a calendar object of its own, at the cost of reading
// a whole entry, so these are stepped here. None for any other rule.
std::optional<int> plainStepDays(const icalrecurrencetype &rule, const icaltimetype &anchor)
{
    if ((rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE) ||
        rule.count <= 0 || rule.interval < 1 || !icaltime_is_null_time(rule.until) || rule.rscale ||
        anchor.zone || anchor.year < 1900 || anchor.year > 2199)
        return std::nullopt;
    for (const short *by :
         {rule.by_second, rule.by_minute, rule.by_hour, rule.by_day, rule.by_month_day,
          rule.by_year_day, rule.by_week_no, rule.by_month, rule.by_set_pos}) {
        if (by[0] != ICAL_RECURRENCE_ARRAY_MAX)
            return std::nullopt;
    }
    return rule.freq == ICAL_WEEKLY_RECURRENCE ? 7 * rule.interval : rule.interval;
}

// The master moved to one of its instances; an RDATE period brings its own end.
VBICalItem occurrenceOf(const VBICalItem &master, const QDateTime &start,
                        const QDateTime &periodEnd)
{
    const QDateTime anchor = master.start.isValid() ? master.start : master.due;
    auto shifted = [&](const QDateTime &time) {
        if (!time.isValid())
            return time;
        if (master.allDay)
            return time.addDays(anchor.date().daysTo(start.date()));
        return VBDate::AddSecs(start, VBDate::SecsBetween(anchor, time));
    };
    VBICalItem item = master;
    item.start = shifted(master.start);
    item.end = shifted(master.end);
    item.due = shifted(master.due);
    if (periodEnd.isValid()) {
        (item.kind == VBICalItem::Kind::Todo ? item.due : item.end) = periodEnd;
        item.durationSeconds = VBDate::SecsBetween(start, periodEnd);
    }
    item.recurrenceId = start;
    item.recurring = true;
    return item;
}

// Orders by start (tasks without start: by due), keeping the order of equal starts. Each item
// has a valid start or due here. The instants are taken once: each one costs a conversion
// from local time.
void sortByStart(QList<VBICalItem> &items)
{
    std::vector<std::pair<qint64, qsizetype>> keys;
    keys.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const VBICalItem &item = items[i];
        const QDateTime &at = item.start.isValid() ? item.start : item.due;
        keys.emplace_back(at.time().msec() == 0 ? VBDate::SecsSinceEpochOf(at) * 1000
                                                : at.toMSecsSinceEpoch(),
                          i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<VBICalItem> sorted;
    sorted.reserve(items.size());
    for (const auto &key : keys)
        sorted.append(std::move(items[key.second]));
    items = std::move(sorted);
}

} // namespace

struct VBICalReader::Calendar
{
    struct Entry
    {
        icalcomponent *component = nullptr;
        ItemTimes times;
        int master = -1; // of an instance that overrides one of its occurrences
        // The rules of an item read from its lines, which has no component.
        std::vector<PlainRule> rules;
    };

    std::vector<ComponentPtr> roots;
    std::vector<Entry> entries; // one for each item, in the same order
    mutable ZoneResolver zones;

    // Appends the occurrences of the recurring item at `index` that meet the window.
    void expand(int index, const VBICalItem &master, const QDateTime &from, const QDateTime &to,
                const QSet<qint64> &overridden, QList<VBICalItem> &out, VBPimReport &report,
                WalkBudget &budget) const;

    // Keeps the item just read, the last of items, with its entry; or drops it when unread.
    void keepLast(QList<VBICalItem> &items, const Entry &entry, bool isRead)
    {
        if (isRead) {
            items.last().index = items.size() - 1;
            entries.push_back(entry);
        } else {
            items.removeLast();
        }
    }
};

void VBICalReader::Calendar::expand(int index, const VBICalItem &master, const QDateTime &from,
                                    const QDateTime &to, const QSet<qint64> &overridden,
                                    QList<VBICalItem> &out, VBPimReport &report,
                                    WalkBudget &budget) const
{
    icalcomponent *component = entries[index].component;
    const ItemTimes &times = entries[index].times;
    const icaltimetype anchor = icaltime_is_null_time(times.start) ? times.due : times.start;
    if (icaltime_is_null_time(anchor))
        return;

    QSet<qint64> excluded = overridden;
    QSet<QDate> excludedDates;
    // An item read from its lines has its rules alone.
    auto first = [component](icalproperty_kind kind) {
        return component ? icalcomponent_get_first_property(component, kind) : nullptr;
    };
    for (icalproperty *p = first(ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype time =
            inZoneOf(zones.resolve(component, p, icalproperty_get_exdate(p)), anchor);
        if (time.is_date && !anchor.is_date)
            excludedDates.insert(QDate(time.year, time.month, time.day));
        else
            excluded.insert(instanceKey(time));
    }

    QSet<qint64> seen;
    int kept = 0;
    // An instance this long before the window cannot meet it, whatever its own end.
    const QDateTime tooEarly =
        VBDate::AddSecs(from, -qMax<qint64>(master.durationSeconds, 0)).addDays(-1);
    // False once the item has given its most occurrences.
    // key: instanceKey(time), where the caller has it.
    auto add = [&](const icaltimetype &time, const QDateTime &start, const icaltimetype &periodEnd,
                   std::optional<qint64> key = std::nullopt) {
        if (start < tooEarly && icaltime_is_null_time(periodEnd))
            return true;
        if (!key)
            key = instanceKey(time);
        if (seen.contains(*key))
            return true;
        seen.insert(*key);
        if (excluded.contains(*key) ||
            excludedDates.contains(QDate(time.year, time.month, time.day)))
            return true;
        // A duration of days ends each occurrence at its own local time that many days on.
        icaltimetype end = icaltime_is_null_time(periodEnd) && times.nominal
                               ? endAfter(time, *times.nominal)
                               : periodEnd;
        // An end before the start is no length, as the entry's own; it was told when read.
        if (endsBefore(end, time))
            end = time;
        VBICalItem item = occurrenceOf(master, start, toLocal(end));
        if (!meetsWindow(item, from, to))
            return true;
        if (kept == MaxOccurrencesPerItem) {
            report.add(QStringLiteral("%1: more than %2 occurrences, the rest left out")
                           .arg(master.uid)
                           .arg(MaxOccurrencesPerItem));
            return false;
        }
        ++kept;
        out.append(item);
        return true;
    };

    // DTSTART is the first instance, whether or not the rule gives it.
    if (!add(anchor, toLocal(anchor), icaltime_null_time()))
        return;
    for (icalproperty *p = first(ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RDATE_PROPERTY)) {
        const RDateTimes rdate = rdateTimesOf(zones, component, p, anchor);
        if (!add(rdate.start, toLocal(rdate.start), rdate.end))
            return;
    }

    const QDateTime anchorLocal = toLocal(anchor);
    const qint64 anchorKey = instanceKey(anchor);
    // A rule of a zone names times of that zone's clock (the machine's for a floating time),
    // whatever its frequency, and is walked on that clock with no zone (libical, walking through
    // the zone, lets an instance the clocks skip move its followers). Read as RFC 5545 reads
    // them: a time the rule names that the clocks skip is no instance and is not counted
    // (3.3.10); a time they repeat is one instance, the first reading (3.3.5); an instant named
    // twice is one instance (3.8.5.3), and COUNT counts the instances there are, DTSTART the
    // first. BYHOUR and the like pick times of the clock. DTSTART, an RDATE and an EXDATE are
    // times as written: one the clocks skip takes the offset before the change (3.3.5).
    const bool isOnClock = !anchor.is_date && !icaltime_is_utc(anchor);
    // Walks one rule; false once the item has given its most occurrences.
    auto walk = [&](icalrecurrencetype rule) {
        const bool isDailyOrCoarser =
            rule.freq >= ICAL_DAILY_RECURRENCE && rule.freq <= ICAL_YEARLY_RECURRENCE;
        const std::optional<int> stepDays = plainStepDays(rule, anchor);
        const int count = rule.count;
        rule.count = 0;
        // libical walks the hours, minutes and seconds of a rule in the order written, and takes
        // those a rule finer than a day limits itself to (its BYHOUR, a minutely rule's BYMINUTE,
        // a secondly one's BYSECOND) for times to add, off the steps of its INTERVAL: the lists
        // are put in order, and the times such a rule limits itself to are picked here.
        using Picked = QVarLengthArray<short, ICAL_BY_SECOND_SIZE>;
        Picked hours, minutes, seconds;
        for (const auto &[list, size, picked, freq] :
             {std::tuple(rule.by_hour, ICAL_BY_HOUR_SIZE, &hours, ICAL_HOURLY_RECURRENCE),
              std::tuple(rule.by_minute, ICAL_BY_MINUTE_SIZE, &minutes, ICAL_MINUTELY_RECURRENCE),
              std::tuple(rule.by_second, ICAL_BY_SECOND_SIZE, &seconds,
                         ICAL_SECONDLY_RECURRENCE)}) {
            short *end = std::find(list, list + size, short(ICAL_RECURRENCE_ARRAY_MAX));
            std::sort(list, end);
            if (rule.freq <= freq) {
                picked->append(list, end - list);
                list[0] = ICAL_RECURRENCE_ARRAY_MAX;
            }
        }
        auto isPicked = [](const Picked &picked, int value) {
            return picked.isEmpty() || picked.contains(short(value));
        };
        icaltimetype walkAnchor = anchor;
        std::optional<qint64> untilSecs;
        if (isOnClock) {
            walkAnchor.zone = nullptr;
            // An UNTIL that is a moment bounds the instances by their moments, and the walk on
            // the clock a little later: a time the clocks repeat counts from its first reading,
            // which may come before the moment though its clock shows a later time.
            if (rule.until.zone && !rule.until.is_date && icaltime_is_valid_time(rule.until)) {
                untilSecs = secsOf(rule.until);
                rule.until = clockAt(*untilSecs, anchor);
                icaltimetype shown = rule.until;
                shown.zone = anchor.zone;
                icaltime_adjust(&rule.until, 0, 0, 0,
                                int(*untilSecs - shownSecsOf(shown).value_or(*untilSecs)));
            }
        }
        icalrecur_iterator *iterator =
            stepDays ? nullptr : icalrecur_iterator_new(rule, walkAnchor);
        if (!stepDays && !iterator) {
            report.add(QStringLiteral("%1: unusable RRULE").arg(master.uid));
            return true;
        }
        // Rules of a day or coarser jump to the window; with COUNT the instances before it
        // count, and jumping shifts finer rules off their DTSTART.
        const bool canJump = count == 0 && isDailyOrCoarser;
        if (canJump && tooEarly > anchorLocal) {
            icaltimetype jump = fromLocal(tooEarly, anchor);
            if (isOnClock)
                jump.zone = nullptr;
            icalrecur_iterator_set_start(iterator, jump);
        }
        int stepped = 0;
        auto next = [&] {
            if (!stepDays)
                return icalrecur_iterator_next(iterator);
            icaltimetype time = walkAnchor;
            icaltime_adjust(&time, stepped++ * *stepDays, 0, 0, 0);
            return time;
        };
        QSet<qint64> instants{anchorKey};
        int counted = 1;
        bool isFull = false; // the item has given its most occurrences
        for (int steps = 0; counted != count; ++steps) {
            if (!canJump && !budget.take()) {
                if (!budget.isReported)
                    report.add(QStringLiteral("%1: RRULE walk stopped: %2 are spent; rules "
                                              "walked after it are cut short as well")
                                   .arg(master.uid, budget.spentText()));
                budget.isReported = true;
                break;
            }
            if (steps == MaxRuleSteps) {
                report.add(QStringLiteral("%1: RRULE walk stopped after %2 steps")
                               .arg(master.uid)
                               .arg(MaxRuleSteps));
                break;
            }
            icaltimetype time = next();
            if (icaltime_is_null_time(time))
                break;
            qint64 secs = 0;
            QDateTime start;
            if (isOnClock) {
                time.zone = anchor.zone;
                const std::optional<qint64> shown = shownSecsOf(time);
                if (!shown)
                    continue;
                secs = *shown;
                start = time.zone ? VBDate::LocalDateTimeAt(secs) : toLocal(time);
            } else {
                secs = instanceKey(time);
                start = toLocal(time);
            }
            if (!start.isValid() || start > to)
                break;
            if (!isPicked(hours, time.hour) || !isPicked(minutes, time.minute) ||
                !isPicked(seconds, time.second) || (untilSecs && secs > *untilSecs) ||
                instants.contains(secs))
                continue;
            instants.insert(secs);
            ++counted;
            if (!add(time, start, icaltime_null_time(), secs)) {
                isFull = true;
                break;
            }
        }
        if (iterator)
            icalrecur_iterator_free(iterator);
        return !isFull;
    };
    for (icalproperty *p = first(ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
        if (!walk(icalproperty_get_rrule(p)))
            return;
    }
    for (const PlainRule &rule : entries[index].rules) {
        if (!walk(rule.rule()))
            return;
    }
}

VBICalReader::VBICalReader() = default;

std::shared_ptr<VBICalTexts> VBICalReader::newSharedTexts()
{
    return std::make_shared<VBICalTexts>(MaxSharedTexts);
}

VBICalReader::~VBICalReader() = default;

bool VBICalReader::readFile(const QString &path)
{
    m_calendar.reset();
    m_items.clear();
    m_report.clear();
    m_isReadDirectly = false;
    return m_report.guard([&] {
        const std::optional<QByteArray> data = m_report.readFile(path);
        return data && parse(*data);
    });
}

bool VBICalReader::readData(const QByteArray &data)
{
    m_calendar.reset();
    m_items.clear();
    m_report.clear();
    m_isReadDirectly = false;
    return m_report.guard([&] { return parse(data); });
}

bool VBICalReader::parseDirect(const QByteArray &data)
{
    auto calendar = std::make_unique<Calendar>();
    const std::shared_ptr<VBICalTexts> held =
        m_sharedTexts ? m_sharedTexts : std::make_shared<VBICalTexts>();
    const ItemReader reader(calendar->zones, *held);
    // Room for the items at once, as libical's path makes it.
    qsizetype begins = 0;
    const std::string_view all(data.constData(), size_t(data.size()));
    for (size_t at = all.find("BEGIN:V"); at != std::string_view::npos;
         at = all.find("BEGIN:V", at + 7))
        ++begins;
    m_items.reserve(begins);
    calendar->entries.reserve(size_t(begins));

    enum class Place { Before, InCalendar, InZone, InItem, InAlarm, After };
    Place place = Place::Before;
    const char lineEnd = data.contains('\n') ? '\n' : '\r';
    Line line;
    DirectItem direct;
    QStringList faults;
    QStringList messages;
    int itemLine = 0;
    qsizetype itemFrom = 0;
    bool isDeclined = false;

    // Reports the faults of the item just read, or leaves it out, as libical's path does.
    auto keep = [&](const Calendar::Entry &entry, bool isRead) {
        calendar->keepLast(m_items, entry, isRead);
        faults.append(calendar->zones.news);
        calendar->zones.news.clear();
        if (faults.isEmpty())
            return;
        QString at = QLatin1String(icalcomponent_kind_to_string(
            direct.kind() == VBICalItem::Kind::Todo      ? ICAL_VTODO_COMPONENT
            : direct.kind() == VBICalItem::Kind::Journal ? ICAL_VJOURNAL_COMPONENT
                                                         : ICAL_VEVENT_COMPONENT));
        const QString uid = fromUtf8(direct.bytes(ICAL_UID_PROPERTY));
        at += uid.isEmpty() ? QStringLiteral(" at line %1").arg(itemLine) : u' ' + uid;
        for (const QString &fault : faults)
            messages.append(at + QStringLiteral(": ") + fault);
    };
    // A recurring item is read by libical alone, for its occurrences: false when libical finds
    // a fault in it, which its path reports in its own way.
    // The file's VTIMEZONEs, which come before its items, and the calendar libical makes of them.
    QByteArray zonesText;
    icalcomponent *fileZones = nullptr;
    qsizetype zoneFrom = 0;
    int zoneDepth = 0;
    auto readZones = [&] {
        if (zonesText.isEmpty() || fileZones)
            return true;
        ComponentPtr zones = parseWrapped(zonesText, {}, lineEnd);
        if (!zones || !areUsableZones(zones.get()))
            return false;
        fileZones = zones.get();
        calendar->roots.push_back(std::move(zones));
        return true;
    };
    // A recurring item is read by libical alone, for its occurrences.
    auto readRecurring = [&](qsizetype to) {
        ComponentPtr root =
            parseWrapped(zonesText, QByteArrayView(data).sliced(itemFrom, to - itemFrom), lineEnd);
        if (!root)
            return false;
        icalcomponent *component = nullptr;
        for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT) {
                if (component)
                    return false;
                component = c;
            }
        }
        if (!component)
            return false;
        Calendar::Entry entry{component, {}, -1, {}};
        VBICalItem &item = m_items.emplaceBack();
        faults.clear();
        const PropertyList properties(component);
        const bool isRead = reader.read(ComponentProperties(component, properties, calendar->zones),
                                        item, entry.times, faults);
        keep(entry, isRead);
        calendar->roots.push_back(std::move(root));
        return true;
    };
    auto readDirect = [&] {
        Calendar::Entry entry{nullptr, {}, -1, direct.rules()};
        VBICalItem &item = m_items.emplaceBack();
        faults.clear();
        const bool isRead = reader.read(DirectProperties(direct, calendar->zones, fileZones), item,
                                        entry.times, faults);
        keep(entry, isRead);
    };
    // The component a BEGIN or END line names, without parameters.
    auto names = [&](std::string_view marker, std::string_view component) {
        return Line::isNamed(line.name(), marker) && line.parameters().isEmpty() &&
               Line::isNamed(line.value(), component);
    };
    auto isPlainX = [&] {
        std::string text;
        const std::string_view name = line.name();
        return name.size() > 2 && name.substr(0, 2) == "X-" &&
               !Line::isNamed(name.substr(0, std::min<size_t>(name.size(), 6)), "X-LIC-") &&
               line.parameters().isEmpty() && !line.value().empty() &&
               Line::unescapeText(line.value(), text);
    };
    auto isPlainText = [&](std::string_view name) {
        std::string text;
        return Line::isNamed(line.name(), name) && line.parameters().isEmpty() &&
               !line.value().empty() && Line::unescapeText(line.value(), text);
    };
    auto isBegin = [&] {
        return Line::isNamed(line.name(), "BEGIN");
    };
    auto isEnd = [&] {
        return Line::isNamed(line.name(), "END");
    };
    const std::pair<const char *, VBICalItem::Kind> itemKinds[] = {
        {"VEVENT", VBICalItem::Kind::Event},
        {"VTODO", VBICalItem::Kind::Todo},
        {"VJOURNAL", VBICalItem::Kind::Journal}};

    forEachLogicalView(data, [&](std::string_view bytes, int number, qsizetype from, qsizetype to) {
        if (!line.split(bytes))
            return !(isDeclined = true);
        bool isKnown = false;
        switch (place) {
        case Place::Before:
            isKnown = names("BEGIN", "VCALENDAR");
            place = Place::InCalendar;
            break;
        case Place::InCalendar:
            if (names("END", "VCALENDAR")) {
                place = Place::After;
                isKnown = readZones();
            } else if (names("BEGIN", "VTIMEZONE")) {
                // libical finds a zone written after an item as well; those files are its own.
                isKnown = itemLine == 0;
                zoneFrom = from;
                place = Place::InZone;
            } else if (isBegin()) {
                for (const auto &[name, kind] : itemKinds) {
                    if (names("BEGIN", name) && readZones()) {
                        direct.start(kind);
                        itemLine = number;
                        itemFrom = from;
                        place = Place::InItem;
                        isKnown = true;
                    }
                }
            } else {
                isKnown = isPlainX() || isPlainText("PRODID") || isPlainText("VERSION") ||
                          (isPlainText("CALSCALE") && line.value() == "GREGORIAN") ||
                          (isPlainText("METHOD") &&
                           oneOf(line.value(), {"PUBLISH", "REQUEST", "REPLY", "ADD", "CANCEL",
                                                "REFRESH", "COUNTER", "DECLINECOUNTER"}));
            }
            break;
        case Place::InItem:
            if (isBegin()) {
                isKnown = names("BEGIN", "VALARM");
                place = Place::InAlarm;
            } else if (isEnd()) {
                isKnown = names("END", itemKinds[int(direct.kind())].first);
                if (isKnown && direct.isRecurring)
                    isKnown = readRecurring(to);
                else if (isKnown)
                    readDirect();
                place = Place::InCalendar;
            } else {
                isKnown = direct.take(line);
            }
            break;
        case Place::InAlarm:
            if (names("END", "VALARM")) {
                place = Place::InItem;
                isKnown = true;
            } else if (Line::isNamed(line.name(), "TRIGGER")) {
                isKnown = line.parameters().isEmpty() && durationOf(line.value());
            } else if (Line::isNamed(line.name(), "ACTION")) {
                isKnown = line.parameters().isEmpty() &&
                          oneOf(line.value(), {"AUDIO", "DISPLAY", "EMAIL"});
            } else {
                isKnown = isPlainX() || isPlainText("DESCRIPTION") || isPlainText("SUMMARY");
            }
            break;
        case Place::InZone:
            // libical reads the zone; its faults make the file libical's.
            isKnown = true;
            if (isBegin()) {
                ++zoneDepth;
            } else if (isEnd() && zoneDepth > 0) {
                --zoneDepth;
            } else if (isEnd()) {
                isKnown = names("END", "VTIMEZONE");
                zonesText += QByteArrayView(data).sliced(zoneFrom, to - zoneFrom);
                if (!zonesText.endsWith(lineEnd))
                    zonesText += lineEnd;
                place = Place::InCalendar;
            }
            break;
        case Place::After:
            break;
        }
        if (!isKnown)
            isDeclined = true;
        return !isDeclined;
    });
    if (isDeclined || place != Place::After) {
        m_items.clear();
        return false;
    }
    for (const QString &message : messages)
        m_report.add(message);
    tieInstances(*calendar);
    releaseUnexpanded(*calendar);
    m_calendar = std::move(calendar);
    return true;
}

bool VBICalReader::parse(const QByteArray &data)
{
    m_isReadDirectly = m_isDirectAllowed && parseDirect(data);
    if (m_isReadDirectly)
        return m_report.messages().isEmpty();
    auto calendar = std::make_unique<Calendar>();
    QStringList faults;
    std::vector<int> beginLines;
    // Room at once for the BEGIN lines of a file of entries, each over a hundred bytes: a list
    // that grows sets off the allocator's sweeps of freed blocks in the middle of the parse.
    beginLines.reserve(size_t(data.size() / 128) + 16);
    calendar->roots = parseComponents(data, faults, beginLines);
    for (const QString &fault : faults)
        m_report.add(fault);
    // Each item began with a BEGIN line: room for them all at once, so that the list of items,
    // which are large, is never moved while it grows.
    m_items.reserve(qsizetype(beginLines.size()));
    calendar->entries.reserve(beginLines.size());
    // A reader of its own file holds the texts of that file alone.
    const std::shared_ptr<VBICalTexts> held =
        m_sharedTexts ? m_sharedTexts : std::make_shared<VBICalTexts>();
    const ItemReader reader(calendar->zones, *held);
    bool calendarSeen = false;
    // The components come depth first, which is the order of their BEGIN lines.
    size_t visited = 0;
    auto placeOf = [&](icalcomponent *component, icalcomponent_kind kind, size_t order) {
        QString place = fromUtf8(icalcomponent_kind_to_string(kind));
        if (const QString uid = firstText(component, ICAL_UID_PROPERTY); !uid.isEmpty())
            return place + u' ' + uid;
        if (order < beginLines.size())
            place += QStringLiteral(" at line %1").arg(beginLines[order]);
        return place;
    };
    auto report = [&](const QString &place, const QStringList &texts) {
        for (const QString &text : texts)
            m_report.add(place + QStringLiteral(": ") + text);
    };

    std::vector<icalcomponent *> pending;
    pending.reserve(beginLines.size() + calendar->roots.size());
    for (auto it = calendar->roots.rbegin(); it != calendar->roots.rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        icalcomponent *component = pending.back();
        pending.pop_back();
        const size_t order = visited++;
        const icalcomponent_kind kind = icalcomponent_isa(component);
        calendarSeen = calendarSeen || kind == ICAL_VCALENDAR_COMPONENT;
        faults.clear();
        const PropertyList properties(component);
        properties.forEach(ICAL_XLICERROR_PROPERTY, [&](icalproperty *p) {
            faults.append(fromUtf8(icalproperty_get_xlicerror(p)).trimmed());
        });
        bool isRead = false;
        if (isItem(kind)) {
            Calendar::Entry entry{component, {}, -1, {}};
            // Read where it stays: an item is large, and moving it costs as much as reading.
            VBICalItem &item = m_items.emplaceBack();
            isRead = reader.read(ComponentProperties(component, properties, calendar->zones), item,
                                 entry.times, faults);
            calendar->keepLast(m_items, entry, isRead);
        }
        faults.append(calendar->zones.news);
        calendar->zones.news.clear();
        if (!faults.isEmpty())
            report(placeOf(component, kind, order), faults);
        // The children go on the stack last first, so that the first is visited next.
        const size_t childrenAt = pending.size();
        for (icalcomponent *c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
            pending.push_back(c);
        std::reverse(pending.begin() + qsizetype(childrenAt), pending.end());
        // An item of the calendar that neither recurs nor holds components is done with: it is
        // freed while it is at hand, not with the others once the file is read.
        if (isRead && !m_items.back().recurring && pending.size() == childrenAt)
            releaseFromCalendar(calendar->entries.back().component);
    }
    if (!calendarSeen && m_items.isEmpty())
        m_report.add(QStringLiteral("no calendar data found"));
    tieInstances(*calendar);
    releaseUnexpanded(*calendar);
    m_calendar = std::move(calendar);
    return m_report.messages().isEmpty();
}

void VBICalReader::releaseUnexpanded(Calendar &calendar)
{
    auto holdsItems = [](icalcomponent *component) {
        for (icalcomponent *c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
            if (isItem(icalcomponent_isa(c)))
                return true;
        }
        return false;
    };
    for (size_t i = 0; i < calendar.entries.size(); ++i) {
        icalcomponent *&component = calendar.entries[i].component;
        if (!component)
            continue; // freed as it was read
        // One that holds other items goes with the file.
        if (m_items[qsizetype(i)].expands || holdsItems(component))
            continue;
        releaseFromCalendar(component);
    }
}

void VBICalReader::tieInstances(Calendar &calendar)
{
    bool hasInstances = false;
    for (VBICalItem &item : m_items) {
        item.expands = item.recurring && !item.recurrenceId.isValid();
        hasInstances = hasInstances || item.recurrenceId.isValid();
    }
    // Most files hold no instance: then there is nothing to tie.
    if (!hasInstances)
        return;
    // Series by UID in file order. An item without UID stands alone: nothing can name it.
    QHash<QString, QList<int>> series;
    for (int i = 0; i < m_items.size(); ++i) {
        const VBICalItem &item = m_items[i];
        if (item.expands && !item.uid.isEmpty())
            series[item.uid].append(i);
    }
    for (int i = 0; i < m_items.size(); ++i) {
        VBICalItem &item = m_items[i];
        if (!item.recurrenceId.isValid())
            continue;
        const QList<int> masters = series.value(item.uid);
        if (masters.isEmpty()) {
            // Its series is not in the file: its own rule, if it has one, makes the series.
            icalcomponent *component = calendar.entries[size_t(i)].component;
            item.expands = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) ||
                           icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
            continue;
        }
        // Of two series with one UID, the instance belongs to the nearest before it.
        int master = masters.first();
        for (int m : masters) {
            if (m < i)
                master = m;
        }
        item.overrides = true;
        calendar.entries[size_t(i)].master = master;
    }
}

void VBICalReader::releaseUnrecurring()
{
    for (VBICalItem &item : m_items) {
        if (item.recurring)
            continue;
        VBICalItem released;
        released.kind = item.kind;
        released.index = item.index;
        item = std::move(released);
    }
}

qsizetype VBICalReader::seriesOf(qsizetype index) const
{
    if (!m_calendar || index < 0 || index >= qsizetype(m_calendar->entries.size()))
        return -1;
    return m_calendar->entries[size_t(index)].master;
}

QList<VBICalItem> VBICalReader::occurrences(const QDateTime &from, const QDateTime &to)
{
    return occurrencesOf(from, to, false);
}

QList<VBICalItem> VBICalReader::recurringOccurrences(const QDateTime &from, const QDateTime &to)
{
    return occurrencesOf(from, to, true);
}

QList<VBICalItem> VBICalReader::occurrencesOf(const QDateTime &from, const QDateTime &to,
                                              bool isRecurringOnly)
{
    QList<VBICalItem> result;
    m_report.guard([&] {
        if (!m_calendar)
            return true;
        const auto &entries = m_calendar->entries;
        // The instances of each expanded item that an item of their own overrides.
        QHash<int, QSet<qint64>> overridden;
        WalkBudget budget;
        budget.sharedLeft = m_sharedSteps.get();
        for (int i = 0; i < m_items.size(); ++i) {
            const int master = entries[size_t(i)].master;
            if (master < 0)
                continue;
            const ItemTimes &masterTimes = entries[size_t(master)].times;
            const icaltimetype anchor =
                icaltime_is_null_time(masterTimes.start) ? masterTimes.due : masterTimes.start;
            overridden[master].insert(
                instanceKey(inZoneOf(entries[size_t(i)].times.recurrenceId, anchor)));
        }
        for (int i = 0; i < m_items.size(); ++i) {
            const VBICalItem &item = m_items[i];
            if (item.expands)
                m_calendar->expand(i, item, from, to, overridden.value(i), result, m_report,
                                   budget);
            else if ((item.recurring || !isRecurringOnly) && meetsWindow(item, from, to))
                result.append(item);
        }
        sortByStart(result);
        return true;
    });
    return result;
}
