/*
 * Turns a tree of bags into tree-view nodes whose keys are the bags' run-time keys, so that a
 * selected node can be traced back to its bag. LoadVBProps and LoadVBPropsChildren both add nodes
 * through LoadVBPropsRecursive and sort the tree at the end. They share m_VBPropsLoaded, the bag
 * from which later searches start: a load must have set it before VBPropsInFocus can find
 * anything, and Clear empties it.
 */
#include "CVBTreeViewVBProps.h"

#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "VBDataSrcFileNames.h"
#include "VBTreeViewControl.h"

namespace {

// A node of files read shows only the files' names; its tool tip and those of its files'
// nodes give the whole paths.
void SetDataSrcFileToolTips(QTreeWidgetItem *rNode, const CVBProps &rVBProps)
{
    // The column is looked for first because the value is only asked of bags whose column set has
    // it; other bags' nodes keep their tool tips.
    const VBVariant key(VBNodeKey::DataSrcFile);
    if (!rNode || !rVBProps.VBPropInfos()->FindColumn(key))
        return;
    const QString files = rVBProps.VBPropValue(key).ToString();
    // The placeholder stands where no file has been read, so there is no path to show.
    if (files == CVBQuorvelData::DataSrcFilePlaceholder())
        return;
    const QString delim = CVBQuorvelData::FileNamesDelim();
    rNode->setToolTip(0, VBDataSrcFileNames::ToolTipOfList(files, delim));
    // Each child is matched to its path by its node text, so the child nodes must be in the tree
    // before this runs.
    for (int i = 0; i < rNode->childCount(); ++i) {
        QTreeWidgetItem *child = rNode->child(i);
        child->setToolTip(0, VBDataSrcFileNames::ToolTipOfFile(files, delim, child->text(0)));
    }
}

} // namespace

CVBTreeViewVBProps::CVBTreeViewVBProps()
{
    m_treeView.SelectedImageKeySuffix = QString();
    m_treeView.IsLeafNodesDisplayed = true;
}

CVBTreeViewVBProps::~CVBTreeViewVBProps() = default;

void CVBTreeViewVBProps::Clear(VBTreeViewControl *rTreeView)
{
    // Nodes and bag go together: a node left without the loaded bag could not be traced back by
    // VBPropsInFocus.
    m_treeView.ClearNodes(rTreeView);
    m_VBPropsLoaded.reset();
}

void CVBTreeViewVBProps::ExpandAllNodes(VBTreeViewControl *rTreeView)
{
    m_treeView.ExpandAllNodes(rTreeView);
}

void CVBTreeViewVBProps::ExpandRootNode(VBTreeViewControl *rTreeView)
{
    m_treeView.ExpandRootNode(rTreeView);
}

QTreeWidgetItem *CVBTreeViewVBProps::FindNodeFromTextIncludingParents(VBTreeViewControl *rTreeView,
                                                                      const QString &sText,
                                                                      bool bIsRootNodeIncluded)
{
    return m_treeView.FindNodeFromTextIncludingParents(rTreeView, sText, bIsRootNodeIncluded);
}

QString CVBTreeViewVBProps::NodeTextIncludingParents(VBTreeViewControl *rTreeView,
                                                     QTreeWidgetItem *rNode,
                                                     bool bIsRootNodeIncluded)
{
    return m_treeView.NodeTextIncludingParents(rTreeView, rNode, bIsRootNodeIncluded);
}

// Empties what a load is about to refill: only the branch below rNodeAt, or the whole tree when no
// node is given.
void CVBTreeViewVBProps::ClearFirst(VBTreeViewControl *rTreeView, QTreeWidgetItem *rNodeAt)
{
    if (rNodeAt)
        m_treeView.ClearChildNodes(rTreeView, rNodeAt);
    else
        m_treeView.ClearNodes(rTreeView);
}

bool CVBTreeViewVBProps::LoadVBProps(VBTreeViewControl *rTreeView, const CVBPropsRef &rVBProps,
                                     QTreeWidgetItem *rNodeAt, bool bIsRecursive,
                                     bool bIsClearFirst, const QString &sImageKeyDefault)
{
    // Dropped before the attempt, so a load that fails leaves VBPropsInFocus returning null and
    // not a bag of the previous load.
    m_VBPropsLoaded.reset();
    const bool result = Trap(false, [&] {
        VBObj()->Status(StrUpdatingView);
        if (bIsClearFirst)
            ClearFirst(rTreeView, rNodeAt);
        const bool loaded =
            LoadVBPropsRecursive(rTreeView, rVBProps, rNodeAt, bIsRecursive, sImageKeyDefault);
        if (loaded) {
            // This holds for a load under a node too: from now on searches start at this bag, not
            // at the one loaded before it.
            m_VBPropsLoaded = rVBProps;
            m_treeView.Sort(rTreeView);
        }
        return loaded;
    });
    return result;
}

