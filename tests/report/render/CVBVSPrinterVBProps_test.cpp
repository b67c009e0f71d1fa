#include "CVBVSPrinterVBProps.h"

#include "PrintOutput.h"
#include "RenderFixture.h"
#include "ReportRecorder.h"
#include "TestSupport.h"
#include "VBPrinterPlatform.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>

#include <gtest/gtest.h>

namespace {

using PrintOutput::Lines;

// A machine without any printer.
class NoPrinters : public VBPrinterPlatform
{
public:
    NoPrinters() { VBPrinterPlatform::SetCurrent(this); }
    ~NoPrinters() override { VBPrinterPlatform::SetCurrent(nullptr); }
    int PrinterCount() override { return 0; }
    QString DeviceName() override { RaiseNoPrinter(); }
    QString DriverName() override { RaiseNoPrinter(); }
    qint16 Orientation() override { RaiseNoPrinter(); }
    void SetOrientation(qint16) override { RaiseNoPrinter(); }
    int FontCount() override { RaiseNoPrinter(); }
    QString Font(int) override { RaiseNoPrinter(); }
    void SetCurrentPrinter(const QString &) override { RaiseNoPrinter(); }
    void PrintWidget(QWidget *) override { RaiseNoPrinter(); }
};

// Fails unless each text is found on a line after the one before.
void ExpectInOrder(const QStringList &lines, const QStringList &texts)
{
    qsizetype at = -1;
    for (const QString &text : texts) {
        qsizetype found = -1;
        for (qsizetype i = at + 1; i < lines.size() && found < 0; ++i)
            if (lines[i].contains(text))
                found = i;
        EXPECT_GE(found, 0) << "\"" << text.toStdString() << "\" after line " << at << " in\n"
                            << lines.join(QLatin1Char('\n')).toStdString();
        if (found >= 0)
            at = found;
    }
}

class RendererTest : public ::testing::Test, public RenderFixture
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        renderer.SetVSPrinter(&engine);
        SetUpReport(report);
        // Listening to the definition's reporter hears the renderer's reports too.
        report.VBObj()->VBObjEventListener = heard;
        renderer.VBObj()->VBObjEventListener = heard;
    }

    QString Path(const QString &name) const { return dir.filePath(name); }

    // The PDF's lines, page by page.
    QList<QStringList> RenderToPdf(const CVBPropsRef &root)
    {
        EXPECT_TRUE(renderer.LoadVBPropsReport(report, root))
            << recorder.entries.join(' ').toStdString();
        EXPECT_TRUE(engine.ExportPdf(Path(QStringLiteral("out.pdf"))));
        QList<QStringList> pages;
        for (const QString &page : PrintOutput::PdfText(Path(QStringLiteral("out.pdf")))
                                       .split(QLatin1Char('\f'), Qt::SkipEmptyParts))
            pages << Lines(page);
        EXPECT_EQ(pages.size(), engine.PageCount());
        return pages;
    }

    CVBPropsRef AcmeGroup(int items)
    {
        QList<CVBPropsRef> list;
        for (int i = 1; i <= items; ++i)
            list << Item(QStringLiteral("Task %1").arg(i), QStringLiteral("1.00"),
                         QStringLiteral("%1.00").arg(i * 10));
        return Group(QStringLiteral("Acme"), list, QStringLiteral("%1.00").arg(items),
                     QStringLiteral("999.00"));
    }

    QTemporaryDir dir;
    VBPrintEngine engine;
    CVBVSPrinterVBProps renderer;
    CVBPrintReport report;
    CVBObjRef heard = std::make_shared<CVBObj>();
    ReportRecorder recorder{heard};
};

TEST_F(RendererTest, GroupReportShowsCoverBlockAndBothTablesInOrderOnNumberedPages)
{
    const QList<QStringList> pages = RenderToPdf(AcmeGroup(60));
    ASSERT_GE(pages.size(), 2);
    QStringList all;
    for (const QStringList &page : pages)
        all += page;
    ExpectInOrder(
        all, {QStringLiteral("Thank you for your business."), QStringLiteral("Acme Ltd"),
              QStringLiteral("1 Main Street"), QStringLiteral("Date: ") + report.DateFormated(),
              QStringLiteral("Acme (Summary)"), QStringLiteral("Client Amount"),
              QStringLiteral("Acme 999.00"), QStringLiteral("Acme (Itemized)"),
              QStringLiteral("Subject Hours Amount"), QStringLiteral("Task 1 1.00 10.00"),
              QStringLiteral("Task 60 1.00 600.00"), QStringLiteral("Total 60.00 999.00")});
    // The one-row summary of a group of items has no totals row.
    EXPECT_FALSE(all.join('\n').contains(QStringLiteral("Total 999.00")));
    for (qsizetype p = 0; p < pages.size(); ++p)
        EXPECT_EQ(pages[p].last(), QString::number(p + 1)) << "page " << p + 1;
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.entries.join(' ').toStdString();
    EXPECT_EQ(recorder.statuses.last(), QString());
}

