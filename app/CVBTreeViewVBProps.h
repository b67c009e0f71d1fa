/*
 * Declares the binder between bags and a tree view. Display settings and node handling are passed
 * on to the CVBTreeView member, while the binder itself remembers just the bag loaded last. A
 * caller loads first, then asks for nodes or for the bag in focus, and passes the same tree view
 * each time, since the remembered bag belongs to the nodes of that one.
 */
#pragma once

#include "CVBProps.h"
#include "CVBTreeView.h"
#include "VBReportingObject.h"

class QTreeWidgetItem;
class VBTreeViewControl;

// Shows a tree of bags as the nodes of a tree view, keyed by each bag's run-time key, and finds
// the bag behind a node again. The tree view is passed in on every call; the binder reads bags
// only.
class CVBTreeViewVBProps : public VBReportingObject
{
public:
    CVBTreeViewVBProps();
    ~CVBTreeViewVBProps() override;

    QString TypeName() const override { return QStringLiteral("CVBTreeViewVBProps"); }

    QString StrUpdatingView = QStringLiteral("Updating View ...");

    bool IsLeafNodesDisplayed() const { return m_treeView.IsLeafNodesDisplayed; }
    // Read while nodes are being added, so a change shows at the next load and not in the nodes
    // already there.
    void SetIsLeafNodesDisplayed(bool b) { m_treeView.IsLeafNodesDisplayed = b; }
    QString ImageKeyDefault() const { return m_treeView.ImageKeyDefault; }
    void SetImageKeyDefault(const QString &s) { m_treeView.ImageKeyDefault = s; }
    QString SelectedImageKeySuffix() const { return m_treeView.SelectedImageKeySuffix; }
    void SetSelectedImageKeySuffix(const QString &s) { m_treeView.SelectedImageKeySuffix = s; }
    bool IsNodePopupToBeDisplayed() const { return m_treeView.IsNodePopupToBeDisplayed(); }

    void Clear(VBTreeViewControl *rTreeView);
    void ExpandAllNodes(VBTreeViewControl *rTreeView);
    void ExpandRootNode(VBTreeViewControl *rTreeView);
    QTreeWidgetItem *FindNodeFromTextIncludingParents(VBTreeViewControl *rTreeView,
                                                      const QString &sText,
                                                      bool bIsRootNodeIncluded);
    // The result is true for a hidden bag as well, although no node is added for it.
    bool LoadVBProps(VBTreeViewControl *rTreeView, const CVBPropsRef &rVBProps,
                     QTreeWidgetItem *rNodeAt, bool bIsRecursive, bool bIsClearFirst,
                     const QString &sImageKeyDefault);
    // Loads one level without the parent's own node. With rNodeAt given, a bag must have been
    // loaded before, or the result is false.
    bool LoadVBPropsChildren(VBTreeViewControl *rTreeView, const CVBPropsRef &rVBProps,
                             QTreeWidgetItem *rNodeAt, bool bIsClearFirst,
                             const QString &sImageKeyDefault);
    QTreeWidgetItem *FindNodeForKeyRuntime(VBTreeViewControl *rTreeView,
                                           const QString &sKeyRuntime);
    CVBPropsRef VBPropsInFocus(VBTreeViewControl *rTreeView);
    QString NodeTextIncludingParents(VBTreeViewControl *rTreeView, QTreeWidgetItem *rNode,
                                     bool bIsRootNodeIncluded);

protected:
    // The binder reports through the tree view member's object, so both share one reporter.
    std::shared_ptr<CVBObj> NewVBObj() const override { return m_treeView.VBObj(); }

private:
    bool LoadVBPropsRecursive(VBTreeViewControl *rTreeView, const CVBPropsRef &rVBProps,
                              QTreeWidgetItem *rNodeAt, bool bIsRecursive,
                              const QString &sImageKeyDefault);
    void ClearFirst(VBTreeViewControl *rTreeView, QTreeWidgetItem *rNodeAt);

    CVBTreeView m_treeView;
    // The start of each search for a node's bag; empty before the first load, after Clear and
    // after a failed LoadVBProps.
    CVBPropsRef m_VBPropsLoaded;
};
