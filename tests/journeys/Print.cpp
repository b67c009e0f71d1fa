#include "Journey.h"

#include "CVBPrintReportService.h"
#include "FVBPrintPreview.h"
#include "PrintOutput.h"
#include "VBFlexGridControl.h"
#include "VBPrintView.h"
#include "VBTreeViewControl.h"
#include "VBWidgetPlacement.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

#include <csignal>
#include <sys/resource.h>

namespace {

// Files cannot grow past a few bytes while it lives, as on a full disk: a write past the limit
// fails (its signal ignored) instead of ending the process.
class FullDisk
{
public:
    FullDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_was);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_was;
        small.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_was);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_was{};
    void (*m_signal)(int) = nullptr;
};

// File > Print with no printer installed: the print dialog offers a PDF file in the documents
// folder named after the report, the file holds the report as the preview shows it, the status
// bar names it, and the preview keeps its pages; a file that cannot be written is named to the
// user with the reason, and not claimed.
TEST_F(Journey, J4_PrintToAPdfFileWithoutAPrinter)
{
    ASSERT_TRUE(QDir::home().mkpath(QStringLiteral("Documents")));
    Start();
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    FVBPrintPreview &preview = OpenPreview();
    Shot(QStringLiteral("preview"));
    const QString pages = preview.StatusPanelText(QStringLiteral("Page"));
    const QImage shown = PageShown(preview);

    const QString pdf = Folder() + QStringLiteral("/Sofia Marquez.pdf");
    QString offered;
    Print(preview, [&](QPrintDialog &dialog) {
        offered = dialog.findChild<QLineEdit *>(QStringLiteral("filename"))->text();
        ChoosePdfFile(dialog, pdf);
        ClickAccept(&dialog);
    });
    EXPECT_EQ(offered, QDir::home().filePath(
                           QStringLiteral("Documents/Sofia Marquez (01-Sep-26 - 31-Dec-26).pdf")));
    ASSERT_TRUE(WaitUntil([&] { return QFile(pdf).size() > 0; }));
    Shot(QStringLiteral("printed"));
    EXPECT_EQ(Window().StatusPanelText(QStringLiteral("Status")),
              QStringLiteral("Printed to \"%1\"").arg(pdf));

    // The preview shows what it showed: the document was not laid out anew for the file.
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Page")), pages);
    EXPECT_TRUE(IsSamePage(PageShown(preview), shown)) << "printing changed the page shown";

    // The file read back by pdftotext: as many pages as the preview, the contact, the itemised
    // table's title and the totals of the group's six billed items, worked out from the demo:
    // hours 1/3 + 2.5 + 3.5 + 1 + 4 + 1 = 12.33 at 80/h = 986.67 in fees; 9 mi at 0.67 = 6.03
    // in costs; 992.70 in all.
    EXPECT_EQ(PrintOutput::PdfPageSizes(pdf).size(),
              preview.StatusPanelText(QStringLiteral("Page")).section(u' ', 3).toInt());
    const QStringList lines = PrintOutput::Lines(PrintOutput::PdfText(pdf));
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Sofia Marquez"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Sofia Marquez (Itemized)"))) << text.toStdString();
    for (const char *total : {"12.33", "986.67", "6.03", "992.70"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(total))) << total;

    // A file that cannot be written: the user learns which and why, and nothing is left of it.
    const QString full = Folder() + QStringLiteral("/full-disk.pdf");
    QString told;
    std::unique_ptr<FullDisk> disk;
    Print(preview, [&](QPrintDialog &dialog) {
        ChoosePdfFile(dialog, full);
        WhenModal([&](QWidget *modal) {
            disk.reset();
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box) << "not a message box";
            told = box->text();
            Shot(QStringLiteral("cannot-print"));
            Click(box->defaultButton());
        });
        disk = std::make_unique<FullDisk>();
        ClickAccept(&dialog);
    });
    disk.reset();
    EXPECT_TRUE(told.contains(full)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("File too large"))) << told.toStdString();
    EXPECT_FALSE(QFile::exists(full));
    const QString status = Window().StatusPanelText(QStringLiteral("Status"));
    EXPECT_TRUE(status.contains(full) && status.contains(QStringLiteral("File too large")) &&
                !status.contains(QStringLiteral("Printed to")))
        << status.toStdString();
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Page")), pages);
    Exit();
}

// The All group at a monospaced table font of 12 points, wider than the columns were made for,
// printed to a PDF file: every word of every Subject the explorer lists stands whole in the
// file, as pdftotext reads it, and no text stands across a line of a table, as pdftoppm draws
// the pages.
TEST_F(Journey, J44_AllGroupAtALargeTableFontKeepsEveryWord)
{
    FVBMDIOLBill &w = Start();
    LoadDemoRange();
    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {"Dana Whitfield", "Summary"}));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(), {"Summary", "All"}));
    VBFlexGridControl *grid = Explorer().MSFlexGridMain();
    const int subject = GridColumn(grid, QStringLiteral("Subject"));
    ASSERT_GE(subject, 0);
    QStringList words;
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row)
        words += grid->TextMatrix(row, subject).split(u' ', Qt::SkipEmptyParts);
    ASSERT_GT(words.size(), 20);
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPointSize(12);
    auto *report = dynamic_cast<CVBPrintReportService *>(w.VBPrintReport().get());
    ASSERT_TRUE(report);
    report->VBPrintReport()->SetFontBody(VBFontInfoFromFont(mono));

    FVBPrintPreview &preview = OpenPreview();
    Shot(QStringLiteral("all-at-12pt-mono"));
    const QString pdf = Folder() + QStringLiteral("/all.pdf");
    ASSERT_TRUE(PrintToPdf(preview, pdf));
    QStringList printed;
    for (const PrintOutput::PdfWord &word : PrintOutput::PdfWords(pdf))
        printed << word.Text;
    for (const QString &word : words)
        EXPECT_TRUE(printed.contains(word)) << word.toStdString();
    EXPECT_EQ(PrintOutput::WordsAcrossRules(pdf, 1.8 * 12), QStringList());
    Exit();
}

} // namespace
