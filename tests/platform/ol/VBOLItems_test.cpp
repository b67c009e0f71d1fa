/*
 * Checks how a folder's item collection is read, sorted and restricted, and how it reports faults
 * in the files behind it. A test usually opens the store, takes Items() from a default folder, may
 * sort it and switch recurrences on, and passes Restrict() a filter text built by ReaderFilter().
 * Sort() changes the collection itself, while Restrict() returns a new one that keeps the messages
 * of the first. Two tests write a store of their own and point QUORVEL_STORE at it before they
 * call Open().
 */
#include "OLTestSupport.h"
#include "VBOLAppointmentItem.h"
#include "VBOLConstants.h"
#include "VBOLTaskItem.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using ItemsTest = OLStoreTest;

// "start subject" for each appointment, in collection order.
QStringList Lines(const VBOLItemsRef &items)
{
    QStringList out;
    for (const VBOLItemRef &item : *items) {
        const auto a = std::dynamic_pointer_cast<VBOLAppointmentItem>(item);
        // Items that are not appointments give the subject alone, so the same helper lists tasks.
        out << (a ? DateText(a->Start()) + u' ' : QString()) + item->Subject();
    }
    return out;
}

VBOLItemsRef CalendarItems(const VBOLNameSpaceRef &ns)
{
    return ns->GetDefaultFolder(olFolderCalendar)->Items();
}

TEST_F(ItemsTest, ReadsEveryItemInFileOrderAndSortsByADateMember)
{
    const VBOLItemsRef items = CalendarItems(Open());
    // The moved instance of the weekly status belongs to its recurring item; the entry that
    // a damaged file holds before it breaks off is read.
    EXPECT_EQ(Lines(items), QStringList({
                                "2026-10-12 09:00 Cut off in the middle",
                                "2026-08-01 10:00 Summer planning",
                                "2026-11-02 09:00 Call with the coast",
                                "2026-10-05 09:00 Kick-off",
                                "2026-10-06 14:00 Weekly status",
                                "2026-10-15 00:00 Conference day",
                            }));
    // The member's name is taken with or without brackets, and a second argument of true sorts
    // descending, as the calls below show.
    items->Sort("[Start]");
    EXPECT_EQ(Lines(items), QStringList({
                                "2026-08-01 10:00 Summer planning",
                                "2026-10-05 09:00 Kick-off",
                                "2026-10-06 14:00 Weekly status",
                                "2026-10-12 09:00 Cut off in the middle",
                                "2026-10-15 00:00 Conference day",
                                "2026-11-02 09:00 Call with the coast",
                            }));
    items->Sort("End", true);
    EXPECT_EQ(items->Item(1)->Subject(), "Call with the coast");
    EXPECT_EQ(items->Item(6)->Subject(), "Summer planning");
    // Subject is no date, and DueDate is a date that appointments do not have; both are refused.
    EXPECT_THROW(items->Sort("[Subject]"), VBRuntimeError);
    EXPECT_THROW(items->Sort("[DueDate]"), VBRuntimeError);
    EXPECT_THROW(items->Item(7), VBRuntimeError);
}

TEST_F(ItemsTest, RestrictExpandsRecurrencesWithinTheWindow)
{
    const VBOLItemsRef items = CalendarItems(Open());
    items->Sort("[Start]");
    items->SetIncludeRecurrences(true);
    // The weekly status falls on Tuesdays from 6 October, so its plain dates in this window are
    // the 6th, 13th, 20th and 27th. A moved occurrence takes its place by its new start and shows
    // its own subject.
    const VBOLItemsRef october = items->Restrict(ReaderFilter(
        "Start", VBDate::FromParts(2026, 10, 1), VBDate::FromParts(2026, 10, 31), true));
    // 20 October is excluded, 27 October moved to the 28th.
    EXPECT_EQ(Lines(october), QStringList({
                                  "2026-10-05 09:00 Kick-off",
                                  "2026-10-06 14:00 Weekly status",
                                  "2026-10-12 09:00 Cut off in the middle",
                                  "2026-10-13 14:00 Weekly status",
                                  "2026-10-15 00:00 Conference day",
                                  "2026-10-28 15:00 Status (moved)",
                              }));
    // The series ends with 10 November: the 17th and 24th are Tuesdays inside the window, but no
    // occurrence appears on them.
    const VBOLItemsRef november = items->Restrict(ReaderFilter(
        "Start", VBDate::FromParts(2026, 11, 1), VBDate::FromParts(2026, 11, 30), true));
    EXPECT_EQ(Lines(november), QStringList({
                                   "2026-11-02 09:00 Call with the coast",
                                   "2026-11-03 14:00 Weekly status",
                                   "2026-11-10 14:00 Weekly status",
                               }));
    // An occurrence has times of its own: the second entry of November starts on the 3rd at 14:00,
    // so its end has to be 14:30 of that same day and not that of the first occurrence.
    const auto occurrence = std::dynamic_pointer_cast<VBOLAppointmentItem>(november->Item(2));
    ASSERT_TRUE(occurrence);
    EXPECT_EQ(DateText(occurrence->End()), "2026-11-03 14:30");
    EXPECT_EQ(occurrence->Duration(), 30);
    EXPECT_EQ(occurrence->Categories(), "Acme");

    // Without recurrences a recurring appointment is one item, at its first occurrence.
    items->SetIncludeRecurrences(false);
    const VBOLItemsRef masters = items->Restrict(ReaderFilter(
        "Start", VBDate::FromParts(2026, 10, 1), VBDate::FromParts(2026, 10, 31), true));
    EXPECT_EQ(Lines(masters), QStringList({
                                  "2026-10-05 09:00 Kick-off",
                                  "2026-10-06 14:00 Weekly status",
                                  "2026-10-12 09:00 Cut off in the middle",
                                  "2026-10-15 00:00 Conference day",
                              }));
    // A restricted collection still holds the series and not just its first date, so it can be
    // expanded later. From 10 October on that gives entries on the 12th, 13th, 15th and 28th,
    // which makes 4.
    masters->SetIncludeRecurrences(true);
    EXPECT_EQ(masters
                  ->Restrict(ReaderFilter("Start", VBDate::FromParts(2026, 10, 10),
                                          VBDate::FromParts(2026, 10, 31), true))
                  ->Count(),
              4);
}