TEST_F(RendererTest, GroupOfGroupsSummarisesTheGroupsThenItemisesEachInTreeOrder)
{
    CVBPropsRef acme =
        Group(QStringLiteral("Acme"),
              {Item(QStringLiteral("Audit"), QStringLiteral("2.00"), QStringLiteral("200.00"))},
              QStringLiteral("2.00"), QStringLiteral("200.00"));
    CVBPropsRef zeta =
        Group(QStringLiteral("Zeta"),
              {Item(QStringLiteral("Zoning"), QStringLiteral("1.00"), QStringLiteral("50.00"))},
              QStringLiteral("1.00"), QStringLiteral("50.00"));
    CVBPropsRef all = Group(QStringLiteral("Clients"), {acme, zeta}, QString(), QString());
    all->SetVBPropsCollRelatedVBPropsSummary(
        Bag("Group", {{"Client", QString()}, {"Amount", QStringLiteral("250.00")}}, true));
    report.SetIsTableSummaryFollowingDetail(true);
    const QList<QStringList> pages = RenderToPdf(all);
    ASSERT_EQ(pages.size(), 1);
    ExpectInOrder(pages[0],
                  {QStringLiteral("Clients (Summary)"), QStringLiteral("Acme 200.00"),
                   QStringLiteral("Zeta 50.00"), QStringLiteral("Total 250.00"),
                   QStringLiteral("Acme (Itemized)"), QStringLiteral("Audit 2.00 200.00"),
                   QStringLiteral("Total 2.00 200.00"), QStringLiteral("Zeta (Itemized)"),
                   QStringLiteral("Zoning 1.00 50.00"), QStringLiteral("Total 1.00 50.00"),
                   QStringLiteral("Clients (Summary)"), QStringLiteral("Total 250.00")});
}

TEST_F(RendererTest, LandscapeReportAndEnvelopeTakeTheirOwnOrientation)
{
    report.SetIsPortrait(false);
    RenderToPdf(AcmeGroup(2));
    for (const QSizeF &size : PrintOutput::PdfPageSizes(Path(QStringLiteral("out.pdf"))))
        EXPECT_GT(size.width(), size.height());

    report.IsReportVsEnvelopeToBePrinted = false;
    report.ContactInfo = QStringLiteral("Acme Ltd\r\n1 Main Street\r\nSpringfield");
    report.SetIsPortraitEnvelope(false);
    const QList<QStringList> pages = RenderToPdf(AcmeGroup(2));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], (QStringList{QStringLiteral("Acme Ltd"), QStringLiteral("1 Main Street"),
                                     QStringLiteral("Springfield")}));
    const QList<QSizeF> sizes = PrintOutput::PdfPageSizes(Path(QStringLiteral("out.pdf")));
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_GT(sizes[0].width(), sizes[0].height());
}

TEST_F(RendererTest, HtmlOutputIsEscapedAndShowsTheTextsOfThePdf)
{
    CVBPropsRef root =
        Group(QStringLiteral("Acme"),
              {Item(QStringLiteral("<b>&"), QStringLiteral("1.00"), QStringLiteral("10.00")),
               Item(QStringLiteral("Review"), QStringLiteral("2.00"), QStringLiteral("20.00"))},
              QStringLiteral("3.00"), QStringLiteral("30.00"));
    report.SetTextFooterRight(VBVariant(QString()));
    const QList<QStringList> pages = RenderToPdf(root);
    ASSERT_EQ(pages.size(), 1);

    report.FileNameHTMLOutput = Path(QStringLiteral("out.html"));
    ASSERT_TRUE(renderer.LoadVBPropsReport(report, root));
    QFile file(report.FileNameHTMLOutput);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    EXPECT_TRUE(html.contains("&lt;b&gt;&amp;"));
    EXPECT_FALSE(html.contains("<b>&"));
    bool ok = false;
    const QStringList texts = PrintOutput::HtmlTexts(report.FileNameHTMLOutput, &ok);
    ASSERT_TRUE(ok) << html.toStdString();
    EXPECT_EQ(texts.join(' ').simplified(), pages[0].join(' ').simplified());
}

