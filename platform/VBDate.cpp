#include "VBDate.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_map>

namespace {

// 30 December 1899 as a Julian day: a constant, so that dates built while other files are
// initialised already have their epoch.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr qint64 kSecondsPerDay = 86400;

qint64 DaysFromEpoch(const QDate &d)
{
    return d.toJulianDay() - kEpochJulianDay;
}

std::function<QDateTime()> &Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime CurrentDateTime()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

// Each conversion asks the C library for the zone's offsets up to five times, and a calendar
// gives the same few dates and times over and over: the answers are kept for the zone that
// TZ names (or the system's, when it names none), and dropped when TZ changes.
class LocalTimes
{
public:
    template <typename Compute> QDateTime Get(const QDate &d, const QTime &t, Compute compute)
    {
        const char *zone = std::getenv("TZ");
        if ((zone != nullptr) != m_hasZone || (zone && m_zone != zone)) {
            m_times.clear();
            m_hasZone = zone != nullptr;
            m_zone = zone ? zone : "";
        }
        const Key key{d.toJulianDay(), t.msecsSinceStartOfDay()};
        if (const auto it = m_times.find(key); it != m_times.end())
            return it->second;
        if (m_times.size() >= kMaxTimes)
            m_times.clear();
        return m_times.emplace(key, compute()).first->second;
    }

private:
    struct Key
    {
        qint64 day;
        int msecs;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const
        {
            return std::hash<qint64>()(k.day * 86400000 + k.msecs);
        }
    };
    static constexpr size_t kMaxTimes = 1 << 16;
    std::unordered_map<Key, QDateTime, KeyHash> m_times;
    std::string m_zone;
    bool m_hasZone = false;
};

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
    return FromDate(CurrentDateTime().date());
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

QDateTime VBDate::LocalDateTime(const QDate &d, const QTime &t)
{
    // Invalid fields are not kept: they are rare and their key would not tell them apart.
    if (!d.isValid() || !t.isValid())
        return LocalDateTimeOf(d, t);
    thread_local LocalTimes kept;
    return kept.Get(d, t, [&] { return LocalDateTimeOf(d, t); });
}

QDateTime VBDate::LocalDateTimeOf(const QDate &d, const QTime &t)
{
    QDateTime local(d, t);
    if (local.isValid()) {
        // Read twice where the clocks go back: the first reading counts, as in iCalendar.
        const qint64 secs = local.toSecsSinceEpoch();
        const int offset = local.offsetFromUtc();
        const int before = QDateTime::fromSecsSinceEpoch(secs - 86400).offsetFromUtc();
        if (before > offset) {
            QDateTime first = QDateTime::fromSecsSinceEpoch(secs - (before - offset));
            if (first.date() == d && first.time() == t)
                return first;
        }
        return local;
    }
    if (!d.isValid() || !t.isValid())
        return local;
    // Skipped by the spring change: the fields as UTC, less the offset in force a day before.
    const QDateTime fields(d, t, Qt::UTC);
    const int before = fields.addDays(-1).toLocalTime().offsetFromUtc();
    return fields.addSecs(-before).toLocalTime();
}

void VBDate::CacheLocalZone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // The C library reads the zone again only when TZ changes, and this names the very file
    // it reads when TZ is not set.
    qputenv("TZ", ":/etc/localtime");
    tzset();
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
