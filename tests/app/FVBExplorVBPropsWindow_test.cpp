/*
 * Checks the explorer as a live window: where its split bars stand, which view takes the focus,
 * what it exchanges with its settings file and what its title strips say. The fixture puts a
 * maximised explorer into an MDI area, and the tests reach its inner widgets by object name or
 * accessor and drag the bars with synthetic mouse events. Layout is measured in twips after the
 * event loop has had a turn. Tests that need nodes load a CVBProps tree once the window is up.
 */
#include "CVBFileINI.h"
#include "FVBExplorVBProps.h"
#include "ReportRecorder.h"
#include "TestSupport.h"
#include "VBFlexGridControl.h"
#include "VBTreeViewControl.h"
#include "VBTwips.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The explorer as the main window shows it: maximised in an MDI area.
struct Shown
{
    Shown()
    {
        area.resize(900, 600);
        sub = area.addSubWindow(x, Qt::FramelessWindowHint);
        area.show();
        sub->showMaximized();
        // A short turn of the event loop delivers the pending resize events, so the panes have
        // their final sizes before a test measures them.
        QTest::qWait(1);
    }
    QWidget *Box(const char *name) const { return x->findChild<QWidget *>(name); }

    QMdiArea area;
    // Needs no delete: addSubWindow() places the explorer in a subwindow that belongs to the area,
    // and the area destroys both.
    FVBExplorVBProps *x = new FVBExplorVBProps;
    QMdiSubWindow *sub = nullptr;
};

TEST(ExplorerWindowTest, BarsSplitAtAThirdUntilTheUserMovesThem)
{
    Shown s;
    QWidget *explorer = s.Box("PictureBoxExplorer");
    QWidget *list = s.Box("PictureBoxListView");
    QWidget *vert = s.Box("CommandRuleSplitVert");
    QWidget *horz = s.Box("CommandSplitListView");
    // Widgets sit on whole pixels, so two pixels of rounding are allowed; at 96 dpi a pixel is 15
    // twips, which makes 30.
    const double tol = 2 * VBTwips::TwipsPerPixel();
    EXPECT_NEAR(VBTwips::Width(vert), 120, tol);
    EXPECT_NEAR(VBTwips::Height(horz), 120, tol);
    EXPECT_NEAR(VBTwips::Left(vert), VBTwips::Width(explorer) * 0.33, tol)
        << VBTwips::Width(explorer);
    EXPECT_NEAR(VBTwips::Top(horz), VBTwips::Height(list) * 0.33, tol);
    // The tree pane ends at the bar, the list pane begins after it.
    EXPECT_NEAR(VBTwips::Width(s.Box("PictureBoxTreeView")), VBTwips::Left(vert), tol);
    EXPECT_NEAR(VBTwips::Left(list), VBTwips::Left(vert) + 120, tol);

    // Dragging the vertical bar: it stays where it was put when the window grows.
    QTest::mousePress(vert, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    // The move names the left button as held, which makes it a drag. It goes from x 2 to x 102, so
    // 100 pixels or 1500 twips at 96 dpi, enough for the 1000 demanded below.
    QMouseEvent move(QEvent::MouseMove, QPointF(102, 10), vert->mapToGlobal(QPointF(102, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vert, &move);
    QTest::mouseRelease(vert, Qt::LeftButton, Qt::NoModifier, QPoint(102, 10));
    const double dragged = VBTwips::Left(vert);
    EXPECT_GT(dragged, VBTwips::Width(explorer) * 0.33 + 1000);
    s.area.resize(1200, 800);
    // The new size has to reach the explorer before the bars are measured again.
    QTest::qWait(1);
    EXPECT_NEAR(VBTwips::Left(vert), dragged, tol);
    // The horizontal bar, never dragged, follows the list pane's height.
    EXPECT_NEAR(VBTwips::Top(horz), VBTwips::Height(list) * 0.33, tol);
}

// A view that a dragged bar leaves no room gives up the focus to a view that shows and Tab
// passes it by; it takes the focus again once the bar gives it room.
TEST(ExplorerWindowTest, AViewOutOfSightTakesNoKey)
{
    Shown s;
    s.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.area));
    QWidget *bar = s.Box("CommandSplitListView");
    QWidget *tree = s.x->TreeViewCurrentView();
    // Moves the horizontal bar by a number of pixels, negative for up, through a press, a move
    // with the button held and a release.
    const auto drag = [bar](int by) {
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 2 + by),
                         bar->mapToGlobal(QPointF(10, 2 + by)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 2 + by));
    };
    tree->setFocus();
    // The tree must really hold the focus first, or its losing it would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), tree);

    drag(-1000); // as far up as the bar goes
    const QWidget *pane = tree->parentWidget();
    // Being out of sight is judged by geometry: the tree shares no point with the rectangle of its
    // pane, whatever Qt's own visible flag says.
    ASSERT_FALSE(pane->rect().intersects(tree->geometry())) << "the tree still shows";
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_NE(focus, tree);
    EXPECT_TRUE(focus == s.x->TreeViewMain() || focus == s.x->MSFlexGridMain())
        << focus->objectName().toStdString();
    // Each Tab goes to whichever widget has the focus by then, so the steps walk along the focus
    // chain and the tree must not turn up at any of them.
    for (int step = 1; step <= 6; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), tree) << "Tab " << step;
    }

    drag(300);
    ASSERT_TRUE(pane->rect().intersects(tree->geometry()));
    tree->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), tree);
    // setFocus() succeeds from code even under Qt::NoFocus, so the policy is checked on its own:
    // without it Tab would still skip the tree.
    EXPECT_NE(tree->focusPolicy(), Qt::NoFocus);
}

