#include "VBOLAppointmentItem.h"

#include "VBText.h"

namespace {

QString NameOf(const VBICalPerson &person)
{
    return person.name.isEmpty() ? person.email : person.name;
}

} // namespace

VBOLAppointmentItem::VBOLAppointmentItem(const VBICalItem &item)
    : VBOLItem(TextsOf(item))
    , m_start(DateOf(item.start))
    , m_end(DateOf(item.end.isValid() ? item.end : item.start))
    , m_duration(qint32(item.durationSeconds / 60))
{
    QStringList required, optional, resources;
    for (const VBICalPerson &attendee : item.attendees) {
        if (attendee.type == QLatin1String("ROOM") || attendee.type == QLatin1String("RESOURCE"))
            resources << NameOf(attendee);
        else if (attendee.role == QLatin1String("OPT-PARTICIPANT") ||
                 attendee.role == QLatin1String("NON-PARTICIPANT"))
            optional << NameOf(attendee);
        else
            required << NameOf(attendee);
    }
    resources << item.resources;
    m_required = required.join(QStringLiteral("; "));
    m_optional = optional.join(QStringLiteral("; "));
    m_resources = resources.join(QStringLiteral("; "));
}

VBDate VBOLAppointmentItem::DateMember(const QString &name) const
{
    if (VBText::EqualsNoCase(name, QStringLiteral("Start")))
        return m_start;
    if (VBText::EqualsNoCase(name, QStringLiteral("End")))
        return m_end;
    RaiseNoMember(name);
}