// The file's title names the contact (its first line), else the group, and the date range, its
// mark-up escaped.
TEST_F(RendererTest, HtmlTitleNamesTheContactAndTheDateRange)
{
    const struct
    {
        const char *name;
        QString contact;
        QString range;
        QString title;
    } cases[] = {
        {"contact and range", QStringLiteral("Fish & <Chips> Ltd\r\n1 Main Street"),
         QStringLiteral("Mar 1, 2024 - Mar 31, 2024"),
         QStringLiteral("Fish &amp; &lt;Chips&gt; Ltd (Mar 1, 2024 - Mar 31, 2024)")},
        {"contact alone", QStringLiteral("Acme Ltd"), QString(), QStringLiteral("Acme Ltd")},
        {"no contact: the group", QString(), QStringLiteral("Mar 2024"),
         QStringLiteral("Acme (Mar 2024)")},
    };
    report.FileNameHTMLOutput = Path(QStringLiteral("out.html"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(report.LoadMoreData(c.contact, VBDate::FromParts(2026, 1, 5), c.range));
        ASSERT_TRUE(renderer.LoadVBPropsReport(report, AcmeGroup(1)));
        QFile file(report.FileNameHTMLOutput);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const QString title = QStringLiteral("<title>") + c.title + QStringLiteral("</title>");
        EXPECT_TRUE(html.contains(title)) << html.left(300).toStdString();
    }
}

// Top and bottom margins from their own keys, the sides from theirs: 1" and 0.5".
TEST_F(RendererTest, EachMarginComesFromItsOwnKey)
{
    report.SetMarginTopTwips(VBVariant(qint16(1440)));
    report.SetMarginBottomTwips(VBVariant(qint16(1440)));
    report.SetMarginLeftTwips(VBVariant(qint16(720)));
    report.SetMarginRightTwips(VBVariant(qint16(720)));
    ASSERT_TRUE(renderer.LoadVBPropsReport(report, AcmeGroup(2)));
    EXPECT_EQ(engine.MarginTop(), 1440);
    EXPECT_EQ(engine.MarginBottom(), 1440);
    EXPECT_EQ(engine.MarginLeft(), 720);
    EXPECT_EQ(engine.MarginRight(), 720);
}

TEST_F(RendererTest, HtmlThatCannotBeWrittenFailsTheRenderingWithAnError)
{
    report.FileNameHTMLOutput = Path(QStringLiteral("missing/out.html"));
    EXPECT_FALSE(renderer.LoadVBPropsReport(report, AcmeGroup(1)));
    EXPECT_EQ(recorder.errors, QStringList{QStringLiteral("LoadVBPropsReport")});
    EXPECT_TRUE(recorder.errorTexts.value(0).contains(QStringLiteral("missing/out.html")));
    EXPECT_FALSE(engine.IsDocOpen());
}

TEST_F(RendererTest, RendersWithoutAnyPrinter)
{
    NoPrinters none;
    EXPECT_TRUE(renderer.LoadVBPropsReport(report, AcmeGroup(3)));
    EXPECT_EQ(engine.PageCount(), 1);
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.entries.join(' ').toStdString();
}

// One row past the 16-bit range: every item and the totals row are in the table.
TEST_F(RendererTest, GroupBeyondSixteenBitsOfRowsPrintsWhole)
{
    report.SetIsTableSummaryPreceedingDetail(false);
    constexpr int items = 32768;
    EXPECT_TRUE(renderer.LoadVBPropsReport(report, AcmeGroup(items)))
        << recorder.entries.join(' ').toStdString();
    EXPECT_EQ(engine.TableValue(VBPrintEngine::TableRowCount), items + 1);
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.entries.join(' ').toStdString();
}

// Clients with `items` items each, all of them sharing one list: a summary table of a row per
// client, and an itemised table of `items` rows per client.
CVBPropsRef Clients(RenderFixture &f, int clients, int items)
{
    QList<CVBPropsRef> list;
    for (int i = 1; i <= items; ++i)
        list << f.Item(QStringLiteral("Task %1").arg(i), QStringLiteral("1.00"),
                       QStringLiteral("10.00"));
    const CVBPropsRef first = f.Group(QStringLiteral("Client 1"), list, QString(), QString());
    QList<CVBPropsRef> groups{first};
    for (int c = 2; c <= clients; ++c) {
        CVBPropsRef group = f.Group(QStringLiteral("Client %1").arg(c), {}, QString(), QString());
        group->SetCollRelatedVBProps(first->CollRelatedVBProps());
        groups << group;
    }
    return f.Group(QStringLiteral("Clients"), groups, QString(), QString());
}

// A report that would hold more table rows than a report holds is refused before any of it is
// made, and told with the smaller choice that does; one of as many rows is made whole. Three
// clients of four items: 3 summary rows and 12 itemised ones.
TEST_F(RendererTest, AReportPastTheRowLimitIsRefusedBeforeAnyOfItIsMade)
{
    const QString past =
        QStringLiteral("This report would hold more than %1 table rows, more than a report can "
                       "hold, so it was not made. ");
    const struct
    {
        const char *name;
        qint64 max;
        QString told; // "" for a report made whole
    } cases[] = {
        {"as many rows as the limit", 15, QString()},
        {"one past, the summary alone within", 14,
         past.arg(14) + "Its summary tables alone hold 3 rows: leave out the itemized tables "
                        "(Print Options, Layout, Print Itemized Table), or choose a group with "
                        "fewer items."},
        {"past with the summary alone", 2,
         past.arg(2) + "Choose a group with fewer items, or load a shorter date range."},
    };
    const CVBPropsRef clients = Clients(*this, 3, 4);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        renderer.TableRowsMax = c.max;
        EXPECT_EQ(renderer.LoadVBPropsReport(report, clients), c.told.isEmpty());
        if (c.told.isEmpty()) {
            EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.entries.join(' ').toStdString();
            EXPECT_EQ(engine.TableValue(VBPrintEngine::TableRowCount), 4 + 1);
            continue;
        }
        EXPECT_EQ(recorder.errorTexts, QStringList{c.told});
        EXPECT_FALSE(recorder.statuses.contains(QStringLiteral("Preparing Print Preview...")));
        EXPECT_EQ(engine.PageCount(), 0);
    }
}

