#include "FVBPrintPreview.h"

#include "AsUser.h"
#include "CVBFileINI.h"
#include "Contrast.h"
#include "FVBPrintPreviewSave.h"
#include "OwnHome.h"
#include "PrintOutput.h"
#include "RenderFixture.h"
#include "ReportRecorder.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrinter.h"
#include "TestSupport.h"
#include "VBPrintView.h"
#include "VBShell.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The first page as the engine paints it.
QImage FirstPage(const VBPrintEngine &engine)
{
    constexpr double scale = 0.1;
    QImage image((engine.PageSizeTwips(0) * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    engine.PaintPage(painter, 0);
    return image;
}

// The printer dialog answered with OK and a PDF file in place of a printer.
class PdfDialogs : public ScriptedDialogs
{
public:
    explicit PdfDialogs(QString file)
        : file(std::move(file))
    {
    }
    bool ChoosePrinterPages(QWidget *, PrinterRequest *request) override
    {
        ++shown;
        offered = request->OfferedFileName;
        request->OutputFileName = file;
        return true;
    }
    QString file;
    QString offered;
    int shown = 0;
};

// Each write of the preview: a PDF file printed, an HTML file and the pages saved.
struct PreviewWrite
{
    const char *ext;
    std::function<void(const QString &)> write;
};

class PreviewTest : public ::testing::Test, public RenderFixture
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        SetUpReport(*report);
        report->VBObj()->VBObjEventListener = heard;
        preview.resize(900, 700);
    }

    CVBPropsRef Acme(int items)
    {
        QList<CVBPropsRef> list;
        for (int i = 1; i <= items; ++i)
            list << Item(QStringLiteral("Task %1").arg(i), QStringLiteral("1.00"),
                         QStringLiteral("10.00"));
        return Group(QStringLiteral("Acme"), list, QString::number(items),
                     QStringLiteral("999.00"));
    }

    // Answers the save dialog with the format chosen and OK, or with Cancel.
    void AnswerSave(bool isHTML, bool showBrowser, bool ok = true)
    {
        preview.RunSaveDialog = [=](FVBPrintPreviewSave &dialog) {
            dialog.SetIsHTML(isHTML);
            dialog.SetIsBinary(!isHTML);
            dialog.CheckShowBrowser->setChecked(showBrowser);
            if (ok)
                dialog.OK();
            else
                dialog.Cancel();
        };
    }

    // The three writes, each to the file it is given, answered through pdf's dialogs.
    std::vector<PreviewWrite> Writes(PdfDialogs &pdf)
    {
        PdfDialogs *dialogs = &pdf;
        return {
            {"pdf",
             [this, dialogs](const QString &file) {
                 dialogs->file = file;
                 preview.OnUserSelect(QStringLiteral("ChoosePrinterAndPrintAllPages"));
             }},
            {"html",
             [this, dialogs](const QString &file) {
                 AnswerSave(true, false);
                 dialogs->files.push_back(file);
                 preview.OnUserSelect(QStringLiteral("Save"));
             }},
            {"qvp",
             [this, dialogs](const QString &file) {
                 AnswerSave(false, false);
                 dialogs->files.push_back(file);
                 preview.OnUserSelect(QStringLiteral("Save"));
             }},
        };
    }

    QTemporaryDir dir;
    CVBPrintReportRef report = std::make_shared<CVBPrintReport>();
    CVBObjRef heard = std::make_shared<CVBObj>();
    ReportRecorder recorder{heard};
    FVBPrintPreview preview;
    ScriptedDialogs dialogs;
    RecordingShell shell;
};