// Adds the node of one bag and then, if asked, those of its descendants, depth first. A null bag
// is a failure, and a failure at any depth ends the whole load; nodes added up to then stay in the
// tree.
bool CVBTreeViewVBProps::LoadVBPropsRecursive(VBTreeViewControl *rTreeView,
                                              const CVBPropsRef &rVBProps, QTreeWidgetItem *rNodeAt,
                                              bool bIsRecursive, const QString &sImageKeyDefault)
{
    return Trap(false, [&] {
        if (!rVBProps)
            return false;
        // A hidden bag counts as loaded, though neither it nor anything below it gets a node.
        if (!rVBProps->IsVisible)
            return true;
        // A node not descended into is shown without listing its children, which may be many.
        std::vector<CVBPropsRef> children;
        if (bIsRecursive)
            children = rVBProps->Children();
        bool descend = bIsRecursive;
        // With leaf nodes off, the children are listed only if at least one of them has children
        // itself. Children with 0 and 3 children of their own are both shown, the first one too;
        // children with 0 and 0 are both left out.
        if (descend && !m_treeView.IsLeafNodesDisplayed)
            descend = std::any_of(children.begin(), children.end(), [](const CVBPropsRef &c) {
                return c->CollRelatedVBProps()->Count() > 0;
            });
        QString imageKey = rVBProps->ImageKey;
        // A refused node (its key already in the tree) leaves its children at the top level.
        QTreeWidgetItem *node =
            m_treeView.AddNode(rTreeView, rNodeAt, rVBProps->KeyRuntime(), rVBProps->Caption(),
                               imageKey, m_treeView.SelectedImageKeySuffix, sImageKeyDefault);
        if (descend) {
            for (const CVBPropsRef &child : children) {
                if (LoadVBPropsRecursive(rTreeView, child, node, bIsRecursive, sImageKeyDefault))
                    continue;
                Assert();
                return false;
            }
        }
        // This comes after the loop because the tool tips of the child nodes are set from here as
        // well.
        SetDataSrcFileToolTips(node, *rVBProps);
        return true;
    });
}

// Adds only the direct children of a bag, one level deep, for example to fill a branch whose node
// was added without them. Under a node, the result also tells whether the bag belongs to the tree
// loaded before.
bool CVBTreeViewVBProps::LoadVBPropsChildren(VBTreeViewControl *rTreeView,
                                             const CVBPropsRef &rVBProps, QTreeWidgetItem *rNodeAt,
                                             bool bIsClearFirst, const QString &sImageKeyDefault)
{
    const bool result = Trap(false, [&] {
        VBObj()->Status(StrUpdatingView);
        if (bIsClearFirst)
            ClearFirst(rTreeView, rNodeAt);
        for (const CVBPropsRef &child : VBNeed(rVBProps).Children())
            if (!LoadVBPropsRecursive(rTreeView, child, rNodeAt, false, sImageKeyDefault))
                return false;
        m_treeView.Sort(rTreeView);
        // At the top level the parent bag gets no node itself, but it becomes the start of later
        // searches.
        if (!rNodeAt) {
            m_VBPropsLoaded = rVBProps;
            return true;
        }
        // The nodes are already in the tree at this point; false tells the caller that their bags
        // cannot be found from a loaded one.
        if (!m_VBPropsLoaded)
            return false;
        qint32 position = -1;
        // The search goes by run-time ID, with an empty key, and must return the very same object:
        // another bag with an equal ID does not count.
        const CVBPropsRef found = m_VBPropsLoaded->VBPropInfos()->FindFirstChildForIDRuntime(
            m_VBPropsLoaded, false, QString(), rVBProps->IDRuntime(), true, position);
        return found == rVBProps;
    });
    return result;
}

QTreeWidgetItem *CVBTreeViewVBProps::FindNodeForKeyRuntime(VBTreeViewControl *rTreeView,
                                                           const QString &sKeyRuntime)
{
    return Trap(static_cast<QTreeWidgetItem *>(nullptr), [&]() -> QTreeWidgetItem * {
        return rTreeView ? rTreeView->NodeByKey(sKeyRuntime) : nullptr;
    });
}

CVBPropsRef CVBTreeViewVBProps::VBPropsInFocus(VBTreeViewControl *rTreeView)
{
    return Trap(CVBPropsRef(), [&]() -> CVBPropsRef {
        QTreeWidgetItem *selected = rTreeView ? rTreeView->currentItem() : nullptr;
        if (!selected || !m_VBPropsLoaded)
            return nullptr;
        // Here the search goes by the node's key, with 0 for the ID. The position it also delivers
        // is not used.
        qint32 position = -1;
        return m_VBPropsLoaded->VBPropInfos()->FindFirstChildForIDRuntime(
            m_VBPropsLoaded, true, VBTreeViewControl::NodeKey(selected), 0, true, position);
    });
}
