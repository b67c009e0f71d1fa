/*
 * Runs a tree view helper against a real tree control and checks the nodes, the control's index of
 * them and the reported errors. Nodes enter through AddNode, which resolves their pictures and
 * makes them reachable by key and by a number counted from 1; removals have to keep both in step.
 * Mouse handling has an order: HandleMouseDown records the button, shift state and node, and the
 * later click, move and double-click queries rely on that record. The Tree fixture joins control,
 * helper and recorder, and the last tests also send real mouse events to the control.
 */
#include "CVBTreeView.h"
#include "ScratchIconTheme.h"
#include "UiTestSupport.h"
#include "VBImageList.h"
#include "VBTreeViewControl.h"

#include <QPixmap>
#include <QTest>

namespace {

// An icon of one flat colour, so that a test can tell which picture a node shows by its colour.
QIcon Square(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The fixed size leaves free space below a few rows, which the mouse tests use to press on no
// node. The recorder takes helper.VBObj(), so log must be declared after helper.
struct Tree
{
    Tree() { tree.resize(300, 400); }

    QTreeWidgetItem *Add(QTreeWidgetItem *at, const QString &key, const QString &text)
    {
        // AddNode writes the key it settled on back into this argument, so it needs a variable of
        // its own. Here the result is dropped.
        QString image;
        return helper.AddNode(&tree, at, key, text, image, QString(), QString());
    }

    // Lists direct children only, in their present order. For the top-level nodes pass the tree's
    // invisibleRootItem().
    QStringList Texts(QTreeWidgetItem *parent) const
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i)->text(0);
        return out;
    }

    VBTreeViewControl tree;
    CVBTreeView helper;
    ReportRecorder log{helper.VBObj()};
};

TEST(CVBTreeViewTest, ImagesFallBackToTheDefaultKey)
{
    Tree t;
    VBImageList images;
    images.Add("Folder", Square(Qt::yellow));
    images.Add("FolderSelected", Square(Qt::red));
    images.Add("OLImageKeyDefault", Square(Qt::gray));

    // The first three strings are input or expected pictures of one AddNode call; keyAfter is what
    // the image key variable must hold when the call returns.
    struct Case
    {
        const char *imageKey, *defaultKey;
        bool withList;
        const char *image, *selectedImage, *keyAfter;
    };
    // The selected picture's key is the image key plus "Selected". Lookup ignores case but keeps
    // the caller's spelling, so "folder" gives "folderSelected". "Missing" turns into the default
    // key, for which the list has no selected picture. If the default is absent too, the node has
    // no picture, yet the variable still holds the default key. Without a list the key is left as
    // it was.
    const Case cases[] = {
        {"Folder", "OLImageKeyDefault", true, "Folder", "FolderSelected", "Folder"},
        {"folder", "OLImageKeyDefault", true, "folder", "folderSelected", "folder"},
        {"Missing", "OLImageKeyDefault", true, "OLImageKeyDefault", "", "OLImageKeyDefault"},
        {"Missing", "AlsoMissing", true, "", "", "AlsoMissing"},
        {"Folder", "OLImageKeyDefault", false, "", "", "Folder"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.imageKey);
        t.tree.SetImageList(c.withList ? &images : nullptr);
        QString imageKey = QString::fromUtf8(c.imageKey);
        // The nodes of all cases stay in one tree, so each needs a new key; a repeated one would
        // be refused and return null.
        QTreeWidgetItem *node = t.helper.AddNode(&t.tree, nullptr, QString::number(++n), "node",
                                                 imageKey, "Selected", c.defaultKey);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(VBTreeViewControl::NodeImage(node), QString::fromUtf8(c.image));
        EXPECT_EQ(VBTreeViewControl::NodeSelectedImage(node), QString::fromUtf8(c.selectedImage));
        EXPECT_EQ(node->icon(0).isNull(), QString::fromUtf8(c.image).isEmpty());
        EXPECT_EQ(imageKey, QString::fromUtf8(c.keyAfter));
    }
    EXPECT_TRUE(t.log.entries.isEmpty());
}

