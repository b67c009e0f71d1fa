#include "AppTestSupport.h"
#include "BVBDataSources.h"
#include "ReportRecorder.h"
#include "ScriptedDataSrc.h"
#include "TestData.h"
#include "VBTreeViewControl.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidgetItem>

namespace {

// The demo store of the checkout.
QByteArray BillLoadDemoStore()
{
    return (CheckoutDir() + QStringLiteral("/data/store")).toUtf8();
}

ScriptedEntry LoadEntry(const QString &subject, int day)
{
    ScriptedEntry e;
    e.subject = subject;
    e.date = VBVariant(VBDate::FromParts(2026, 9, day, 9));
    e.categories = QStringLiteral("Work");
    e.hours = VBVariant(1.0);
    return e;
}

// Start-up next to an executable in an empty folder: the title, "Ready", and no box.
TEST_F(MainWindowTest, StartUpShowsTheTitleAndReady)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Quorvel");
    EXPECT_EQ(w->StatusPanelText("Status"), "Ready");
    EXPECT_EQ(w->StatusPanelText("PerCent"), "");
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->IsBusy());
    EXPECT_EQ(LoadButton(*w)->text(), "Load");
    EXPECT_TRUE(boxes.shown.empty());
    // No calendar data is read before Load.
    EXPECT_EQ(w->VBQuorvelLoadData()->State().VBPropsRoot->Children().size(), 0u);
    // Nothing is written at start-up.
    EXPECT_FALSE(QFile::exists(IniFile()));
}

// Load of the demo store through the button fills the tree, and the window is idle after.
TEST_F(MainWindowTest, LoadOfTheDemoStoreFillsTheTree)
{
    const auto w = StartOnStore(BillLoadDemoStore(), QDate(2026, 9, 1), QDate(2026, 12, 31));
    ASSERT_TRUE(w);
    ClickLoadButton(*w);
    const CVBPropsRef &root = w->VBQuorvelLoadData()->State().VBPropsRoot;
    EXPECT_GT(CountOfType(root, "OLBillItem"), 10);
    EXPECT_GT(CountOfType(root, "OLCont"), 0);
    EXPECT_EQ(LoadButton(*w)->text(), "Load");
    EXPECT_EQ(w->StatusPanelText("Status"), "Ready");
    EXPECT_FALSE(w->IsBusy());
    EXPECT_TRUE(boxes.shown.empty());
}

// As the demo data of each source loads, the PerCent panel tells how far the whole load is: it
// never goes back from one folder or file to the next and comes to its end, pending events run
// at each count, the status bar stays enabled meanwhile, and the panel is empty at the end.
TEST_F(MainWindowTest, PerCentRisesThroughTheWholeLoad)
{
    const QString data = ShippedDataDir() + u'/';
    struct Case
    {
        const char *source;
        qint32 kind;
        QStringList files;
        // Statuses the load must show on its way.
        QStringList met;
    };
    const Case cases[] = {
        {"calendar store",
         1,
         {},
         {"Filtering " + QDir::toNativeSeparators("Personal Folders/Calendar/Clients"),
          "Loading " + QDir::toNativeSeparators("Personal Folders/Calendar/Clients")}},
        {"Organizer file", 2, {data + "organizer/dana.or6"}, {}},
        {"contact database", 3, {data + "act/demo.dbf"}, {}},
        {"Notes export", 4, {data + "notes/mail/dana.nsf", data + "notes/names.nsf"}, {}},
    };
    qunsetenv("QUORVEL_NOTES_DATA");
    // Each source on a window of its own; a fault ends only its own case.
    const auto load = [&](const Case &c) {
        const auto w = StartOnStore(BillLoadDemoStore(), QDate(2026, 9, 1), QDate(2026, 12, 31));
        ASSERT_TRUE(w);
        const CVBPropsRef &settings = w->VBQuorvelLoadData()->VBQuorvelDataVBProps;
        settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrc")), VBVariant(c.kind));
        settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrcFile")),
                                 VBVariant(c.files.join(u',')));
        // What each pending-events pass shows, repeats left out.
        QStringList shown;
        QStringList statuses;
        bool isStatusBarGreyed = false;
        auto *bar = w->findChild<QStatusBar *>();
        ASSERT_TRUE(bar);
        VBDoEvents::SetHook([&] {
            const QString perCent = w->StatusPanelText("PerCent");
            if (!perCent.isEmpty() && (shown.isEmpty() || shown.last() != perCent))
                shown << perCent;
            const QString status = w->StatusPanelText("Status");
            if (statuses.isEmpty() || statuses.last() != status)
                statuses << status;
            isStatusBarGreyed |= !bar->isEnabled();
            for (const QLabel *panel : bar->findChildren<QLabel *>())
                isStatusBarGreyed |= !panel->isEnabled();
        });
        ClickLoadButton(*w);
        VBDoEvents::SetHook(nullptr);
        const std::string seen = shown.join(' ').toStdString();
        for (const QString &status : c.met)
            EXPECT_TRUE(statuses.contains(status)) << status.toStdString();
        EXPECT_FALSE(isStatusBarGreyed);
        ASSERT_GE(shown.size(), 5) << seen;
        for (qsizetype i = 1; i < shown.size(); ++i)
            EXPECT_LE(shown[i - 1].chopped(1).toInt(), shown[i].chopped(1).toInt()) << seen;
        EXPECT_LT(shown.first().chopped(1).toInt(), 50) << seen;
        EXPECT_GE(shown.last().chopped(1).toInt(), 90) << seen;
        EXPECT_EQ(w->StatusPanelText("Status"), "Ready");
        EXPECT_EQ(w->StatusPanelText("PerCent"), "");
        EXPECT_TRUE(boxes.shown.empty());
        w->close();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        load(c);
        QFile::remove(IniFile());
    }
}

