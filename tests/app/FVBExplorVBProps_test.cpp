#include "../ui/ScriptedDialogs.h"
#include "AppTestSupport.h"
#include "CVBPropInfos.h"
#include "ReportRecorder.h"
#include "ScriptedDataSrc.h"
#include "VBFlexGridControl.h"
#include "VBTreeViewControl.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {

QString DumpNodes(QTreeWidgetItem *node, int depth = 0)
{
    QString out = QString(depth * 2, ' ') + node->text(0) + "\n";
    for (int i = 0; i < node->childCount(); ++i)
        out += DumpNodes(node->child(i), depth + 1);
    return out;
}

QTreeWidgetItem *Child(QTreeWidgetItem *node, const QString &text)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

ScriptedEntry Entry(const QString &subject, int day, const QString &categories, double hours)
{
    ScriptedEntry e;
    e.subject = subject;
    e.date = VBVariant(VBDate::FromParts(2026, 9, day, 9));
    e.categories = categories;
    e.hours = VBVariant(hours);
    return e;
}

// The program after a load of one calendar folder of three items in two categories.
class ExplorerTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        auto src = std::make_shared<ScriptedDataSrc>();
        ScriptedFolder folder{QStringLiteral("Calendar"), {}, {}, {}};
        folder.entries.push_back(Entry("a", 1, "Work", 1));
        folder.entries.push_back(Entry("b", 2, "Travel", 2));
        folder.entries.push_back(Entry("c", 3, "Work", 3));
        src->folders.push_back(folder);
        CVBQuorvelData::SetDataSrcFactory([src](qint32) { return src; });
        w = Start();
        ASSERT_TRUE(w);
        SetDateRange(*w, QDate(2026, 9, 1), QDate(2026, 9, 30));
        ClickLoadButton(*w);
        x = w->Explorer();
        ASSERT_TRUE(x);
        grid = x->MSFlexGridMain();
    }
    QTreeWidgetItem *Root() const { return x->TreeViewMain()->Node(1); }
    QTreeWidgetItem *Folder() const { return Child(Root(), "Calendar"); }
    QTreeWidgetItem *Group(const QString &grouping, const QString &group) const
    {
        return Child(Child(x->TreeViewCurrentView()->Node(1), grouping), group);
    }
    // The texts of a grid column found by its title, from the row after the titles.
    QStringList Column(const QString &title) const
    {
        QStringList out;
        for (int c = 0; c < grid->Cols(); ++c)
            if (grid->TextMatrix(0, c) == title)
                for (int r = 1; r < grid->Rows(); ++r)
                    out << grid->TextMatrix(r, c);
        return out;
    }
    int TitleColumn(const QString &title) const
    {
        for (int c = 0; c < grid->Cols(); ++c)
            if (grid->TextMatrix(0, c) == title)
                return c;
        return -1;
    }

    std::unique_ptr<FVBMDIOLBill> w;
    FVBExplorVBProps *x = nullptr;
    VBFlexGridControl *grid = nullptr;
    const QString help = QStringLiteral("Right-click column titles for options.");
};

// After a load the root is handled as clicked: its current view is its root alone, and the
// grid lists the root's children.
TEST_F(ExplorerTest, AfterALoadTheRootIsHandledAsClicked)
{
    EXPECT_EQ(x->TreeViewMain()->currentItem(), Root());
    EXPECT_EQ(x->LabelTreeView()->text(), "Loaded Data");
    EXPECT_EQ(x->TreeViewCurrentView()->NodeCount(), 1);
    EXPECT_EQ(Column("Name"), QStringList({"Calendar", "Summary"}));
    EXPECT_EQ(x->LabelListView()->text(), " (2 Items) - " + help);
    EXPECT_EQ(x->VBPropsCurrentViewInFocus(), x->VBPropsGroups());

    // Every later load too, although the new root node may take the old one's memory.
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        ClickLoadButton(*w);
        EXPECT_EQ(x->LabelListView()->text(), " (2 Items) - " + help);
        EXPECT_EQ(Column("Name"), QStringList({"Calendar", "Summary"}));
    }
}