// The window's ends count: a start at 00:00 of the first day and at 23:59 of the last.
TEST_F(ItemsTest, RestrictKeepsItemsOnTheWindowsEdges)
{
    const VBOLItemsRef items = CalendarItems(Open());
    // First and last day are the same: a window of one day still catches a start at its very first
    // minute.
    EXPECT_EQ(Lines(items->Restrict(ReaderFilter("Start", VBDate::FromParts(2026, 10, 15),
                                                 VBDate::FromParts(2026, 10, 15), true))),
              QStringList({"2026-10-15 00:00 Conference day"}));
    // A window whose last day lies before its first is no error; it holds nothing.
    EXPECT_EQ(items
                  ->Restrict(ReaderFilter("Start", VBDate::FromParts(2026, 10, 16),
                                          VBDate::FromParts(2026, 10, 1), true))
                  ->Count(),
              0);
}

TEST_F(ItemsTest, RestrictFiltersTasksAndJournalsOnTheirReaderFields)
{
    const VBOLNameSpaceRef ns = Open();
    const VBOLItemsRef tasks = ns->GetDefaultFolder(olFolderTasks)->Items();
    struct Case
    {
        const char *field;
        VBDate from, to;
        QStringList subjects;
    };
    const Case cases[] = {
        {"StartDate",
         VBDate::FromParts(2026, 10, 1),
         VBDate::FromParts(2026, 10, 31),
         {"Draft the offer"}},
        // A due time of day does not push a task past the last day of the window.
        {"DueDate",
         VBDate::FromParts(2026, 10, 15),
         VBDate::FromParts(2026, 10, 20),
         {"Draft the offer", "Send the invoice"}},
        {"DateCompleted",
         VBDate::FromParts(2026, 10, 19),
         VBDate::FromParts(2026, 10, 19),
         {"Send the invoice"}},
        // The task without any date is never in a window.
        {"DueDate",
         VBDate::FromParts(1900, 1, 1),
         VBDate::FromParts(4000, 1, 1),
         {"Draft the offer", "Send the invoice"}},
    };
    for (const Case &c : cases) {
        // DueDate appears in two cases, so the trace carries the window as well as the field.
        SCOPED_TRACE(Row(c.field, c.from, c.to));
        QStringList subjects;
        const VBOLItemsRef kept = tasks->Restrict(ReaderFilter(c.field, c.from, c.to, false));
        for (const VBOLItemRef &item : *kept)
            subjects << item->Subject();
        EXPECT_EQ(subjects, c.subjects) << c.field;
    }
    const VBOLItemsRef journal = ns->GetDefaultFolder(olFolderJournal)->Items();
    // Journal entries are restricted on their end here; Loose note is in the folder too but stays
    // outside the window.
    const VBOLItemsRef entries = journal->Restrict(
        ReaderFilter("End", VBDate::FromParts(2026, 10, 1), VBDate::FromParts(2026, 10, 31), true));
    QStringList subjects;
    for (const VBOLItemRef &item : *entries)
        subjects << item->Subject();
    EXPECT_EQ(subjects, QStringList({"Call about the offer", "Review meeting"}));
}

