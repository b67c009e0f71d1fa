// The current view: what a click on either tree and a double-click on the grid do.
#include "FVBExplorVBProps.h"

#include "CVBCollection.h"
#include "CVBPropInfos.h"
#include "CVBString.h"
#include "VBCollection.h"
#include "VBFlexGridControl.h"
#include "VBLongStep.h"
#include "VBShownPath.h"
#include "VBTreeViewControl.h"

#include <QLabel>
#include <QScopeGuard>
#include <utility>

void FVBExplorVBProps::TreeViewMain_NodeClick(QTreeWidgetItem *Node)
{
    if (!Node) {
        Assert();
        return;
    }
    if (Node == m_nodeMainLast)
        return;
    // A click that arrives while another is handled, or while the grid is being filled (the
    // current view it would clear is in use), is dropped; where it moved the highlight, the
    // highlight is followed once the click in hand is done.
    if (IsNodeClickInHand())
        return;
    m_guardMain = Guard::Busy;
    m_nodeMainFollowed = Node;
    // Every way out frees the guard, whatever happened.
    const auto leave = qScopeGuard([this] {
        m_guardMain = Guard::Free;
        SetMousePointerDefault();
        VBObj()->Status(std::exchange(m_statusWhenDone, QString()));
        FollowHighlightLater();
    });
    SetMousePointerHourglass();
    Trap([&] {
        if (!m_objVBPropsRoot) {
            Assert();
            return;
        }
        qint32 position = -1;
        m_objVBPropsMain = m_objVBPropsRoot->VBPropInfos()->FindFirstChildForIDRuntime(
            m_objVBPropsRoot, true, VBTreeViewControl::NodeKey(Node), 0, true, position);
        if (!m_objVBPropsMain) {
            Assert();
            return;
        }
        m_treeViewMain->setCurrentItem(Node);
        m_nodeMainLast = Node;
        // The nodes' path as the system writes paths; a caption's edge blanks (an empty root's
        // " (load data)") and empty captions are no part of what the user reads.
        QStringList names;
        for (const QString &name :
             m_objVBTreeViewVBPropsMain.NodeTextIncludingParents(m_treeViewMain, Node, true)
                 .split(u'\\'))
            if (!name.trimmed().isEmpty())
                names << name.trimmed();
        const QString path = VBShownPath(names.join(u'/'));
        m_labelGroupView->setText(path.isEmpty()
                                      ? QString()
                                      : QStringLiteral("Contents of '") + path + QLatin1Char('\''));
        m_labelTreeView->setText(QStringLiteral("Loaded Data"));
        m_objVBPropsGroups = LoadGroupsVBProps(m_objVBPropsMain, IsNoneGroupLoaded);
        if (!m_objVBPropsGroups)
            Assert();
        if (m_treeViewCurrentView->NodeCount() > 0)
            TreeViewCurrentView_NodeClick(m_treeViewCurrentView->Node(1));
    });
}