// A node shows its selected picture when selected, whether the pictures are the program's own
// or come from the desktop's icon theme (whose icons take no picture added to them).
TEST(CVBTreeViewTest, ANodeShowsItsSelectedPictureFromAnySource)
{
    // Must exist before the table below, because QIcon::fromTheme looks up the two names there,
    // and must live until the colours have been read.
    const ScratchIconTheme theme({{"folder", Qt::blue}, {"folder-open", Qt::green}});
    struct Case
    {
        const char *name;
        QIcon image, selected;
        QColor shown, shownSelected;
    };
    const Case cases[] = {
        {"own pictures", Square(Qt::yellow), Square(Qt::red), Qt::yellow, Qt::red},
        {"the theme's", QIcon::fromTheme("folder"), QIcon::fromTheme("folder-open"), Qt::blue,
         Qt::green},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        VBImageList images;
        images.Add("Folder", c.image);
        images.Add("FolderSelected", c.selected);
        t.tree.SetImageList(&images);
        QString imageKey = QStringLiteral("Folder");
        QTreeWidgetItem *node =
            t.helper.AddNode(&t.tree, nullptr, "k", "node", imageKey, "Selected", QString());
        ASSERT_NE(node, nullptr);
        // The same icon is asked twice: in its normal mode it gives the plain picture, in
        // QIcon::Selected mode the other one. The node itself is never selected here.
        EXPECT_EQ(ScratchIconTheme::Colour(node->icon(0)), c.shown);
        EXPECT_EQ(ScratchIconTheme::Colour(node->icon(0), QIcon::Selected), c.shownSelected);
    }
}

TEST(CVBTreeViewTest, DuplicateKeysAndForeignParentsAreRefused)
{
    Tree t, other;
    QTreeWidgetItem *a = t.Add(nullptr, "A", "A");
    // Keys ignore case, so "a" collides with "A". The call returns null and adds nothing.
    EXPECT_EQ(t.Add(nullptr, "a", "again"), nullptr);
    // The parent belongs to the other tree. That tree accepts X, while this one refuses B and
    // reports to its own recorder.
    EXPECT_EQ(t.Add(other.Add(nullptr, "X", "X"), "B", "B"), nullptr);
    // An empty key takes no part in the check for duplicates, so any number of nodes may go
    // without one. With A that makes three nodes.
    EXPECT_NE(t.Add(a, "", "no key"), nullptr);
    EXPECT_NE(t.Add(a, "", "no key either"), nullptr);
    EXPECT_EQ(t.tree.NodeCount(), 3);
    EXPECT_EQ(t.log.entries, QStringList({"err:35602:AddNode", "err:35601:AddNode"}));
}

TEST(CVBTreeViewTest, PathTextsNameAndFindNodes)
{
    Tree t;
    QTreeWidgetItem *a = t.Add(nullptr, "A", "A");
    QTreeWidgetItem *b = t.Add(a, "B", "B");
    QTreeWidgetItem *c = t.Add(b, "C", "C");
    // The last argument says whether the top-level node is part of the path. With false it is left
    // out, so C gives "B\C" and the top-level node itself gives an empty string.
    EXPECT_EQ(t.helper.NodeTextIncludingParents(&t.tree, c, false), QStringLiteral("B\\C"));
    EXPECT_EQ(t.helper.NodeTextIncludingParents(&t.tree, c, true), QStringLiteral("A\\B\\C"));
    EXPECT_EQ(t.helper.NodeTextIncludingParents(&t.tree, a, false), QString());
    EXPECT_EQ(t.helper.NodeTextIncludingParents(&t.tree, a, true), QStringLiteral("A"));
    EXPECT_EQ(t.helper.NodeTextIncludingParents(&t.tree, nullptr, true), QString());

    EXPECT_EQ(t.helper.FindNodeFromTextIncludingParents(&t.tree, "B\\C", false), c);
    EXPECT_EQ(t.helper.FindNodeFromTextIncludingParents(&t.tree, "A\\B", true), b);
    // Unlike keys, path texts are compared with regard to case.
    EXPECT_EQ(t.helper.FindNodeFromTextIncludingParents(&t.tree, "b\\c", false), nullptr);
    EXPECT_EQ(t.helper.FindNodeFromTextIncludingParents(&t.tree, "", true), nullptr);

    // The separator in force at the time of the call counts, so nodes added earlier are found by
    // the new one.
    t.tree.SetPathSeparator("/");
    EXPECT_EQ(t.helper.FindNodeFromTextIncludingParents(&t.tree, "A/B/C", true), c);
}

