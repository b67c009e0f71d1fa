#include "Journey.h"

#include "FVBExplorVBProps.h"
#include "FVBPrintPreview.h"
#include "TestData.h"
#include "VBFlexGridControl.h"
#include "VBPrintView.h"
#include "VBTreeViewControl.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

QAction *LoadStopButton(FVBMDIOLBill &w)
{
    auto *bar = w.findChild<QToolBar *>(QStringLiteral("ToolbarReload"));
    return bar ? bar->findChild<QAction *>(QStringLiteral("RefreshData")) : nullptr;
}

// The per cent panel as a number; -1 while it is blank.
int PerCentShown(const FVBMDIOLBill &w)
{
    QString text = w.StatusPanelText(QStringLiteral("PerCent"));
    if (text.isEmpty())
        return -1;
    text.chop(1); // "%"
    return text.toInt();
}

// A large store: the load's per cent runs once from low to high over the whole load, with the
// status bar readable; the Summary of every bill item shows its per cent, keeps the window
// answering and stops at Stop; clicked again, it is grouped to its end and the status bar no
// longer says it stopped.
TEST_F(Journey, J24_LongStepsTellTheirPerCentAndStop)
{
    const QString store = Folder() + QStringLiteral("/big-store");
    QProcess gen;
    gen.start(QStringLiteral("python3"),
              {CheckoutDir() + QStringLiteral("/scripts/gen-store"), QStringLiteral("--entries"),
               QStringLiteral("40000"), store});
    ASSERT_TRUE(gen.waitForFinished(120000) && gen.exitCode() == 0)
        << gen.readAllStandardError().toStdString();
    SetStore(store);

    FVBMDIOLBill &w = Start();
    QAction *button = LoadStopButton(w);
    ASSERT_TRUE(button);
    auto *statusBar = w.findChild<QStatusBar *>(QStringLiteral("StatusBar"));
    ASSERT_TRUE(statusBar);

    // The load: every per cent shown, in order, and whether the status bar was ever greyed.
    QList<int> loadPerCents;
    bool isStatusGreyed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (button->text() != QStringLiteral("Stop"))
            return;
        const int perCent = PerCentShown(w);
        if (perCent >= 0 && (loadPerCents.isEmpty() || loadPerCents.back() != perCent))
            loadPerCents << perCent;
        const QList<QWidget *> panels = statusBar->findChildren<QWidget *>();
        isStatusGreyed = isStatusGreyed || !statusBar->isEnabled() ||
                         std::any_of(panels.begin(), panels.end(),
                                     [](const QWidget *p) { return !p->isEnabled(); });
    });
    watch.start(5);
    LoadRange(QDate(2026, 9, 1), QDate(2026, 12, 31));
    watch.stop();
    Shot(QStringLiteral("loaded"));
    EXPECT_GE(loadPerCents.size(), 3) << "too few per cents seen to tell";
    EXPECT_TRUE(std::is_sorted(loadPerCents.begin(), loadPerCents.end()))
        << "the load's per cent went down: " << [&] {
               QStringList shown;
               for (int p : loadPerCents)
                   shown << QString::number(p);
               return shown.join(u' ').toStdString();
           }();
    EXPECT_FALSE(isStatusGreyed) << "the status bar was greyed out during the load";

    QTreeWidgetItem *root = Explorer().TreeViewMain()->Node(1);
    ASSERT_TRUE(root);
    const QString rootText = root->text(0);

    // The Summary: once its per cent shows, the user waits for two more and clicks Stop; the
    // window's timer keeps firing meanwhile.
    QList<int> summaryPerCents;
    bool isStopClicked = false;
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    bool isGrouping = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Gaps count while the grouping runs with Stop, on a machine that may be busy.
        if (isGrouping && sinceTick.isValid() && button->text() == QStringLiteral("Stop"))
            longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
        sinceTick.restart();
        const int perCent = PerCentShown(w);
        if (!isGrouping || isStopClicked || perCent < 0)
            return;
        if (summaryPerCents.isEmpty() || summaryPerCents.back() != perCent)
            summaryPerCents << perCent;
        if (summaryPerCents.size() < 3 || button->text() != QStringLiteral("Stop"))
            return;
        isStopClicked = true;
        Shot(QStringLiteral("summary-grouping"));
        ClickButton(&w, QStringLiteral("RefreshData"));
    });
    isGrouping = true;
    user.start(10);
    EXPECT_TRUE(ClickNode(Explorer().TreeViewMain(), {rootText, QStringLiteral("Summary")}));
    EXPECT_TRUE(WaitUntil([&] { return !w.IsBusy() && button->text() == QStringLiteral("Load"); }));
    isGrouping = false;
    user.stop();
    Shot(QStringLiteral("summary-stopped"));
    EXPECT_TRUE(isStopClicked) << "the Summary showed no per cent with Stop";
    EXPECT_TRUE(std::is_sorted(summaryPerCents.begin(), summaryPerCents.end()));
    EXPECT_LT(longestGapMs, 3000) << "the window did not answer for " << longestGapMs << " ms";
    EXPECT_EQ(Explorer().TreeViewCurrentView()->NodeCount(), 0) << "a stopped grouping shows";
    EXPECT_EQ(w.StatusPanelText(QStringLiteral("PerCent")), QString());
    // The status bar says it stopped, and the Summary's items show without their groups.
    EXPECT_TRUE(
        w.StatusPanelText(QStringLiteral("Status")).startsWith(QStringLiteral("Summary stopped")))
        << w.StatusPanelText(QStringLiteral("Status")).toStdString();
    const int items = Explorer().FlexGridVBProps().ItemCount(false);
    EXPECT_GT(items, 1000);
    EXPECT_EQ(Explorer().MSFlexGridMain()->Rows() - Explorer().MSFlexGridMain()->FixedRows(),
              items);
    EXPECT_TRUE(Explorer().LabelListView()->text().startsWith(
        QStringLiteral("Summary (%1 Items)").arg(items)))
        << Explorer().LabelListView()->text().toStdString();

    // Clicked again, the Summary is grouped to its end: all items and the grouping columns.
    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {rootText}));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {rootText, QStringLiteral("Summary")}));
    EXPECT_TRUE(WaitUntil([&] { return !w.IsBusy(); }));
    Shot(QStringLiteral("summary-grouped"));
    QTreeWidgetItem *view = Explorer().TreeViewCurrentView()->Node(1);
    ASSERT_TRUE(view);
    EXPECT_GE(view->childCount(), 2);
    EXPECT_EQ(button->text(), QStringLiteral("Load"));
    // The Summary that ran to its end leaves no word of the one stopped before.
    EXPECT_FALSE(w.StatusPanelText(QStringLiteral("Status")).contains(QStringLiteral("stopped")))
        << w.StatusPanelText(QStringLiteral("Status")).toStdString();

    // The report of all the items, more rows than a 16-bit count holds: once its per cent shows
    // the user clicks Stop, and the explorer stays in view with no report; made to its end, the
    // report comes up whole, with no error.
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(),
                          {QStringLiteral("Summary"), QStringLiteral("All")}));
    EXPECT_GT(Explorer().FlexGridVBProps().ItemCount(false), 32767);
    QList<int> reportPerCents;
    bool isReportStopClicked = false;
    QTimer reportUser;
    QObject::connect(&reportUser, &QTimer::timeout, [&] {
        const int perCent = PerCentShown(w);
        if (isReportStopClicked || perCent < 0 || button->text() != QStringLiteral("Stop"))
            return;
        reportPerCents << perCent;
        isReportStopClicked = true;
        Shot(QStringLiteral("report-making"));
        ClickButton(&w, QStringLiteral("RefreshData"));
    });
    reportUser.start(10);
    ClickButton(&w, QStringLiteral("PrintReport"));
    EXPECT_TRUE(WaitUntil([&] { return !w.IsBusy(); }));
    reportUser.stop();
    Shot(QStringLiteral("report-stopped"));
    // A report is told as long only after a while of the machine's clock, and a quick machine
    // makes this one in less: then it came up whole at once, and the unit tests hold Stop.
    if (isReportStopClicked) {
        EXPECT_EQ(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Report stopped"));
        EXPECT_TRUE(Explorer().isVisible());
    } else {
        EXPECT_NE(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Report stopped"));
    }
    EXPECT_EQ(button->text(), QStringLiteral("Load"));
    FVBPrintPreview &preview = OpenPreview();
    Shot(QStringLiteral("report-whole"));
    EXPECT_GT(preview.VSPrinterMain()->Engine().PageCount(), 300);
    Exit();
}

// The report of a group of groups past the rows a report holds: one client's contacts each
// relate to all the client's items, 160 contacts of about 8,100 items (1.3 million rows). The
// user is told at once, before any of it is made, and the explorer stays as it was.
TEST_F(Journey, J50_AReportPastTheRowLimitIsRefusedBeforeItsWork)
{
    const QString store = Folder() + QStringLiteral("/one-client");
    QProcess gen;
    gen.start(QStringLiteral("python3"),
              {CheckoutDir() + QStringLiteral("/scripts/gen-store"), QStringLiteral("--entries"),
               QStringLiteral("8000"), QStringLiteral("--stores"), QStringLiteral("1"),
               QStringLiteral("--clients"), QStringLiteral("1"), store});
    ASSERT_TRUE(gen.waitForFinished(120000) && gen.exitCode() == 0)
        << gen.readAllStandardError().toStdString();
    SetStore(store);
    FVBMDIOLBill &w = Start();
    LoadRange(QDate(2026, 9, 1), QDate(2026, 12, 31));
    QTreeWidgetItem *root = Explorer().TreeViewMain()->Node(1);
    ASSERT_TRUE(root);
    ASSERT_TRUE(ClickNode(Explorer().TreeViewMain(), {root->text(0), QStringLiteral("Summary")}));
    ASSERT_TRUE(ClickNode(Explorer().TreeViewCurrentView(),
                          {QStringLiteral("Summary"), QStringLiteral("Contact")}));
    Shot(QStringLiteral("contacts-chosen"));
    const int rows = Explorer().MSFlexGridMain()->Rows();

    QString told;
    WhenModal([&](QWidget *box) {
        auto *message = qobject_cast<QMessageBox *>(box);
        ASSERT_TRUE(message) << "not a message box";
        told = message->text();
        Shot(QStringLiteral("report-refused"));
        Click(message->defaultButton());
    });
    ClickButton(&w, QStringLiteral("PrintReport"));
    EXPECT_TRUE(WaitUntil([&] { return !w.IsBusy(); }));
    EXPECT_TRUE(AreModalsMet());
    Shot(QStringLiteral("explorer-after"));
    // The contacts' summary alone is within the limit: told as the choice that does.
    EXPECT_EQ(told, QStringLiteral("This report would hold more than 1,000,000 table rows, more "
                                   "than a report can hold, so it was not made. Its summary "
                                   "tables alone hold 159 rows: leave out the itemized tables "
                                   "(Print Options, Layout, Print Itemized Table), or choose a "
                                   "group with fewer items."));
    EXPECT_TRUE(Explorer().isVisible());
    EXPECT_EQ(Explorer().MSFlexGridMain()->Rows(), rows);
    EXPECT_EQ(LoadStopButton(w)->text(), QStringLiteral("Load"));
    EXPECT_NE(w.StatusPanelText(QStringLiteral("Status")), QStringLiteral("Report stopped"));
    EXPECT_EQ(w.StatusPanelText(QStringLiteral("PerCent")), QString());
    Exit();
}

} // namespace