CVBPropsRef FVBExplorVBProps::LoadGroupsVBProps(const CVBPropsRef &rVBPropsIn,
                                                bool bIsNoneGroupLoaded)
{
    // The caller passes the kept bag, which a Clear while the grouping lets events run forgets.
    const CVBPropsRef rVBProps = rVBPropsIn;
    CVBPropsRef result;
    Trap([&] {
        m_objVBFlexGridVBProps.ClearData();
        m_objVBTreeViewVBPropsCurrentView.Clear(m_treeViewCurrentView);
        m_nodeCurrentViewLast = nullptr;
        m_nodeCurrentViewFollowed = nullptr;
        m_labelListView->setText(QString());
        const QString key = VBNeed(rVBProps).KeyRuntime();
        const bool isCached = CVBCollection::IsIndexInColl(m_collVBPropsGroups, VBVariant(key));
        if (isCached)
            result = m_collVBPropsGroups->Item(VBVariant(key)).ToObjectAs<CVBProps>();
        else
            result = rVBProps->VBPropInfos()->LoadChildrenGroups(
                rVBProps, StrAllItems, QStringLiteral("By "), bIsNoneGroupLoaded,
                QStringLiteral("(none)"), false, true, VBObj(), std::make_shared<CVBString>(),
                GroupingProgress());
        if (!result) {
            if (m_isGroupingStopped) {
                // Stopped by the user: the node's items show without groups, the status bar
                // says so, and a click on the node groups it again.
                m_nodeMainLast = nullptr;
                m_statusWhenDone = QStringLiteral("Summary stopped: the items are shown ungrouped");
                if (m_objVBFlexGridVBProps.LoadVBProps(rVBProps, m_timerListView, true, false)) {
                    const qint32 n = m_objVBFlexGridVBProps.ItemCount(false);
                    m_labelListView->setText(
                        rVBProps->Caption() + QStringLiteral(" (") + QString::number(n) +
                        (n == 1 ? QStringLiteral(" Item) - ") : QStringLiteral(" Items) - ")) +
                        m_objVBFlexGridVBProps.StrColumnHeaderHelp);
                }
                return;
            }
            Assert();
            return;
        }
        if (!isCached)
            m_collVBPropsGroups->Add(VBVariant(result), key);
        if (!m_objVBTreeViewVBPropsCurrentView.LoadVBProps(m_treeViewCurrentView, result, nullptr,
                                                           false, true, QString())) {
            Assert();
            return;
        }
        const std::vector<CVBPropsRef> children = result->Children();
        const bool isGrouped = std::any_of(children.begin(), children.end(),
                                           [](const CVBPropsRef &c) { return c->IsGroupsGroup; });
        if (isGrouped) {
            const QString imageKey = m_objVBTreeViewVBPropsCurrentView.ImageKeyDefault();
            if (!m_objVBTreeViewVBPropsCurrentView.LoadVBPropsChildren(
                    m_treeViewCurrentView, result, m_treeViewCurrentView->Node(1), true,
                    imageKey)) {
                Assert();
                return;
            }
            for (const CVBPropsRef &child : children) {
                if (child->IsAllGroup)
                    continue;
                QTreeWidgetItem *node = m_objVBTreeViewVBPropsCurrentView.FindNodeForKeyRuntime(
                    m_treeViewCurrentView, child->KeyRuntime());
                if (!m_objVBTreeViewVBPropsCurrentView.LoadVBPropsChildren(
                        m_treeViewCurrentView, child, node, true, imageKey)) {
                    Assert();
                    return;
                }
            }
        }
        if (IsTreeViewGroupsExpanded)
            m_objVBTreeViewVBPropsCurrentView.ExpandAllNodes(m_treeViewCurrentView);
        else
            m_objVBTreeViewVBPropsCurrentView.ExpandRootNode(m_treeViewCurrentView);
    });
    return result;
}

CVBPropInfos::Progress FVBExplorVBProps::GroupingProgress()
{
    m_isGroupingStopped = false;
    CVBPropInfos::Progress progress = VBLongStepProgress(
        VBObj(), {BeginLongStep, EndLongStep, IsLongStepStopped, LongStepAfterMs},
        [this] { m_isGroupingStopped = true; });
    // A window closed meanwhile stops the grouping as Stop does, at once: however long the
    // grouping has run, the window ends the same way.
    return [this, progress](qint16 nPerCent) {
        if (m_isCloseRequested) {
            m_isGroupingStopped = true;
            return false;
        }
        return progress(nPerCent);
    };
}

void FVBExplorVBProps::TreeViewCurrentView_NodeClick(QTreeWidgetItem *Node)
{
    if (!m_objVBPropsGroups || !Node) {
        Assert();
        return;
    }
    // A click that arrives while the grid is being filled for another node is dropped, so two
    // fills never interleave; the highlight it moved is followed once the fill is done.
    if (Node == m_nodeCurrentViewLast || m_isCurrentViewBusy)
        return;
    m_isCurrentViewBusy = true;
    m_nodeCurrentViewFollowed = Node;
    const auto leave = qScopeGuard([this] {
        m_isCurrentViewBusy = false;
        SetMousePointerDefault();
        FollowHighlightLater();
    });
    // The highlight as the fill begins: one that the keyboard moves on meanwhile stays where
    // the user put it.
    const QTreeWidgetItem *highlight = m_treeViewCurrentView->currentItem();
    SetMousePointerHourglass();
    m_labelListView->setText(QString());
    Trap([&] {
        qint32 position = -1;
        const CVBPropsRef bag = m_objVBPropsGroups->VBPropInfos()->FindFirstChildForIDRuntime(
            m_objVBPropsGroups, true, VBTreeViewControl::NodeKey(Node), 0, true, position);
        if (!bag) {
            Assert();
            return;
        }
        if (!m_objVBFlexGridVBProps.LoadVBProps(bag, m_timerListView, true, false)) {
            Assert();
            return;
        }
        // The views cleared while the grid was filled (a Load) took the node with them.
        if (!m_treeViewCurrentView->IsNode(Node))
            return;
        const qint32 n = m_objVBFlexGridVBProps.ItemCount(false);
        m_labelListView->setText(
            Node->text(0) + QStringLiteral(" (") + QString::number(n) +
            (n == 1 ? QStringLiteral(" Item) - ") : QStringLiteral(" Items) - ")) +
            m_objVBFlexGridVBProps.StrColumnHeaderHelp);
        if (m_treeViewCurrentView->currentItem() == highlight)
            m_treeViewCurrentView->setCurrentItem(Node);
        VBObj()->Status(QString());
        m_nodeCurrentViewLast = Node;
    });
}

