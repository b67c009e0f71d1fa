#pragma once

#include <QString>

// The organizer or an attendee of a calendar item.
struct VBICalPerson
{
    QString name;  // CN
    QString email; // the address without "mailto:"
    // ROLE and CUTYPE as written, upper case; for an attendee without them the defaults
    // REQ-PARTICIPANT and INDIVIDUAL, so that resources (ROOM, RESOURCE) and optional
    // attendees can be told apart. Empty for the organizer.
    QString role;
    QString type;
};
