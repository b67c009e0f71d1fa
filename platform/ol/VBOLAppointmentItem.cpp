#include "VBOLAppointmentItem.h"

#include "VBOLItemMaker_p.h"
#include "VBText.h"

namespace {

QString NameOf(const VBICalPerson &person)
{
    return person.name.isEmpty() ? person.email : person.name;
}

} // namespace

std::shared_ptr<VBOLAppointmentItem> VBOLItemMaker::Appointment(const VBICalItem &item)
{
    std::shared_ptr<VBOLAppointmentItem> made(new VBOLAppointmentItem(TextsOf(item)));
    made->m_start = VBOLItem::DateOf(item.start);
    made->m_end = VBOLItem::DateOf(item.end.isValid() ? item.end : item.start);
    made->m_duration = qint32(item.durationSeconds / 60);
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
    made->m_required = required.join(QStringLiteral("; "));
    made->m_optional = optional.join(QStringLiteral("; "));
    made->m_resources = resources.join(QStringLiteral("; "));
    return made;
}

VBDate VBOLAppointmentItem::DateMember(const QString &name) const
{
    if (VBText::EqualsNoCase(name, QStringLiteral("Start")))
        return m_start;
    if (VBText::EqualsNoCase(name, QStringLiteral("End")))
        return m_end;
    RaiseNoMember(name);
}