TEST(ExplorerWindowTest, PlacementAndFontComeFromTheSettingsFileAndGoBackToIt)
{
    PinUSRegional();
    QTemporaryDir dir;
    const QString path = dir.filePath("tool.ini");
    {
        // The inner block closes the file on leaving, so the text is on disk before the settings
        // object reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[FVBExplorVBProps]\r\nFontName=Courier New\r\nFontSize=12\r\nFontBold=True\r\n"
                "WindowState=2\r\n");
    }
    auto ini = std::make_shared<CVBFileINI>();
    ini->FileName = path;
    Shown s;
    // Kept from before the load, because the strips must retain this size and weight while taking
    // the new face.
    const QFont stripBefore = s.x->LabelListView()->font();
    ASSERT_TRUE(s.x->LoadVBFileINI(ini));
    EXPECT_EQ(s.x->FontForView().family(), "Courier New");
    EXPECT_EQ(s.x->FontForView().pointSizeF(), 12);
    // The casts give the three different view classes one pointer type, which the braced list
    // needs.
    for (QWidget *view : {static_cast<QWidget *>(s.x->TreeViewMain()),
                          static_cast<QWidget *>(s.x->TreeViewCurrentView()),
                          static_cast<QWidget *>(s.x->MSFlexGridMain())}) {
        EXPECT_EQ(view->font().family(), "Courier New") << view->objectName().toStdString();
        EXPECT_TRUE(view->font().bold());
    }
    // A title strip takes the face only.
    EXPECT_EQ(s.x->LabelListView()->font().family(), "Courier New");
    EXPECT_EQ(s.x->LabelListView()->font().pointSizeF(), stripBefore.pointSizeF());
    EXPECT_EQ(s.x->LabelListView()->font().bold(), stripBefore.bold());

    QFont view = s.x->FontForView();
    view.setPointSize(10);
    view.setBold(false);
    s.x->SetFontForView(view);
    // The file is opened only after Unload(), by which time the changed font must have been
    // written.
    s.x->Unload();
    QFile f(path);
    // Opened without the Text flag, so line ends are not translated and the "\r\n" in the
    // expectations is really tested.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.contains("[FVBExplorVBProps]\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("FontSize=10\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("FontBold=False\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("WindowState=2\r\n")) << text.toStdString();
    // Maximised, it keeps a place to be restored to.
    EXPECT_TRUE(text.contains("Top=")) << text.toStdString();
}