void FVBExplorVBProps::FollowHighlight()
{
    Trap([&] {
        // A click in hand follows the highlight itself when it is done.
        if (IsNodeClickInHand())
            return;
        QTreeWidgetItem *main = m_treeViewMain->currentItem();
        if (main && main != m_nodeMainLast && main != m_nodeMainFollowed)
            TreeViewMain_NodeClick(main);
        QTreeWidgetItem *view = m_treeViewCurrentView->currentItem();
        if (view && m_objVBPropsGroups && view != m_nodeCurrentViewLast &&
            view != m_nodeCurrentViewFollowed)
            TreeViewCurrentView_NodeClick(view);
    });
}

void FVBExplorVBProps::FollowHighlightLater()
{
    if (std::exchange(m_isFollowPosted, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_isFollowPosted = false;
            FollowHighlight();
        },
        Qt::QueuedConnection);
}

void FVBExplorVBProps::OpenNodeForKeyRuntime(const QString &sKeyRuntime)
{
    Trap([&] {
        if (QTreeWidgetItem *node =
                m_objVBTreeViewVBPropsMain.FindNodeForKeyRuntime(m_treeViewMain, sKeyRuntime))
            TreeViewMain_NodeClick(node);
        else if (QTreeWidgetItem *group = m_objVBTreeViewVBPropsCurrentView.FindNodeForKeyRuntime(
                     m_treeViewCurrentView, sKeyRuntime))
            TreeViewCurrentView_NodeClick(group);
    });
}

void FVBExplorVBProps::RegroupVBProps()
{
    Trap([&] {
        m_collVBPropsGroups = std::make_shared<VBCollection>();
        QTreeWidgetItem *main = m_nodeMainLast;
        if (!main || !m_treeViewMain->IsNode(main))
            return;
        // Dropped while another click is handled, the node is grouped anew when the highlight
        // is next followed.
        m_nodeMainFollowed = nullptr;
        // The groups made anew are new bags: the view node is found again by its texts.
        QStringList path;
        for (const QTreeWidgetItem *node = m_treeViewCurrentView->currentItem(); node;
             node = node->parent())
            path.prepend(node->text(0));
        m_nodeMainLast = nullptr;
        TreeViewMain_NodeClick(main);
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; i < m_treeViewCurrentView->topLevelItemCount() && !path.isEmpty(); ++i) {
            QTreeWidgetItem *node = m_treeViewCurrentView->topLevelItem(i);
            if (node->text(0) != path.front())
                continue;
            found = node;
            for (qsizetype depth = 1; found && depth < path.size(); ++depth) {
                QTreeWidgetItem *parent = std::exchange(found, nullptr);
                for (int k = 0; k < parent->childCount() && !found; ++k)
                    if (parent->child(k)->text(0) == path[depth])
                        found = parent->child(k);
            }
            break;
        }
        if (!found || found == m_nodeCurrentViewLast)
            return;
        for (QTreeWidgetItem *parent = found->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        TreeViewCurrentView_NodeClick(found);
    });
}

void FVBExplorVBProps::ClearViews()
{
    Trap([&] {
        m_objVBTreeViewVBPropsCurrentView.Clear(m_treeViewCurrentView);
        m_objVBFlexGridVBProps.ClearData();
        m_labelListView->setText(QString());
        m_labelTreeView->setText(QString());
        m_labelGroupView->setText(QString());
        // The cleared trees' nodes are gone; a node made later may reuse one's address.
        m_nodeMainLast = nullptr;
        m_nodeCurrentViewLast = nullptr;
        m_nodeMainFollowed = nullptr;
        m_nodeCurrentViewFollowed = nullptr;
    });
}
