/*
 * Checks that entries read from a calendar file show the right local start and end in UTC, Berlin,
 * New York and Auckland around clock changes. SetUp() builds a temporary store with one calendar
 * file and names it in QUORVEL_STORE, where Open() looks for it. For each zone the test pins the
 * zone, opens the store anew and compares the items in the order they are read. It then sorts the
 * same collection and restricts it to a window that ends on a change day.
 */
#include "OLTestSupport.h"
#include "TestData.h"
#include "VBOLAppointmentItem.h"
#include "VBOLConstants.h"

#include <QTemporaryDir>

namespace {

// Times read from a calendar file on and around the days the clocks change, in four zones.
// Expected wall-clock times come from Python's zoneinfo.
class DaylightSavingTest : public OLStoreTest
{
protected:
    void SetUp() override
    {
        OLStoreTest::SetUp();
        QFile fixture(TestDataDir() + QStringLiteral("/pim/daylight-saving.ics"));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        WriteFile(root.filePath("Main/Calendar/daylight-saving.ics"), fixture.readAll());
        qputenv("QUORVEL_STORE", root.path().toUtf8());
    }

    // "start - end subject" for each appointment.
    static QStringList Lines(const VBOLItemsRef &items)
    {
        QStringList out;
        for (const VBOLItemRef &item : *items) {
            const auto a = std::dynamic_pointer_cast<VBOLAppointmentItem>(item);
            out << DateText(a->Start()) + QStringLiteral(" - ") + DateText(a->End()) + u' ' +
                       item->Subject();
        }
        return out;
    }

    QTemporaryDir root;
};

struct ZoneCase
{
    const char *zone;
    QStringList items;
};

TEST_F(DaylightSavingTest, TimesKeepTheirFieldsOnChangeDaysInEveryZone)
{
    // 2026-10-25 01:30 UTC comes half an hour after Berlin's clocks went back at 01:00 UTC, so it
    // reads 02:30 there, for the second time that night. New York at UTC-4 still has the evening
    // before, and Auckland at UTC+13 has 14:30.
    const std::vector<ZoneCase> cases = {
        {"UTC",
         {"2007-10-28 09:45 - 2007-10-28 10:45 Autumn morning",
          "2024-03-31 15:30 - 2024-03-31 16:30 Spring evening in Berlin",
          "2026-10-25 01:30 - 2026-10-25 02:00 UTC call",
          "2026-10-22 23:30 - 2026-10-22 23:45 Late check"}},
        {"Europe/Berlin",
         {"2007-10-28 09:45 - 2007-10-28 10:45 Autumn morning",
          "2024-03-31 17:30 - 2024-03-31 18:30 Spring evening in Berlin",
          "2026-10-25 02:30 - 2026-10-25 03:00 UTC call",
          "2026-10-22 23:30 - 2026-10-22 23:45 Late check"}},
        {"America/New_York",
         {"2007-10-28 09:45 - 2007-10-28 10:45 Autumn morning",
          "2024-03-31 11:30 - 2024-03-31 12:30 Spring evening in Berlin",
          "2026-10-24 21:30 - 2026-10-24 22:00 UTC call",
          "2026-10-22 23:30 - 2026-10-22 23:45 Late check"}},
        {"Pacific/Auckland",
         {"2007-10-28 09:45 - 2007-10-28 10:45 Autumn morning",
          "2024-04-01 04:30 - 2024-04-01 05:30 Spring evening in Berlin",
          "2026-10-25 14:30 - 2026-10-25 15:00 UTC call",
          "2026-10-22 23:30 - 2026-10-22 23:45 Late check"}},
    };
    for (const ZoneCase &c : cases) {
        SCOPED_TRACE(c.zone);
        // Pinned before Open(), so that this pass reads the items under its own zone.
        zone.Pin(c.zone);
        const VBOLItemsRef items = Open()->GetDefaultFolder(olFolderCalendar)->Items();
        EXPECT_EQ(Lines(items), c.items);

        // A window that ends on the autumn change day in Europe still holds its last evening.
        items->Sort("[Start]");
        items->SetIncludeRecurrences(true);
        // In Berlin 25 October 2026 has 25 hours: its midnight plus 24 hours is only 23:00, and a
        // window end worked out that way would lose the 23:30 entry.
        const VBOLItemsRef window = items->Restrict(ReaderFilter(
            "Start", VBDate::FromParts(2026, 10, 23), VBDate::FromParts(2026, 10, 25), true));
        QStringList late;
        for (const QString &line : Lines(window)) {
            if (line.endsWith(QStringLiteral("Late check")))
                late << line.left(16);
        }
        EXPECT_EQ(late, QStringList({"2026-10-23 23:30", "2026-10-24 23:30", "2026-10-25 23:30"}));
    }
}

} // namespace
