#include "Journey.h"

#include "FVBPrintPreview.h"
#include "FVBPrintPreviewSave.h"
#include "PrintOutput.h"
#include "VBPrintView.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The title of an HTML file as an HTML5 parser reads it, which fails on a parse error.
const char kHtmlTitle[] = R"PY(
import sys, html5lib
with open(sys.argv[1], 'rb') as f:
    doc = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(f)
title = doc.find('head/title')
sys.stdout.write(title.text if title is not None and title.text else '')
)PY";

class SaveOpenJourney : public Journey
{
protected:
    // File > Save... of the preview: the format is chosen in the save dialog, then the file,
    // typed as sTyped; sFile is written and named in the status bar. The file dialog's filters.
    QStringList Save(FVBPrintPreview &preview, QRadioButton *FVBPrintPreviewSave::*format,
                     const QString &sFile, const QString &sTyped = QString())
    {
        QStringList filters;
        WhenModal([&, format](QWidget *modal) {
            auto *dialog = qobject_cast<FVBPrintPreviewSave *>(modal);
            ASSERT_TRUE(dialog) << "not the save dialog";
            Click(dialog->*format);
            if (dialog->CheckShowBrowser->isChecked() && dialog->CheckShowBrowser->isEnabled())
                Click(dialog->CheckShowBrowser);
            Shot(QStringLiteral("save-format"));
            WhenModal([&](QWidget *files) {
                if (auto *fileDialog = qobject_cast<QFileDialog *>(files))
                    filters = fileDialog->nameFilters();
                ChooseFile(files, sTyped.isEmpty() ? sFile : sTyped);
            });
            ClickAccept(dialog);
        });
        ChooseMenu(preview.findChild<QMenuBar *>(), QStringLiteral("F&ile"),
                   QStringLiteral("&Save..."));
        EXPECT_TRUE(AreModalsMet());
        EXPECT_TRUE(WaitUntil([&] { return QFile(sFile).size() > 0; }))
            << "not written: " << sFile.toStdString();
        Shot(QStringLiteral("saved"));
        EXPECT_EQ(Window().StatusPanelText(QStringLiteral("Status")),
                  QStringLiteral("Saved to \"%1\"").arg(QDir::toNativeSeparators(sFile)));
        return filters;
    }
    // Every page as the preview shows it, reached by the Next button from the first.
    QList<QImage> EveryPage(FVBPrintPreview &preview)
    {
        QList<QImage> pages;
        if (preview.Button(QStringLiteral("FirstPage"))->isEnabled())
            ClickButton(&preview, QStringLiteral("FirstPage"));
        pages << PageShown(preview);
        while (preview.Button(QStringLiteral("NextPage"))->isEnabled()) {
            ClickButton(&preview, QStringLiteral("NextPage"));
            Settle(50);
            pages << PageShown(preview);
        }
        ClickButton(&preview, QStringLiteral("FirstPage"));
        return pages;
    }
    // Whether the preview shows the pages given.
    bool IsShowing(FVBPrintPreview &preview, const QList<QImage> &pages)
    {
        const QList<QImage> shown = EveryPage(preview);
        if (shown.size() != pages.size())
            return false;
        for (int i = 0; i < pages.size(); ++i)
            if (!IsSamePage(shown[i], pages[i]))
                return false;
        return true;
    }
};

// Saved as HTML and as the engine's page file from the preview, the page file opened again:
// the same pages; the HTML parses and is titled with the contact and the date range. The
// preview keeps showing the printed form of the report throughout; the status bar names each
// file written.
TEST_F(SaveOpenJourney, J5_SaveAsHtmlAndAsPagesThenOpenThePages)
{
    Start();
    LoadDemoRange();
    ChooseContactGroup(QStringLiteral("Marcus Bell"));
    FVBPrintPreview &preview = OpenPreview();
    Shot(QStringLiteral("preview"));
    const QList<QImage> pages = EveryPage(preview);
    ASSERT_GE(pages.size(), 2);

    const QString html = Folder() + QStringLiteral("/Marcus Bell.html");
    Save(preview, &FVBPrintPreviewSave::OptionHTML, html);
    // The file took the report's HTML form; the preview still shows the printed one.
    EXPECT_TRUE(IsShowing(preview, pages)) << "saving as HTML changed the preview";
    EXPECT_EQ(Python(kHtmlTitle, html), QStringLiteral("Marcus Bell (01-Sep-26 - 31-Dec-26)"));
    bool isParsed = false;
    const QStringList texts = PrintOutput::HtmlTexts(html, &isParsed);
    EXPECT_TRUE(isParsed);
    EXPECT_TRUE(texts.contains(QStringLiteral("Marcus Bell (Itemized)")))
        << texts.join(u'|').toStdString();

    // The page file takes its extension when the name has none, under a filter that names it.
    const QString file = Folder() + QStringLiteral("/Marcus Bell.qvp");
    EXPECT_EQ(Save(preview, &FVBPrintPreviewSave::OptionBinary, file,
                   Folder() + QStringLiteral("/Marcus Bell")),
              QStringList{QStringLiteral("Quorvel pages (*.qvp)")});

    // The page file opened again through Open shows the same pages, under its name.
    WhenModal([&](QWidget *files) { ChooseFile(files, file); });
    ChooseMenu(preview.findChild<QMenuBar *>(), QStringLiteral("F&ile"),
               QStringLiteral("&Open..."));
    EXPECT_TRUE(AreModalsMet());
    Shot(QStringLiteral("opened"));
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Page")),
              QStringLiteral("Page 1 of %1").arg(pages.size()));
    EXPECT_TRUE(preview.windowTitle().endsWith(file)) << preview.windowTitle().toStdString();
    EXPECT_TRUE(IsShowing(preview, pages)) << "the page file shows other pages";
    Exit();
}

} // namespace
