/*
 * Turns a parsed calendar event into an appointment item and answers its date members by name. The
 * maker fills the private fields right after construction, and the getters then only read them.
 */
#include "VBOLAppointmentItem.h"

#include "VBOLItemMaker_p.h"
#include "VBText.h"

namespace {

// A person with neither name nor email gives an empty text, which is still listed.
QString NameOf(const VBICalPerson &person)
{
    return person.name.isEmpty() ? person.email : person.name;
}

// Names joined by "; " as they come, an empty one included.
struct NameList
{
    QString text;
    // Kept apart from the text, because an empty first name leaves the text empty yet still needs
    // a separator after it: "" then "Ann" gives "; Ann".
    bool isEmpty = true;

    void Add(const QString &name)
    {
        if (!isEmpty)
            text += QLatin1StringView("; ");
        text += name;
        isEmpty = false;
    }
};

} // namespace

std::shared_ptr<VBOLAppointmentItem> VBOLItemMaker::Appointment(const VBICalItem &item)
{
    auto made = std::make_shared<VBOLAppointmentItem>(VBOLItem::MakerKey(), TextsOf(item));
    made->m_start = VBOLItem::DateOf(item.start);
    // An event without an end is taken to end at its start.
    made->m_end = VBOLItem::DateOf(item.end.isValid() ? item.end : item.start);
    // Seconds beyond a whole minute are dropped: 90 gives 1.
    made->m_duration = qint32(item.durationSeconds / 60);
    NameList required, optional, resources;
    for (const VBICalPerson &attendee : item.attendees) {
        // The type is tested before the role, so a room invited as optional is still listed as a
        // resource.
        if (attendee.type == QLatin1String("ROOM") || attendee.type == QLatin1String("RESOURCE"))
            resources.Add(NameOf(attendee));
        else if (attendee.role == QLatin1String("OPT-PARTICIPANT") ||
                 attendee.role == QLatin1String("NON-PARTICIPANT"))
            optional.Add(NameOf(attendee));
        else
            required.Add(NameOf(attendee));
    }
    for (const QString &resource : item.resources)
        resources.Add(resource);
    made->m_required = std::move(required.text);
    made->m_optional = std::move(optional.text);
    made->m_resources = std::move(resources.text);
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