TEST(CVBTreeViewTest, ClearChildNodesRemovesWholeSubtrees)
{
    Tree t;
    QTreeWidgetItem *root = t.Add(nullptr, "root", "root");
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem *child = t.Add(root, QStringLiteral("c%1").arg(i), "child");
        for (int j = 0; j < 2; ++j)
            t.Add(child, QStringLiteral("c%1.%2").arg(i).arg(j), "grandchild");
    }
    QTreeWidgetItem *sibling = t.Add(nullptr, "sibling", "sibling");
    // One root, three children, six grandchildren and the sibling.
    ASSERT_EQ(t.tree.NodeCount(), 11);
    t.helper.ClearChildNodes(&t.tree, root);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(t.tree.NodeCount(), 2);
    // Numbers close up after a removal: the sibling was the eleventh node and is now the second.
    EXPECT_EQ(t.tree.NodeIndex(sibling), 2);
    EXPECT_EQ(t.tree.NodeByKey("c1.1"), nullptr);
    // A removed node's key is free again, even for a node at another level.
    EXPECT_NE(t.Add(root, "c1.1", "added again"), nullptr);

    t.helper.ClearNodes(&t.tree);
    EXPECT_EQ(t.tree.NodeCount(), 0);
    // A null tree is reported by an assertion, not by a crash.
    t.helper.ClearNodes(nullptr);
    EXPECT_EQ(t.log.entries, QStringList({"assert:Clear"}));
}

TEST(CVBTreeViewTest, SortKeepsEveryNodesChildrenInTextOrder)
{
    Tree t;
    QTreeWidgetItem *b = t.Add(nullptr, "b", "beta");
    t.Add(nullptr, "a", "Alpha");
    t.Add(b, "z", "zulu");
    t.Add(b, "y", "Yankee");
    t.helper.Sort(&t.tree); // the tree is not sorted: nothing changes
    EXPECT_EQ(t.Texts(t.tree.invisibleRootItem()), QStringList({"beta", "Alpha"}));
    EXPECT_EQ(t.Texts(b), QStringList({"zulu", "Yankee"}));

    t.tree.SetSorted(true);
    t.helper.Sort(&t.tree);
    EXPECT_EQ(t.Texts(t.tree.invisibleRootItem()), QStringList({"Alpha", "beta"}));
    EXPECT_EQ(t.Texts(b), QStringList({"Yankee", "zulu"}));
    t.Add(b, "x", "X-ray");
    t.Add(nullptr, "c", "charlie");
    // Once the tree is sorted, a new node goes straight to its place among its siblings, with no
    // further call of Sort.
    EXPECT_EQ(t.Texts(b), QStringList({"X-ray", "Yankee", "zulu"}));
    EXPECT_EQ(t.Texts(t.tree.invisibleRootItem()), QStringList({"Alpha", "beta", "charlie"}));
    // beta was added first and keeps number 1, although Alpha now stands above it. Code must not
    // take a node's number for its row.
    EXPECT_EQ(t.tree.NodeIndex(b), 1); // numbers stay in the order of adding
}

TEST(CVBTreeViewTest, ExpandingNodes)
{
    Tree t;
    QTreeWidgetItem *a = t.Add(nullptr, "a", "a");
    QTreeWidgetItem *b = t.Add(a, "b", "b");
    t.Add(b, "c", "c");
    t.helper.ExpandRootNode(&t.tree);
    EXPECT_TRUE(a->isExpanded());
    // ExpandRootNode opens the top level and leaves the nodes below it closed.
    EXPECT_FALSE(b->isExpanded());
    t.helper.ExpandAllNodes(&t.tree);
    EXPECT_TRUE(b->isExpanded());
}

