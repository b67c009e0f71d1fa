#include "AppTestSupport.h"
#include "CVBPrintPreviewService.h"
#include "CVBPrintReportService.h"
#include "FVBPrintPreview.h"
#include "Printers.h"
#include "ReportRecorder.h"
#include "ScriptedDataSrc.h"
#include "VBPrintEngine.h"
#include "VBPrintView.h"

#include <QAction>

namespace {

QWidget *ToolbarArea(FVBMDIOLBill &w)
{
    return w.findChild<QWidget *>(QStringLiteral("PictureToolbar"));
}

// The report command hands the preview the definition with the date and page tokens in the
// footer, report mode, the contact and date texts and no HTML output; the preview keeps the
// main window's toolbar area hidden until the user leaves it.
TEST_F(MainWindowTest, ReportPreviewSetsUpTheDefinitionAndHidesTheToolbarUntilExit)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    w->findChild<QAction *>(QStringLiteral("PrintReport"))->trigger();
    ASSERT_TRUE(preview);
    // The node is the explorer's selected view node.
    ASSERT_EQ(preview->calls.size(), 2);
    EXPECT_EQ(preview->calls[0], QStringLiteral("LoadVBFormAppearance"));
    EXPECT_TRUE(preview->calls[1].startsWith(QStringLiteral("LoadVBPropsReport(report,")));
    EXPECT_EQ(report->footerLeft, QStringLiteral("[Date]"));
    EXPECT_EQ(report->footerRight, QStringLiteral("[Page]"));
    EXPECT_TRUE(report->isReport);
    EXPECT_EQ(report->htmlOutput, QString());
    EXPECT_EQ(preview->exitText, QStringLiteral("Back"));
    EXPECT_EQ(preview->exitTextVerbose, QStringLiteral("Return to previous view"));
    EXPECT_TRUE(preview->isOptionsShown);
    EXPECT_TRUE(preview->fileINI);
    EXPECT_TRUE(ToolbarArea(*w)->isHidden());

    // Turning the orientation in the preview keeps it for the next report.
    preview->isPortrait = false;
    FakePrintPreview::Fire(preview->onOrientation);
    EXPECT_FALSE(report->isPortrait);

    FakePrintPreview::Fire(preview->onExit);
    EXPECT_FALSE(ToolbarArea(*w)->isHidden());

    // The preview is made once and set up again by every command.
    FakePrintPreview *first = preview;
    w->findChild<QAction *>(QStringLiteral("PrintReport"))->trigger();
    EXPECT_EQ(preview, first);
    EXPECT_EQ(preview->calls.size(), 4);
}

// A long report turns Load into Stop, in view although the preview hides the toolbar area.
// Stopped, the report is not shown in part: the explorer stays in view and the status says so.
TEST_F(MainWindowTest, StopEndsALongReportAndTheExplorerStaysInView)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    QAction *print = w->findChild<QAction *>(QStringLiteral("PrintReport"));
    print->trigger();
    ASSERT_TRUE(preview);
    for (const bool isStopped : {false, true}) {
        SCOPED_TRACE(isStopped ? "stopped" : "run to the end");
        FakePrintPreview::Fire(preview->onExit);
        QString button;
        bool isToolbarShown = false;
        preview->duringLongRendering = [&] {
            button = LoadButton(*w)->text();
            isToolbarShown = !ToolbarArea(*w)->isHidden();
            if (isStopped)
                ClickLoadButton(*w);
        };
        print->trigger();
        EXPECT_EQ(button, QStringLiteral("Stop"));
        EXPECT_TRUE(isToolbarShown);
        EXPECT_EQ(LoadButton(*w)->text(), QStringLiteral("Load"));
        EXPECT_EQ(ToolbarArea(*w)->isHidden(), !isStopped);
        EXPECT_EQ(preview->Window()->parentWidget()->isHidden(), isStopped);
        EXPECT_EQ(w->StatusPanelText("Status") == QStringLiteral("Report stopped"), isStopped);
        EXPECT_FALSE(w->VBQuorvelLoadData()->State().IsLoadCanceled);
        EXPECT_FALSE(w->IsBusy());
    }

    // The preview's own commands render outside the main window's commands: the long step
    // takes the busy state itself, and a stop is told all the same.
    preview->duringLongRendering = nullptr;
    print->trigger();
    ASSERT_TRUE(ToolbarArea(*w)->isHidden());
    preview->beginLongStep();
    EXPECT_TRUE(w->IsBusy());
    EXPECT_FALSE(ToolbarArea(*w)->isHidden());
    ClickLoadButton(*w);
    EXPECT_TRUE(preview->isLongStepStopped());
    preview->endLongStep();
    EXPECT_FALSE(w->IsBusy());
    EXPECT_TRUE(ToolbarArea(*w)->isHidden());
    EXPECT_EQ(LoadButton(*w)->text(), QStringLiteral("Load"));
    EXPECT_EQ(w->StatusPanelText("Status"), QStringLiteral("Report stopped"));
}

