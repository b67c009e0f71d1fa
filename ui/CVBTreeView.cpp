/*
 * Adds, finds, expands, sorts and colours the nodes of a tree control passed in by the caller, and
 * remembers the last mouse press for the events that follow it. HandleMouseDown stores the button,
 * the position, the tree and the node under the mouse. HandleNodeClick, NodeOnDblClick and the
 * drag check behind HandleMouseMove read that state, so the press has to be forwarded before them.
 * Nodes are numbered from 1 in the loops here.
 */
#include "CVBTreeView.h"

#include "VBImageList.h"
#include "VBTreeViewControl.h"

#include <QPalette>
#include <QStringList>

CVBTreeView::CVBTreeView()
    : StrSorting(QStringLiteral("Sorting"))
{
    Clear();
}

CVBTreeView::~CVBTreeView()
{
    Clear();
}

QTreeWidgetItem *CVBTreeView::AddNode(VBTreeViewControl *rTreeView, QTreeWidgetItem *rNodeAt,
                                      const QString &sKey, const QString &sCaption,
                                      QString &sImageKey, const QString &sSelectedImageKeySuffix,
                                      const QString &sImageKeyDefault)
{
    return Trap(static_cast<QTreeWidgetItem *>(nullptr), [&] {
        VBNeed(rTreeView);
        bool isImage = false;
        bool isSelectedImage = false;
        QString selectedKey;
        if (const VBImageList *images = rTreeView->ImageList()) {
            isImage = images->HasKey(sImageKey);
            if (!isImage) {
                // Written back to the caller: after the call sImageKey holds the default when its
                // own key was not in the image list, even if the default is not there either.
                // Without an image list it stays as it was.
                sImageKey = sImageKeyDefault;
                isImage = images->HasKey(sImageKey);
            }
            if (isImage) {
                // Built from the key in use after the fallback: with default "Item" and suffix
                // "Open" the selected image is "ItemOpen". If the list lacks that key, the node
                // gets only its normal image.
                selectedKey = sImageKey + sSelectedImageKeySuffix;
                isSelectedImage = images->HasKey(selectedKey);
            }
        }
        QTreeWidgetItem *parent = nullptr;
        if (rNodeAt) {
            // The parent is looked up again by its key, so the new node goes under this tree's own
            // node. An unknown key raises an error, where a null parent would add the node without
            // one.
            parent = rTreeView->NodeByKey(VBTreeViewControl::NodeKey(rNodeAt));
            if (!parent)
                VBRaise(35601, QStringLiteral("TreeView"), QStringLiteral("Element not found"));
        }
        return rTreeView->AddNode(parent, sKey, sCaption, isImage ? sImageKey : QString(),
                                  isImage && isSelectedImage ? selectedKey : QString());
    });
}

void CVBTreeView::ExpandAllNodes(VBTreeViewControl *rTreeView)
{
    Trap([&] {
        for (int i = 1; i <= VBNeed(rTreeView).NodeCount(); ++i)
            rTreeView->Node(i)->setExpanded(true);
    });
}

void CVBTreeView::ExpandRootNode(VBTreeViewControl *rTreeView)
{
    Trap([&] {
        if (VBNeed(rTreeView).NodeCount() > 0)
            rTreeView->Node(1)->setExpanded(true);
    });
}

void CVBTreeView::Clear()
{
    m_treeOnMouseDown.clear();
    m_nodeOnMouseDown = nullptr;
    // No button: HandleNodeClick acts only on 1 and 2, so a click without a press before it leaves
    // the popup flag alone.
    ButtonOnMouseDown = -1;
    IsDragDropEnabled = false;
}

void CVBTreeView::ClearNodes(VBTreeViewControl *rTreeView)
{
    if (!rTreeView) {
        Assert(QStringLiteral("Clear"));
        return;
    }
    rTreeView->ClearNodes();
}

void CVBTreeView::ClearChildNodes(VBTreeViewControl *rTreeView, QTreeWidgetItem *rNode)
{
    Trap([&] { VBNeed(rTreeView).ClearChildNodes(&VBNeed(rNode)); });
}

void CVBTreeView::HandleNodeClick(QTreeWidgetItem *rNode)
{
    Q_UNUSED(rNode);
    // Button 2 asks for the popup and button 1 withdraws the request; other values leave the flag
    // as it is.
    if (ButtonOnMouseDown == 1 || ButtonOnMouseDown == 2)
        m_isNodePopupToBeDisplayed = ButtonOnMouseDown == 2;
}