TEST_F(PreviewTest, OptionsStayHiddenUntilTheHostAsksAndTheFramesFollowTheButtons)
{
    preview.show();
    // The toolbar's own spacing may stand between the last button and the frame.
    const auto rightOf = [&](const char *key) {
        const QWidget *w =
            preview.Toolbar()->widgetForAction(preview.Button(QString::fromLatin1(key)));
        return w->geometry().right() + 1;
    };
    EXPECT_FALSE(preview.Button(QStringLiteral("Options"))->isVisible());
    EXPECT_FALSE(preview.MenuEntry(QStringLiteral("mnuFileOptions"))->isVisible());
    EXPECT_FALSE(preview.MenuEntry(QStringLiteral("mnuFileSep1"))->isVisible());
    EXPECT_NEAR(preview.FrameZoom()->x(), rightOf("Orientation"), 4);
    EXPECT_EQ(preview.FramePage()->x(), preview.FrameZoom()->geometry().right() + 1);

    preview.SetIsGUIOptionsSelectionDisplayed(true);
    EXPECT_TRUE(preview.Button(QStringLiteral("Options"))->isVisible());
    EXPECT_TRUE(preview.MenuEntry(QStringLiteral("mnuFileOptions"))->isVisible());
    EXPECT_NEAR(preview.FrameZoom()->x(), rightOf("Orientation"), 4);

    preview.SetGUIStrExit(QStringLiteral("Back"));
    preview.SetGUIStrExitVerbose(QStringLiteral("Return to previous view"));
    EXPECT_EQ(preview.Button(QStringLiteral("Close"))->text(), QStringLiteral("Back"));
    EXPECT_EQ(preview.Button(QStringLiteral("Close"))->toolTip(),
              QStringLiteral("Return to previous view"));
    EXPECT_EQ(preview.MenuEntry(QStringLiteral("mnuFileBackToPrevView"))->text(),
              QStringLiteral("Return to previous view"));
}

// Each captioned button of the toolbar, at rest, under the mouse and pressed: its caption
// stands out of the button behind it, white on a dark grey, not on the light grey of a plain
// button.
TEST_F(PreviewTest, ToolbarCaptionsStayReadableUnderTheMouseAndPressed)
{
    preview.show();
    for (const char *key :
         {"Close", "ChoosePrinterAndPrintAllPages", "Open", "Save", "Orientation"}) {
        auto *button = qobject_cast<QToolButton *>(
            preview.Toolbar()->widgetForAction(preview.Button(QString::fromLatin1(key))));
        ASSERT_TRUE(button) << key;
        for (const char *state : {"at rest", "under the mouse", "pressed"}) {
            SCOPED_TRACE(Row(key, state));
            button->setAttribute(Qt::WA_UnderMouse, QByteArray(state) == "under the mouse");
            button->setDown(QByteArray(state) == "pressed");
            const QImage image = button->grab().toImage();
            // The caption's line at the foot of the button, inside the button's frame: the grey
            // most of it shows, and the letters that differ from it by at least 96 of 255.
            constexpr int frame = 3;
            const int top = image.height() - button->fontMetrics().height() - frame;
            QList<int> greys;
            for (int y = qMax(0, top); y < image.height() - frame; ++y)
                for (int x = frame; x < image.width() - frame; ++x)
                    greys << qGray(image.pixel(x, y));
            QList<int> sorted = greys;
            std::sort(sorted.begin(), sorted.end());
            const int background = sorted[sorted.size() / 2];
            const auto letters = std::count_if(greys.begin(), greys.end(), [&](int grey) {
                return qAbs(grey - background) >= 96;
            });
            EXPECT_GE(letters, 10) << "background grey " << background;
        }
        button->setAttribute(Qt::WA_UnderMouse, false);
        button->setDown(false);
    }
}

// The titles of the Zoom and Page frames stand on the toolbar strip's black: they read there on
// a light desktop, whose text is black, as on a dark one.
TEST_F(PreviewTest, TheFrameTitlesReadOnTheStripOnALightAndADarkDesktop)
{
    const QPalette dark = DarkPalette();
    const struct
    {
        const char *name;
        const QPalette *palette;
    } desktops[] = {{"light", nullptr}, {"dark", &dark}};
    for (const auto &d : desktops) {
        FusionDesktop desktop(d.palette);
        FVBPrintPreview shown;
        shown.resize(900, 700);
        shown.show();
        for (QGroupBox *frame : {shown.FrameZoom(), shown.FramePage()}) {
            SCOPED_TRACE(Row(d.name, frame->title()));
            const QImage image = shown.grab().toImage();
            // The title's line, above the frame's buttons.
            const QRect title(frame->mapTo(&shown, QPoint()),
                              QSize(frame->width(), frame->fontMetrics().height()));
            const QColor back = CommonColour(image, title);
            const QColor text = StandOutColour(image, back, title);
            EXPECT_GE(ContrastRatio(text, back), 4.5)
                << text.name().toStdString() << " on " << back.name().toStdString();
        }
    }
}

