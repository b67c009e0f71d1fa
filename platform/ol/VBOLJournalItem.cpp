/*
 * Builds a journal item from a parsed calendar entry and answers for its links and dates. The
 * maker copies what it needs from the entry, reading the end time and the links from properties of
 * the store's own through ParseTime and LinkOf. Links are kept as plain pairs of kind and name,
 * and become objects when Links is called.
 */
#include "VBOLJournalItem.h"

#include "VBOLConstants.h"
#include "VBOLItemMaker_p.h"
#include "VBText.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// "yyyyMMddTHHmmss" of plain digits, read without the costly general parser; anything else is
// left to that parser.
QDateTime FromBasicForm(const QString &text)
{
    if (text.size() != 15 || (text[8] != u'T' && text[8] != u't'))
        return {};
    int fields[6] = {};
    // The fields start on either side of the T at position 8, which was checked above:
    // "20240305T143000" gives 2024, 3, 5, 14, 30, 0.
    const int starts[6] = {0, 4, 6, 9, 11, 13};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    for (int f = 0; f < 6; ++f) {
        for (int i = starts[f]; i < starts[f] + widths[f]; ++i) {
            const QChar c = text[i];
            if (c < u'0' || c > u'9')
                return {};
            fields[f] = fields[f] * 10 + (c.unicode() - u'0');
        }
    }
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    // Digits alone do not make a date: month 13 or hour 25 ends here as an invalid time.
    if (!date.isValid() || !time.isValid())
        return {};
    return VBDate::LocalDateTime(date, time);
}

// An iCalendar date or date-time as written in a property of our own: a day, a floating local
// time, or a UTC time ending in "Z".
QDateTime ParseTime(QString text)
{
    text = text.trimmed();
    if (text.size() == 8)
        return VBDate::LocalDateTime(QDate::fromString(text, QStringLiteral("yyyyMMdd")),
                                     QTime(0, 0));
    // The Z is cut off before parsing because neither parser below accepts it; the flag remembers
    // that the clock time is UTC.
    const bool utc = text.endsWith(u'Z') || text.endsWith(u'z');
    if (utc)
        text.chop(1);
    QDateTime time = FromBasicForm(text);
    if (!time.isValid())
        time = QDateTime::fromString(text.toUpper(), QStringLiteral("yyyyMMdd'T'HHmmss"));
    // The fields were parsed as if local. Their date and time are taken over unchanged as UTC and
    // then converted, so 120000Z becomes 13:00 where local time is an hour ahead.
    if (utc && time.isValid())
        time = QDateTime(time.date(), time.time(), Qt::UTC).toLocalTime();
    return time;
}

// "APPOINTMENT:Kick-off" gives a link to an appointment named Kick-off; a value without a
// known kind is the name of a link of unknown kind (0).
std::pair<qint32, QString> LinkOf(const QString &value)
{
    static const std::array<std::pair<const char *, qint32>, 6> kinds{{
        {"APPOINTMENT", olAppointment},
        {"CONTACT", olContact},
        {"JOURNAL", olJournal},
        {"MAIL", olMail},
        {"NOTE", olNote},
        {"TASK", olTask},
    }};
    const qsizetype colon = value.indexOf(u':');
    // A colon in first place has no kind before it, so the whole value stays the name.
    if (colon > 0) {
        const QString kind = value.left(colon).trimmed();
        for (const auto &[name, type] : kinds) {
            if (VBText::EqualsNoCase(kind, QString::fromLatin1(name)))
                return {type, value.mid(colon + 1).trimmed()};
        }
    }
    // An unknown prefix is part of the name: "Re: budget" gives kind 0 and the name "Re: budget",
    // colon included.
    return {0, value.trimmed()};
}

} // namespace

std::shared_ptr<VBOLJournalItem> VBOLItemMaker::Journal(const VBICalItem &item)
{
    auto made = std::make_shared<VBOLJournalItem>(VBOLItem::MakerKey(), TextsOf(item));
    made->m_type = item.xProperty(QLatin1StringView(VBOL::XJournalType));
    const QDateTime start = item.start.toLocalTime();
    // A missing or unreadable end falls back to the start, which makes the duration 0 rather than
    // leaving the end without a date.
    QDateTime end = ParseTime(item.xProperty(QLatin1StringView(VBOL::XJournalEnd)));
    if (!end.isValid())
        end = start;
    made->m_start = VBOLItem::DateOf(start);
    made->m_end = VBOLItem::DateOf(end);
    // Whole minutes, rounded down: 14:00:00 to 15:30:59 is 5459 seconds, so 90. An end before the
    // start gives 0, and the upper bound keeps the 64-bit count from overflowing the 32-bit
    // member.
    if (start.isValid() && end.isValid())
        made->m_duration = qint32(std::clamp<qint64>(VBDate::SecsBetween(start, end) / 60, 0,
                                                     std::numeric_limits<qint32>::max()));

    QStringList names;
    for (const VBICalPerson &attendee : item.attendees)
        names << (attendee.name.isEmpty() ? attendee.email : attendee.name);
    made->m_contactNames = names.join(QStringLiteral("; "));

    // Contacts go in before the other links, and Links keeps this order, so positions in the
    // collection depend on it.
    for (const QString &contact : item.contacts)
        made->m_links.emplace_back(olContact, contact);
    const QLatin1StringView linkName(VBOL::XLink);
    // The whole property list is walked because an entry can carry several links. Comparing sizes
    // first spares most other names the case-insensitive comparison.
    for (const auto &[name, value] : item.xProperties) {
        if (name.size() == linkName.size() && name.compare(linkName, Qt::CaseInsensitive) == 0)
            made->m_links.push_back(LinkOf(value));
    }
    return made;
}

// Makes new link objects on each call, so two calls return equal links but not the same objects,
// and the item itself keeps no reference to them.
VBOLLinksRef VBOLJournalItem::Links() const
{
    std::vector<VBOLLinkRef> links;
    links.reserve(m_links.size());
    for (const auto &[type, name] : m_links)
        links.push_back(std::make_shared<VBOLLink>(type, name));
    return std::make_shared<VBOLLinks>(std::move(links));
}

// Name lookup ignores case. Any name besides the two ends in RaiseNoMember, which must not return,
// as no value follows it.
VBDate VBOLJournalItem::DateMember(const QString &name) const
{
    if (VBText::EqualsNoCase(name, QStringLiteral("Start")))
        return m_start;
    if (VBText::EqualsNoCase(name, QStringLiteral("End")))
        return m_end;
    RaiseNoMember(name);
}
