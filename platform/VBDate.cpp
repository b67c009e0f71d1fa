#include "VBDate.h"

#include "VBZoneRules.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// 30 December 1899 as a Julian day: a constant, so that dates built while other files are
// initialised already have their epoch.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr qint64 kSecondsPerDay = 86400;
// 1 January 1970 as a Julian day.
constexpr qint64 kUnixJulianDay = 2440588;

qint64 DaysFromEpoch(const QDate &d)
{
    return d.toJulianDay() - kEpochJulianDay;
}

std::function<QDateTime()> &Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// Today's serial while a PinnedToday lives on this thread.
thread_local std::optional<double> t_pinnedToday;

QDateTime CurrentDateTime()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

// The local date-times of the zone in force, one mechanism for the whole program. The C
// library reads the system's zone file again on every conversion while TZ is unset, so TZ is
// then set, once, to that very file. The zone's rules are read when the zone is followed, and
// the local date-times they tell apart work out their moments here; the C library converts
// the others (the hours the clocks repeat or skip, a zone not read here), up to five times
// each. A calendar gives the same dates and times over and over: each date and time is
// converted once while the zone stays the same (up to kMaxTimes of them, then the table starts
// afresh). The table grows with the times it holds, so that a few thousand of them stay close
// together in the processor's caches.
class LocalZone
{
    // No valid date and time gives this key.
    static constexpr qint64 kNoKey = std::numeric_limits<qint64>::min();

public:
    struct Slot
    {
        qint64 key = kNoKey;
        QDateTime value;
        // value.toSecsSinceEpoch(), once asked for.
        std::optional<qint64> secs;
        // The fields name one moment alone, and secs holds it.
        bool isUnique = false;
    };

    // The slot of d and t, its value computed when the table does not hold it yet: compute
    // fills the slot's value and may set its seconds.
    template <typename Compute> Slot &Get(const QDate &d, const QTime &t, Compute compute)
    {
        if (m_pins == 0)
            Follow();
        const qint64 key = d.toJulianDay() * kMSecsPerDay + t.msecsSinceStartOfDay();
        size_t at = SlotOf(key);
        for (; m_slots[at].key != kNoKey; at = (at + 1) & Mask()) {
            if (m_slots[at].key == key)
                return m_slots[at];
        }
        if (m_count == kMaxTimes) {
            Clear();
            at = SlotOf(key);
        } else if (2 * (m_count + 1) > m_slots.size()) {
            Grow();
            at = Free(key);
        }
        ++m_count;
        Slot &slot = m_slots[at];
        slot.key = key;
        slot.secs.reset();
        slot.isUnique = false;
        compute(slot);
        return slot;
    }

    // The rules of the zone in force; none loaded for a zone they do not read.
    const VBZoneRules &Rules()
    {
        if (m_pins == 0)
            Follow();
        return m_rules;
    }

    // The zone is looked at now and not again until the last pin ends.
    void Pin()
    {
        Follow();
        ++m_pins;
    }
    void Unpin() { --m_pins; }

private:
    static constexpr qint64 kMSecsPerDay = 86400000;
    // The table is never more than half full, so that a look-up stops soon.
    static constexpr size_t kMaxTimes = size_t(1) << 16;
    static constexpr int kFirstBits = 10;

    size_t Mask() const { return m_slots.size() - 1; }
    size_t SlotOf(qint64 key) const
    {
        return size_t((quint64(key) * 0x9E3779B97F4A7C15ull) >> (64 - m_bits));
    }
    // Where key goes: it is not in the table.
    size_t Free(qint64 key) const
    {
        size_t at = SlotOf(key);
        while (m_slots[at].key != kNoKey)
            at = (at + 1) & Mask();
        return at;
    }

    void Resize(int bits)
    {
        m_bits = bits;
        m_slots.assign(size_t(1) << bits, Slot{});
    }
    void Clear()
    {
        Resize(kFirstBits);
        m_count = 0;
    }
    void Grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        Resize(m_bits + 1);
        for (Slot &slot : old) {
            if (slot.key != kNoKey)
                m_slots[Free(slot.key)] = std::move(slot);
        }
    }

    // Pins the system's zone when TZ names none, and forgets every time when TZ changes.
    void Follow()
    {
        const char *zone = std::getenv("TZ");
        if (!zone) {
            // A zone named in TZ (by the user, or pinned by a test) is left as it is.
            qputenv("TZ", ":/etc/localtime");
            tzset();
            zone = std::getenv("TZ");
        }
        if (m_slots.empty() || m_zone != zone) {
            Clear();
            m_zone = zone;
            m_rules.LoadZone(zone);
        }
    }

    std::vector<Slot> m_slots;
    int m_bits = 0;
    size_t m_count = 0;
    std::string m_zone;
    VBZoneRules m_rules;
    int m_pins = 0;
};

