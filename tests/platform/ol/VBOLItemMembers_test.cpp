/*
 * Reads appointments, tasks, journal entries and contacts from a test store and compares their
 * members with the values expected from its files. The store tests open a default folder and look
 * an item up by subject with ItemOf(), or by position for contacts. TaskWorkTest needs no store:
 * it fills a VBICalItem by hand and has VBOLItemMaker turn it into a task. Missing values are
 * checked as closely as present ones: a missing text is empty, a missing date is VBOL::NoDate()
 * and missing work is 0.
 */
#include "OLTestSupport.h"
#include "VBCollection.h"
#include "VBOLAppointmentItem.h"
#include "VBOLConstants.h"
#include "VBOLContactItem.h"
#include "VBOLItemMaker_p.h"
#include "VBOLJournalItem.h"
#include "VBOLTaskItem.h"

namespace {

using MembersTest = OLStoreTest;

// The first item with the subject decides. Null means either that no item has the subject or that
// the first one that does is not a T, so a null result does not tell which.
template <class T> std::shared_ptr<T> ItemOf(const VBOLItemsRef &items, const QString &subject)
{
    for (const VBOLItemRef &item : *items) {
        if (item->Subject() == subject)
            return std::dynamic_pointer_cast<T>(item);
    }
    return nullptr;
}

TEST_F(MembersTest, Appointment)
{
    const VBOLItemsRef items = Open()->GetDefaultFolder(olFolderCalendar)->Items();
    const auto a = ItemOf<VBOLAppointmentItem>(items, "Kick-off");
    // Stops the test when the item is missing, since the lines below dereference the pointer.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->TypeName(), "AppointmentItem");
    EXPECT_EQ(DateText(a->Start()), "2026-10-05 09:00");
    EXPECT_EQ(DateText(a->End()), "2026-10-05 10:30");
    // Minutes from start to end: 09:00 to 10:30 is 90.
    EXPECT_EQ(a->Duration(), 90);
    EXPECT_EQ(a->Categories(), "Acme, Workshop");
    EXPECT_EQ(a->Body(), "billing=85h; mileage=12");
    EXPECT_EQ(a->BillingInformation(), "85h");
    // The body says mileage=12 while the member gives 12 km, so the member is not simply the text
    // found in the body.
    EXPECT_EQ(a->Mileage(), "12 km");
    // Attendees fall into three lists, each joined with a semicolon and a blank; an entry can be
    // an address in place of a name.
    EXPECT_EQ(a->RequiredAttendees(), "Ann Lee; Chair Person; guest@example.com");
    EXPECT_EQ(a->OptionalAttendees(), "Bob Minimal");
    EXPECT_EQ(a->Resources(), "Room 1; Projector");
    // DateMember() takes a member's name; a date that appointments do not have raises an error
    // instead of giving an empty date.
    EXPECT_THROW(a->DateMember("DueDate"), VBRuntimeError);

    // A UTC time in local time; an all-day appointment from midnight to midnight.
    const auto utc = ItemOf<VBOLAppointmentItem>(items, "Call with the coast");
    EXPECT_EQ(DateText(utc->Start()), "2026-11-02 09:00");
    EXPECT_EQ(utc->Duration(), 45);
    const auto day = ItemOf<VBOLAppointmentItem>(items, "Conference day");
    // The end is the midnight after the last day: from 2026-10-15 00:00 to this end is 24 hours,
    // 1440 minutes.
    EXPECT_EQ(DateText(day->End()), "2026-10-16 00:00");
    EXPECT_EQ(day->Duration(), 1440);
    EXPECT_EQ(day->BillingInformation(), "");
    EXPECT_EQ(day->RequiredAttendees(), "");
}

TEST_F(MembersTest, TaskDatesWorkAndContactShapes)
{
    const VBOLItemsRef items = Open()->GetDefaultFolder(olFolderTasks)->Items();
    const auto draft = ItemOf<VBOLTaskItem>(items, "Draft the offer");
    ASSERT_TRUE(draft);
    EXPECT_EQ(DateText(draft->StartDate()), "2026-10-01 00:00");
    EXPECT_EQ(DateText(draft->DueDate()), "2026-10-15 00:00");
    EXPECT_EQ(draft->DateCompleted(), VBOL::NoDate());
    EXPECT_EQ(draft->PercentComplete(), 40);
    EXPECT_EQ(draft->Importance(), olImportanceHigh);
    EXPECT_EQ(draft->ActualWork(), 120);
    EXPECT_EQ(draft->TotalWork(), 180);

    const auto invoice = ItemOf<VBOLTaskItem>(items, "Send the invoice");
    EXPECT_EQ(invoice->StartDate(), VBOL::NoDate());
    EXPECT_EQ(DateText(invoice->DueDate()), "2026-10-20 00:00"); // days without the time
    EXPECT_EQ(DateText(invoice->DateCompleted()), "2026-10-19 00:00");
    EXPECT_EQ(invoice->Importance(), olImportanceLow);
    EXPECT_EQ(invoice->ActualWork(), 0);

    const auto someday = ItemOf<VBOLTaskItem>(items, "Tidy the archive");
    EXPECT_EQ(someday->Importance(), olImportanceNormal);
    EXPECT_EQ(someday->DueDate(), VBOL::NoDate());

    // One contact is a text, several a collection, none Empty: each value has its own shape.
    EXPECT_EQ(draft->Contacts().VarType(), vbString);
    EXPECT_EQ(draft->Contacts().ToString(), "Ann Lee");
    const auto names = invoice->Contacts().ToObjectAs<VBCollection>();
    ASSERT_TRUE(names);
    // Asserted before the items are fetched; the collection counts from 1, so the two names are
    // Item(1) and Item(2).
    ASSERT_EQ(names->Count(), 2);
    EXPECT_EQ(names->Item(1).ToString(), "Ann Lee");
    EXPECT_EQ(names->Item(2).ToString(), "Bob Minimal");
    EXPECT_TRUE(someday->Contacts().IsEmpty());
}

// A task's work is whole minutes; a text that is no number, or out of range, counts as none.
TEST(TaskWorkTest, WorkTextsAsMinutes)
{
    // Each text goes into both work properties, so one row checks ActualWork() and TotalWork()
    // alike.
    struct Case
    {
        const char *name;
        const char *text;
        qint32 minutes;
    };
    // The rows fix the edges: 1999999999 is kept and 2000000000 gives 0, though both would fit a
    // qint32. 1.5 gives 2 whether halves round up or to the even number, so that row does not tell
    // the two apart.
    const Case cases[] = {
        {"digits", "90", 90},
        {"leading zeros", "007", 7},
        {"nine digits", "999999999", 999999999},
        {"ten digits", "1999999999", 1999999999},
        {"at the limit", "2000000000", 0},
        {"blanks around", " 45 ", 45},
        {"a fraction rounds", "1.5", 2},
        {"negative", "-5", 0},
        {"no number", "abc", 0},
        {"digits then text", "12min", 0},
        {"empty", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VBICalItem item;
        item.kind = VBICalItem::Kind::Todo;
        item.xProperties = {{QString::fromLatin1(VBOL::XActualWork), QString::fromLatin1(c.text)},
                            {QString::fromLatin1(VBOL::XTotalWork), QString::fromLatin1(c.text)}};
        const auto task = VBOLItemMaker::Task(item);
        EXPECT_EQ(task->ActualWork(), c.minutes);
        EXPECT_EQ(task->TotalWork(), c.minutes);
    }
}

TEST_F(MembersTest, JournalEntryLinksTypeAndEnd)
{
    const VBOLItemsRef items = Open()->GetDefaultFolder(olFolderJournal)->Items();
    const auto call = ItemOf<VBOLJournalItem>(items, "Call about the offer");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->Type(), "Phone call");
    EXPECT_EQ(DateText(call->Start()), "2026-10-08 10:00");
    EXPECT_EQ(DateText(call->End()), "2026-10-08 10:30");
    EXPECT_EQ(call->Duration(), 30);
    EXPECT_EQ(call->BillingInformation(), "cost 35");
    const VBOLLinksRef links = call->Links();
    ASSERT_EQ(links->Count(), 3);
    QStringList seen;
    for (const VBOLLinkRef &link : *links)
        seen << QStringLiteral("%1 %2").arg(link->Type()).arg(link->Name());
    // Links keep their order, and the type tells the kinds apart: both contacts have 40, the
    // appointment Kick-off has 26.
    EXPECT_EQ(seen, QStringList({"40 Ann Lee", "40 Bob Minimal", "26 Kick-off"}));
    // The entry links two contacts, yet its contact names stay empty: links do not fill them.
    EXPECT_EQ(call->ContactNames(), "");

    // An end in UTC; attendees give the contact names when there are no links.
    const auto meeting = ItemOf<VBOLJournalItem>(items, "Review meeting");
    EXPECT_EQ(DateText(meeting->End()), "2026-10-09 16:00");
    EXPECT_EQ(meeting->Duration(), 60);
    EXPECT_EQ(meeting->Links()->Count(), 0);
    EXPECT_EQ(meeting->ContactNames(), "Carl Diaz; dee@example.com");

    const auto note = ItemOf<VBOLJournalItem>(items, "Loose note");
    EXPECT_EQ(note->End(), note->Start());
    EXPECT_EQ(note->Duration(), 0);
    EXPECT_EQ(note->Type(), "");
}

TEST_F(MembersTest, Contact)
{
    const VBOLNameSpaceRef ns = Open();
    const VBOLItemsRef items = ns->GetDefaultFolder(olFolderContacts)->Items();
    // The first is the card a damaged file holds before it breaks off.
    ASSERT_EQ(items->Count(), 3);
    EXPECT_EQ(items->Item(1)->Subject(), "Never Finished");
    const auto ann = std::dynamic_pointer_cast<VBOLContactItem>(items->Item(2));
    ASSERT_TRUE(ann);
    // Each pair holds what the card gives and what is expected. The body says billing=95h and the
    // billing member 90h, so a member wrongly read out of the body would show up here.
    const std::pair<QString, QString> members[] = {
        {ann->FullName(), "Ann Lee"},
        {ann->Email1Address(), "ann@acme.example"},
        {ann->CompanyName(), "Acme Ltd"},
        {ann->Department(), "Research"},
        {ann->OfficeLocation(), "Building 2"},
        {ann->BusinessTelephoneNumber(), "+1 603 555 0100"},
        {ann->BusinessFaxNumber(), "+1 603 555 0101"},
        {ann->MailingAddressStreet(), "12 Harbour St"},
        {ann->MailingAddressPostOfficeBox(), "PO Box 7"},
        {ann->MailingAddressCity(), "Portsmouth"},
        {ann->MailingAddressState(), "NH"},
        {ann->MailingAddressPostalCode(), "03801"},
        {ann->MailingAddressCountry(), "USA"},
        {ann->Categories(), "Acme, VIP"},
        {ann->Body(), "billing=95h; account=Balance 250"},
        {ann->Account(), "AC-1001"},
        {ann->BillingInformation(), "90h"},
        {ann->Mileage(), "0.5 m"},
    };
    for (const auto &[got, want] : members)
        EXPECT_EQ(got, want);

    // Without FN the name is made from N; a number without a type is the business number.
    const auto bob = std::dynamic_pointer_cast<VBOLContactItem>(items->Item(3));
    EXPECT_EQ(bob->FullName(), "Bob Minimal");
    EXPECT_EQ(bob->BusinessTelephoneNumber(), "555 0142");
    EXPECT_EQ(bob->Email1Address(), "");
    EXPECT_EQ(bob->MailingAddressStreet(), "");

    const auto shop = std::dynamic_pointer_cast<VBOLContactItem>(
        FolderAt(ns, "Main/Contacts/Suppliers")->Items()->Item(1));
    // The card's number is a fax number, so it must not turn up as the business telephone number
    // as well.
    EXPECT_EQ(shop->BusinessFaxNumber(), "555 0177");
    EXPECT_EQ(shop->BusinessTelephoneNumber(), "");
}

} // namespace