// A store whose two files draw notices loads to its end without a box in its way, and then one
// list names both files, one line each.
TEST_F(MainWindowTest, NoticesOfALoadShowInOneListAtItsEnd)
{
    const auto write = [&](const QString &name, const QByteArray &zone, const QByteArray &tzid) {
        const QString path = dir.filePath("store/Me/Calendar/" + name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + zone +
                   "BEGIN:VEVENT\r\nUID:" + name.toLatin1() + "\r\nDTSTART;TZID=" + tzid +
                   ":20261014T100000\r\nDURATION:PT2H\r\nSUMMARY:" + name.toLatin1() +
                   "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    };
    // A zone with offsets but no rules, and a zone nobody defines.
    write("paris.ics",
          "BEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\nBEGIN:STANDARD\r\nTZOFFSETTO:+0100\r\n"
          "END:STANDARD\r\nEND:VTIMEZONE\r\n",
          "Europe/Paris");
    write("mars.ics", "", "Mars/Olympus");
    const auto w =
        StartOnStore(dir.filePath("store").toUtf8(), QDate(2026, 10, 1), QDate(2026, 10, 31));
    ASSERT_TRUE(w);
    bool isListShownDuringLoad = false;
    VBDoEvents::SetHook([&] { isListShownDuringLoad |= !boxes.lists.empty(); });
    ClickLoadButton(*w);
    VBDoEvents::SetHook(nullptr);
    EXPECT_FALSE(isListShownDuringLoad);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(boxes.lists.size(), 1u);
    const QStringList lines = boxes.lists[0].Lines;
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("Me/Calendar/mars.ics: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("Mars/Olympus")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Me/Calendar/paris.ics: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("VTIMEZONE Europe/Paris")) << lines[1].toStdString();
    EXPECT_EQ(boxes.lists[0].Title, "Quorvel");
    // Both entries loaded, and the window is idle.
    EXPECT_EQ(CountOfType(w->VBQuorvelLoadData()->State().VBPropsRoot, "OLBillItem"), 2);
    EXPECT_EQ(w->StatusPanelText("Status"), "Ready");
    EXPECT_FALSE(w->IsBusy());
}

// An Organizer file is read in both passes of a load, so a damaged one draws its notice twice:
// the list names it once, its reason on its first line beside the file's name, the fixed advice
// on lines of its own after it.
TEST_F(MainWindowTest, ANoticeMetInBothPassesIsListedOnce)
{
    InstallDataSources();
    const QString damaged = dir.filePath("cut.or6");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"organizer\": 1, \"sections\": [{\"name\": \"Cal");
    file.close();
    const auto w = Start();
    ASSERT_TRUE(w);
    const CVBPropsRef &settings = w->VBQuorvelLoadData()->VBQuorvelDataVBProps;
    settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrc")), VBVariant(qint32(2)));
    settings->SetVBPropValue(VBVariant(QStringLiteral("OLDataSrcFile")), VBVariant(damaged));
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 12, 31));
    ClickLoadButton(*w);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(boxes.lists.size(), 1u);
    const QStringList lines = boxes.lists[0].Lines;
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    const QStringList notice = lines[0].split('\n');
    ASSERT_EQ(notice.size(), 4) << lines[0].toStdString();
    EXPECT_TRUE(notice[0].startsWith("Cannot open File '" + damaged + "' for read-only access."))
        << notice[0].toStdString();
    EXPECT_TRUE(notice[0].contains("cannot be opened: ") && notice[0].contains("line 1, column"))
        << notice[0].toStdString();
    for (const QString &advice : notice.mid(1))
        EXPECT_TRUE(advice.startsWith("* Verify ")) << advice.toStdString();
    EXPECT_FALSE(w->IsBusy());
}