// The local zone of this thread.
LocalZone &Zone()
{
    thread_local LocalZone zone;
    return zone;
}

} // namespace

qint64 VBDate::DayNumber() const
{
    return static_cast<qint64>(std::trunc(m_serial));
}

double VBDate::TimeFraction() const
{
    return std::fabs(m_serial - std::trunc(m_serial));
}

VBDate VBDate::FromDate(const QDate &d)
{
    return VBDate(double(DaysFromEpoch(d)));
}

VBDate VBDate::FromDateAndTime(const QDate &d, const QTime &t)
{
    qint64 days = DaysFromEpoch(d);
    double frac = t.msecsSinceStartOfDay() / 1000.0 / kSecondsPerDay;
    // Before the epoch the fraction still runs forward from the day's midnight.
    return VBDate(days >= 0 ? days + frac : days - frac);
}

VBDate VBDate::FromDateTime(const QDateTime &dt)
{
    return FromDateAndTime(dt.date(), dt.time());
}

VBDate VBDate::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    return FromDateAndTime(QDate(year, month, day), QTime(hour, minute, second));
}

VBDate VBDate::Now()
{
    QDateTime now = CurrentDateTime();
    QTime t = now.time();
    return FromDateAndTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

VBDate VBDate::Today()
{
    if (t_pinnedToday)
        return VBDate(*t_pinnedToday);
    return FromDate(CurrentDateTime().date());
}

VBDate::PinnedToday::PinnedToday()
    : m_outer(t_pinnedToday)
{
    t_pinnedToday = Today().Serial();
}

VBDate::PinnedToday::~PinnedToday()
{
    t_pinnedToday = m_outer;
}

VBDate::PinnedZone::PinnedZone()
{
    Zone().Pin();
}

VBDate::PinnedZone::~PinnedZone()
{
    Zone().Unpin();
}

void VBDate::SetClock(std::function<QDateTime()> clock)
{
    Clock() = std::move(clock);
}

QDate VBDate::Date() const
{
    return QDate::fromJulianDay(kEpochJulianDay + DayNumber());
}

QTime VBDate::Time() const
{
    qint64 secs = std::llround(TimeFraction() * kSecondsPerDay);
    if (secs >= kSecondsPerDay)
        secs = kSecondsPerDay - 1;
    return QTime(0, 0).addSecs(static_cast<int>(secs));
}

QDateTime VBDate::ToDateTime() const
{
    return LocalDateTime(Date(), Time());
}

namespace {

// A local date-time of whole seconds, which the table of converted times holds.
bool IsTabled(const QDateTime &dt)
{
    return dt.isValid() && dt.timeSpec() == Qt::LocalTime && dt.time().msec() == 0;
}

// The seconds since the epoch of the fields counted as UTC.
qint64 FieldSecs(const QDate &d, const QTime &t)
{
    return (d.toJulianDay() - kUnixJulianDay) * kSecondsPerDay + t.msecsSinceStartOfDay() / 1000;
}

// The local date-time of d and t through Qt and the C library; with secs, the moment's seconds
// since the epoch where working them out was part of the conversion.
QDateTime ViaCLibrary(const QDate &d, const QTime &t, std::optional<qint64> *secs = nullptr)
{
    QDateTime local(d, t);
    if (local.isValid()) {
        // Read twice where the clocks go back: the first reading counts, as in iCalendar.
        const qint64 localSecs = local.toSecsSinceEpoch();
        const int offset = local.offsetFromUtc();
        const int before = QDateTime::fromSecsSinceEpoch(localSecs - 86400).offsetFromUtc();
        if (before > offset) {
            const qint64 firstSecs = localSecs - (before - offset);
            QDateTime first = QDateTime::fromSecsSinceEpoch(firstSecs);
            if (first.date() == d && first.time() == t) {
                if (secs)
                    *secs = firstSecs;
                return first;
            }
        }
        if (secs)
            *secs = localSecs;
        return local;
    }
    if (!d.isValid() || !t.isValid())
        return local;
    // Skipped by the spring change: the fields as UTC, less the offset in force a day before.
    const QDateTime fields(d, t, Qt::UTC);
    const int before = fields.addDays(-1).toLocalTime().offsetFromUtc();
    return fields.addSecs(-before).toLocalTime();
}

// The slot of valid fields, converted when first met. Fields the zone's rules tell apart are one
// moment, whose fields the C library shows as they were asked for; any other answer leaves the
// fields to the C library.
LocalZone::Slot &LocalSlot(const QDate &d, const QTime &t)
{
    LocalZone &zone = Zone();
    return zone.Get(d, t, [&](LocalZone::Slot &slot) {
        if (t.msec() == 0) {
            const std::optional<VBZoneRules::Moment> moment =
                zone.Rules().MomentOf(FieldSecs(d, t));
            if (moment && moment->isUnique) {
                slot.value = QDateTime::fromSecsSinceEpoch(moment->secs);
                if (slot.value.date() == d && slot.value.time() == t) {
                    slot.secs = moment->secs;
                    slot.isUnique = true;
                    return;
                }
            }
        }
        slot.value = ViaCLibrary(d, t, &slot.secs);
    });
}

} // namespace

QDateTime VBDate::LocalDateTime(const QDate &d, const QTime &t)
{
    // Invalid fields are not kept: they are rare and their key would not tell them apart.
    if (!d.isValid() || !t.isValid())
        return ViaCLibrary(d, t);
    return LocalSlot(d, t).value;
}

qint64 VBDate::LocalSecsSinceEpoch(const QDate &d, const QTime &t)
{
    if (!d.isValid() || !t.isValid())
        return ViaCLibrary(d, t).toSecsSinceEpoch();
    auto &slot = LocalSlot(d, t);
    if (!slot.secs)
        slot.secs = slot.value.toSecsSinceEpoch();
    return *slot.secs;
}

qint64 VBDate::SecsSinceEpochOf(const QDateTime &dt)
{
    // Fields read twice stand for either moment, which the date-time alone knows.
    if (IsTabled(dt)) {
        if (const auto &slot = LocalSlot(dt.date(), dt.time()); slot.isUnique && slot.secs)
            return *slot.secs;
    }
    return dt.toSecsSinceEpoch();
}

qint64 VBDate::SecsBetween(const QDateTime &from, const QDateTime &to)
{
    if (!IsTabled(from) || !IsTabled(to))
        return from.secsTo(to);
    return SecsSinceEpochOf(to) - SecsSinceEpochOf(from);
}

QDateTime VBDate::AddSecs(const QDateTime &dt, qint64 secs)
{
    if (!IsTabled(dt))
        return dt.addSecs(secs);
    return LocalDateTimeAt(SecsSinceEpochOf(dt) + secs);
}

QDateTime VBDate::LocalDateTimeAt(qint64 secs)
{
    if (const std::optional<int> offset = Zone().Rules().OffsetAt(secs)) {
        const qint64 fields = secs + *offset;
        const qint64 days = VBZoneRules::DaysOf(fields);
        const QDate d = QDate::fromJulianDay(days + kUnixJulianDay);
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(fields - days * kSecondsPerDay) * 1000);
        if (d.isValid()) {
            if (const auto &slot = LocalSlot(d, t); slot.isUnique && slot.secs == secs)
                return slot.value;
        }
    }
    return QDateTime::fromSecsSinceEpoch(secs);
}

bool VBDate::HasTime() const
{
    return std::llround(TimeFraction() * kSecondsPerDay) != 0;
}

VBDate VBDate::DatePart() const
{
    return VBDate(double(DayNumber()));
}

VBDate VBDate::AddDays(double days) const
{
    double lin = Linear() + days;
    double whole = std::floor(lin);
    double frac = lin - whole;
    return VBDate(whole >= 0 ? whole + frac : whole - frac);
}

qint64 VBDate::MinutesUntil(const VBDate &other) const
{
    auto minutes = [](const VBDate &d) {
        return std::floor(std::llround(d.Linear() * kSecondsPerDay) / 60.0);
    };
    return static_cast<qint64>(minutes(other) - minutes(*this));
}
