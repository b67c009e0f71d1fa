#include "CVBTreeViewVBProps.h"
#include "ReportRecorder.h"
#include "VBTreeViewControl.h"

#include <gtest/gtest.h>

namespace {

// A bag of the test type with a caption; children added in order.
struct Bags
{
    CVBPropsRef Bag(const QString &caption, const CVBPropsRef &parent = nullptr)
    {
        auto bag = std::make_shared<CVBProps>();
        bag->VBPropInfosInit(QStringLiteral("Node"), registry);
        bag->VBPropAdd(QStringLiteral("Name"), VBVariant(caption));
        if (parent)
            parent->AddChild(bag);
        return bag;
    }
    VBCollectionRef registry = std::make_shared<VBCollection>();
};

QString Dump(QTreeWidgetItem *node, int depth = 0)
{
    QString out = QString(depth * 2, ' ') + node->text(0) + "\n";
    for (int i = 0; i < node->childCount(); ++i)
        out += Dump(node->child(i), depth + 1);
    return out;
}

// root: folder (leaves a, b), mixed (leaf c, sub with leaf d), hidden (leaf e)
struct Tree : Bags
{
    Tree()
    {
        root = Bag("root");
        folder = Bag("folder", root);
        Bag("a", folder);
        Bag("b", folder);
        mixed = Bag("mixed", root);
        Bag("c", mixed);
        sub = Bag("sub", mixed);
        Bag("d", sub);
        hidden = Bag("hidden", root);
        hidden->IsVisible = false;
        Bag("e", hidden);
    }
    CVBPropsRef root, folder, mixed, sub, hidden;
    VBTreeViewControl tree;
    CVBTreeViewVBProps binder;
    ReportRecorder log{binder.VBObj()};
};

TEST(CVBTreeViewVBPropsTest, LeafNodesShowOnlyBesideANodeThatHasChildrenOfItsOwn)
{
    struct Case
    {
        const char *name;
        bool leaves, recursive;
        const char *dump;
    };
    const Case cases[] = {
        {"leaves shown", true, true,
         "root\n  folder\n    a\n    b\n  mixed\n    c\n    sub\n      d\n"},
        // folder's children are all leaves; mixed has one child with children of its own.
        {"leaves hidden", false, true, "root\n  folder\n  mixed\n    c\n    sub\n"},
        {"one level", true, false, "root\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        t.binder.SetIsLeafNodesDisplayed(c.leaves);
        ASSERT_TRUE(t.binder.LoadVBProps(&t.tree, t.root, nullptr, c.recursive, true, QString()));
        EXPECT_EQ(Dump(t.tree.Node(1)), c.dump);
        EXPECT_EQ(VBTreeViewControl::NodeKey(t.tree.Node(1)), t.root->KeyRuntime());
        // The status stays for the caller to replace.
        EXPECT_EQ(t.log.statuses, QStringList({"Updating View ..."}));
    }
}

TEST(CVBTreeViewVBPropsTest, ChildrenLoadOneLevelAndCheckTheyBelongToTheLoadedTree)
{
    Tree t;
    // Before any top-level load: the nodes are added, but there is nothing to check them
    // against.
    QTreeWidgetItem *at = t.tree.AddNode(nullptr, QStringLiteral("k"), QStringLiteral("at"));
    EXPECT_FALSE(t.binder.LoadVBPropsChildren(&t.tree, t.folder, at, true, QString()));
    EXPECT_EQ(Dump(at), "at\n  a\n  b\n");
    ASSERT_TRUE(t.binder.LoadVBProps(&t.tree, t.mixed, nullptr, false, true, QString()));
    QTreeWidgetItem *rootNode = t.tree.Node(1);
    EXPECT_TRUE(t.binder.LoadVBPropsChildren(&t.tree, t.mixed, rootNode, true, QString()));
    EXPECT_EQ(Dump(rootNode), "mixed\n  c\n  sub\n");
    QTreeWidgetItem *subNode = t.binder.FindNodeForKeyRuntime(&t.tree, t.sub->KeyRuntime());
    ASSERT_TRUE(subNode);
    EXPECT_TRUE(t.binder.LoadVBPropsChildren(&t.tree, t.sub, subNode, true, QString()));
    // A bag outside the loaded tree: its nodes are added and the answer is False.
    EXPECT_FALSE(t.binder.LoadVBPropsChildren(&t.tree, t.folder, subNode, true, QString()));
    EXPECT_EQ(Dump(rootNode), "mixed\n  c\n  sub\n    a\n    b\n");
    // Invisible children get no node and do not stop the others.
    EXPECT_TRUE(t.binder.LoadVBPropsChildren(&t.tree, t.root, nullptr, true, QString()));
    EXPECT_EQ(t.tree.NodeCount(), 2);
    EXPECT_TRUE(t.log.asserts.isEmpty());
}

TEST(CVBTreeViewVBPropsTest, TheBagInFocusIsTheSelectedNodesWithinTheLoadedTree)
{
    Tree t;
    EXPECT_FALSE(t.binder.LoadVBProps(&t.tree, nullptr, nullptr, true, true, QString()));
    EXPECT_TRUE(t.log.entries.isEmpty());
    ASSERT_TRUE(t.binder.LoadVBProps(&t.tree, t.root, nullptr, true, true, QString()));
    EXPECT_EQ(t.binder.VBPropsInFocus(&t.tree), nullptr);
    t.tree.setCurrentItem(t.binder.FindNodeForKeyRuntime(&t.tree, t.sub->KeyRuntime()));
    EXPECT_EQ(t.binder.VBPropsInFocus(&t.tree), t.sub);
    EXPECT_EQ(t.binder.FindNodeForKeyRuntime(&t.tree, "x0"), nullptr);
    EXPECT_EQ(t.binder.FindNodeForKeyRuntime(nullptr, t.sub->KeyRuntime()), nullptr);
    EXPECT_EQ(t.binder.NodeTextIncludingParents(&t.tree, t.tree.currentItem(), false),
              "mixed\\sub");
    t.binder.Clear(&t.tree);
    EXPECT_EQ(t.binder.VBPropsInFocus(&t.tree), nullptr);
    EXPECT_TRUE(t.log.entries.isEmpty());

    // An invisible root adds nothing, yet is the loaded tree.
    t.root->IsVisible = false;
    EXPECT_TRUE(t.binder.LoadVBProps(&t.tree, t.root, nullptr, true, true, QString()));
    EXPECT_EQ(t.tree.NodeCount(), 0);
    t.root->IsVisible = true;
    EXPECT_TRUE(t.binder.LoadVBPropsChildren(&t.tree, t.root, nullptr, true, QString()));
    QTreeWidgetItem *folderNode = t.binder.FindNodeForKeyRuntime(&t.tree, t.folder->KeyRuntime());
    EXPECT_TRUE(t.binder.LoadVBPropsChildren(&t.tree, t.folder, folderNode, true, QString()));
}

} // namespace