QTreeWidgetItem *CVBTreeView::NodeOnDblClick() const
{
    // The node may have left its tree since the mouse went down.
    return m_treeOnMouseDown && m_treeOnMouseDown->IsNode(m_nodeOnMouseDown) ? m_nodeOnMouseDown
                                                                             : nullptr;
}

void CVBTreeView::HandleMouseMove(VBTreeViewControl *rTreeView, int Button, int Shift, double x,
                                  double y)
{
    Q_UNUSED(Shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    Trap([&] { HandleMouseMoveDragDrop(rTreeView, Button); });
}

void CVBTreeView::HandleMouseMoveDragDrop(VBTreeViewControl *rTreeView, int Button)
{
    Trap([&] {
        // A drag needs a node that was under the mouse at the press and is still in its tree.
        if (!IsDragDropEnabled || !NodeOnDblClick())
            return;
        // Compared as a whole value: 0, or a sum such as 3, starts no drag.
        if (Button == 1 || Button == 2) {
            VBNeed(rTreeView).SetDragIcon(IconNoDrop);
            rTreeView->Drag(1);
        }
    });
}

void CVBTreeView::HandleMouseDown(VBTreeViewControl *rTreeView, int Button, int Shift, double x,
                                  double y)
{
    Trap([&] {
        ButtonOnMouseDown = static_cast<qint16>(Button);
        ShiftOnMouseDown = static_cast<qint16>(Shift);
        xOnMouseDown = x;
        yOnMouseDown = y;
        m_treeOnMouseDown = rTreeView;
        m_nodeOnMouseDown = VBNeed(rTreeView).HitTest(x, y);
    });
}

QTreeWidgetItem *CVBTreeView::FindNodeFromTextIncludingParents(VBTreeViewControl *rTreeView,
                                                               const QString &sText,
                                                               bool bIsRootNodeIncluded)
{
    return Trap(static_cast<QTreeWidgetItem *>(nullptr), [&]() -> QTreeWidgetItem * {
        // A top-level node has the path "" when the root is left out, so an empty search text
        // would match it.
        if (sText.isEmpty())
            return nullptr;
        // The lowest-numbered node wins when several have the same path. The comparison is exact,
        // including case.
        for (int i = 1; i <= VBNeed(rTreeView).NodeCount(); ++i) {
            QTreeWidgetItem *node = rTreeView->Node(i);
            if (NodeTextIncludingParents(rTreeView, node, bIsRootNodeIncluded) == sText)
                return node;
        }
        return nullptr;
    });
}

QString CVBTreeView::NodeTextIncludingParents(VBTreeViewControl *rTreeView, QTreeWidgetItem *rNode,
                                              bool bIsRootNodeIncluded)
{
    QString text; // on an error, what was built so far
    Trap([&] {
        if (!rNode)
            return;
        const QString separator = VBNeed(rTreeView).PathSeparator();
        QStringList texts; // from the node up to its top-level node
        for (const QTreeWidgetItem *n = rNode; n; n = n->parent())
            texts.append(n->text(0));
        // The list runs from the node upwards, so it is read backwards. For C under B under A with
        // separator "/", the list is C, B, A and the text "A/B/C", or "B/C" without the root. The
        // separator is added only while i > 0, so none follows the node's own text.
        for (int i = static_cast<int>(texts.size()) - 1; i >= 0; --i) {
            const bool isTop = i == texts.size() - 1;
            if (isTop && !bIsRootNodeIncluded)
                continue;
            text += texts.at(i);
            if (i > 0)
                text += separator;
        }
    });
    return text;
}

void CVBTreeView::Sort(VBTreeViewControl *rTreeView)
{
    Trap([&] {
        // The tree's own setting decides: when it is off, no node is marked as sorted.
        if (!VBNeed(rTreeView).Sorted())
            return;
        for (int i = 1; i <= rTreeView->NodeCount(); ++i)
            rTreeView->SetNodeSorted(rTreeView->Node(i), true);
    });
}

bool CVBTreeView::SetBackgroundColor(VBTreeViewControl *rTreeView, const QColor &nRGBColor)
{
    return Trap(false, [&] {
        QPalette palette = VBNeed(rTreeView).palette();
        palette.setColor(QPalette::Base, nRGBColor);
        rTreeView->setPalette(palette);
        // A node's own background is painted over the palette's base colour, so existing nodes are
        // set as well; otherwise one coloured earlier would keep its old colour.
        for (int i = 1; i <= rTreeView->NodeCount(); ++i)
            rTreeView->Node(i)->setBackground(0, nRGBColor);
        rTreeView->viewport()->update(); // the lines redraw on the new background
        return true;
    });
}
