#pragma once

#include "VBReportingObject.h"

// A date range with open ends and the bound test that decides whether an item was loaded.
class CVBDateSpan : public VBReportingObject
{
public:
    CVBDateSpan();

    QString TypeName() const override { return QStringLiteral("CVBDateSpan"); }

    const VBVariant &DateStart() const { return m_dateStart; }
    const VBVariant &DateEnd() const { return m_dateEnd; }
    void Clear();
    bool DateRangeSet(const VBVariant &vDateStart, const VBVariant &vDateEnd);
    // 0 before the start, 1 inside (both ends included), 2 after the end, 3 not a date.
    qint16 DateBound(const VBVariant &vDate, const VBVariant &vDateMin,
                     const VBVariant &vDateMax) const;

private:
    VBVariant m_dateStart;
    VBVariant m_dateEnd;
};
