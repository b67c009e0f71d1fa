#pragma once

#include "VBDate.h"

#include <QString>

// The numbers and names of the calendar program's object model that the store stand-in keeps.

// What a folder holds (`DefaultItemType`).
enum VBOLItemType : qint32 {
    olMailItem = 0,
    olAppointmentItem = 1,
    olContactItem = 2,
    olTaskItem = 3,
    olJournalItem = 4,
};

// The folders that `GetDefaultFolder` finds.
enum VBOLDefaultFolders : qint16 {
    olFolderCalendar = 9,
    olFolderContacts = 10,
    olFolderJournal = 11,
    olFolderTasks = 13,
};

// What a link points to (`Link.Type`).
enum VBOLObjectClass : qint32 {
    olAppointment = 26,
    olContact = 40,
    olJournal = 42,
    olMail = 43,
    olNote = 44,
    olTask = 48,
};

// A task's `Importance`.
enum VBOLImportance : qint32 {
    olImportanceLow = 0,
    olImportanceNormal = 1,
    olImportanceHigh = 2,
};

namespace VBOL {

// The date that stands for no date.
inline VBDate NoDate()
{
    // 1 January 4501, made once: it is compared with every date an item offers.
    static const VBDate noDate = VBDate::FromParts(4501, 1, 1);
    return noDate;
}

// The variable that names the store's root folder.
inline QString StoreVariable()
{
    return QStringLiteral("QUORVEL_STORE");
}

// The store's properties for the members that have no standard property.
inline const char *const XBilling = "X-QV-BILLING";
inline const char *const XMileage = "X-QV-MILEAGE";
inline const char *const XActualWork = "X-QV-ACTUAL-WORK";
inline const char *const XTotalWork = "X-QV-TOTAL-WORK";
inline const char *const XJournalEnd = "X-QV-END";
inline const char *const XJournalType = "X-QV-TYPE";
inline const char *const XLink = "X-QV-LINK";
inline const char *const XOffice = "X-QV-OFFICE";
inline const char *const XAccount = "X-QV-ACCOUNT";

} // namespace VBOL
