/*
 * Turns the bytes of a TZif file into a sorted table of offset changes and, where the file has
 * one, a yearly rule, then answers questions about time from these two. LoadZone finds the file
 * and hands its bytes to Load, which must succeed before the queries give anything but nullopt.
 * OffsetAt chooses between table and rule for a moment. MomentOf goes the other way: it tries each
 * offset near the local fields and keeps those that OffsetAt confirms.
 */
#include "VBZoneRules.h"

#include "VBFileRead.h"

#include <QDate>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// 1 January 1970 as a Julian day.
constexpr qint64 kEpochJulianDay = 2440588;
// No zone file is near this size; the largest are a few kilobytes.
constexpr qint64 kMostZoneBytes = qint64(1) << 20;

// Reads the big-endian numbers of a zone file, and tells when the data ends too soon.
class Cursor
{
public:
    explicit Cursor(const QByteArray &data)
        : m_data(data)
    {
    }

    // Skip and Number do not check the end themselves, so Has must first have covered the whole
    // block they walk through.
    bool Has(qint64 bytes) const { return bytes >= 0 && m_at + bytes <= m_data.size(); }
    void Skip(qint64 bytes) { m_at += bytes; }
    qint64 At() const { return m_at; }
    // Signed, of 1 to 8 bytes.
    qint64 Number(int bytes)
    {
        quint64 n = 0;
        for (int i = 0; i < bytes; ++i)
            n = (n << 8) | quint8(m_data[m_at + i]);
        m_at += bytes;
        // Moves the number's sign bit to the top and shifts it back down, which fills the upper
        // bits with the sign: the four bytes FF FF F1 F0 give -3600. Eight bytes need no shift.
        const int unused = 64 - 8 * bytes;
        return qint64(n << unused) >> unused;
    }

private:
    const QByteArray &m_data;
    qint64 m_at = 0;
};

struct Counts
{
    qint64 isUt = 0, isStd = 0, leaps = 0, times = 0, types = 0, chars = 0;

    bool Read(Cursor &in)
    {
        if (!in.Has(44))
            return false;
        in.Skip(20); // "TZif", the version and room for later use
        for (qint64 *count : {&isUt, &isStd, &leaps, &times, &types, &chars})
            *count = in.Number(4);
        // At least one type is needed, as Load takes the offset before the first change from the
        // types; more than 256 could not be named by a change's one-byte index. A negative count
        // would make DataBytes too small.
        return times >= 0 && types > 0 && types <= 256 && chars >= 0 && leaps >= 0 && isUt >= 0 &&
               isStd >= 0;
    }
    qint64 DataBytes(int timeBytes) const
    {
        // A change takes its moment and a one-byte type index; a type takes six bytes: four of
        // offset, the daylight flag and one that Load skips.
        return times * timeBytes + times + types * 6 + chars + leaps * (timeBytes + 4) + isStd +
               isUt;
    }
};

// "[+-]h[h][:mm[:ss]]" at text[at], as seconds; hours up to 167, as rules may write them.
std::optional<int> HoursAt(const QByteArray &text, qsizetype &at)
{
    // "5:30" gives 19800 and "-3" gives -10800, with at left behind the last digit read. The limit
    // of three digits a part keeps the sums small, and a colon without digits after it fails.
    int sign = 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        sign = text[at++] == '-' ? -1 : 1;
    int parts[3] = {};
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != ':')
                break;
            ++at;
        }
        const qsizetype from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < 3)
            parts[part] = parts[part] * 10 + (text[at++] - '0');
        if (at == from)
            return std::nullopt;
    }
    if (parts[0] > 167 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

// A zone's abbreviation: three or more letters, or anything but ">" within "<" and ">".
bool SkipName(const QByteArray &text, qsizetype &at)
{
    const qsizetype from = at;
    if (at < text.size() && text[at] == '<') {
        at = text.indexOf('>', at);
        if (at < 0)
            return false;
        ++at;
        // The length counts both brackets, so five means three characters between them, as in
        // "<-03>".
        return at - from >= 5;
    }
    while (at < text.size() &&
           ((text[at] >= 'A' && text[at] <= 'Z') || (text[at] >= 'a' && text[at] <= 'z')))
        ++at;
    return at - from >= 3;
}

} // namespace

bool VBZoneRules::LoadZone(const char *tz)
{
    m_isLoaded = false;
    if (!tz || !*tz)
        return false;
    QByteArray name(tz);
    if (name.startsWith(':'))
        name.remove(0, 1);
    if (name.isEmpty())
        return false;
    if (!name.startsWith('/')) {
        const char *dir = std::getenv("TZDIR");
        name = QByteArray(dir && *dir ? dir : "/usr/share/zoneinfo") + '/' + name;
    }
    const QString path = QString::fromLocal8Bit(name);
    // Asking for one byte more than the limit lets the size check tell a file that is too long
    // from one that just fits.
    const QByteArray data = VBFileRead::Head(path, kMostZoneBytes + 1);
    return data.size() <= kMostZoneBytes && Load(data);
}