TEST_F(ExplorerTest, AFolderShowsItsGroupingsAndAGroupItsItemsWithTheirSum)
{
    x->TreeViewMain_NodeClick(Folder());
    EXPECT_EQ(DumpNodes(x->TreeViewCurrentView()->Node(1)),
              "Calendar\n  All\n  Category\n    Work\n    Travel\n");
    EXPECT_EQ(x->LabelGroupView()->text(), "Contents of 'Calendar'");
    EXPECT_EQ(Column("Name"), QStringList({"All", "Category"}));
    EXPECT_EQ(x->LabelListView()->text(), "Calendar (2 Items) - " + help);

    x->TreeViewCurrentView_NodeClick(Group("Category", "Work"));
    EXPECT_EQ(grid->FixedRows(), 2);
    // The summary row, then the two items, hours summed by hand: 1 + 3.
    EXPECT_EQ(Column("Hours"), QStringList({"4.00", "1.00", "3.00"}));
    EXPECT_EQ(x->LabelListView()->text(), "Work (2 Items) - " + help);
    EXPECT_EQ(x->VBPropsCurrentViewInFocus()->Caption(), "Work");

    x->TreeViewCurrentView_NodeClick(Group("Category", "Travel"));
    EXPECT_EQ(Column("Hours"), QStringList({"2.00", "2.00"}));
    EXPECT_EQ(x->LabelListView()->text(), "Travel (1 Item) - " + help);
}

TEST_F(ExplorerTest, ASecondClickOnAGroupedNodeRegroupsNothing)
{
    ReportRecorder heard(x->VBObj());
    x->TreeViewMain_NodeClick(Folder());
    const CVBPropsRef first = x->VBPropsGroups();
    EXPECT_TRUE(heard.statuses.contains("Grouping By Category"));
    x->TreeViewCurrentView_NodeClick(Group("Category", "Work"));
    // The same node again: nothing changes, not even the group chosen since.
    heard.Clear();
    x->TreeViewMain_NodeClick(Folder());
    EXPECT_EQ(x->LabelListView()->text(), "Work (2 Items) - " + help);
    EXPECT_TRUE(heard.statuses.isEmpty());
    // Another node and back: the cached view, with no grouping.
    x->TreeViewMain_NodeClick(Root());
    x->TreeViewMain_NodeClick(Folder());
    EXPECT_EQ(x->VBPropsGroups(), first);
    for (const QString &s : heard.statuses)
        EXPECT_FALSE(s.startsWith("Grouping ")) << s.toStdString();
    EXPECT_EQ(x->LabelListView()->text(), "Calendar (2 Items) - " + help);
}

