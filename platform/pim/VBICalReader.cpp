#include "VBICalReader.h"

#include "VBDate.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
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

// Gives libical's parser the content lines of the data, unfolded, with BEGIN and END paired:
// libical's parser mishandles a stray END and leaves unclosed components in a state that is
// hard to free. NUL bytes would end a line early inside libical. The line number of each BEGIN
// that is kept goes to beginLines, in file order. Each logical line is built in one buffer that
// the next one reuses: libical copies what it keeps.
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

    QByteArray line;    // the logical line being unfolded
    int lineNumber = 0; // of its first physical line; 0 while there is none
    const char lineEnd = data.contains('\n') ? '\n' : '\r';
    const qsizetype begin = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char *text = data.constData();
    int number = 0;
    // Each physical line is looked at where it lies; only the logical line is copied.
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
        from = next;
        if (length > 0 && lineNumber > 0 &&
            (physical[0] == ' ' || physical[0] == '\t' || physical[0] == '\0')) {
            const qsizetype at = line.size();
            line.append(physical + 1, length - 1);
            if (std::memchr(physical + 1, '\0', size_t(length - 1)))
                std::replace(line.begin() + at, line.end(), '\0', ' ');
            continue;
        }
        const bool isBlank = std::all_of(physical, physical + length, [](char c) {
            return c == '\0' || std::isspace(static_cast<unsigned char>(c));
        });
        if (isBlank)
            continue;
        if (lineNumber > 0)
            pass(line, lineNumber);
        line.resize(0);
        line.append(physical, length);
        if (std::memchr(physical, '\0', size_t(length)))
            line.replace('\0', ' ');
        lineNumber = number;
    }
    if (lineNumber > 0)
        pass(line, lineNumber);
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
        const char *tzid = icalparameter_get_tzid(parameter);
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

QDateTime toLocal(const icaltimetype &time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return {};
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return VBDate::LocalDateTime(date, QTime(0, 0));
    if (time.zone)
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, time.zone));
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
        return icaltime_as_timet_with_zone(time, time.zone);
    return VBDate::LocalSecsSinceEpoch(date, QTime(time.hour, time.minute, time.second));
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

