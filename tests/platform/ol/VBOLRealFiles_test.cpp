#include "OLTestSupport.h"
#include "TestData.h"
#include "VBOLAppointmentItem.h"
#include "VBOLConstants.h"
#include "VBOLJournalItem.h"
#include "VBOLNameSpace.h"
#include "VBOLStore.h"

#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Calendar files as programs and servers write them, read through the store: a file with bad
// parts keeps its good ones, each series keeps its own occurrences.
class RealFilesTest : public OLStoreTest
{
protected:
    void SetUp() override
    {
        OLStoreTest::SetUp();
        qputenv("QUORVEL_STORE", root.path().toUtf8());
    }

    void Place(const char *fixture, const QString &at)
    {
        QFile file(TestDataDir() + QStringLiteral("/pim/") + QLatin1String(fixture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        WriteFile(root.filePath(at), file.readAll());
    }

    VBOLItemsRef Calendar() { return Open()->GetDefaultFolder(olFolderCalendar)->Items(); }

    static QStringList Lines(const VBOLItemsRef &items)
    {
        QStringList out;
        for (const VBOLItemRef &item : *items) {
            const auto a = std::dynamic_pointer_cast<VBOLAppointmentItem>(item);
            out << (a ? DateText(a->Start()) + u' ' : QString()) + item->Subject();
        }
        return out;
    }

    QTemporaryDir root;
};

TEST_F(RealFilesTest, AFileWithBadPartsKeepsItsEntriesAndNamesEachFault)
{
    Place("faults.ics", "Main/Calendar/faults.ics");
    Place("faults.vcf", "Main/Contacts/faults.vcf");
    const VBOLItemsRef calendar = Calendar();
    EXPECT_EQ(Lines(calendar),
              QStringList({"2026-09-14 09:00 Alarm with an empty text",
                           "2026-09-15 09:00 Unknown zone", "2026-09-16 09:00 Empty EXDATE"}));
    ASSERT_EQ(calendar->Errors().size(), 5);
    for (const QString &error : calendar->Errors())
        EXPECT_TRUE(error.startsWith("Main/Calendar/faults.ics: ")) << error.toStdString();
    EXPECT_TRUE(calendar->Errors()[3].contains("VEVENT mars: unknown time zone Mars/Olympus"));

    const VBOLItemsRef contacts = Open()->GetDefaultFolder(olFolderContacts)->Items();
    EXPECT_EQ(contacts->Count(), 2);
    EXPECT_EQ(contacts->Errors(),
              QStringList({"Main/Contacts/faults.vcf: line 3: not a content line"}));
}

// A calendar file that is a pipe is refused, unopened, with a report, and so is a link to a
// device, which lies outside the store; the folder's other files load.
TEST_F(RealFilesTest, OnlyRegularFilesAreRead)
{
    Place("series.ics", "Main/Calendar/series.ics");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), root.filePath("Main/Calendar/zero.ics")));
    ASSERT_EQ(mkfifo(root.filePath("Main/Calendar/pipe.ics").toLocal8Bit().constData(), 0600), 0);
    const VBOLItemsRef calendar = Calendar();
    EXPECT_EQ(calendar->Count(), 6);
    EXPECT_EQ(calendar->Errors(),
              QStringList({"Main/Calendar/zero.ics is a link to a file outside the store "
                           "(/dev/zero) and was not read",
                           QStringLiteral("Main/Calendar/pipe.ics could not be read and was left "
                                          "out: cannot open %1: it is not a regular file")
                               .arg(root.filePath("Main/Calendar/pipe.ics"))}));
}

// Two series without a UID and two sharing one give two occurrences each, not each other's.
TEST_F(RealFilesTest, EachSeriesIsBilledForItsOwnOccurrences)
{
    Place("series.ics", "Main/Calendar/series.ics");
    const VBOLItemsRef items = Calendar();
    items->Sort("[Start]");
    items->SetIncludeRecurrences(true);
    const VBOLItemsRef september = items->Restrict(
        ReaderFilter("Start", VBDate::FromParts(2026, 9, 1), VBDate::FromParts(2026, 9, 30), true));
    EXPECT_EQ(Lines(september),
              QStringList({"2026-09-07 10:00 Moved series", "2026-09-08 12:00 Lonely instance",
                           "2026-09-10 08:00 No UID A", "2026-09-10 14:00 No UID B",
                           "2026-09-11 08:00 No UID A", "2026-09-11 14:00 No UID B",
                           "2026-09-14 10:00 Moved series", "2026-09-15 08:00 Shared A",
                           "2026-09-15 16:00 Shared B", "2026-09-16 08:00 Shared A",
                           "2026-09-16 17:00 Shared B moved", "2026-09-21 10:00 Moved series"}));
}

// A journal entry of a whole day without X-QV-END ends where it starts.
TEST_F(RealFilesTest, ADateOnlyJournalEntryEndsWhereItStarts)
{
    Place("day-journal.ics", "Main/Journal/day-journal.ics");
    const VBOLItemsRef journal = Open()->GetDefaultFolder(olFolderJournal)->Items();
    std::shared_ptr<VBOLJournalItem> note;
    for (const VBOLItemRef &item : *journal) {
        if (item->Subject() == "Day note")
            note = std::dynamic_pointer_cast<VBOLJournalItem>(item);
    }
    ASSERT_TRUE(note);
    EXPECT_EQ(DateText(note->Start()), "2026-09-14 00:00");
    EXPECT_EQ(DateText(note->End()), "2026-09-14 00:00");
    EXPECT_EQ(note->Duration(), 0);
}

// The data source keeps one namespace over many loads: a load that spent the rule-walk budget
// leaves the next one a full budget once it begins.
TEST_F(RealFilesTest, EachLoadWalksRulesWithTheWholeBudget)
{
    WriteFile(root.filePath("Main/Calendar/hourly.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:hourly\r\n"
              "DTSTART:20260901T080000Z\r\nDTEND:20260901T083000Z\r\n"
              "RRULE:FREQ=HOURLY;COUNT=3\r\nSUMMARY:Check-in\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    const auto store = std::make_shared<const VBOLStore>(root.path());
    const auto ns = std::make_shared<VBOLNameSpace>(store);
    const auto firstOfSeptember = [&] {
        const VBOLItemsRef items = ns->GetDefaultFolder(olFolderCalendar)->Items();
        items->Sort("[Start]");
        items->SetIncludeRecurrences(true);
        return items->Restrict(ReaderFilter("Start", VBDate::FromParts(2026, 9, 1),
                                            VBDate::FromParts(2026, 9, 1), true));
    };

    *store->WalkSteps() = 0; // what an earlier load of finer-than-daily rules leaves
    ns->BeginLoad();
    // 08:00 UTC is 10:00 in Berlin (summer time, UTC+2).
    EXPECT_EQ(Lines(firstOfSeptember()),
              QStringList({"2026-09-01 10:00 Check-in", "2026-09-01 11:00 Check-in",
                           "2026-09-01 12:00 Check-in"}));
}

} // namespace
