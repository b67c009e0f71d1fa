/*
 * Prints small documents through CVBVSPrinter and checks what comes out: the footer text, the
 * pages chosen, the copies, and how a refused or impossible print is reported. The fixture binds
 * an engine to the wrapper and scripts both the installed printers and the printer dialog's
 * answer. A test builds its document between ActionStartDoc and ActionEndDoc, sets the answer,
 * then calls PrintWithShowPrint. Results are read back as PDF text or as recorded page ranges,
 * while the recorder collects the asserts and errors the wrapper raises.
 */
#include "CVBVSPrinter.h"

#include "PrintOutput.h"
#include "ReportRecorder.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrinter.h"
#include "TestSupport.h"
#include "VBCommonDialogControl.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The printer dialog answered with the pages asked for and a PDF file in place of a printer.
class PagesDialogs : public ScriptedDialogs
{
public:
    bool ChoosePrinterPages(QWidget *, PrinterRequest *request) override
    {
        // Copied before the answer overwrites the request, so a test sees what the wrapper
        // offered, even when the dialog is cancelled.
        offered = *request;
        if (!isOK)
            return false;
        request->Flags = returnedFlags;
        request->OutputFileName = file;
        request->Copies = copies;
        return true;
    }
    PrinterRequest offered;
    bool isOK = true;
    qint32 returnedFlags = 0;
    QString file;
    int copies = 1;
};

// An engine whose print jobs are recorded instead of going to a printer.
class RecordingEngine : public VBPrintEngine
{
public:
    // One entry per PrintJob call, holding its first and last page, both counted from 1.
    QList<std::pair<int, int>> jobs;

protected:
    bool PrintJob(int nFromPage, int nToPage) override
    {
        jobs << std::pair{nFromPage, nToPage};
        return true;
    }
};

class WrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        wrapper.SetVSPrinter(&engine);
        // This name comes back in the error text when a print to the printer cannot start.
        printers.printers = {QStringLiteral("Office")};
    }

    // A document of three pages, pages numbered in the centre of the footer.
    void ThreePages()
    {
        wrapper.ActionStartDoc();
        for (int page = 1; page <= 3; ++page) {
            // Only pages 2 and 3 need a break, as the first paragraph goes on the page the
            // document starts with.
            if (page > 1)
                engine.NewPage();
            wrapper.SetParagraph(QStringLiteral("Body of page %1").arg(page));
        }
        wrapper.ActionEndDoc();
    }

    QTemporaryDir dir;
    // Declared before the wrapper that is given its address: members are destroyed in reverse
    // order, so the engine outlives it.
    VBPrintEngine engine;
    CVBVSPrinter wrapper;
    ReportRecorder recorder{wrapper.VBObj()};
    ScriptedPrinter printers;
    PagesDialogs dialogs;
    VBCommonDialogControl dialog;
};

TEST_F(WrapperTest, FooterTokensStandAloneOrPrintLiterally)
{
    const FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
    // The arguments run left, right, centre: the third one lands between the other two in the line
    // expected below. "x[Page]" stays as typed because the token is not the whole text of its
    // part.
    wrapper.SetFooter(QStringLiteral("[Date]"), QStringLiteral("x[Page]"),
                      QStringLiteral("[Page]"));
    ThreePages();
    ASSERT_TRUE(engine.ExportPdf(dir.filePath(QStringLiteral("f.pdf"))));
    // A form feed ends each page, so the split leaves an empty last part that must be skipped to
    // count three.
    const QStringList pages = PrintOutput::PdfText(dir.filePath(QStringLiteral("f.pdf")))
                                  .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(PrintOutput::Lines(pages[p]).last(),
                  QStringLiteral("1/5/2026 %1 x[Page]").arg(p + 1));
}

