// The cover's contact, number and date block, the print dates and the table captions.

#include "CVBPrintReport.h"
#include "CVBPropInfos.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString kContact = QStringLiteral("Jane Roe\r\nAcme & Sons\r\n1 Main St");
const QString kGap = QStringLiteral("    ");
// Ends the line and leaves an empty one below it.
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// The options that put parts on the cover.
struct CoverCase
{
    const char *name;
    bool contact;
    bool number;
    bool date;
    bool range;
    QString withLine; // CoverPageEtc(True, True)
};

class CoverPageEtcTest : public ::testing::TestWithParam<CoverCase>
{
};

// Exists to hand a type name to InitVBProps in Group.
class Named : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("OLCategoryOrContact"); }
};

// A bag with a caption and the summary mark, as BuildTableCaption reads them. The named object is
// gone when the bag is returned, so nothing done with the bag later may need it.
CVBPropsRef Group(const QString &caption, bool isSummary)
{
    auto bag = std::make_shared<CVBProps>();
    Named named;
    bag->InitVBProps(&named, std::make_shared<VBCollection>());
    bag->VBPropAdd(QStringLiteral("OLSubject"), VBVariant(caption));
    bag->IsSummary = isSummary;
    return bag;
}

} // namespace

// Each case fixes the whole text, so the order of the parts counts: contact, number, date, range.
// The line after the contact comes only when both arguments are true.
TEST_P(CoverPageEtcTest, TheBlockHoldsThePartsTheOptionsAskFor)
{
    PinUSRegional();
    const CoverCase &c = GetParam();
    CVBPrintReport report;
    // The time of 14:30 must not show: the expected text has the date alone, 05-Jan-04.
    ASSERT_TRUE(report.LoadMoreData(kContact, VBDate::FromParts(2004, 1, 5, 14, 30),
                                    "05-Jan-04 - 09-Jan-04"));
    // All four options are set in every case, so the report's own defaults play no part here.
    report.SetIsCoverWithContactInfo(c.contact);
    report.SetIsCoverWithReportNumber(c.number);
    report.SetIsCoverWithDate(c.date);
    report.SetIsCoverWithDateRange(c.range);
    EXPECT_EQ(report.CoverPageEtc(true, true), c.withLine);
    // Without the line the contact text also loses the two line breaks that follow it otherwise.
    EXPECT_EQ(report.CoverPageEtc(false, false), c.contact ? kContact : QString());
    // No caller asks for the line without new lines: the contact text alone.
    EXPECT_EQ(report.CoverPageEtc(true, false), c.contact ? kContact : QString());
}

// Every part on the line is followed by the gap, the last one too, before the two line breaks.
// With no option set the text is wholly empty, without even the breaks.
INSTANTIATE_TEST_SUITE_P(
    CVBPrintReportCover, CoverPageEtcTest,
    ::testing::Values(CoverCase{"Defaults", true, false, true, true,
                                kContact + kCrLf2 + "Date: 05-Jan-04" + kGap +
                                    "Date Range: 05-Jan-04 - 09-Jan-04" + kGap + kCrLf2},
                      CoverCase{"NumberOnly", false, true, false, false,
                                "Report Number: 1" + kGap + kCrLf2},
                      CoverCase{"AllFour", true, true, true, true,
                                kContact + kCrLf2 + "Report Number: 1" + kGap + "Date: 05-Jan-04" +
                                    kGap + "Date Range: 05-Jan-04 - 09-Jan-04" + kGap + kCrLf2},
                      CoverCase{"ContactOnly", true, false, false, false, kContact + kCrLf2},
                      CoverCase{"None", false, false, false, false, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CVBPrintReportCoverTest, LabelsAndAnEmptyRangeShowAsTheyAre)
{
    PinUSRegional();
    CVBPrintReport report;
    ASSERT_TRUE(report.LoadMoreData(QString(), VBDate::FromParts(2004, 12, 31), QString()));
    EXPECT_EQ(report.DateRangeFormated(), "");
    EXPECT_EQ(report.DateFormated(), "31-Dec-04");
    // The range stays on and the number off by default, so the range is the one part left. An
    // empty range still shows its label.
    report.SetIsCoverWithContactInfo(false);
    report.SetIsCoverWithDate(false);
    EXPECT_EQ(report.CoverPageEtc(true, true), "Date Range: " + kGap + kCrLf2);

    CVBPropInfos &set = *report.VBProps()->VBPropInfos();
    set.SetLabel(VBVariant("RPDateRange"), QStringLiteral("Period"));
    report.SetDateRangeFormated(QStringLiteral("Q4"));
    EXPECT_EQ(report.CoverPageEtc(true, true), "Period: Q4" + kGap + kCrLf2);
    // An empty label falls back to the default caption, it does not leave the value without one.
    set.SetLabel(VBVariant("RPDateRange"), QStringLiteral(""));
    EXPECT_EQ(report.CoverPageEtc(true, true), "Date Range: Q4" + kGap + kCrLf2);

    report.SetIsCoverWithReportNumber(true);
    // The number is text and may hold letters; the column's label replaces "Report Number" before
    // it.
    report.VBProps()->SetVBPropValue(VBVariant("RPRptNum"), VBVariant(QStringLiteral("A-17")));
    set.SetLabel(VBVariant("RPRptNum"), QStringLiteral("Invoice"));
    EXPECT_EQ(report.CoverPageEtc(true, true),
              "Invoice: A-17" + kGap + "Date Range: Q4" + kGap + kCrLf2);
}

TEST(CVBPrintReportCoverTest, TableCaptionsCarryTheirLabel)
{
    CVBPrintReport report;
    const CVBPropsRef summary = Group(QStringLiteral("Consulting"), true);
    const CVBPropsRef items = Group(QStringLiteral("Consulting"), false);
    EXPECT_EQ(report.BuildTableCaption(summary, false), "Consulting (Summary)");
    EXPECT_EQ(report.BuildTableCaption(items, false), "Consulting (Itemized)");
    // Searching the children: a bag without children is itemised, even a summary bag.
    EXPECT_EQ(report.BuildTableCaption(summary, true), "Consulting (Itemized)");
    // One summary child is enough: beside the itemised Phone, Travel makes the caption a summary,
    // although the bag itself is none.
    items->AddChild(Group(QStringLiteral("Travel"), true));
    items->AddChild(Group(QStringLiteral("Phone"), false));
    EXPECT_EQ(report.BuildTableCaption(items, true), "Consulting (Summary)");
    // The other way round: the bag's own summary mark does not count once the children are
    // searched, and its one child is itemised.
    summary->AddChild(Group(QStringLiteral("Phone"), false));
    EXPECT_EQ(report.BuildTableCaption(summary, true), "Consulting (Itemized)");

    // A label is added after one blank just as it is stored; the brackets of the defaults are part
    // of their text.
    report.VBProps()->SetVBPropValue(VBVariant("RPLblDetTab"), VBVariant(QStringLiteral("items")));
    EXPECT_EQ(report.BuildTableCaption(summary, true), "Consulting items");
    // An empty label reads as its default, so a caption always carries one.
    report.VBProps()->SetVBPropValue(VBVariant("RPLblSumTab"), VBVariant(QString()));
    EXPECT_EQ(report.BuildTableCaption(items, true), "Consulting (Summary)");
    // Without a bag there is no caption at all, not a label standing alone.
    EXPECT_EQ(report.BuildTableCaption(nullptr, true), "");
}