TEST_F(PreviewTest, PageAndZoomPanelsFollowTheCommands)
{
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(120)));
    const int pages = preview.VSPrinterMain()->Engine().PageCount();
    ASSERT_GE(pages, 3);
    const QString of = QStringLiteral(" of %1").arg(pages);
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Zoom")), QStringLiteral("75%"));
    EXPECT_TRUE(preview.StatusPanelText(QStringLiteral("Device")).startsWith("Printer: "));
    const struct
    {
        const char *key;
        QString page;
        QString zoom;
    } steps[] = {
        {"PreviousPage", QStringLiteral("Page 1") + of, QStringLiteral("75%")},
        {"NextPage", QStringLiteral("Page 2") + of, QStringLiteral("75%")},
        {"LastPage", QStringLiteral("Page %1").arg(pages) + of, QStringLiteral("75%")},
        {"NextPage", QStringLiteral("Page %1").arg(pages) + of, QStringLiteral("75%")},
        {"FirstPage", QStringLiteral("Page 1") + of, QStringLiteral("75%")},
        {"ZoomOut", QStringLiteral("Page 1") + of, QStringLiteral("50%")},
        {"ZoomOut", QStringLiteral("Page 1") + of, QStringLiteral("25%")},
        {"ZoomOut", QStringLiteral("Page 1") + of, QStringLiteral("25%")},
        {"ZoomIn", QStringLiteral("Page 1") + of, QStringLiteral("50%")},
    };
    QSize before = preview.VSPrinterMain()->PageSizePixels();
    for (const auto &step : steps) {
        preview.OnUserSelect(QString::fromLatin1(step.key));
        EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Page")), step.page) << step.key;
        EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Zoom")), step.zoom) << step.key;
    }
    for (int i = 0; i < 10; ++i)
        preview.OnUserSelect(QStringLiteral("ZoomIn"));
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Zoom")), QStringLiteral("200%"));
    // The page shown grows with the zoom: 200% is eight-thirds of 75%.
    const QSize after = preview.VSPrinterMain()->PageSizePixels();
    EXPECT_NEAR(double(after.width()) / before.width(), 200.0 / 75.0, 0.02);
    // The next rendering keeps the zoom the user reached.
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(1)));
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Zoom")), QStringLiteral("200%"));
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Page")), QStringLiteral("Page 1 of 1"));
}

// The caption is "Viewer" until a file is named, without a blank after it; the printer panel
// names the printer, or says there is none and what Print offers instead.
TEST_F(PreviewTest, CaptionAndPrinterPanelSayWhatThereIs)
{
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Viewer"));
    if (QPrinterInfo::defaultPrinterName().isEmpty())
        EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Device")),
                  QStringLiteral("Printer: none (Print offers a PDF file)"));
    preview.VSPrinterMain()->Engine().SetDevice(QStringLiteral("Office Laser"));
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Device")),
              QStringLiteral("Printer: Office Laser"));
}

TEST_F(PreviewTest, OrientationToggleRendersAgainAndCallsBackOnce)
{
    int callbacks = 0;
    preview.VBEventOnChangeOrientation = std::make_shared<CVBEvent>();
    preview.VBEventOnChangeOrientation->Subscribe([&](VBObject *, bool &) { ++callbacks; });
    report->SetIsPortrait(false);
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    const VBPrintEngine &engine = preview.VSPrinterMain()->Engine();
    EXPECT_GT(engine.PageSizeTwips(0).width(), engine.PageSizeTwips(0).height());
    EXPECT_EQ(preview.Button(QStringLiteral("Orientation"))->property("picture").toInt(), 4);

    preview.OnUserSelect(QStringLiteral("Orientation"));
    EXPECT_LT(engine.PageSizeTwips(0).width(), engine.PageSizeTwips(0).height());
    EXPECT_TRUE(preview.IsPortrait());
    EXPECT_TRUE(report->IsPortrait());
    EXPECT_EQ(preview.Button(QStringLiteral("Orientation"))->property("picture").toInt(), 5);
    EXPECT_EQ(preview.Button(QStringLiteral("Orientation"))->toolTip(),
              QStringLiteral("Portrait Orientation"));
    EXPECT_EQ(callbacks, 1);
}