TEST(ExplorerWindowTest, ARootWithoutChildrenIsShownAloneAndCountsNoItems)
{
    Shown s;
    auto root = std::make_shared<CVBProps>();
    root->VBPropInfosInit(QStringLiteral("Root"), std::make_shared<VBCollection>());
    root->VBPropAdd(QStringLiteral("Name"), VBVariant(QStringLiteral("Everything")));
    ASSERT_TRUE(s.x->LoadVBProps(root));
    // With no children, the root is the single node in both trees.
    EXPECT_EQ(s.x->TreeViewMain()->NodeCount(), 1);
    EXPECT_EQ(s.x->TreeViewCurrentView()->NodeCount(), 1);
    EXPECT_EQ(s.x->LabelGroupView()->text(), "Contents of 'Everything'");
    // Zero takes the plural "Items"; a single child gives "1 Item", as the next test expects.
    EXPECT_EQ(s.x->LabelListView()->text(),
              "Everything (0 Items) - Right-click column titles for options.");
    EXPECT_EQ(s.x->FlexGridVBProps().ItemCount(false), 0);
}

// A node whose bag cannot be found is reported, and the tree stays responsive.
TEST(ExplorerWindowTest, AFailedLookUpLeavesTheNextClickHandled)
{
    Shown s;
    ReportRecorder heard(s.x->VBObj());
    const VBCollectionRef registry = std::make_shared<VBCollection>();
    auto root = std::make_shared<CVBProps>();
    root->VBPropInfosInit(QStringLiteral("Root"), registry);
    root->VBPropAdd(QStringLiteral("Name"), VBVariant(QStringLiteral("root")));
    auto child = std::make_shared<CVBProps>();
    child->VBPropInfosInit(QStringLiteral("Root"), registry);
    child->VBPropAdd(QStringLiteral("Name"), VBVariant(QStringLiteral("child")));
    auto leaf = std::make_shared<CVBProps>();
    leaf->VBPropInfosInit(QStringLiteral("Root"), registry);
    // The leaf keeps "child" from being a leaf node itself, so it still has a tree node when leaf
    // nodes are switched off below.
    child->AddChild(leaf);
    root->AddChild(child);
    s.x->SetIsTreeViewLeafNodesDisplayed(false);
    ASSERT_TRUE(s.x->LoadVBProps(root));
    // This node is added to the tree control alone, so no bag in the loaded data stands behind it
    // and a click on it cannot be resolved.
    QTreeWidgetItem *stray =
        s.x->TreeViewMain()->AddNode(s.x->TreeViewMain()->Node(1), "x0", QStringLiteral("stray"));
    // Reports from the load are dropped, so the lists below hold only what the click causes.
    heard.Clear();
    s.x->TreeViewMain_NodeClick(stray);
    // Exactly one report is expected, carrying the handler's name. The last status must be empty
    // and no cursor may stay set on the window, so the failed path has to tidy up as well.
    EXPECT_EQ(heard.asserts, QStringList({"TreeViewMain_NodeClick"}));
    EXPECT_EQ(heard.statuses.last(), QString());
    EXPECT_FALSE(s.x->testAttribute(Qt::WA_SetCursor));
    // The node of "child" came with the load, ahead of the stray one, so it is child 0. A normal
    // click on it must still fill the list title.
    s.x->TreeViewMain_NodeClick(s.x->TreeViewMain()->Node(1)->child(0));
    EXPECT_EQ(s.x->LabelListView()->text(),
              "child (1 Item) - Right-click column titles for options.");
}

} // namespace