TEST_F(MainWindowTest, EnvelopePreviewLeavesTheFootersAsTheyAre)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    w->findChild<QAction *>(QStringLiteral("PrintEnvelope"))->trigger();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->calls.last().startsWith(QStringLiteral("LoadVBPropsReport(envelope,")));
    EXPECT_FALSE(report->isReport);
    EXPECT_EQ(report->footerLeft, QStringLiteral("left"));
    EXPECT_EQ(report->footerRight, QStringLiteral("right"));
    EXPECT_TRUE(boxes.shown.empty());
}

// The report of a load of 1,000 items, in a folder and in the Summary, with the program's own
// preview: Stop clicked while its rows are counted, or while its tables are made, ends it there.
// From its first per cent to its end the button reads Stop, and once it has ended the per cent
// is gone with the report.
TEST_F(MainWindowTest, StopEndsAReportWhileItsRowsAreCountedOrItsTablesMade)
{
    CVBPrintReportService::Install();
    CVBPrintPreviewService::Install();
    auto src = std::make_shared<ScriptedDataSrc>();
    ScriptedFolder folder{QStringLiteral("Calendar"), {}, {}, {}};
    for (int i = 0; i < 1000; ++i) {
        ScriptedEntry e;
        e.subject = QStringLiteral("Task %1").arg(i);
        e.date = VBVariant(VBDate::FromParts(2026, 9, 1 + i % 28, 9));
        e.categories = QStringLiteral("Work");
        e.hours = VBVariant(1.0);
        folder.entries.push_back(e);
    }
    src->folders.push_back(folder);
    CVBQuorvelData::SetDataSrcFactory([src](qint32) { return src; });
    const auto w = Start();
    ASSERT_TRUE(w);
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 30));
    ClickLoadButton(*w);
    QAction *print = w->findChild<QAction *>(QStringLiteral("PrintReport"));
    // The preview is made by the first report; from then on every report is long at once.
    print->trigger();
    auto *preview = w->findChild<FVBPrintPreview *>();
    ASSERT_TRUE(preview);
    preview->LongStepAfterMs = 0;
    const struct
    {
        const char *name;
        QString status; // the step at which Stop is clicked
        int atPerCent;
    } cases[] = {{"counted", QStringLiteral("Counting the report's rows..."), 1},
                 {"made", QStringLiteral("Preparing Print Preview..."), 26}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        preview->OnUserSelect(QStringLiteral("Close"));
        ReportRecorder heard(preview->VBObj());
        QStringList buttons;
        bool isClicked = false;
        heard.onPerCent = [&](qint16 perCent) {
            buttons << LoadButton(*w)->text();
            if (isClicked || perCent < c.atPerCent ||
                w->StatusPanelText(QStringLiteral("Status")) != c.status)
                return;
            isClicked = true;
            ClickLoadButton(*w);
        };
        print->trigger();
        EXPECT_TRUE(isClicked);
        EXPECT_FALSE(buttons.isEmpty());
        EXPECT_EQ(buttons.filter(QStringLiteral("Stop")), buttons);
        EXPECT_EQ(LoadButton(*w)->text(), QStringLiteral("Load"));
        EXPECT_EQ(w->StatusPanelText(QStringLiteral("Status")), QStringLiteral("Report stopped"));
        EXPECT_EQ(w->StatusPanelText(QStringLiteral("PerCent")), QString());
        EXPECT_EQ(preview->VSPrinterMain()->Engine().PageCount(), 0);
    }
}

TEST_F(MainWindowTest, WithoutAPreviewThePrintCommandFailsAndKeepsTheToolbar)
{
    IVBAppServices::InstallPrintPreview(nullptr);
    const auto w = Start();
    ASSERT_TRUE(w);
    w->findChild<QAction *>(QStringLiteral("PrintReport"))->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // In plain words: the routine's name is for the error output, not for the box.
    EXPECT_TRUE(boxes.shown[0].Prompt.startsWith(QStringLiteral("Quorvel could not finish")))
        << boxes.shown[0].Prompt.toStdString();
    EXPECT_FALSE(boxes.shown[0].Prompt.contains(QStringLiteral("ShowFVBPrintPreview")));
    EXPECT_FALSE(ToolbarArea(*w)->isHidden());
}

} // namespace