// The long date format of other regions reads back too.
TEST_F(ItemsTest, RestrictReadsTheRegionalLongDate)
{
    // The region is set before the filter is built, because ReaderFilter() writes the month names
    // of the current region and Restrict() has to read them back in the same one.
    VBRegional::SetCurrent(QLocale(QLocale::German, QLocale::Germany));
    const VBOLItemsRef items = CalendarItems(Open());
    const QString filter =
        ReaderFilter("Start", VBDate::FromParts(2026, 10, 5), VBDate::FromParts(2026, 10, 5), true);
    // Without a German month name in the text the test could pass on English dates and show
    // nothing.
    ASSERT_TRUE(filter.contains("Oktober")) << filter.toStdString();
    EXPECT_EQ(Lines(items->Restrict(filter)), QStringList({"2026-10-05 09:00 Kick-off"}));
}

TEST_F(ItemsTest, RestrictRefusesEveryOtherFilter)
{
    const VBOLItemsRef items = CalendarItems(Open());
    const QString good = ReaderFilter("Start", VBDate::FromParts(2026, 10, 1),
                                      VBDate::FromParts(2026, 10, 31), true);
    // The unchanged filter has to be accepted first; only then can a refusal below be put down to
    // the change made to it. The next line shows that the case of "And" does not matter.
    ASSERT_NO_THROW(items->Restrict(good));
    ASSERT_NO_THROW(items->Restrict(QString(good).replace(" And ", " and ")));
    // The entries made from the good filter rely on its exact wording, such as the two blanks
    // before <= that the regular expression looks for. Should ReaderFilter() change its text, a
    // replacement would find nothing and the unaltered filter would be reported as accepted. The
    // regular expression renames the field of the upper bound alone, so that the two bounds name
    // different fields.
    const QString refused[] = {
        "",
        "[Subject] = \"Kick-off\"",
        "[Start] >= \"October 1, 2026\"",
        QString(good).replace(">=", ">"),
        QString(good).replace(" And ", " Or "),
        QString(good).replace("<= \"", "<= '").replace("59\"", "59'"),
        good + " And [Start] <> \"October 5, 2026\"",
        QString(good).replace(u'[', u' ').replace(u']', u' '),
        QString(good).replace("October 1, 2026", "Someday"),
        QString(good).replace(QRegularExpression("\\[Start\\](?=  <=)"), "[End]"),
        ReaderFilter("DueDate", VBDate::FromParts(2026, 10, 1), VBDate::FromParts(2026, 10, 31),
                     false),
    };
    for (const QString &filter : refused) {
        SCOPED_TRACE(Row(filter));
        // Caught by hand rather than with EXPECT_THROW, so that the error can also be checked for
        // a description.
        try {
            items->Restrict(filter);
            ADD_FAILURE() << "accepted: " << filter.toStdString();
        } catch (const VBRuntimeError &e) {
            EXPECT_FALSE(e.Err().Description.isEmpty());
        }
    }
}