bool VBZoneRules::Load(const QByteArray &data)
{
    m_isLoaded = false;
    m_changes.clear();
    m_offsetAfter.clear();
    m_hasRule = false;
    m_isRuleRead = false;
    // Only from version 2 on does a file have the second part with eight-byte moments.
    if (!data.startsWith("TZif") || data.size() < 5 || data[4] < '2')
        return false;
    Cursor in(data);
    Counts counts;
    // The first part holds the moments in four bytes; the second, read here, in eight.
    if (!counts.Read(in) || !in.Has(counts.DataBytes(4)))
        return false;
    in.Skip(counts.DataBytes(4));
    if (!counts.Read(in) || !in.Has(counts.DataBytes(8)) || counts.leaps > 0)
        return false;
    // Has was asked for the whole block above, so the counts fit the data and the reads below stay
    // within it.
    m_changes.reserve(size_t(counts.times));
    for (qint64 i = 0; i < counts.times; ++i)
        m_changes.push_back(in.Number(8));
    std::vector<int> typeOfChange;
    // Number extends the sign, so index 200 would come back as -56; the mask restores 0 to 255 for
    // the check against the type count.
    for (qint64 i = 0; i < counts.times; ++i)
        typeOfChange.push_back(int(in.Number(1) & 0xFF));
    std::vector<int> offsets;
    std::vector<bool> isDst;
    for (qint64 i = 0; i < counts.types; ++i) {
        offsets.push_back(int(in.Number(4)));
        isDst.push_back(in.Number(1) != 0);
        in.Skip(1);
    }
    // Leaves the cursor at the rule's line. Leap seconds need no place in the sum, as a file with
    // them was declined above.
    in.Skip(counts.chars + counts.isStd + counts.isUt);
    // The lookups use binary search, which needs ascending moments.
    if (!std::is_sorted(m_changes.begin(), m_changes.end()))
        return false;
    for (const int type : typeOfChange) {
        if (type >= counts.types)
            return false;
        m_offsetAfter.push_back(offsets[size_t(type)]);
    }
    // Before the first change the C library takes the first type that is not daylight time.
    const auto standard = std::find(isDst.begin(), isDst.end(), false);
    m_offsetBefore = offsets[standard == isDst.end() ? 0 : size_t(standard - isDst.begin())];

    // The rule after the last change, between two line ends.
    const qsizetype from = in.At();
    if (from < data.size() && data[from] == '\n') {
        const qsizetype end = data.indexOf('\n', from + 1);
        if (end < 0)
            return false;
        const QByteArray rule = data.mid(from + 1, end - from - 1);
        if (!rule.isEmpty()) {
            // A rule that cannot be parsed does not fail the load: moments before the last change
            // are still answered from the table, later ones declined. An empty rule leaves
            // m_hasRule false.
            m_hasRule = true;
            m_isRuleRead = ParseRule(rule);
        }
    }
    m_isLoaded = true;
    return true;
}

// For "CET-1CEST,M3.5.0,M10.5.0/3" the standard offset becomes 3600 and the daylight one 7200,
// from the last Sunday of March at 2:00 to the last Sunday of October at 3:00. Text left over at
// the end refuses the rule.
bool VBZoneRules::ParseRule(const QByteArray &text)
{
    qsizetype at = 0;
    if (!SkipName(text, at))
        return false;
    const std::optional<int> stdWest = HoursAt(text, at);
    if (!stdWest || std::abs(*stdWest) > 24 * 3600)
        return false;
    // The day fields are built up digit by digit from their present value, so they must start from
    // zero.
    m_rule = Rule{};
    // The rule counts hours west of UTC as positive, the offsets here count east: "EST5" gives
    // -18000.
    m_rule.stdOffset = -*stdWest;
    if (at == text.size())
        return true;
    if (!SkipName(text, at))
        return false;
    m_rule.hasDst = true;
    m_rule.dstOffset = m_rule.stdOffset + 3600;
    if (at < text.size() && text[at] != ',') {
        const std::optional<int> dstWest = HoursAt(text, at);
        if (!dstWest || std::abs(*dstWest) > 24 * 3600)
            return false;
        m_rule.dstOffset = -*dstWest;
    }
    // Only the "Mm.w.d[/time]" form of both days is read; without days the C library takes
    // rules of its own.
    for (RuleDay *day : {&m_rule.start, &m_rule.end}) {
        if (at + 1 >= text.size() || text[at] != ',' || text[at + 1] != 'M')
            return false;
        at += 2;
        int *fields[3] = {&day->month, &day->week, &day->weekday};
        for (int f = 0; f < 3; ++f) {
            if (f > 0 && (at >= text.size() || text[at++] != '.'))
                return false;
            const qsizetype digits = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 2)
                *fields[f] = *fields[f] * 10 + (text[at++] - '0');
            if (at == digits)
                return false;
        }
        if (day->month < 1 || day->month > 12 || day->week < 1 || day->week > 5 || day->weekday > 6)
            return false;
        if (at < text.size() && text[at] == '/') {
            ++at;
            const std::optional<int> secs = HoursAt(text, at);
            if (!secs)
                return false;
            day->secs = *secs;
        }
    }
    return at == text.size();
}