// Tells instances apart: the moment for a time with a zone, the written fields otherwise.
qint64 instanceKey(const icaltimetype &time)
{
    if (time.zone && !time.is_date)
        return icaltime_as_timet_with_zone(time, time.zone);
    return icaltime_as_timet(time);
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
    QString firstText(icalproperty_kind kind) const
    {
        icalproperty *property = first(kind);
        return property ? propertyText(property) : QString();
    }
    QString firstText(icalproperty_kind kind, HeldTexts &held) const
    {
        icalproperty *property = first(kind);
        return property ? held(propertyBytes(property)) : QString();
    }
    QStringList allTexts(icalproperty_kind kind, HeldTexts &held) const
    {
        QStringList texts;
        forEach(kind, [&](icalproperty *p) {
            const QString text = held(propertyBytes(p)).trimmed();
            if (!text.isEmpty())
                texts.append(text);
        });
        return texts;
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
    // A DURATION with days or weeks: each occurrence ends at the same local time that many
    // days on, whatever daylight saving does in between.
    std::optional<icaldurationtype> nominal;
};

// The longest span an item may have: from the platform's first day to its last.
constexpr qint64 MaxSpanSeconds = qint64(3652059) * 86400;

qint64 secondsOf(const icaldurationtype &d)
{
    const qint64 seconds =
        (((qint64(d.weeks) * 7 + d.days) * 24 + d.hours) * 60 + d.minutes) * 60 + d.seconds;
    return d.is_neg ? -seconds : seconds;
}

class ItemReader
{
public:
    ItemReader(ZoneResolver &zones, VBICalTexts &texts)
        : m_zones(zones)
        , m_texts(texts)
    {
    }

    icaltimetype time(icalcomponent *component, const PropertyList &properties,
                      icalproperty_kind kind) const
    {
        icalproperty *property = properties.first(kind);
        if (!property)
            return icaltime_null_time();
        const icalvalue *value = icalproperty_get_value(property);
        if (!value)
            return icaltime_null_time();
        const icaltimetype time = icalvalue_isa(value) == ICAL_DATE_VALUE
                                      ? icalvalue_get_date(value)
                                      : icalvalue_get_datetime(value);
        return m_zones.resolve(component, property, time);
    }

    // False when the item cannot be placed in time and is left out; each fault goes to faults.
    bool read(icalcomponent *component, const PropertyList &properties, VBICalItem &item,
              ItemTimes &times, QStringList &faults) const;

private:
    ZoneResolver &m_zones;
    VBICalTexts &m_texts;
};

bool ItemReader::read(icalcomponent *component, const PropertyList &properties, VBICalItem &item,
                      ItemTimes &times, QStringList &faults) const
{
    switch (icalcomponent_isa(component)) {
    case ICAL_VTODO_COMPONENT:
        item.kind = VBICalItem::Kind::Todo;
        break;
    case ICAL_VJOURNAL_COMPONENT:
        item.kind = VBICalItem::Kind::Journal;
        break;
    default:
        item.kind = VBICalItem::Kind::Event;
        break;
    }
    item.uid = properties.firstText(ICAL_UID_PROPERTY);
    item.summary = properties.firstText(ICAL_SUMMARY_PROPERTY, m_texts.plain);
    item.description = properties.firstText(ICAL_DESCRIPTION_PROPERTY, m_texts.plain);
    item.location = properties.firstText(ICAL_LOCATION_PROPERTY, m_texts.plain);
    item.categories = properties.allTexts(ICAL_CATEGORIES_PROPERTY, m_texts.plain);
    item.resources = properties.allTexts(ICAL_RESOURCES_PROPERTY, m_texts.plain);
    item.contacts = properties.allTexts(ICAL_CONTACT_PROPERTY, m_texts.plain);

    if (const qsizetype count = properties.count(ICAL_X_PROPERTY))
        item.xProperties.reserve(count);
    properties.forEach(ICAL_X_PROPERTY, [&](icalproperty *p) {
        item.xProperties.append(
            {m_texts.upper(icalproperty_get_x_name(p)), m_texts.plain(propertyBytes(p))});
    });
    if (!item.xProperty(QLatin1String(kBadDuration)).isNull()) {
        faults.append(QStringLiteral("DURATION %1 is out of range; the entry is left out")
                          .arg(item.xProperty(QLatin1String(kBadDuration))));
        return false;
    }

    times.start = time(component, properties, ICAL_DTSTART_PROPERTY);
    times.end = time(component, properties, ICAL_DTEND_PROPERTY);
    times.due = time(component, properties, ICAL_DUE_PROPERTY);
    times.recurrenceId = time(component, properties, ICAL_RECURRENCEID_PROPERTY);
    item.start = toLocal(times.start);
    item.allDay = item.start.isValid() && times.start.is_date;
    std::optional<icaldurationtype> duration;
    if (icalproperty *p = properties.first(ICAL_DURATION_PROPERTY)) {
        duration = icalproperty_get_duration(p);
        if (std::abs(secondsOf(*duration)) > MaxSpanSeconds) {
            faults.append(QStringLiteral("DURATION %1 is out of range; the entry is left out")
                              .arg(fromUtf8(icaldurationtype_as_ical_string(*duration))));
            return false;
        }
        if ((duration->days || duration->weeks) && !item.allDay)
            times.nominal = duration;
    }
    // Days of a duration are nominal: the same local time that many days on.
    // For a time of day, time becomes the time the result is read from.
    auto afterStart = [&](const icaldurationtype &d, icaltimetype &time) {
        if (item.allDay)
            return item.start.addDays(secondsOf(d) / 86400);
        time = icaltime_add(times.start, d);
        return toLocal(time);
    };
    // to is toLocal(toTime), which gives its moment.
    auto secondsFromStart = [&](const QDateTime &to, const icaltimetype &toTime) -> qint64 {
        if (!item.start.isValid() || !to.isValid())
            return 0;
        return item.allDay ? item.start.date().daysTo(to.date()) * 86400
                           : secsOf(toTime) - secsOf(times.start);
    };
    // An end before the start makes an entry of no length; time follows the end.
    auto notBeforeStart = [&](QDateTime &end, icaltimetype &time, const char *what) {
        if (end.isValid() && item.start.isValid() && end < item.start) {
            faults.append(
                QStringLiteral("%1 before DTSTART; read as no length").arg(QLatin1String(what)));
            end = item.start;
            time = times.start;
        }
    };
    if (item.kind == VBICalItem::Kind::Todo) {
        icaltimetype dueTime = times.due;
        item.due = toLocal(dueTime);
        if (!item.due.isValid() && duration && item.start.isValid())
            item.due = afterStart(*duration, dueTime);
        notBeforeStart(item.due, dueTime, icaltime_is_null_time(times.due) ? "DURATION" : "DUE");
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
        notBeforeStart(item.end, endTime, icaltime_is_null_time(times.end) ? "DURATION" : "DTEND");
        item.durationSeconds = secondsFromStart(item.end, endTime);
    }

    if (icalproperty *p = properties.first(ICAL_ORGANIZER_PROPERTY))
        item.organizer = personOf(p, m_texts);
    if (const qsizetype count = properties.count(ICAL_ATTENDEE_PROPERTY))
        item.attendees.reserve(count);
    properties.forEach(ICAL_ATTENDEE_PROPERTY, [&](icalproperty *p) {
        VBICalPerson attendee = personOf(p, m_texts);
        attendee.role = parameterText(p, ICAL_ROLE_PARAMETER, "ROLE", m_texts.upper);
        if (attendee.role.isEmpty())
            attendee.role = QStringLiteral("REQ-PARTICIPANT");
        attendee.type = parameterText(p, ICAL_CUTYPE_PARAMETER, "CUTYPE", m_texts.upper);
        if (attendee.type.isEmpty())
            attendee.type = QStringLiteral("INDIVIDUAL");
        item.attendees.append(std::move(attendee));
    });

    item.status = properties.firstText(ICAL_STATUS_PROPERTY, m_texts.plain);
    if (icalproperty *p = properties.first(ICAL_PERCENTCOMPLETE_PROPERTY))
        item.percentComplete = icalproperty_get_percentcomplete(p);
    item.completed = toLocal(time(component, properties, ICAL_COMPLETED_PROPERTY));
    if (icalproperty *p = properties.first(ICAL_PRIORITY_PROPERTY))
        item.priority = icalproperty_get_priority(p);
    item.classification = properties.firstText(ICAL_CLASS_PROPERTY, m_texts.plain);
    item.created = toLocal(time(component, properties, ICAL_CREATED_PROPERTY));
    item.lastModified = toLocal(time(component, properties, ICAL_LASTMODIFIED_PROPERTY));
    item.recurrenceId = toLocal(times.recurrenceId);
    item.recurring = item.recurrenceId.isValid() || properties.first(ICAL_RRULE_PROPERTY) ||
                     properties.first(ICAL_RDATE_PROPERTY);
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
        return start.addSecs(anchor.secsTo(time));
    };
    VBICalItem item = master;
    item.start = shifted(master.start);
    item.end = shifted(master.end);
    item.due = shifted(master.due);
    if (periodEnd.isValid()) {
        (item.kind == VBICalItem::Kind::Todo ? item.due : item.end) = periodEnd;
        item.durationSeconds = start.secsTo(periodEnd);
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
        keys.emplace_back((item.start.isValid() ? item.start : item.due).toMSecsSinceEpoch(), i);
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
    };

    std::vector<ComponentPtr> roots;
    std::vector<Entry> entries; // one for each item, in the same order
    mutable ZoneResolver zones;

    // Appends the occurrences of the recurring item at `index` that meet the window.
    void expand(int index, const VBICalItem &master, const QDateTime &from, const QDateTime &to,
                const QSet<qint64> &overridden, QList<VBICalItem> &out, VBPimReport &report,
                WalkBudget &budget) const;
};

