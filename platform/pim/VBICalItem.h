#pragma once

#include "VBICalPerson.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// An event, task or journal entry of an iCalendar file. Every time is local time: UTC times
// and times with a TZID are converted; floating times and dates are read as local time.
struct VBICalItem
{
    enum class Kind { Event, Todo, Journal };

    Kind kind = Kind::Event;
    QString uid;
    QString summary;
    QString description;
    QString location;
    QStringList categories;
    QStringList resources; // RESOURCES
    QStringList contacts;  // CONTACT
    QDateTime start;       // DTSTART
    // DTEND, or DTSTART + DURATION (its days nominal: the same local time that many days on),
    // or without either the end that DTSTART implies: the next day for a date, the start
    // itself for a time. Never before the start. Not set for tasks.
    QDateTime end;
    QDateTime due;              // tasks: DUE, or DTSTART + DURATION
    qint64 durationSeconds = 0; // from start to end (tasks: to due); whole days for dates
    bool allDay = false;        // DTSTART is a date
    VBICalPerson organizer;
    QList<VBICalPerson> attendees;
    QString status;          // STATUS as written, e.g. CONFIRMED, NEEDS-ACTION, COMPLETED
    int percentComplete = 0; // PERCENT-COMPLETE
    QDateTime completed;     // COMPLETED
    int priority = 0;        // PRIORITY, 0 when undefined, 1 the highest, 9 the lowest
    QString classification;  // CLASS as written, e.g. PUBLIC, PRIVATE, CONFIDENTIAL
    QDateTime created;       // CREATED
    QDateTime lastModified;  // LAST-MODIFIED
    bool recurring = false;  // has RRULE or RDATE, or is one instance of such an item
    QDateTime recurrenceId;  // of an overriding instance, or of an expanded occurrence
    // The place in VBICalReader::items() of the item as written; an occurrence keeps the place
    // of the item it was expanded from, so that series sharing a UID, or having none, stay apart.
    qsizetype index = -1;
    // Expanded by occurrences(): it has RRULE or RDATE and overrides no occurrence of another
    // item of the file (an instance whose series is not in the file brings its own rule).
    bool expands = false;
    // An instance (RECURRENCE-ID) that takes the place of one occurrence of an item of the file.
    bool overrides = false;
    QList<std::pair<QString, QString>> xProperties; // name upper case, value unescaped

    // The value of the first X- property of that name, in any case; "" when there is none.
    QString xProperty(QAnyStringView name) const;
};