TEST_F(WrapperTest, PrinterDialogOffersTheDocumentsPagesAndPrintsAllOrTheShownPage)
{
    ThreePages();
    // Page 2 is the one a selection must print; the "all pages" case shows that it does not limit
    // a full print.
    engine.SetCurrentPage(2);
    const struct
    {
        const char *name;
        qint32 returned;
        QStringList pages;
    } cases[] = {
        {"all pages",
         0,
         {QStringLiteral("Body of page 1"), QStringLiteral("Body of page 2"),
          QStringLiteral("Body of page 3")}},
        {"the selection: the page shown",
         CVBVSPrinter::PrinterDialogSelection,
         {QStringLiteral("Body of page 2")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.returnedFlags = c.returned;
        dialogs.file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        wrapper.PrintWithShowPrint(&dialog);
        EXPECT_EQ(dialogs.offered.Min, 1);
        EXPECT_EQ(dialogs.offered.Max, 3);
        // The same flags are expected in both rounds, although the first was answered with 0: an
        // answer does not carry over into the next offer.
        EXPECT_EQ(dialogs.offered.Flags, 1313032);
        QStringList bodies;
        for (const QString &line : PrintOutput::Lines(PrintOutput::PdfText(dialogs.file)))
            if (line.startsWith(QStringLiteral("Body")))
                bodies << line;
        EXPECT_EQ(bodies, c.pages);
    }
    EXPECT_TRUE(recorder.asserts.isEmpty());

    // Cancelling is expected as an assert under the method's name. The list was empty just before,
    // so the single entry comes from this call.
    dialogs.isOK = false;
    wrapper.PrintWithShowPrint(&dialog);
    EXPECT_EQ(recorder.asserts, QStringList{QStringLiteral("PrintWithShowPrint")});
}

TEST_F(WrapperTest, PrintJobsFollowTheCopyCountAndLeaveTheDocumentAsItIs)
{
    RecordingEngine recording;
    wrapper.SetVSPrinter(&recording);
    wrapper.ActionStartDoc();
    wrapper.SetParagraph(QStringLiteral("First"));
    recording.NewPage();
    wrapper.SetParagraph(QStringLiteral("Second"));
    wrapper.ActionEndDoc();
    ASSERT_EQ(recording.PageCount(), 2);
    for (const int copies : {1, 2}) {
        SCOPED_TRACE(Row(copies));
        recording.jobs.clear();
        dialogs.copies = copies;
        wrapper.PrintWithShowPrint(&dialog);
        // Each copy is a job of its own over the whole document: two copies give {1, 2} twice. The
        // outer parentheses keep the macro from splitting the commas.
        EXPECT_EQ(recording.jobs, (QList<std::pair<int, int>>(copies, {1, 2})));
        EXPECT_EQ(recording.PageCount(), 2);
    }
    EXPECT_TRUE(recorder.asserts.isEmpty());
    EXPECT_TRUE(recorder.errors.isEmpty());
}

// With no printer installed the dialog still comes, and prints to the PDF file chosen there.
TEST_F(WrapperTest, WithoutAPrinterTheDialogPrintsToAPdfFile)
{
    printers.printers.clear();
    ThreePages();
    dialogs.file = dir.filePath(QStringLiteral("noprinter.pdf"));
    // The file still has three pages, not six: copies do not repeat the pages in a PDF.
    dialogs.copies = 2;
    wrapper.PrintWithShowPrint(&dialog);
    EXPECT_EQ(PrintOutput::PdfPageSizes(dialogs.file).size(), 3);
    EXPECT_EQ(engine.PageCount(), 3);
    EXPECT_TRUE(recorder.asserts.isEmpty()) << recorder.entries.join(' ').toStdString();
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.entries.join(' ').toStdString();
}

// A print that cannot start is reported, naming where it was to go.
TEST_F(WrapperTest, APrintThatCannotStartSaysWhy)
{
    ThreePages();
    const struct
    {
        const char *name;
        QString file;
        // What the error text must contain: the printer's name when no file is chosen, else the
        // file's path.
        QString named;
    } cases[] = {
        {"a printer the system does not know", QString(), QStringLiteral("Office")},
        {"a file in a missing folder", dir.filePath(QStringLiteral("missing/r.pdf")),
         dir.filePath(QStringLiteral("missing/r.pdf"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        dialogs.file = c.file;
        wrapper.PrintWithShowPrint(&dialog);
        ASSERT_EQ(recorder.errors, QStringList{QStringLiteral("PrintWithShowPrint")});
        EXPECT_TRUE(recorder.errorTexts[0].contains(c.named))
            << recorder.errorTexts[0].toStdString();
        EXPECT_EQ(engine.PageCount(), 3);
    }
}

TEST_F(WrapperTest, AMissingFileOrNoEngineIsReported)
{
    const QString missing = dir.filePath(QStringLiteral("none.qvp"));
    EXPECT_FALSE(wrapper.LoadDoc(missing));
    EXPECT_EQ(wrapper.FileName(), QString());
    ASSERT_EQ(recorder.errors, QStringList{QStringLiteral("LoadDoc")});
    EXPECT_EQ(recorder.errorTexts[0], QStringLiteral("File not found - ") + missing);

    // Never given an engine, and heard by its own recorder, since the fixture's one listens to the
    // other wrapper.
    CVBVSPrinter unbound;
    ReportRecorder heard(unbound.VBObj());
    unbound.SetDefaultStyle();
    unbound.OnNewPage();
    // Silent without an engine, unlike the two calls before it, so only those two appear among the
    // asserts.
    unbound.ClearVSPrinterSettings();
    EXPECT_EQ(heard.asserts,
              (QStringList{QStringLiteral("SetDefaultStyle"), QStringLiteral("OnNewPage")}));
    EXPECT_TRUE(heard.errors.isEmpty());
}

} // namespace