// A long rendering tells its per cent, rising, and takes the host's Stop: run to the end it
// reaches 100; stopped half way, it leaves no page behind.
TEST_F(PreviewTest, LongRenderingTellsItsPerCentAndStopLeavesNoPage)
{
    const struct
    {
        const char *name;
        int stopAt;
        bool isRendered;
        int lastPerCent;
    } cases[] = {{"run to the end", 101, true, 100}, {"stopped half way", 50, false, 50}};
    preview.LongStepAfterMs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        int begun = 0;
        int ended = 0;
        preview.BeginLongStep = [&] {
            ++begun;
        };
        preview.EndLongStep = [&] {
            ++ended;
        };
        preview.IsLongStepStopped = [&] {
            return !recorder.perCents.isEmpty() && recorder.perCents.last() >= c.stopAt;
        };
        EXPECT_EQ(preview.LoadVBPropsReport(report, Acme(2000)), c.isRendered);
        EXPECT_EQ(begun, 1);
        EXPECT_EQ(ended, 1);
        ASSERT_FALSE(recorder.perCents.isEmpty());
        EXPECT_TRUE(std::is_sorted(recorder.perCents.begin(), recorder.perCents.end()));
        EXPECT_EQ(recorder.perCents.last(), c.lastPerCent);
        EXPECT_EQ(preview.VSPrinterMain()->Engine().PageCount() > 0, c.isRendered);
    }
}

// Stop heard while the rows of a report are still counted, its first step: the per cent shows,
// and nothing of the report is made.
TEST_F(PreviewTest, StopWhileTheRowsAreCountedMakesNothing)
{
    QList<CVBPropsRef> clients;
    for (int c = 1; c <= 20; ++c)
        clients << Acme(200);
    const CVBPropsRef all = Group(QStringLiteral("Clients"), clients, QString(), QString());
    preview.LongStepAfterMs = 0;
    int begun = 0;
    int ended = 0;
    preview.BeginLongStep = [&] {
        ++begun;
    };
    preview.EndLongStep = [&] {
        ++ended;
    };
    preview.IsLongStepStopped = [] {
        return true;
    };
    EXPECT_FALSE(preview.LoadVBPropsReport(report, all));
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(recorder.perCents, QList<qint16>{1});
    EXPECT_FALSE(recorder.statuses.contains(QStringLiteral("Preparing Print Preview...")));
    EXPECT_EQ(preview.VSPrinterMain()->Engine().PageCount(), 0);
}

TEST_F(PreviewTest, CloseHidesAndCallsBack)
{
    int callbacks = 0;
    preview.VBEventOnUserSelectExit = std::make_shared<CVBEvent>();
    preview.VBEventOnUserSelectExit->Subscribe([&](VBObject *, bool &) { ++callbacks; });
    preview.show();
    preview.OnUserSelect(QStringLiteral("Close"));
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(callbacks, 1);
}

// Escape goes back from the page, as a viewer closes, and the Back entry says so; a field of
// the window around the preview keeps its own Escape.
TEST_F(PreviewTest, EscapeGoesBackFromThePreviewOnly)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *field = new QLineEdit(&host);
    auto *inner = new FVBPrintPreview(&host);
    layout->addWidget(field);
    layout->addWidget(inner);
    int callbacks = 0;
    inner->VBEventOnUserSelectExit = std::make_shared<CVBEvent>();
    inner->VBEventOnUserSelectExit->Subscribe([&](VBObject *, bool &) { ++callbacks; });
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EXPECT_EQ(inner->MenuEntry(QStringLiteral("mnuFileBackToPrevView"))->shortcut(),
              QKeySequence(Qt::Key_Escape));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(inner->isVisible());
    inner->VSPrinterMain()->setFocus();
    ASSERT_TRUE(inner->VSPrinterMain()->hasFocus());
    QTest::keyClick(inner->VSPrinterMain(), Qt::Key_Escape);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(inner->isVisible());
}