// A load the user stops keeps the tree the load before built, in the engine and in the
// explorer, and says it was cancelled.
TEST_F(MainWindowTest, AStoppedLoadKeepsTheTreeLoadedBefore)
{
    auto src = std::make_shared<ScriptedDataSrc>();
    for (int f = 1; f <= 3; ++f) {
        ScriptedFolder folder{QStringLiteral("Folder %1").arg(f), {}, {}, {}};
        for (int i = 1; i <= 2; ++i)
            folder.entries.push_back(LoadEntry(QStringLiteral("e%1.%2").arg(f).arg(i), i));
        src->folders.push_back(folder);
    }
    CVBQuorvelData::SetDataSrcFactory([src](qint32) { return src; });
    const auto w = Start();
    ASSERT_TRUE(w);
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 30));
    ClickLoadButton(*w);
    const CVBPropsRef loaded = w->VBQuorvelLoadData()->State().VBPropsRoot;
    ASSERT_EQ(CountOfType(loaded, "OLBillItem"), 6);

    VBDoEvents::SetHook([&] {
        if (w->StatusPanelText("Status").endsWith("Folder 2") && LoadButton(*w)->text() == "Stop")
            ClickLoadButton(*w);
    });
    ClickLoadButton(*w);
    VBDoEvents::SetHook(nullptr);
    EXPECT_EQ(src->loads, 2);
    EXPECT_EQ(w->StatusPanelText("Status"), "Load cancelled");
    EXPECT_EQ(w->VBQuorvelLoadData()->State().VBPropsRoot, loaded);
    EXPECT_FALSE(w->VBQuorvelLoadData()->State().IsLoadCanceled);
    EXPECT_EQ(CountOfType(loaded, "OLBillItem"), 6);
    const QTreeWidgetItem *top = w->Explorer()->TreeViewMain()->topLevelItem(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->childCount(), int(loaded->Children().size()));
    EXPECT_GT(top->childCount(), 0);
    EXPECT_FALSE(w->IsBusy());
}

// A slow load stopped from inside a status update winds down to the empty root and says it was
// cancelled; the next load reads everything.
TEST_F(MainWindowTest, StopInsideAStatusUpdateEndsTheLoadAndTheNextLoadReadsInFull)
{
    auto src = std::make_shared<ScriptedDataSrc>();
    for (int f = 1; f <= 4; ++f) {
        ScriptedFolder folder{QStringLiteral("Folder %1").arg(f), {}, {}, {}};
        for (int i = 1; i <= 3; ++i)
            folder.entries.push_back(LoadEntry(QStringLiteral("e%1.%2").arg(f).arg(i), i));
        src->folders.push_back(folder);
    }
    CVBQuorvelData::SetDataSrcFactory([src](qint32) { return src; });
    const auto w = Start();
    ASSERT_TRUE(w);
    SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 30));

    struct DuringStop
    {
        QString button;
        bool isBusy = false;
        bool isMenuEnabled = true;
        bool isDatePickerEnabled = true;
    } during;
    int clicks = 0;
    ReportRecorder heard(w->VBObj());
    VBDoEvents::SetHook([&] {
        // Once the source reads its second folder, with the first one built; then once more.
        const bool isDue = clicks == 0 ? w->StatusPanelText("Status").endsWith("Folder 2")
                                       : clicks == 1 && LoadButton(*w)->text() == "Stop";
        if (!isDue)
            return;
        // Twice: the second click while the load winds down changes nothing further.
        ClickLoadButton(*w);
        ++clicks;
        during.button = LoadButton(*w)->text();
        during.isBusy = w->IsBusy();
        during.isMenuEnabled = w->menuBar()->actions().front()->isEnabled();
        during.isDatePickerEnabled = w->findChild<QDateEdit *>("DTPickerStart")->isEnabled();
        // Another command asked for meanwhile does not start.
        w->findChild<QAction *>("Options")->trigger();
        w->menuBar()->actions().front()->menu()->actions().front()->trigger();
    });
    ClickLoadButton(*w);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(during.button, "Stop");
    EXPECT_TRUE(during.isBusy);
    EXPECT_FALSE(during.isMenuEnabled);
    EXPECT_FALSE(during.isDatePickerEnabled);
    // Only the stopped load's false result, none of the refused commands.
    EXPECT_EQ(heard.asserts, QStringList{"OutlookRefreshData"});
    EXPECT_EQ(LoadButton(*w)->text(), "Load");
    EXPECT_EQ(LoadButton(*w)->toolTip(), "Load Data");
    EXPECT_EQ(w->StatusPanelText("Status"), "Load cancelled");
    EXPECT_FALSE(w->IsBusy());
    EXPECT_EQ(w->VBQuorvelLoadData()->State().VBPropsRoot->Children().size(), 0u);

    VBDoEvents::SetHook(nullptr);
    ClickLoadButton(*w);
    EXPECT_EQ(CountOfType(w->VBQuorvelLoadData()->State().VBPropsRoot, "OLBillItem"), 12);
    EXPECT_EQ(w->StatusPanelText("Status"), "Ready");
    EXPECT_EQ(src->loads, 2);
}