// A damaged file keeps the entries it holds before it breaks off; its fault is named once,
// with the file.
TEST_F(ItemsTest, DamagedFilesKeepWhatTheyHoldAndAreNamedOnce)
{
    const VBOLNameSpaceRef ns = Open();
    const VBOLItemsRef calendar = CalendarItems(ns);
    // One message covers the whole file and names both unclosed blocks, the inner one first.
    EXPECT_EQ(calendar->Errors(),
              QStringList({"Main/Calendar/broken.ics: missing END:VEVENT (BEGIN at "
                           "line 3), END:VCALENDAR (BEGIN at line 1)"}));
    // A restricted collection carries them on, so the last one holds every message.
    EXPECT_EQ(calendar
                  ->Restrict(ReaderFilter("Start", VBDate::FromParts(2026, 1, 1),
                                          VBDate::FromParts(2026, 12, 31), true))
                  ->Errors(),
              calendar->Errors());

    const VBOLItemsRef contacts = ns->GetDefaultFolder(olFolderContacts)->Items();
    EXPECT_EQ(contacts->Count(), 3);
    EXPECT_EQ(contacts->Errors(),
              QStringList({"Main/Contacts/broken.vcf: line 3: card has no END:VCARD"}));

    // A calendar folder with a to-do holds tasks too: each kind is read as itself, and
    // nothing is left out.
    const VBOLFolderRef clients = FolderAt(ns, "Main/Calendar/Clients");
    // Items() without a type gives the appointments here and Items(olTaskItem) the tasks. As the
    // folder is of both types, neither reading reports the other's entries as left out.
    EXPECT_EQ(clients->ItemTypes(), QList<qint32>({olAppointmentItem, olTaskItem}));
    const VBOLItemsRef clientItems = clients->Items();
    EXPECT_EQ(Lines(clientItems), QStringList({"2026-10-07 11:00 Client call"}));
    EXPECT_EQ(clientItems->Errors(), QStringList());
    const VBOLItemsRef clientTasks = clients->Items(olTaskItem);
    EXPECT_EQ(Lines(clientTasks), QStringList({"A task in a calendar folder"}));
    EXPECT_EQ(clientTasks->Errors(), QStringList());

    // folder.ini makes Mixed a task folder: its events are left out, not read as tasks.
    const VBOLFolderRef mixedFolder = FolderAt(ns, "Main/Mixed");
    EXPECT_EQ(mixedFolder->ItemTypes(), QList<qint32>({olTaskItem}));
    const VBOLItemsRef mixed = mixedFolder->Items();
    ASSERT_EQ(mixed->Count(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<VBOLTaskItem>(mixed->Item(1)));
    EXPECT_EQ(mixed->Errors(),
              QStringList({"Main/Mixed/mixed.ics: 2 entries that are not tasks were left out"}));
}

// A folder holds as many items as its files do: there is no cap.
TEST_F(ItemsTest, EveryItemOfALargeFolderIsRead)
{
    QTemporaryDir root;
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        // Starts run over 120 days and 600 minutes, from 1 September to 29 December 2026 and from
        // 08:00 to 17:59, so the window below holds all 5000. Entry 125, for example, starts on 6
        // September at 10:05.
        const QDateTime start(QDate(2026, 9, 1).addDays(i % 120),
                              QTime(8, 0).addSecs(60 * (i % 600)));
        ics += QStringLiteral("BEGIN:VEVENT\r\nUID:e%1\r\nSUMMARY:Entry %1\r\nDTSTART:%2\r\n"
                              "DURATION:PT30M\r\nEND:VEVENT\r\n")
                   .arg(i)
                   .arg(start.toString("yyyyMMdd'T'HHmmss"))
                   .toUtf8();
    }
    ics += "END:VCALENDAR\r\n";
    // This root has no store.ini, so the default calendar is the folder named Calendar in the
    // first store; the path chosen here decides what GetDefaultFolder() finds.
    WriteFile(root.filePath("Big/Calendar/big.ics"), ics);
    qputenv("QUORVEL_STORE", root.path().toUtf8());
    const VBOLItemsRef items = Open()->GetDefaultFolder(olFolderCalendar)->Items();
    EXPECT_EQ(items->Count(), n);
    items->Sort("[Start]");
    items->SetIncludeRecurrences(true);
    const VBOLItemsRef all = items->Restrict(ReaderFilter("Start", VBDate::FromParts(2026, 9, 1),
                                                          VBDate::FromParts(2026, 12, 31), true));
    // No entry recurs, so expanding adds none and the count stays n.
    EXPECT_EQ(all->Count(), n);
    EXPECT_EQ(all->Item(n)->Subject().isEmpty(), false);
}

// Before 30 December 1899 a date's serial counts days back but the time of day forward, so
// the serials' own order is not the dates' order there.
TEST_F(ItemsTest, SortsDatesBefore1899ByDayThenTime)
{
    QTemporaryDir root;
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // Day 0 is 30 December 1899, so 1 March 1850 is day -18201: 06:00 on it is -18201.25 and 18:00
    // is -18201.75. Ordered by plain number the evening would come before the morning. The starts
    // are listed out of order, so that an unsorted collection cannot pass.
    for (const char *start : {"18500301T180000", "18991231T060000", "18500301T060000",
                              "18500228T230000", "19000101T000000"}) {
        // The summary repeats the start, so the subjects alone show the order.
        ics += QByteArray("BEGIN:VEVENT\r\nUID:") + start + "\r\nSUMMARY:" + start +
               "\r\nDTSTART:" + start + "\r\nEND:VEVENT\r\n";
    }
    ics += "END:VCALENDAR\r\n";
    WriteFile(root.filePath("Old/Calendar/old.ics"), ics);
    qputenv("QUORVEL_STORE", root.path().toUtf8());
    const VBOLItemsRef items = Open()->GetDefaultFolder(olFolderCalendar)->Items();
    const QStringList ascending{"18500228T230000", "18500301T060000", "18500301T180000",
                                "18991231T060000", "19000101T000000"};
    items->Sort("[Start]");
    QStringList subjects;
    for (const VBOLItemRef &item : *items)
        subjects << item->Subject();
    EXPECT_EQ(subjects, ascending);
    items->Sort("[Start]", true);
    subjects.clear();
    // Prepending turns the descending order round, so the same ascending list serves for both
    // checks.
    for (const VBOLItemRef &item : *items)
        subjects.prepend(item->Subject());
    EXPECT_EQ(subjects, ascending);
}

} // namespace