TEST(CVBTreeViewTest, TheLastMouseDownDecidesPopupAndDrag)
{
    Tree t;
    QTreeWidgetItem *a = t.Add(nullptr, "a", "a");
    t.Add(nullptr, "b", "b");
    t.tree.show();
    const QRect rect = t.tree.visualItemRect(a);
    // The item's rectangle is in pixels, while the handlers take twips.
    const double x = VBTwips::FromPixels(rect.center().x());
    const double y = VBTwips::FromPixels(rect.center().y());

    t.helper.HandleMouseDown(&t.tree, 2, 1, x, y);
    EXPECT_EQ(t.helper.NodeOnDblClick(), a);
    EXPECT_EQ(t.helper.ShiftOnMouseDown, 1);
    // The click itself carries no button. Whether a popup is due follows from the last press:
    // buttons 2 and 4 ask for one, button 1 does not, and it also withdraws an earlier request.
    t.helper.HandleNodeClick(a);
    EXPECT_TRUE(t.helper.IsNodePopupToBeDisplayed());
    t.helper.HandleMouseDown(&t.tree, 4, 0, x, y);
    t.helper.HandleNodeClick(a);
    EXPECT_TRUE(t.helper.IsNodePopupToBeDisplayed());
    t.helper.HandleMouseDown(&t.tree, 1, 0, x, y);
    t.helper.HandleNodeClick(a);
    EXPECT_FALSE(t.helper.IsNodePopupToBeDisplayed());

    t.helper.HandleMouseMove(&t.tree, 1, 0, x, y);
    EXPECT_FALSE(t.tree.IsDragging()); // drag and drop is off
    t.helper.IsDragDropEnabled = true;
    t.helper.IconNoDrop = QPixmap(8, 8);
    // Even with dragging enabled, a move with button 4 starts nothing; it takes button 1.
    t.helper.HandleMouseMove(&t.tree, 4, 0, x, y);
    EXPECT_FALSE(t.tree.IsDragging());
    t.helper.HandleMouseMove(&t.tree, 1, 0, x, y);
    EXPECT_TRUE(t.tree.IsDragging());
    EXPECT_EQ(t.tree.DragIcon().size(), QSize(8, 8));
    // Ends the drag, so that the checks of IsDragging further down start from a tree at rest.
    t.tree.Drag(2);

    // A node removed since the mouse went down is no longer offered, however it went; asking
    // must not read the freed node (the sanitizer build fails on that).
    t.helper.HandleMouseDown(&t.tree, 1, 0, x, y);
    ASSERT_EQ(t.helper.NodeOnDblClick(), a);
    t.tree.RemoveNode(t.tree.NodeIndex(a));
    EXPECT_EQ(t.helper.NodeOnDblClick(), nullptr);
    // The pointer is stale by now, so IsNode has to answer without reading through it.
    EXPECT_FALSE(t.tree.IsNode(a));
    a = t.Add(nullptr, "a", "a");
    // The new node comes after b, so its row is no longer where the first one was. The old y would
    // hit b.
    t.helper.HandleMouseDown(&t.tree, 1, 0, x,
                             VBTwips::FromPixels(t.tree.visualItemRect(a).center().y()));
    ASSERT_EQ(t.helper.NodeOnDblClick(), a);
    t.helper.ClearNodes(&t.tree);
    EXPECT_EQ(t.helper.NodeOnDblClick(), nullptr);
    // Dragging is still enabled and the last press was with button 1, but its node is gone, so
    // there is nothing to drag.
    t.helper.HandleMouseMove(&t.tree, 1, 0, x, y);
    EXPECT_FALSE(t.tree.IsDragging());

    // Below the last node there is none.
    t.helper.HandleMouseDown(&t.tree, 1, 0, x, VBTwips::FromPixels(390));
    EXPECT_EQ(t.helper.NodeOnDblClick(), nullptr);
    // The button is recorded even when the press hits no node.
    EXPECT_EQ(t.helper.ButtonOnMouseDown, 1);
}

TEST(CVBTreeViewTest, SetBackgroundColorRecoloursTreeAndNodes)
{
    Tree t;
    QTreeWidgetItem *a = t.Add(nullptr, "a", "a");
    QTreeWidgetItem *b = t.Add(a, "b", "b");
    EXPECT_TRUE(t.helper.SetBackgroundColor(&t.tree, QColor(0xF0, 0xE0, 0xC0)));
    EXPECT_EQ(t.tree.palette().color(QPalette::Base), QColor(0xF0, 0xE0, 0xC0));
    // b is a child of a, so the colour has to reach nested nodes too, each of which carries its
    // own background.
    EXPECT_EQ(b->background(0).color(), QColor(0xF0, 0xE0, 0xC0));
    // A missing tree gives false and an error entry here, where ClearNodes reports an assertion.
    EXPECT_FALSE(t.helper.SetBackgroundColor(nullptr, Qt::white));
    EXPECT_EQ(t.log.entries, QStringList({"err:91:SetBackgroundColor"}));
}

