/*
 * Keeps a date range whose ends may be empty, meaning open, and sorts a date against limits.
 * DateBound works on the limits it is passed, not on the range stored by DateRangeSet.
 */
#include "CVBDateSpan.h"

CVBDateSpan::CVBDateSpan()
{
    VBObj();
}

void CVBDateSpan::Clear()
{
    m_dateStart = VBVariant();
    m_dateEnd = VBVariant();
}

bool CVBDateSpan::DateRangeSet(const VBVariant &vDateStart, const VBVariant &vDateEnd)
{
    return Trap(false, [&] {
        // The order can be checked only when both ends are given; equal ends pass.
        if (!vDateStart.IsEmpty() && !vDateEnd.IsEmpty() &&
            vDateStart.ToDate() > vDateEnd.ToDate()) {
            Assert();
            return false;
        }
        // Stored only after the check, so a refused range leaves the earlier one in force.
        m_dateStart = vDateStart;
        m_dateEnd = vDateEnd;
        return true;
    });
}

qint16 CVBDateSpan::DateBound(const VBVariant &vDate, const VBVariant &vDateMin,
                              const VBVariant &vDateMax) const
{
    return Trap(qint16(3), [&]() -> qint16 {
        if (!vDate.IsDate())
            return 3;
        // An empty limit is open, but a limit that is filled and no date makes the answer 3,
        // whatever the date is.
        if ((!vDateMin.IsEmpty() && !vDateMin.IsDate()) ||
            (!vDateMax.IsEmpty() && !vDateMax.IsDate()))
            return 3;
        const VBDate d = vDate.ToDate();
        if (!vDateMin.IsEmpty() && d < vDateMin.ToDate())
            return 0;
        if (!vDateMax.IsEmpty() && d > vDateMax.ToDate())
            return 2;
        return 1;
    });
}