TEST_F(PreviewTest, HtmlSaveWritesTheFileAndOpensTheBrowserOnlyAfterASuccessfulWrite)
{
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    const QImage shown = FirstPage(preview.VSPrinterMain()->Engine());
    const QString good = dir.filePath(QStringLiteral("r.html"));
    const QString bad = dir.filePath(QStringLiteral("missing/r.html"));

    AnswerSave(true, true);
    dialogs.files.push_back(good);
    preview.OnUserSelect(QStringLiteral("Save"));
    EXPECT_TRUE(QFile::exists(good));
    EXPECT_EQ(shell.opened, QStringList{good});
    EXPECT_EQ(report->FileNameHTMLOutput, QString());
    EXPECT_TRUE(recorder.errors.isEmpty());
    // The file took the HTML form; the preview shows the printed form as before.
    EXPECT_TRUE(FirstPage(preview.VSPrinterMain()->Engine()) == shown);

    dialogs.files.push_back(bad);
    preview.OnUserSelect(QStringLiteral("Save"));
    EXPECT_EQ(shell.opened, QStringList{good});
    EXPECT_EQ(recorder.errors, QStringList{QStringLiteral("LoadVBPropsReport")});
    EXPECT_EQ(report->FileNameHTMLOutput, QString());

    // Cancelled dialog or cancelled file dialog: nothing happens.
    AnswerSave(true, true, false);
    preview.OnUserSelect(QStringLiteral("Save"));
    AnswerSave(true, true);
    preview.OnUserSelect(QStringLiteral("Save"));
    EXPECT_EQ(shell.opened, QStringList{good});
    EXPECT_EQ(recorder.errors.size(), 1);
}

TEST_F(PreviewTest, BinarySaveAndOpenShowTheSamePagesAndNameTheFile)
{
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(80)));
    const int pages = preview.VSPrinterMain()->Engine().PageCount();
    const QString file = dir.filePath(QStringLiteral("r.qvp"));
    AnswerSave(false, true);
    dialogs.files.push_back(file);
    preview.OnUserSelect(QStringLiteral("Save"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(preview.windowTitle().endsWith(file));

    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(1)));
    dialogs.files.push_back(file);
    preview.OnUserSelect(QStringLiteral("Open"));
    EXPECT_EQ(preview.VSPrinterMain()->Engine().PageCount(), pages);
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Page")),
              QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Viewer ") + file);

    // A damaged file is refused with a message naming it and keeps the document shown.
    QFile damaged(dir.filePath(QStringLiteral("bad.qvp")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("QVPAGES\nnot pages at all");
    damaged.close();
    dialogs.files.push_back(damaged.fileName());
    preview.OnUserSelect(QStringLiteral("Open"));
    EXPECT_EQ(preview.VSPrinterMain()->Engine().PageCount(), pages);
    ASSERT_EQ(recorder.errors, QStringList{QStringLiteral("LoadDoc")});
    EXPECT_TRUE(recorder.errorTexts[0].contains(damaged.fileName()));
}

// File > Print on a machine without a printer: the dialog comes and prints every page to the
// PDF file chosen there, and the preview keeps its document as it was.
TEST_F(PreviewTest, PrintWithoutAPrinterGoesToAPdfFileAndKeepsTheDocument)
{
    ScriptedPrinter noPrinter;
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(80)));
    const VBPrintEngine &engine = preview.VSPrinterMain()->Engine();
    const int pages = engine.PageCount();
    ASSERT_GE(pages, 2);
    PdfDialogs pdf(dir.filePath(QStringLiteral("printed.pdf")));
    recorder.Clear();
    preview.MenuEntry(QStringLiteral("mnuFilePrint"))->trigger();
    EXPECT_EQ(pdf.shown, 1);
    EXPECT_EQ(PrintOutput::PdfPageSizes(pdf.file).size(), pages);
    EXPECT_EQ(engine.PageCount(), pages);
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Page")),
              QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_TRUE(recorder.entries.isEmpty()) << recorder.entries.join(' ').toStdString();
}

// A cover on a page of its own, previewed: the cover, the contact and the date on the first
// page, the two items' tables on the second, and no other page, as the preview counts them and
// as a PDF printed from it has them (pdfinfo, pdftotext).
TEST_F(PreviewTest, ACoverOnAPageOfItsOwnAddsOnePage)
{
    ScriptedPrinter noPrinter;
    report->SetIsCoverSeparatePage(true);
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    EXPECT_EQ(preview.VSPrinterMain()->Engine().PageCount(), 2);
    EXPECT_EQ(preview.StatusPanelText(QStringLiteral("Page")), QStringLiteral("Page 1 of 2"));

    PdfDialogs pdf(dir.filePath(QStringLiteral("cover.pdf")));
    preview.OnUserSelect(QStringLiteral("ChoosePrinterAndPrintAllPages"));
    EXPECT_EQ(PrintOutput::PdfPageSizes(pdf.file).size(), 2);
    // Every page ends with a form feed.
    QStringList pages = PrintOutput::PdfText(pdf.file).split(QLatin1Char('\f'));
    ASSERT_FALSE(pages.isEmpty());
    pages.removeLast();
    ASSERT_EQ(pages.size(), 2);
    const QStringList cover = PrintOutput::Lines(pages[0]);
    const QStringList tables = PrintOutput::Lines(pages[1]);
    EXPECT_TRUE(cover.contains(QStringLiteral("Thank you for your business.")))
        << cover.join('\n').toStdString();
    EXPECT_TRUE(cover.contains(QStringLiteral("Acme Ltd"))) << cover.join('\n').toStdString();
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Task 1"))) << cover.join('\n').toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("Acme (Summary)")))
        << tables.join('\n').toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("Task 2 1.00 10.00")))
        << tables.join('\n').toStdString();
}