// Summary tables that stand in two places, on the cover and before the items, count twice:
// three clients of four items are 2 x 3 summary rows and 12 itemised ones, 18 in all, as the
// PDF shows; a limit of 17 refuses the report, and the per cent rises a row in 18 at a time.
TEST_F(RendererTest, SummaryTablesInTwoPlacesCountTwiceTowardsTheLimit)
{
    report.SetIsCoverWithSummary(true);
    const CVBPropsRef clients = Clients(*this, 3, 4);
    renderer.TableRowsMax = 17;
    EXPECT_FALSE(renderer.LoadVBPropsReport(report, clients));
    EXPECT_EQ(recorder.errorTexts.size(), 1);
    EXPECT_EQ(engine.PageCount(), 0);

    recorder.Clear();
    renderer.TableRowsMax = 18;
    QList<qint16> perCents;
    EXPECT_TRUE(renderer.LoadVBPropsReport(report, clients, [&](qint16 perCent) {
        perCents << perCent;
        return true;
    }));
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.entries.join(' ').toStdString();
    ASSERT_TRUE(engine.ExportPdf(Path(QStringLiteral("out.pdf"))));
    const QStringList lines = Lines(PrintOutput::PdfText(Path(QStringLiteral("out.pdf"))));
    const auto rows = [&](const char *pattern) {
        const QRegularExpression row(QString::fromLatin1(pattern));
        return std::count_if(lines.begin(), lines.end(),
                             [&](const QString &line) { return row.match(line).hasMatch(); });
    };
    EXPECT_EQ(rows("^Client \\d+$"), 6) << lines.join('\n').toStdString();
    EXPECT_EQ(rows("^Task \\d+ "), 12) << lines.join('\n').toStdString();
    QList<qint16> everyRow;
    for (int row = 1; row <= 18; ++row)
        everyRow << qint16(row * 100 / 18);
    EXPECT_EQ(perCents, everyRow);
}

// A client's contacts share the client's items: a thousand and one of them over a thousand
// items are past the million rows a report holds, and refused as soon as counted.
TEST_F(RendererTest, GroupsOfSharedItemsPastAMillionRowsAreRefused)
{
    EXPECT_FALSE(renderer.LoadVBPropsReport(report, Clients(*this, 1001, 1000)));
    ASSERT_EQ(recorder.errorTexts.size(), 1);
    EXPECT_TRUE(recorder.errorTexts[0].startsWith(
        QStringLiteral("This report would hold more than 1,000,000 table rows")))
        << recorder.errorTexts[0].toStdString();
    EXPECT_FALSE(recorder.statuses.contains(QStringLiteral("Preparing Print Preview...")));
    EXPECT_EQ(engine.PageCount(), 0);
}

