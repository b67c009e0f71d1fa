#include "CVBOLData.h"
#include "OLSourceFixture.h"

namespace {

class FilterReader : public CVBOLData
{
public:
    using CVBOLData::BuildFilterForLoadingMAPIFolderBillItems;
    using CVBOLData::ConvertOLDateToVariant;
};

class OLFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected filters spell out English weekday and month names, so the regional settings
        // must not follow the machine.
        PinUSRegional();
        reader->VBObj()->Subscribe(&heard);
    }
    // The recorder is declared after the reader and so destroyed before it; unsubscribing here
    // keeps the reader from notifying a dead object.
    void TearDown() override { reader->VBObj()->Unsubscribe(&heard); }

    std::shared_ptr<FilterReader> reader = std::make_shared<FilterReader>();
    ReportRecorder heard;
};

// The date window as the calendar program's filter text: timed items by the whole days, tasks
// by their date of the load's task date type; an open bound stays open.
TEST_F(OLFilterTest, DateWindowFilters)
{
    const VBVariant start(VBDate::FromParts(2026, 9, 1));
    const VBVariant end(VBDate::FromParts(2026, 9, 30));
    struct Case
    {
        qint32 itemType, dateType;
        VBVariant start, end;
        const char *filter;
    };
    // Only item type 3 lets the date type pick the field. The last two rows expect empty text, and
    // each adds one entry to the asserts compared below.
    const Case cases[] = {
        {1, 2, start, end,
         R"( [Start]  >= "Tuesday, September 1, 2026 00:00" And  [Start]  <= )"
         R"("Wednesday, September 30, 2026 23:59")"},
        {4, 2, start, end,
         R"( [End]  >= "Tuesday, September 1, 2026 00:00" And  [End]  <= )"
         R"("Wednesday, September 30, 2026 23:59")"},
        {3, 1, start, end,
         R"( [StartDate]  >= "Tuesday, September 1, 2026" And  [StartDate]  <= )"
         R"("Wednesday, September 30, 2026")"},
        {3, 2, start, end,
         R"( [DateCompleted]  >= "Tuesday, September 1, 2026" And  [DateCompleted]  <= )"
         R"("Wednesday, September 30, 2026")"},
        {3, 3, start, end,
         R"( [DueDate]  >= "Tuesday, September 1, 2026" And  [DueDate]  <= )"
         R"("Wednesday, September 30, 2026")"},
        {3, 2, VBVariant(), VBVariant(),
         R"( [DateCompleted]  >= "Monday, January 1, 1900" And  [DateCompleted]  <= )"
         R"("Friday, December 31, 4500")"},
        {3, 4, start, end, ""},
        {2, 2, start, end, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.itemType, c.dateType, c.start, c.end));
        EXPECT_EQ(reader->BuildFilterForLoadingMAPIFolderBillItems(c.itemType, c.dateType, c.start,
                                                                   c.end),
                  QString::fromUtf8(c.filter))
            << c.itemType << "/" << c.dateType;
    }
    // The two filters the reader cannot build are assertions; the folder is then read whole.
    EXPECT_EQ(heard.asserts, (QStringList{"BuildFilterForLoadingMAPIFolderBillItems",
                                          "BuildFilterForLoadingMAPIFolderBillItems"}));
}

TEST_F(OLFilterTest, NoDateValueBecomesEmpty)
{
    const VBVariant day(VBDate::FromParts(2026, 9, 4, 12));
    EXPECT_EQ(reader->ConvertOLDateToVariant(day).ToDate(), day.ToDate());
    // Outlook marks an unset date with 1 January 4501, so that value must not pass for a real
    // date.
    EXPECT_TRUE(reader->ConvertOLDateToVariant(VBVariant(VBDate::FromParts(4501, 1, 1))).IsEmpty());
    EXPECT_TRUE(reader->ConvertOLDateToVariant(VBVariant()).IsEmpty());
}

} // namespace
