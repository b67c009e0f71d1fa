#pragma once

#include "VBOLItem.h"

// An appointment, or one occurrence of a recurring one.
class VBOLAppointmentItem : public VBOLItem
{
public:
    VBOLAppointmentItem(MakerKey, const Texts &texts)
        : VBOLItem(texts)
    {
    }

    QString TypeName() const override { return QStringLiteral("AppointmentItem"); }

    VBDate Start() const { return m_start; }
    VBDate End() const { return m_end; }
    qint32 Duration() const { return m_duration; } // minutes
    // Names joined with "; ": attendees by their role, rooms and resources in Resources.
    QString RequiredAttendees() const { return m_required; }
    QString OptionalAttendees() const { return m_optional; }
    QString Resources() const { return m_resources; }

    VBDate DateMember(const QString &name) const override;

private:
    friend struct VBOLItemMaker;

    VBDate m_start;
    VBDate m_end;
    qint32 m_duration = 0;
    QString m_required;
    QString m_optional;
    QString m_resources;
};