// Printed to a PDF file, saved as HTML and as pages: the status bar names the file written; a
// file in a folder that is not there names the file and the reason, and is never claimed. The
// PDF file offered is in the documents folder, named after the report.
TEST_F(PreviewTest, EveryWriteNamesItsFileOrWhyItFailed)
{
    const OwnHome home;
    ScriptedPrinter noPrinter;
    ASSERT_TRUE(report->LoadMoreData(QStringLiteral("Acme Ltd\r\n1 Main Street"),
                                     VBDate::FromParts(2026, 1, 5),
                                     QStringLiteral("1/1/2026 - 1/31/2026")));
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    PdfDialogs pdf{QString()};
    ScriptedMsgBox boxes;
    const struct
    {
        const char *name;
        const char *done;
        std::function<void(const QString &)> write;
    } cases[] = {
        {"r.pdf", "Printed to",
         [&](const QString &file) {
             pdf.file = file;
             preview.OnUserSelect(QStringLiteral("ChoosePrinterAndPrintAllPages"));
         }},
        {"r.html", "Saved to",
         [&](const QString &file) {
             AnswerSave(true, false);
             pdf.files.push_back(file);
             preview.OnUserSelect(QStringLiteral("Save"));
         }},
        {"r.qvp", "Saved to",
         [&](const QString &file) {
             AnswerSave(false, false);
             pdf.files.push_back(file);
             preview.OnUserSelect(QStringLiteral("Save"));
         }},
    };
    for (const auto &c : cases) {
        for (const char *folder : {"", "missing/"}) {
            SCOPED_TRACE(Row(c.name, folder));
            const QString file = dir.filePath(QString::fromLatin1(folder) + c.name);
            recorder.Clear();
            c.write(file);
            const QString said = recorder.statuses.isEmpty() ? QString() : recorder.statuses.last();
            if (*folder == '\0') {
                EXPECT_TRUE(QFile::exists(file));
                EXPECT_EQ(said, QStringLiteral("%1 \"%2\"").arg(c.done, file));
                EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.entries.join(u' ').toStdString();
            } else {
                EXPECT_FALSE(QFile::exists(file));
                EXPECT_FALSE(said.contains(QLatin1String(c.done))) << said.toStdString();
                EXPECT_TRUE(said.contains(file) && said.contains("No such file or directory"))
                    << said.toStdString();
                EXPECT_EQ(recorder.errors.size(), 1);
            }
        }
    }
    EXPECT_EQ(pdf.offered,
              home.Documents() + QStringLiteral("/Acme Ltd (1-1-2026 - 1-31-2026).pdf"));
}

// A write the system refuses is no fault of the program: the box says which file could not be
// written and the system's reason.
TEST_F(PreviewTest, AWriteTheSystemRefusesNamesTheFileAndTheReasonNotAFault)
{
    ScriptedPrinter noPrinter;
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    // The errors reach the box as the main window shows them.
    struct Shown : CVBObjEvents
    {
        CVBObj *root = nullptr;
        void OnErr(const VBErr *e, const VBObject *o, const QString &m) override
        {
            root->DisplayErr(e, o, m);
        }
    } shown;
    shown.root = heard.get();
    heard->Subscribe(&shown);
    ScriptedMsgBox boxes;
    PdfDialogs pdf{QString()};
    // A folder its user may read but not write; the test's own folder open to that user.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(locked, readable));
    const std::vector<PreviewWrite> writes = Writes(pdf);
    for (const PreviewWrite &w : writes) {
        SCOPED_TRACE(w.ext);
        boxes.shown.clear();
        const QString file = locked + QStringLiteral("/r.") + QLatin1String(w.ext);
        {
            const AsUser user;
            w.write(file);
        }
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_EQ(boxes.shown.size(), 1u);
        const QString said = boxes.shown[0].Prompt;
        EXPECT_TRUE(said.contains(file) && said.contains(QStringLiteral("Permission denied")))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("fault"))) << said.toStdString();
    }
    heard->Unsubscribe(&shown);
}

