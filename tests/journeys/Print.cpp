#include "Journey.h"

#include "FVBPrintPreview.h"
#include "PrintOutput.h"
#include "VBPrintView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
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

class PrintJourney : public Journey
{
protected:
    // File > Print... of the preview; `onDialog` acts on the print dialog.
    void Print(FVBPrintPreview &preview, const std::function<void(QPrintDialog &)> &onDialog)
    {
        WhenModal([&, onDialog](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            ASSERT_TRUE(dialog) << "not the print dialog";
            onDialog(*dialog);
        });
        ChooseMenu(preview.findChild<QMenuBar *>(), QStringLiteral("&File"),
                   QStringLiteral("&Print..."));
        EXPECT_TRUE(AreModalsMet()) << "no print dialog came";
    }
    // Chooses printing to a PDF file in the dialog and types the file's name.
    void ChoosePdfFile(QPrintDialog &dialog, const QString &sFile)
    {
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        ASSERT_TRUE(printers);
        const int pdf = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
        ASSERT_GE(pdf, 0) << "the dialog offers no PDF file";
        if (printers->currentIndex() != pdf) {
            printers->setFocus();
            while (printers->currentIndex() != pdf)
                Key(printers, printers->currentIndex() < pdf ? Qt::Key_Down : Qt::Key_Up);
        }
        TypeText(dialog.findChild<QLineEdit *>(QStringLiteral("filename")), sFile);
        Shot(QStringLiteral("print-dialog"));
    }
    void ClickPrint(QPrintDialog &dialog)
    {
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        for (QAbstractButton *button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                Click(button);
                return;
            }
        ADD_FAILURE() << "the print dialog has no Print button";
    }
};

// File > Print with no printer installed: the print dialog offers a PDF file, the file holds
// the report as the preview shows it, and the preview keeps its pages; a file that cannot be
// written is named to the user with the reason.
TEST_F(PrintJourney, J4_PrintToAPdfFileWithoutAPrinter)
{
    Start();
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Sofia Marquez"));
    FVBPrintPreview &preview = OpenPreview();
    Shot(QStringLiteral("preview"));
    const QString pages = preview.StatusPanelText(QStringLiteral("Page"));
    const QImage shown = PageShown(preview);

    const QString pdf = Folder() + QStringLiteral("/Sofia Marquez.pdf");
    Print(preview, [&](QPrintDialog &dialog) {
        ChoosePdfFile(dialog, pdf);
        ClickPrint(dialog);
    });
    ASSERT_TRUE(WaitUntil([&] { return QFile(pdf).size() > 0; })) << "no PDF was written";
    Shot(QStringLiteral("printed"));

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
        ClickPrint(dialog);
    });
    disk.reset();
    EXPECT_TRUE(told.contains(full)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("File too large"))) << told.toStdString();
    EXPECT_FALSE(QFile::exists(full));
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Page")), pages);
    Exit();
}

} // namespace