// A close asked for during a load stops it; the window closes once the load has returned, and
// never while the engine is still working.
TEST_F(MainWindowTest, CloseDuringALoadStopsItAndClosesAfter)
{
    auto src = std::make_shared<ScriptedDataSrc>();
    for (int f = 1; f <= 3; ++f) {
        ScriptedFolder folder{QStringLiteral("Folder %1").arg(f), {}, {}, {}};
        folder.entries.push_back(LoadEntry(QStringLiteral("e%1").arg(f), 2));
        src->folders.push_back(folder);
    }
    CVBQuorvelData::SetDataSrcFactory([src](qint32) { return src; });
    const auto w = Start();
    ASSERT_TRUE(w);
    bool isClosedDuringLoad = false;
    bool isAsked = false;
    VBDoEvents::SetHook([&] {
        if (!w->IsBusy() || isAsked)
            return;
        isAsked = true;
        w->close();
        isClosedDuringLoad = !w->isVisible();
    });
    ClickLoadButton(*w);
    EXPECT_TRUE(isAsked);
    EXPECT_FALSE(isClosedDuringLoad);
    EXPECT_TRUE(w->isVisible());
    VBDoEvents::SetHook(nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    // Exit saved the settings.
    EXPECT_TRUE(QFile::exists(IniFile()));
}

} // namespace

namespace {

// File, Exit closes the window once the command has left the busy state, and exit saves.
TEST_F(MainWindowTest, ExitFromTheMenuClosesAndSaves)
{
    const auto w = Start();
    ASSERT_TRUE(w);
    QAction *exit = w->menuBar()->actions().front()->menu()->actions().back();
    ASSERT_EQ(exit->data().toPoint(), QPoint(0, 4));
    exit->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->IsBusy());
    EXPECT_TRUE(QFile::exists(IniFile()));
}

} // namespace

namespace {

// A source that cannot be opened: its error reaches the user in the error box, and the window
// ends idle with Load and the empty root.
TEST_F(MainWindowTest, AFailedLoadShowsTheErrorAndEndsIdle)
{
    auto src = std::make_shared<ScriptedDataSrc>();
    src->isFailing = true;
    CVBQuorvelData::SetDataSrcFactory([src](qint32) { return src; });
    const auto w = Start();
    ASSERT_TRUE(w);
    ClickLoadButton(*w);
    // An error keeps its box; it is no notice.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.lists.empty());
    EXPECT_TRUE(boxes.shown[0].Prompt.contains("The scripted data cannot be opened."));
    EXPECT_EQ(boxes.shown[0].Title, "Quorvel");
    EXPECT_EQ(LoadButton(*w)->text(), "Load");
    EXPECT_EQ(w->StatusPanelText("Status"), "Ready");
    EXPECT_FALSE(w->IsBusy());
    EXPECT_EQ(w->VBQuorvelLoadData()->State().VBPropsRoot->Children().size(), 0u);
}

} // namespace