// Every save of the preview opens in the folder its kind of file last went to, else in the
// documents folder, and proposes the report's name: the contact, else the group printed, with
// the range; never the range alone.
TEST_F(PreviewTest, SavesOpenWhereTheirKindLastWentAndProposeTheReportsName)
{
    const OwnHome home;
    ScriptedPrinter noPrinter;
    auto settings = std::make_shared<CVBFileINI>();
    settings->FileName = dir.filePath(QStringLiteral("quorvel.ini"));
    preview.SetVBFileINI(settings);
    ASSERT_TRUE(report->LoadMoreData(QString(), VBDate::FromParts(2026, 1, 5),
                                     QStringLiteral("01-Sep-26 - 31-Dec-26")));
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    PdfDialogs pdf{QString()};
    ScriptedMsgBox boxes;
    const QString kept = dir.filePath(QStringLiteral("Kept"));
    ASSERT_TRUE(QDir().mkpath(kept));
    // Where the file dialog opened with the name it proposed, or the PDF file offered.
    const auto offered = [&](const char *ext) {
        if (QLatin1String(ext) == QLatin1String("pdf"))
            return pdf.offered;
        const VBCommonDialogProvider::FileRequest &asked = pdf.fileRequests.back();
        return QDir(asked.InitDir).filePath(asked.FileName);
    };
    report->FileExtensionDefault = QStringLiteral("qvp");
    const std::vector<PreviewWrite> writes = Writes(pdf);
    const QString name = QStringLiteral("Acme (01-Sep-26 - 31-Dec-26).");
    for (const PreviewWrite &w : writes) {
        SCOPED_TRACE(w.ext);
        const QString file = kept + QStringLiteral("/r.") + QLatin1String(w.ext);
        w.write(file);
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(offered(w.ext), home.Documents() + u'/' + name + QLatin1String(w.ext));
        w.write(kept + QStringLiteral("/s.") + QLatin1String(w.ext));
        EXPECT_EQ(offered(w.ext), kept + u'/' + name + QLatin1String(w.ext));
    }
}

// The saved HTML file is there, but no program was found to show it: the user is told so, with
// the file's name, in the same plain warning as Help gives, and no error is raised.
TEST_F(PreviewTest, HtmlSavedWithoutABrowserToShowItIsReportedWithTheFile)
{
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    const QString file = dir.filePath(QStringLiteral("r.html"));
    shell.answer = false; // no program to open the file
    AnswerSave(true, true);
    dialogs.files.push_back(file);
    ScriptedMsgBox boxes;
    preview.OnUserSelect(QStringLiteral("Save"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(shell.opened, QStringList{file});
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.entries.join(' ').toStdString();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Prompt,
              "No browser could be found to show the report saved as " + file + ".");
    EXPECT_EQ(boxes.shown[0].Style, vbOKOnly | vbExclamation);
}

// A binary save that fails names the file and leaves the file name of the document as it was.
TEST_F(PreviewTest, FailedBinarySaveNamesTheFileAndKeepsTheDocumentsName)
{
    ASSERT_TRUE(preview.LoadVBPropsReport(report, Acme(2)));
    const QString good = dir.filePath(QStringLiteral("r.qvp"));
    const QString bad = dir.filePath(QStringLiteral("missing/r.qvp"));
    AnswerSave(false, false);
    dialogs.files.push_back(good);
    preview.OnUserSelect(QStringLiteral("Save"));
    ASSERT_EQ(preview.VBVSPrinter().VBVSPrinter()->FileName(), good);
    dialogs.files.push_back(bad);
    preview.OnUserSelect(QStringLiteral("Save"));
    ASSERT_EQ(recorder.errors, QStringList{QStringLiteral("SaveDocWithShowSave")});
    EXPECT_TRUE(recorder.errorTexts[0].contains(bad)) << recorder.errorTexts[0].toStdString();
    EXPECT_EQ(preview.VBVSPrinter().VBVSPrinter()->FileName(), good);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Viewer ") + good);
}

} // namespace