// A node highlighted by the keyboard in either tree does what a click on it does, once the keys
// waiting have run: its groupings, its items and its count show, and Return changes nothing.
TEST_F(ExplorerTest, AKeyInEitherTreeShowsWhatAClickShows)
{
    w->show();
    VBTreeViewControl *main = x->TreeViewMain();
    VBTreeViewControl *view = x->TreeViewCurrentView();
    struct Step
    {
        const char *name;
        VBTreeViewControl *tree;
        std::vector<Qt::Key> keys;
        QString shown;      // the strip above the grid, without the help
        QString groups;     // the strip above the current view
        QStringList column; // the grid's Name column, else its Hours column, summary first
    };
    const Step steps[] = {
        {"down to the folder",
         main,
         {Qt::Key_Down},
         "Calendar (2 Items) - ",
         "Contents of 'Calendar'",
         {"All", "Category"}},
        {"down to its All group",
         view,
         {Qt::Key_Down},
         "All (3 Items) - ",
         "Contents of 'Calendar'",
         {"6.00", "1.00", "2.00", "3.00"}},
        {"down to its categories",
         view,
         {Qt::Key_Down},
         "Category (2 Items) - ",
         "Contents of 'Calendar'",
         {"6.00", "2.00", "4.00"}},
        {"open them, right to the first",
         view,
         {Qt::Key_Right, Qt::Key_Right},
         "Work (2 Items) - ",
         "Contents of 'Calendar'",
         {"4.00", "1.00", "3.00"}},
        {"down to the next",
         view,
         {Qt::Key_Down},
         "Travel (1 Item) - ",
         "Contents of 'Calendar'",
         {"2.00", "2.00"}},
        {"Return",
         view,
         {Qt::Key_Return},
         "Travel (1 Item) - ",
         "Contents of 'Calendar'",
         {"2.00", "2.00"}},
        {"up to the root", main, {Qt::Key_Up}, " (2 Items) - ", "", {"Calendar", "Summary"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        for (Qt::Key key : step.keys)
            QTest::keyClick(step.tree, key);
        QCoreApplication::processEvents();
        EXPECT_EQ(x->LabelListView()->text(), step.shown + help);
        EXPECT_EQ(x->LabelGroupView()->text(), step.groups);
        const QStringList names = Column("Name");
        EXPECT_EQ(names.isEmpty() ? Column("Hours") : names, step.column);
        // What is printed and saved is the node highlighted.
        EXPECT_EQ(x->VBPropsCurrentViewInFocus()->Caption(), step.tree->currentItem()->text(0));
    }
}

// Keys held down move the highlight over many nodes; only the node it rests on is grouped.
TEST_F(ExplorerTest, KeysHeldDownGroupOnlyTheNodeTheHighlightRestsOn)
{
    w->show();
    ReportRecorder heard(x->VBObj());
    const auto isGrouping = [&] {
        return std::any_of(heard.statuses.begin(), heard.statuses.end(),
                           [](const QString &s) { return s.startsWith("Grouping "); });
    };
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(x->TreeViewMain(), key);
    QCoreApplication::processEvents();
    EXPECT_TRUE(isGrouping());
    EXPECT_EQ(x->LabelListView()->text(), "Calendar (2 Items) - " + help);
    // The node passed over was never grouped: a click on it groups it now.
    heard.Clear();
    x->TreeViewMain_NodeClick(Child(Root(), "Summary"));
    EXPECT_TRUE(isGrouping()) << "the node passed over was grouped";
}

// A key pressed while a node is grouped, or while the grid is filled for a group, moves the
// highlight at once; the node it moved to is shown once the work in hand is done.
TEST_F(ExplorerTest, AKeyPressedWhileAClickIsHandledIsFollowedWhenItEnds)
{
    w->show();
    struct Case
    {
        const char *name;
        const char *status; // the status text at which the key comes
        bool isInView;      // the key, and the click before it, in the current view
        QString shown;
    };
    const Case cases[] = {
        {"grouping", "Grouping ", false, "Summary ("},
        {"grid's fill", "Updating View...", true, "Travel (1 Item) - "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        x->TreeViewMain_NodeClick(Root());
        QCoreApplication::processEvents();
        VBTreeViewControl *tree = c.isInView ? x->TreeViewCurrentView() : x->TreeViewMain();
        if (c.isInView)
            x->TreeViewMain_NodeClick(Folder());
        ReportRecorder heard(x->VBObj());
        bool isPressed = false;
        heard.onStatus = [&](const QString &text) {
            if (!text.startsWith(c.status) || std::exchange(isPressed, true))
                return;
            QTest::keyClick(tree, Qt::Key_Down);
            // As a status text does in the program, the events waiting run.
            QCoreApplication::processEvents();
        };
        // The user's click, which highlights the node before it is handled.
        QTreeWidgetItem *clicked = c.isInView ? Group("Category", "Work") : Folder();
        tree->expandAll();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(clicked).center());
        ASSERT_TRUE(isPressed);
        QCoreApplication::processEvents();
        EXPECT_TRUE(x->LabelListView()->text().startsWith(c.shown))
            << x->LabelListView()->text().toStdString();
    }
}

// A click on the loaded tree that arrives while the grid is being filled (its status texts let
// events run) waits for the fill, whose group it would take away, and is followed after it.
TEST_F(ExplorerTest, AClickOnTheLoadedTreeDuringTheGridsFillIsFollowedAfterIt)
{
    w->show();
    x->TreeViewMain_NodeClick(Folder());
    ReportRecorder heard(x->VBObj());
    VBTreeViewControl *main = x->TreeViewMain();
    bool isClicked = false;
    heard.onStatus = [&](const QString &text) {
        if (text == "Updating View..." && !std::exchange(isClicked, true))
            QTest::mouseClick(main->viewport(), Qt::LeftButton, Qt::NoModifier,
                              main->visualItemRect(Root()).center());
    };
    x->TreeViewCurrentView_NodeClick(Group("Category", "Work"));
    ASSERT_TRUE(isClicked);
    EXPECT_EQ(x->LabelListView()->text(), "Work (2 Items) - " + help);
    QCoreApplication::processEvents();
    EXPECT_EQ(x->LabelListView()->text(), " (2 Items) - " + help);
    EXPECT_EQ(Column("Name"), QStringList({"Calendar", "Summary"}));
}

// The main window closed while a node is grouped: the explorer, whose click is still running,
// stays until the window goes, and the program ends as asked. The close stops the grouping at
// once, however long it has run (the items show ungrouped), and the next pass of pending events
// deletes nothing the click still uses.
TEST_F(ExplorerTest, AWindowClosedDuringAGroupingKeepsTheExplorerForItsClick)
{
    w->show();
    const QPointer<FVBExplorVBProps> explorer(x);
    // Closed before the grouping would offer Stop.
    x->LongStepAfterMs = 60000;
    ReportRecorder heard(x->VBObj());
    bool isClosed = false;
    heard.onStatus = [&](const QString &text) {
        if (!text.startsWith("Grouping ") || std::exchange(isClosed, true))
            return;
        w->close();
        // What the next pass of pending events inside the grouping deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    x->TreeViewMain_NodeClick(Folder());
    ASSERT_TRUE(isClosed);
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(explorer);
    EXPECT_EQ(explorer->LabelListView()->text(), "Calendar (3 Items) - " + help);
}

// A key that moves the highlight while a node is grouped, and Stop clicked before the grouping
// ends: the node the highlight rests on is shown once the stopped click is done.
TEST_F(ExplorerTest, AKeyPressedDuringAGroupingThatIsStoppedIsFollowed)
{
    w->show();
    x->LongStepAfterMs = 0;
    ReportRecorder heard(x->VBObj());
    bool isPressed = false;
    bool isStopped = false;
    heard.onStatus = [&](const QString &text) {
        if (!text.startsWith("Grouping ") || std::exchange(isPressed, true))
            return;
        QTest::keyClick(x->TreeViewMain(), Qt::Key_Down);
        QCoreApplication::processEvents();
    };
    // Stop is offered with the grouping's first per cent.
    heard.onPerCent = [&](qint16) {
        if (!isPressed || std::exchange(isStopped, true))
            return;
        EXPECT_EQ(LoadButton(*w)->text(), "Stop");
        ClickLoadButton(*w);
    };
    x->TreeViewMain_NodeClick(Folder());
    ASSERT_TRUE(isStopped);
    heard.onStatus = nullptr;
    heard.onPerCent = nullptr;
    QCoreApplication::processEvents();
    EXPECT_EQ(x->TreeViewMain()->currentItem(), Child(Root(), "Summary"));
    EXPECT_EQ(x->LabelListView()->text(), "Summary (2 Items) - " + help);
    EXPECT_EQ(LoadButton(*w)->text(), "Load");
}

// A command that arrives while a node is grouped (its status texts let events run) is refused,
// as while the window is busy: it would meet the current view half made. Once the click is
// done the command acts on the node shown.
TEST_F(ExplorerTest, ACommandDuringAGroupingIsRefused)
{
    w->show();
    ReportRecorder heard(x->VBObj());
    ReportRecorder told(w->VBObj());
    bool isCommanded = false;
    heard.onStatus = [&](const QString &text) {
        if (!text.startsWith("Grouping ") || std::exchange(isCommanded, true))
            return;
        w->findChild<QAction *>("Export")->trigger();
        w->findChild<QAction *>("PrintReport")->trigger();
    };
    x->TreeViewMain_NodeClick(Folder());
    ASSERT_TRUE(isCommanded);
    EXPECT_TRUE(told.asserts.isEmpty()) << told.asserts.join(", ").toStdString();
    EXPECT_TRUE(!preview || preview->calls.filter("LoadVBPropsReport").isEmpty());
    w->findChild<QAction *>("PrintReport")->trigger();
    ASSERT_TRUE(preview && preview->node);
    EXPECT_EQ(preview->node->Caption(), "Calendar");
}

// Preview and Save act on the node highlighted, even when their command comes before the views
// have followed the keys.
TEST_F(ExplorerTest, PreviewAndSaveTakeTheHighlightedNode)
{
    ScriptedDialogs dialogs;
    w->show();
    const auto previewed = [&] {
        w->findChild<QAction *>("PrintReport")->trigger();
        return preview->node ? preview->node->Caption() : QString("none");
    };
    const auto saved = [&] {
        dialogs.files = {dir.filePath("out.txt")};
        WhenModal([](QWidget *sheet) {
            ASSERT_TRUE(sheet);
            sheet->findChild<QPushButton *>("CommandOK")->click();
        });
        w->findChild<QAction *>("Export")->trigger();
        return exporter->node ? exporter->node->Caption() : QString("none");
    };
    QTest::keyClick(x->TreeViewMain(), Qt::Key_Down);
    EXPECT_EQ(previewed(), "Calendar");
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right})
        QTest::keyClick(x->TreeViewCurrentView(), key);
    EXPECT_EQ(saved(), "Work");
    EXPECT_EQ(x->LabelListView()->text(), "Work (2 Items) - " + help);
    QTest::keyClick(x->TreeViewMain(), Qt::Key_Up);
    EXPECT_EQ(saved(), "");
    EXPECT_EQ(previewed(), "");
}

TEST_F(ExplorerTest, ADoubleClickOnAFolderRowOpensItInTheTree)
{
    w->show();
    const int row = 1 + int(Column("Name").indexOf("Calendar"));
    const QPoint at(grid->columnViewportPosition(1) + 3, grid->rowViewportPosition(row) + 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(x->TreeViewMain()->currentItem(), Folder());
    EXPECT_EQ(x->LabelListView()->text(), "Calendar (2 Items) - " + help);
    // A row of the current view's groups opens that group.
    const QPoint all(at.x(), grid->rowViewportPosition(grid->FixedRows()) + 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, all);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, all);
    EXPECT_EQ(x->LabelListView()->text(), "All (3 Items) - " + help);
    // A bill item is neither: nothing happens.
    const QPoint item(at.x(), grid->rowViewportPosition(grid->FixedRows()) + 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    EXPECT_EQ(x->LabelListView()->text(), "All (3 Items) - " + help);
    EXPECT_EQ(x->TreeViewMain()->currentItem(), Folder());
}

TEST_F(ExplorerTest, AChangedColumnTitleReachesEveryColumnSet)
{
    w->show();
    x->TreeViewMain_NodeClick(Folder());
    x->TreeViewCurrentView_NodeClick(Group("Category", "Work"));
    QStringList prompts;
    x->InputBox = [&](const QString &, const QString &prompt, const QString &preset) {
        prompts << prompt << preset;
        return std::optional<QString>(QStringLiteral("Time"));
    };
    const int col = TitleColumn("Hours");
    ASSERT_GT(col, 0);
    grid->scrollTo(grid->model()->index(grid->FixedRows(), col));
    QTest::mouseClick(grid->FixedBand()->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(grid->columnViewportPosition(col) + 3, 3));
    QMenu *menu = x->ColumnMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction *change = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == "Change Column Title...")
            change = a;
    ASSERT_TRUE(change && change->isVisible());
    change->trigger();
    menu->close();
    EXPECT_EQ(prompts, QStringList({"Column Title:\r\n\r\n(Default:  'Hours')", "Hours"}));
    EXPECT_EQ(grid->TextMatrix(0, col), "Time");
    // Every type's column set with that key, not only the one shown.
    int sets = 0;
    const VBCollectionRef &registry =
        w->VBQuorvelLoadData()->State().VBPropsRoot->VBPropInfosColl();
    for (const VBVariant &item : *registry) {
        const auto set = item.ToObjectAs<CVBPropInfos>();
        if (const CVBPropInfoRef info = set->FindColumn(VBVariant(QStringLiteral("Hours")))) {
            EXPECT_EQ(info->Label(), "Time") << set->TypeNameObjRuntime().toStdString();
            ++sets;
        }
    }
    EXPECT_GT(sets, 1);
}

} // namespace
