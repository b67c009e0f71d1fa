/*
 * Checks the text CVBPropsExport writes in the print layout, given a summary node with two items
 * and a CVBPrintReport. The fixture asks the report itself for its heading block and table
 * captions and puts them into the expected texts, so the tests pin the order, rules and line ends
 * of the parts rather than their wording. Each test sets the six switches for cover, page break,
 * summaries and detail table, so the result rests on none of their defaults, and then compares the
 * text.
 */
#include "CVBPrintReport.h"
#include "CVBPropExportInfo.h"
#include "CVBProps.h"
#include "CVBPropsExport.h"
#include "CVBPropsExportInfo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

CVBPropsRef Bag(const VBCollectionRef &registry, const QString &sType,
                std::initializer_list<std::pair<const char *, const char *>> values)
{
    auto bag = std::make_shared<CVBProps>();
    EXPECT_TRUE(bag->VBPropInfosInit(sType, registry));
    for (const auto &[key, value] : values)
        EXPECT_TRUE(
            bag->VBPropAdd(QString::fromLatin1(key), VBVariant(QString::fromLatin1(value))));
    // The columns are walked after the values are in, so that the new keys are among them. The
    // items and their totals row share one set through the registry, and marking it again changes
    // nothing.
    for (const CVBPropInfoRef &c : bag->VBPropInfos()->Columns()) {
        c->VBPropExportInfo()->SetIsExported(true);
        c->VBPropExportInfo()->Tag = c->Key;
    }
    bag->VBPropInfos()->VBPropsExportInfo()->PropsDelimiter = QStringLiteral("\t");
    return bag;
}

// A summary node of two items with their totals row, and a report definition whose contact,
// number and date block and table caption are known.
class PrintFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        node = Bag(registry, "Node", {{"Who", "Acme"}, {"Total", "30"}});
        node->IsSummary = true;
        auto children = std::make_shared<VBCollection>();
        children->Add(
            VBVariant(Bag(registry, "Item", {{"Day", "Mon"}, {"Task", "a"}, {"Sum", "10"}})));
        children->Add(
            VBVariant(Bag(registry, "Item", {{"Day", "Tue"}, {"Task", "b"}, {"Sum", "20"}})));
        node->SetCollRelatedVBProps(children);
        node->SetVBPropsCollRelatedVBPropsSummary(
            Bag(registry, "Item", {{"Day", "Total"}, {"Task", ""}, {"Sum", "30"}}));
        ASSERT_TRUE(report->LoadMoreData("Acme Ltd\r\n", VBDate::FromParts(2024, 3, 20),
                                         "Mar 1, 2024 - Mar 31, 2024"));
        block = report->CoverPageEtc(true, true);
        // With true the report gives the caption of the item table, with false that of the node's
        // own one-row summary. The endings checked below keep the two from being mixed up.
        caption = report->BuildTableCaption(node, true);
        ownCaption = report->BuildTableCaption(node, false);
        ASSERT_TRUE(caption.endsWith("(Itemized)"));
        ASSERT_TRUE(ownCaption.endsWith("(Summary)"));
    }

    QString Banner(QChar c, const QString &text) const
    {
        // The rule is as long as the text: a caption of 20 characters gets 20 signs above and 20
        // below.
        return QString(text.size(), c) + "\r\n" + text + "\r\n" + QString(text.size(), c) + "\r\n";
    }

    VBCollectionRef registry = std::make_shared<VBCollection>();
    CVBPropsRef node;
    std::shared_ptr<CVBPrintReport> report = std::make_shared<CVBPrintReport>();
    QString block, caption, ownCaption;
};

} // namespace

TEST_F(PrintFormatTest, SummaryAfterTheItemisedTableOnASeparatePage)
{
    report->SetIsCoverPrinted(false);
    report->SetIsCoverWithSummary(false);
    report->SetIsCoverSeparatePage(true);
    report->SetIsTableSummaryPreceedingDetail(false);
    report->SetIsTableDetailPrinted(true);
    report->SetIsTableSummaryFollowingDetail(true);
    CVBPropsExport writer;
    const auto text = writer.BuildExportText(node, report, true, false, false, false, false);
    ASSERT_TRUE(text);
    // The form feed comes from the separate-page switch and parts the heading block from the first
    // table. The node's own row, Acme with 30, follows the totals and starts no further page.
    EXPECT_EQ(*text, block + "\f" + Banner(u'=', caption) +
                         "Day\tTask\tSum\t\r\n"
                         "Mon\ta\t10\t\r\n"
                         "Tue\tb\t20\t\r\n"
                         // The totals row has ten characters, its TABs included.
                         "\r\n----------\r\nTotal\t\t30\t\r\n----------\r\n" +
                         Banner(u'=', ownCaption) + "Who\tTotal\t\r\nAcme\t30\t\r\n");
}