// A client's contacts as a grouping makes them: each group takes the client's items from one
// list. A report of their summary tables alone passes over the items once, not once per group:
// a thousand groups of a thousand items are told as one short step, and Stop is heard while the
// items are passed.
TEST_F(RendererTest, SummaryTablesPassOverItemsThatGroupsShareOnce)
{
    auto items = std::make_shared<VBCollection>();
    for (int i = 1; i <= 1000; ++i)
        items->Add(VBVariant(Item(QStringLiteral("Task %1").arg(i), QStringLiteral("1.00"),
                                  QStringLiteral("10.00"))));
    QList<CVBPropsRef> groups;
    for (int c = 1; c <= 1000; ++c) {
        CVBPropsRef group = Group(QStringLiteral("Contact %1").arg(c), {}, QString(), QString());
        auto all = std::make_shared<std::vector<qint32>>(1000);
        std::iota(all->begin(), all->end(), 0);
        group->CollRelatedVBProps()->TakeEachFrom(*items, all);
        groups << group;
    }
    const CVBPropsRef contacts = Group(QStringLiteral("Contacts"), groups, QString(), QString());
    report.SetIsTableDetailPrinted(false);
    int told = 0;
    EXPECT_TRUE(renderer.LoadVBPropsReport(report, contacts, [&](qint16) {
        ++told;
        return true;
    }));
    // A telling for each per cent of the 1,000 rows and a few more; passed once per group, the
    // million items would be told a thousand times more.
    EXPECT_LE(told, 200) << told;
    EXPECT_EQ(engine.TableValue(VBPrintEngine::TableRowCount), 1000 + 1);

    int toldUntilStop = 0;
    EXPECT_FALSE(renderer.LoadVBPropsReport(report, contacts, [&](qint16) {
        ++toldUntilStop;
        return false;
    }));
    EXPECT_EQ(toldUntilStop, 1);
    EXPECT_EQ(engine.PageCount(), 0);
}

// The summary table is printed before the itemised one fails (too wide): nothing of the report
// is left, neither a page that would print as if it were the report nor an HTML file.
TEST_F(RendererTest, ReportThatFailsLeavesNoPageAndNoFile)
{
    for (const bool isHtml : {false, true}) {
        SCOPED_TRACE(isHtml ? "HTML" : "preview");
        report.FileNameHTMLOutput = isHtml ? Path(QStringLiteral("out.html")) : QString();
        const CVBPropsRef group = AcmeGroup(3);
        for (const CVBPropInfoRef &c : group->Children().front()->VBPropInfos()->Columns())
            c->SetWidthTwips(12000);
        EXPECT_FALSE(renderer.LoadVBPropsReport(report, group));
        EXPECT_EQ(engine.PageCount(), 0);
        EXPECT_FALSE(engine.IsDocOpen());
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.html"))));
    }
}

TEST_F(RendererTest, TableColumnsComeFromThePrintVisibleColumnsAsLists)
{
    CVBPropsRef item = Item(QStringLiteral("a|b"), QStringLiteral("1"), QStringLiteral("2"));
    const auto &columns = item->VBPropInfos()->Columns();
    columns[1]->SetJustify(3);
    EXPECT_EQ(renderer.BuildTableFormat(*item),
              (QList<VBPrintColumn>{{VBPrintColumn::Left, 4000},
                                    {VBPrintColumn::Center, 1000},
                                    {VBPrintColumn::Right, 1500}}));
    EXPECT_EQ(renderer.BuildTableHeader(*item),
              (QStringList{QStringLiteral("Subject"), QStringLiteral("Hours"),
                           QStringLiteral("Amount")}));
    EXPECT_EQ(renderer.BuildTableWidth(*item), 6500);

    // Wider than 16 bits: both builders report the overflow and give nothing.
    for (const CVBPropInfoRef &c : columns)
        c->SetWidthTwips(12000);
    EXPECT_EQ(renderer.BuildTableWidth(*item), 0);
    EXPECT_TRUE(renderer.BuildTableFormat(*item).isEmpty());
    EXPECT_EQ(recorder.errors,
              (QStringList{QStringLiteral("BuildTableWidth"), QStringLiteral("BuildTableFormat")}));
}

TEST_F(RendererTest, TableAlignmentMapsToTheEngine)
{
    const struct
    {
        int stored;
        int engine;
        bool asserts;
    } cases[] = {{0, VBPrintEngine::AlignLeft, false},
                 {1, VBPrintEngine::AlignRight, false},
                 {2, VBPrintEngine::AlignCenter, false},
                 {5, VBPrintEngine::AlignCenter, true}};
    for (const auto &c : cases) {
        recorder.Clear();
        report.SetTablesAlign(VBVariant(qint32(c.stored)));
        EXPECT_EQ(renderer.GetTextAlignSetting(report), c.engine) << c.stored;
        EXPECT_EQ(recorder.asserts.contains(QStringLiteral("GetTextAlignSetting")), c.asserts)
            << c.stored;
    }
}

} // namespace
