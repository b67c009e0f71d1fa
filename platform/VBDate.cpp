#include "VBDate.h"

#include <cmath>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kSecondsPerDay = 86400;

std::function<QDateTime()> &Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime CurrentDateTime()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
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
    return VBDate(double(kEpoch.daysTo(d)));
}

VBDate VBDate::FromDateTime(const QDateTime &dt)
{
    qint64 days = kEpoch.daysTo(dt.date());
    double frac = dt.time().msecsSinceStartOfDay() / 1000.0 / kSecondsPerDay;
    // Before the epoch the fraction still runs forward from the day's midnight.
    return VBDate(days >= 0 ? days + frac : days - frac);
}

VBDate VBDate::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    return FromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

VBDate VBDate::Now()
{
    QDateTime now = CurrentDateTime();
    QTime t = now.time();
    return FromDateTime(QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second())));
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
    return kEpoch.addDays(DayNumber());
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
    qint64 secs = std::llround(TimeFraction() * kSecondsPerDay);
    return QDateTime(Date(), QTime(0, 0)).addSecs(secs);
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