TEST(CVBTreeViewTest, ConstructionDefaults)
{
    CVBTreeView helper;
    // No press has been seen yet; -1 differs from the button numbers the presses pass in.
    EXPECT_EQ(helper.ButtonOnMouseDown, -1);
    EXPECT_FALSE(helper.IsDragDropEnabled);
    EXPECT_EQ(helper.StrSorting, QStringLiteral("Sorting"));
    EXPECT_EQ(helper.NodeOnDblClick(), nullptr);
    EXPECT_FALSE(helper.IsNodePopupToBeDisplayed());
}

} // namespace

// Real mouse events go to the viewport here, and the control's signals are recorded in the order
// they arrive. The helper only adds the nodes.
TEST(CVBTreeViewTest, APressRaisesMouseDownThenNodeClickAndTwiceADoubleClick)
{
    Tree t;
    QTreeWidgetItem *root = t.Add(nullptr, "root", "root");
    QTreeWidgetItem *child = t.Add(root, "child", "child");
    // Under a closed parent the child would have no row on screen to press.
    root->setExpanded(true);
    t.tree.show();
    QStringList events;
    QPointF twips;
    QObject::connect(&t.tree, &VBTreeViewControl::MouseDown,
                     [&](int button, int shift, double x, double y) {
                         events << QStringLiteral("down %1 %2").arg(button).arg(shift);
                         twips = QPointF(x, y);
                     });
    QObject::connect(&t.tree, &VBTreeViewControl::NodeClick, [&](QTreeWidgetItem *node) {
        events << QStringLiteral("click ") + node->text(0);
    });
    QObject::connect(&t.tree, &VBTreeViewControl::DblClick, [&] { events << "dblclick"; });

    const QPoint at = t.tree.visualItemRect(child).center();
    QTest::mousePress(t.tree.viewport(), Qt::RightButton, Qt::ShiftModifier, at);
    QTest::mouseRelease(t.tree.viewport(), Qt::RightButton, Qt::ShiftModifier, at);
    // The point in twips is the pixel point at the screen's resolution.
    EXPECT_NEAR(twips.x(), at.x() * 1440.0 / VBTwips::DotsPerInch(), 0.01);
    EXPECT_NEAR(twips.y(), at.y() * 1440.0 / VBTwips::DotsPerInch(), 0.01);
    // A double-click: press, release, double-click, release.
    QTest::mouseClick(t.tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(t.tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(t.tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // A press with the right button raises a node click as well. The second half of the
    // double-click adds just "dblclick", with no further mouse down or node click.
    EXPECT_EQ(events,
              QStringList({"down 2 1", "click child", "down 1 0", "click child", "dblclick"}));

    // A press on no node raises no node click.
    events.clear();
    // The two rows end far above this point, two pixels from the bottom of the viewport.
    QTest::mousePress(t.tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, t.tree.viewport()->height() - 2));
    EXPECT_EQ(events, QStringList({"down 1 0"}));
}

TEST(CVBTreeViewTest, RemovingANodeTakesItsWholeSubtreeOutOfTheIndex)
{
    Tree t;
    QTreeWidgetItem *root = t.Add(nullptr, "root", "root");
    QTreeWidgetItem *a = t.Add(root, "a", "a");
    t.Add(a, "a1", "a1");
    t.Add(a, "a2", "a2");
    QTreeWidgetItem *b = t.Add(root, "b", "b");
    t.tree.RemoveNode(t.tree.NodeIndex(a));
    EXPECT_EQ(t.tree.NodeCount(), 2);
    // With a, a1 and a2 gone, b moves from number 5 to 2.
    EXPECT_EQ(t.tree.NodeIndex(b), 2);
    EXPECT_FALSE(t.tree.IsNode(a));
    for (const char *key : {"a", "a1", "a2"})
        EXPECT_EQ(t.tree.NodeByKey(key), nullptr) << key;
    // The keys of the removed children are free as well, not just that of the node named in the
    // call.
    EXPECT_NE(t.Add(b, "a1", "again"), nullptr);
}