void VBICalReader::Calendar::expand(int index, const VBICalItem &master, const QDateTime &from,
                                    const QDateTime &to, const QSet<qint64> &overridden,
                                    QList<VBICalItem> &out, VBPimReport &report,
                                    WalkBudget &budget) const
{
    const QString routine = QStringLiteral("occurrences");
    icalcomponent *component = entries[index].component;
    const ItemTimes &times = entries[index].times;
    const icaltimetype anchor = icaltime_is_null_time(times.start) ? times.due : times.start;
    if (icaltime_is_null_time(anchor))
        return;

    QSet<qint64> excluded = overridden;
    QSet<QDate> excludedDates;
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY); p;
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
    const QDateTime tooEarly = from.addSecs(-qMax<qint64>(master.durationSeconds, 0)).addDays(-1);
    // False once the item has given its most occurrences.
    auto add = [&](const icaltimetype &time, const QDateTime &start,
                   const icaltimetype &periodEnd) {
        if (start < tooEarly && icaltime_is_null_time(periodEnd))
            return true;
        const qint64 key = instanceKey(time);
        if (seen.contains(key))
            return true;
        seen.insert(key);
        if (excluded.contains(key) ||
            excludedDates.contains(QDate(time.year, time.month, time.day)))
            return true;
        // A duration of days ends each occurrence at its own local time that many days on.
        const icaltimetype end = icaltime_is_null_time(periodEnd) && times.nominal
                                     ? icaltime_add(time, *times.nominal)
                                     : periodEnd;
        VBICalItem item = occurrenceOf(master, start, toLocal(end));
        if (!meetsWindow(item, from, to))
            return true;
        if (kept == MaxOccurrencesPerItem) {
            report.add(routine, QStringLiteral("%1: more than %2 occurrences, the rest left out")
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
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        const bool isPeriod = !icaltime_is_null_time(rdate.period.start);
        const icaltimetype start = inZoneOf(
            zones.resolve(component, p, isPeriod ? rdate.period.start : rdate.time), anchor);
        icaltimetype end = icaltime_null_time();
        if (isPeriod) {
            end = icaltime_is_null_time(rdate.period.end)
                      ? icaltime_add(start, rdate.period.duration)
                      : inZoneOf(zones.resolve(component, p, rdate.period.end), anchor);
        }
        if (!add(start, toLocal(start), end))
            return;
    }

    const QDateTime anchorLocal = toLocal(anchor);
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        icalrecur_iterator *iterator = icalrecur_iterator_new(rule, anchor);
        if (!iterator) {
            report.add(routine, QStringLiteral("%1: unusable RRULE").arg(master.uid));
            continue;
        }
        // Rules of a day or coarser jump to the window; libical cannot jump with COUNT, and
        // jumping shifts finer rules off their DTSTART.
        const bool canJump = rule.count == 0 && rule.freq >= ICAL_DAILY_RECURRENCE &&
                             rule.freq <= ICAL_YEARLY_RECURRENCE;
        if (canJump && tooEarly > anchorLocal)
            icalrecur_iterator_set_start(iterator, fromLocal(tooEarly, anchor));
        bool goOn = true;
        for (int steps = 0; goOn; ++steps) {
            if (!canJump && !budget.take()) {
                if (!budget.isReported)
                    report.add(routine,
                               QStringLiteral("%1: RRULE walk stopped: %2 are spent; rules "
                                              "walked after it are cut short as well")
                                   .arg(master.uid, budget.spentText()));
                budget.isReported = true;
                break;
            }
            if (steps == MaxRuleSteps) {
                report.add(routine, QStringLiteral("%1: RRULE walk stopped after %2 steps")
                                        .arg(master.uid)
                                        .arg(MaxRuleSteps));
                break;
            }
            const icaltimetype time = icalrecur_iterator_next(iterator);
            const QDateTime start = toLocal(time);
            if (!start.isValid() || start > to)
                break;
            goOn = add(time, start, icaltime_null_time());
        }
        icalrecur_iterator_free(iterator);
        if (!goOn)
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
    const VBRoutine routine = VBHere();
    return m_report.guard(routine, [&] {
        const std::optional<QByteArray> data = m_report.readFile(path, routine);
        return data && parse(*data, routine);
    });
}

bool VBICalReader::readData(const QByteArray &data)
{
    m_calendar.reset();
    m_items.clear();
    m_report.clear();
    const VBRoutine routine = VBHere();
    return m_report.guard(routine, [&] { return parse(data, routine); });
}

bool VBICalReader::parse(const QByteArray &data, const VBRoutine &routine)
{
    const QString where = routine.Name();
    auto calendar = std::make_unique<Calendar>();
    QStringList faults;
    std::vector<int> beginLines;
    // Room at once for the BEGIN lines of a file of entries, each over a hundred bytes: a list
    // that grows sets off the allocator's sweeps of freed blocks in the middle of the parse.
    beginLines.reserve(size_t(data.size() / 128) + 16);
    calendar->roots = parseComponents(data, faults, beginLines);
    for (const QString &fault : faults)
        m_report.add(where, fault);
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
            m_report.add(where, place + QStringLiteral(": ") + text);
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
            Calendar::Entry entry{component, {}, -1};
            // Read where it stays: an item is large, and moving it costs as much as reading.
            VBICalItem &item = m_items.emplaceBack();
            isRead = reader.read(component, properties, item, entry.times, faults);
            if (isRead) {
                item.index = m_items.size() - 1;
                calendar->entries.push_back(entry);
            } else {
                m_items.removeLast();
            }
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
        m_report.add(where, QStringLiteral("no calendar data found"));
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
    m_report.guard(QStringLiteral("occurrences"), [&] {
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