TEST_F(PrintFormatTest, SummaryStandsInEveryPlaceAskedAndOnlyForAPrintedSummaryNode)
{
    report->SetIsCoverPrinted(false);
    report->SetIsCoverWithSummary(true);
    report->SetIsCoverSeparatePage(false);
    report->SetIsTableSummaryPreceedingDetail(true);
    report->SetIsTableDetailPrinted(false);
    report->SetIsTableSummaryFollowingDetail(true);
    const QString summary = Banner(u'=', ownCaption) + "Who\tTotal\t\r\nAcme\t30\t\r\n";
    CVBPropsExport writer;
    // One copy is for the cover, one comes before the detail and one after it. With the detail off
    // nothing stands between them, so the same text comes three times running.
    EXPECT_EQ(writer.BuildExportText(node, report, true, false, false, false, false),
              block + summary + summary + summary);
    // Hiding the node in print takes out the three copies at once, though their switches are still
    // on. The block belongs to the report and stays.
    node->IsVisiblePrint = false;
    EXPECT_EQ(writer.BuildExportText(node, report, true, false, false, false, false), block);
}

// The program's own cover comes from its rich-text box, whose lines are parted by LF alone and
// whose last line has no end: the text writes every cover line with CR LF and starts the
// contact on a line of its own.
TEST_F(PrintFormatTest, TheCoverFromTheRichTextBoxEndsEveryLineWithCrLf)
{
    const QString fromBox = QString(report->CoverPageTxtDefault()).replace("\r\n", "\n");
    // A CR left in the input would let the line ends expected below come straight from it instead
    // of from the writer.
    ASSERT_FALSE(fromBox.contains(u'\r'));
    report->SetCoverPage("{\\rtf1 cover}", fromBox, nullptr);
    report->SetIsCoverPrinted(true);
    report->SetIsCoverWithSummary(false);
    report->SetIsCoverSeparatePage(false);
    report->SetIsTableSummaryPreceedingDetail(false);
    report->SetIsTableDetailPrinted(false);
    report->SetIsTableSummaryFollowingDetail(false);
    // The cover ends in this rule without a line end, so the CR LF after its second use below is
    // one the writer has to add.
    const QString rule(65, u'=');
    CVBPropsExport writer;
    EXPECT_EQ(writer.BuildExportText(node, report, true, false, false, false, false),
              rule + "\r\n<Your Company, Inc.>" + QString(21, u' ') +
                  "INVOICE\r\n<Your Address>\r\n\r\n"
                  "{NOTE:  Customize this Cover Page in 'Print Options'}\r\n" +
                  rule + "\r\n" + block);
    EXPECT_TRUE(block.startsWith("Acme Ltd\r\n"));
}

// The totals row of the text carries the same label as the printed table's: in its first
// column when that is blank, and the dashes above and below count the label too.
TEST_F(PrintFormatTest, TheTotalsRowIsLabelledAsInThePrintedTable)
{
    report->SetIsCoverPrinted(false);
    report->SetIsCoverWithSummary(false);
    report->SetIsCoverSeparatePage(false);
    report->SetIsTableSummaryPreceedingDetail(false);
    report->SetIsTableDetailPrinted(true);
    report->SetIsTableSummaryFollowingDetail(false);
    // An empty or blank first column takes the label, while one with text of its own, "All days",
    // keeps it. A null label leaves the report's default, "Total".
    const struct
    {
        const char *label;
        const char *firstColumn;
        const char *row;
    } cases[] = {
        {nullptr, "", "Total\t\t30\t"},
        {"Amount due", " ", "Amount due\t\t30\t"},
        {"Amount due", "All days", "All days\t\t30\t"},
    };
    for (const auto &c : cases) {
        // A label stays set on the report for the rounds after it, so the case with the default
        // has to come first.
        if (c.label)
            report->VBProps()->SetVBPropValue(VBVariant(CVBPrintReport::VBPropKeyLabelTotal()),
                                              VBVariant(QString::fromLatin1(c.label)));
        node->SetVBPropsCollRelatedVBPropsSummary(
            Bag(registry, "Item", {{"Day", c.firstColumn}, {"Task", ""}, {"Sum", "30"}}));
        CVBPropsExport writer;
        const auto text = writer.BuildExportText(node, report, true, false, false, false, false);
        ASSERT_TRUE(text);
        const QString row = QString::fromLatin1(c.row);
        // A TAB counts as one character: the 10 of "Amount due", two TABs, the 2 of "30" and the
        // last TAB make 15 dashes.
        const QString dashes(row.size(), u'-');
        EXPECT_TRUE(text->endsWith("\r\n" + dashes + "\r\n" + row + "\r\n" + dashes + "\r\n"))
            << c.row << "\n"
            << text->toStdString();
    }
}
