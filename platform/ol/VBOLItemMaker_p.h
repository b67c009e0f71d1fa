#pragma once

#include "VBICalItem.h"
#include "VBOLAppointmentItem.h"
#include "VBOLContactItem.h"
#include "VBOLJournalItem.h"
#include "VBOLTaskItem.h"
#include "VBVCard.h"

#include <memory>

// Makes the store's items from what the calendar and card readers give; only the stand-in's own
// sources see what backs the items.
struct VBOLItemMaker
{
    // The texts every calendar item has: SUMMARY, DESCRIPTION, CATEGORIES and the store's own
    // billing and mileage properties.
    static VBOLItem::Texts TextsOf(const VBICalItem &item);

    static std::shared_ptr<VBOLAppointmentItem> Appointment(const VBICalItem &item);
    static std::shared_ptr<VBOLTaskItem> Task(const VBICalItem &item);
    static std::shared_ptr<VBOLJournalItem> Journal(const VBICalItem &item);
    static std::shared_ptr<VBOLContactItem> Contact(const VBVCard &card);
};