// Finds the first such weekday of the month, then adds whole weeks. For the last Sunday of a
// 31-day month that begins on a Tuesday, 1 + 5 + 28 gives 34, and the loop steps back to 27.
qint64 VBZoneRules::ChangeIn(int year, const RuleDay &day, int offsetBefore)
{
    const QDate first(year, day.month, 1);
    // Qt counts Monday as 1 and Sunday as 7; the rule Sunday as 0.
    int dayOfMonth = 1 + (day.weekday - first.dayOfWeek() % 7 + 7) % 7 + (day.week - 1) * 7;
    while (dayOfMonth > first.daysInMonth())
        dayOfMonth -= 7;
    const qint64 days = first.toJulianDay() + dayOfMonth - 1 - kEpochJulianDay;
    // The rule's time is read off a clock still on the old offset, so that one is subtracted:
    // standard time for the start, daylight time for the end.
    return days * kSecondsPerDay + day.secs - offsetBefore;
}

std::optional<int> VBZoneRules::RuleOffsetAt(qint64 secs) const
{
    if (!m_isRuleRead)
        return std::nullopt;
    if (!m_rule.hasDst)
        return m_rule.stdOffset;
    // The changes of the year the moment falls in, in UTC, as the C library takes them.
    const int year = QDate::fromJulianDay(DaysOf(secs) + kEpochJulianDay).year();
    const qint64 start = ChangeIn(year, m_rule.start, m_rule.stdOffset);
    const qint64 end = ChangeIn(year, m_rule.end, m_rule.dstOffset);
    // South of the equator daylight time spans the turn of the year.
    const bool isDst = start > end ? secs < end || secs >= start : secs >= start && secs < end;
    return isDst ? m_rule.dstOffset : m_rule.stdOffset;
}

std::optional<int> VBZoneRules::OffsetAt(qint64 secs) const
{
    if (!m_isLoaded)
        return std::nullopt;
    if (m_changes.empty() || secs < m_changes.front())
        return m_offsetBefore;
    if (secs >= m_changes.back() && m_hasRule)
        return RuleOffsetAt(secs);
    // Finds the first change later than secs, so a change at exactly secs already counts. The
    // check against the first change ensures that there is an entry before it.
    const auto after = std::upper_bound(m_changes.begin(), m_changes.end(), secs);
    return m_offsetAfter[size_t(after - m_changes.begin()) - 1];
}

void VBZoneRules::OffsetsNear(qint64 secs, std::vector<int> &offsets) const
{
    offsets.clear();
    // No zone is more than a day from UTC, so a reading of the fields lies within a day.
    const qint64 from = secs - kSecondsPerDay;
    const qint64 to = secs + kSecondsPerDay;
    if (const std::optional<int> first = OffsetAt(from))
        offsets.push_back(*first);
    auto change = std::upper_bound(m_changes.begin(), m_changes.end(), from);
    for (; change != m_changes.end() && *change <= to; ++change)
        offsets.push_back(m_offsetAfter[size_t(change - m_changes.begin())]);
    if (m_hasRule && m_isRuleRead && !m_changes.empty() && to >= m_changes.back()) {
        // Both offsets go in without working out which holds; MomentOf tests each with OffsetAt.
        offsets.push_back(m_rule.stdOffset);
        if (m_rule.hasDst)
            offsets.push_back(m_rule.dstOffset);
    }
    // Each offset may stand here once only, or MomentOf would count one reading twice and call the
    // moment not unique.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
}

std::optional<VBZoneRules::Moment> VBZoneRules::MomentOf(qint64 fieldSecs) const
{
    if (!m_isLoaded)
        return std::nullopt;
    // Kept between calls to spare an allocation, one for each thread; OffsetsNear clears it first.
    thread_local std::vector<int> offsets;
    OffsetsNear(fieldSecs, offsets);
    std::optional<qint64> first;
    int readings = 0;
    for (const int offset : offsets) {
        const qint64 secs = fieldSecs - offset;
        const std::optional<int> inForce = OffsetAt(secs);
        if (!inForce)
            return std::nullopt;
        // An offset counts only if it is in force at the moment it leads to. When clocks go back
        // from 7200 to 3600, both pass for fields in the repeated hour, and the smaller moment,
        // fields less 7200, wins.
        if (*inForce != offset)
            continue;
        ++readings;
        if (!first || secs < *first)
            first = secs;
    }
    if (first)
        return Moment{*first, readings == 1};
    // Skipped by the spring change.
    const std::optional<int> before = OffsetAt(fieldSecs - kSecondsPerDay);
    if (!before)
        return std::nullopt;
    return Moment{fieldSecs - *before, false};
}
