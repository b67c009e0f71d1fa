#pragma once

#include "VBDate.h"

#include <QString>
#include <QStringList>

// The one kind of filter that `Items.Restrict` understands: a date member between two dates,
//     [Field] >= "from" And [Field] <= "to"
// with the dates in the regional long date format, followed by the short time format or not,
// the same date member on both sides, blanks free around the parts and "And" in any case.
class VBOLFilter
{
public:
    // Raises a runtime error for any other text, or for a member the kind's items do not have.
    static VBOLFilter Parse(const QString &text, qint32 itemType);

    // The date members of a kind of item that sorting and filtering know.
    static QStringList DateMembers(qint32 itemType);
    // The member's name as `DateMembers` spells it; raises when the kind has no such member.
    static QString NeedDateMember(const QString &name, qint32 itemType, const QString &source);

    const QString &Field() const { return m_field; }
    const VBDate &From() const { return m_from; }
    const VBDate &To() const { return m_to; }
    bool Matches(const VBDate &value) const { return value >= m_from && value <= m_to; }

private:
    QString m_field;
    VBDate m_from;
    VBDate m_to;
};
