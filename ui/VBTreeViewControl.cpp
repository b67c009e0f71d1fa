/*
 * Keeps a tree of nodes together with an index of them: a list in order of adding, a set for
 * membership and a hash by folded key. AddNode fills all three, and each node points back to its
 * tree, so that deleting it takes it out of them through its destructor. Bulk removals work the
 * other way round: they empty the index and cut the back pointers first, which leaves the
 * destructors nothing to do. Mouse events become signals with positions in twips.
 */
#include "VBTreeViewControl.h"

#include "VBError.h"
#include "VBFocusFrame.h"
#include "VBImageList.h"
#include "VBMouse.h"
#include "VBText.h"
#include "VBTwips.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace {

// Marks the items AddNode makes. VBTreeNode::From tests it before its static_cast, so no other
// class of item in the tree may use this value.
constexpr int kNodeType = QTreeWidgetItem::UserType + 0x5642;

// The one ordering behind both the sorted insertion in AddNode and sortChildren, which goes
// through operator<. Were the two to differ, new nodes would land in the wrong place among sorted
// ones.
bool TextLess(const QTreeWidgetItem *a, const QTreeWidgetItem *b)
{
    return VBText::FoldCase(a->text(0)) < VBText::FoldCase(b->text(0));
}

} // namespace

// A node of the tree: its key, image keys and sorting, and its tree's index kept whole when
// the node goes, however it goes.
class VBTreeNode : public QTreeWidgetItem
{
public:
    VBTreeNode(VBTreeViewControl *owner, QString key)
        : QTreeWidgetItem(kNodeType)
        , Owner(owner)
        , Key(std::move(key))
    {
    }
    // Runs before the base class deletes the children, whose own destructors then report to the
    // tree in turn.
    ~VBTreeNode() override
    {
        if (Owner)
            Owner->Forget(this);
    }

    bool operator<(const QTreeWidgetItem &other) const override { return TextLess(this, &other); }

    static VBTreeNode *From(const QTreeWidgetItem *item)
    {
        return item && item->type() == kNodeType
                   ? static_cast<VBTreeNode *>(const_cast<QTreeWidgetItem *>(item))
                   : nullptr;
    }

    // Null once the tree has dropped the node from its index; until then the destructor must call
    // Forget.
    VBTreeViewControl *Owner;
    // As given, in its own case; only the hash holds the folded form.
    QString Key;
    QString Image;
    QString SelectedImage;
    // Concerns the order of this node's children, not its own place.
    bool Sorted = false;
};

VBTreeViewControl::VBTreeViewControl(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    VBFocusFrame::Install(this);
}

VBTreeViewControl::~VBTreeViewControl()
{
    ClearNodes(); // while the index still exists
}

QTreeWidgetItem *VBTreeViewControl::Node(int index) const
{
    if (index < 1 || index > m_nodes.size())
        VBRaise(35600, QStringLiteral("TreeView"), QStringLiteral("Index out of bounds"));
    // Numbers start at 1, so Node(3) reads entry 2. Removing a node lowers the number of every
    // node added after it.
    return m_nodes.at(index - 1);
}

QTreeWidgetItem *VBTreeViewControl::NodeByKey(const QString &sKey) const
{
    // Nodes without a key are never put in the hash, so "" has nothing to find; an unknown key
    // yields the hash's default, a null pointer.
    return sKey.isEmpty() ? nullptr : m_byKey.value(VBText::FoldCase(sKey));
}

bool VBTreeViewControl::IsNode(const QTreeWidgetItem *node) const
{
    return node && m_members.contains(node);
}

int VBTreeViewControl::NodeIndex(const QTreeWidgetItem *node) const
{
    return IsNode(node) ? static_cast<int>(m_nodes.indexOf(node)) + 1 : 0;
}

QTreeWidgetItem *VBTreeViewControl::AddNode(QTreeWidgetItem *parent, const QString &sKey,
                                            const QString &sText, const QString &sImage,
                                            const QString &sSelectedImage)
{
    if (parent && !IsNode(parent))
        VBRaise(35601, QStringLiteral("TreeView"), QStringLiteral("Element not found"));
    if (NodeByKey(sKey))
        VBRaise(35602, QStringLiteral("TreeView"),
                QStringLiteral("Key is not unique in collection"));
    // Made before the node is allocated, as are the checks above, so an error raised up to here
    // leaves neither a stray node nor a changed index.
    const QIcon icon = IconFor(sImage, sSelectedImage);
    auto *node = new VBTreeNode(this, sKey);
    node->setText(0, sText);
    node->Image = sImage;
    node->SelectedImage = sSelectedImage;
    node->setIcon(0, icon);

    QTreeWidgetItem *under = parent ? parent : invisibleRootItem();
    const bool sorted = parent ? NodeSorted(parent) : m_sorted;
    int at = under->childCount();
    if (sorted) {
        // After the last child that does not sort after the new one.
        at = 0;
        // Relies on the children being in order already. With "apple" and "Pear" there, "mango"
        // stops at 1, before "Pear", while "pear" equals "Pear" and goes on to 2, after it: equal
        // texts keep the order of adding.
        while (at < under->childCount() && !TextLess(node, under->child(at)))
            ++at;
    }
    under->insertChild(at, node);
    m_nodes.append(node);
    m_members.insert(node);
    if (!sKey.isEmpty())
        m_byKey.insert(VBText::FoldCase(sKey), node);
    return node;
}

void VBTreeViewControl::RemoveNode(int index)
{
    QTreeWidgetItem *node = Node(index);
    // Before the delete, so that a large subtree costs one pass over m_nodes instead of a search
    // through it for each node destroyed.
    ForgetSubtrees({node}, true);
    delete node;
}

void VBTreeViewControl::ClearChildNodes(QTreeWidgetItem *node)
{
    if (!IsNode(node))
        VBRaise(35601, QStringLiteral("TreeView"), QStringLiteral("Element not found"));
    // One removal from the view and one pass over the index, whatever the number of children.
    const QList<QTreeWidgetItem *> children = node->takeChildren();
    ForgetSubtrees(children, true);
    // takeChildren has handed the nodes over to this method, so it must free them; each one
    // deletes its own descendants.
    qDeleteAll(children);
}

void VBTreeViewControl::ForgetSubtrees(const QList<QTreeWidgetItem *> &roots, bool bWithRoots)
{
    QSet<const QTreeWidgetItem *> gone;
    QList<QTreeWidgetItem *> pending;
    for (QTreeWidgetItem *root : roots) {
        if (bWithRoots)
            pending.append(root);
        else
            for (int i = 0; i < root->childCount(); ++i)
                pending.append(root->child(i));
    }
    // Walks the subtrees with a list of its own instead of recursion, so a deep tree needs no deep
    // call stack.
    while (!pending.isEmpty()) {
        QTreeWidgetItem *n = pending.takeLast();
        // Children are queued before the test below, so nodes lying under an item of another kind
        // are still reached.
        for (int i = 0; i < n->childCount(); ++i)
            pending.append(n->child(i));
        VBTreeNode *node = VBTreeNode::From(n);
        if (!node || node->Owner != this)
            continue;
        node->Owner = nullptr;
        gone.insert(n);
        m_members.remove(n);
        const QString key = node->Key;
        // The entry is dropped only if it leads to this very node; another node's entry under the
        // same key stays.
        if (!key.isEmpty() && m_byKey.value(VBText::FoldCase(key)) == n)
            m_byKey.remove(VBText::FoldCase(key));
    }
    if (!gone.isEmpty())
        m_nodes.removeIf([&gone](QTreeWidgetItem *n) { return gone.contains(n); });
}

void VBTreeViewControl::ClearNodes()
{
    // The list is copied because the index is emptied before the nodes are freed. The back
    // pointers must be cut before clear(), or each destructor would call Forget.
    const QList<QTreeWidgetItem *> nodes = m_nodes;
    m_nodes.clear();
    m_members.clear();
    m_byKey.clear();
    for (QTreeWidgetItem *n : nodes)
        VBTreeNode::From(n)->Owner = nullptr;
    clear();
}

// Called from the node's destructor, while its VBTreeNode part, and so its key, can still be read.
// The search of m_nodes is linear, which is why bulk removals avoid this way.
void VBTreeViewControl::Forget(QTreeWidgetItem *node)
{
    m_nodes.removeOne(node);
    m_members.remove(node);
    const QString key = NodeKey(node);
    if (!key.isEmpty() && m_byKey.value(VBText::FoldCase(key)) == node)
        m_byKey.remove(VBText::FoldCase(key));
}

QString VBTreeViewControl::NodeKey(const QTreeWidgetItem *node)
{
    const VBTreeNode *n = VBTreeNode::From(node);
    return n ? n->Key : QString();
}

QString VBTreeViewControl::NodeImage(const QTreeWidgetItem *node)
{
    const VBTreeNode *n = VBTreeNode::From(node);
    return n ? n->Image : QString();
}

QString VBTreeViewControl::NodeSelectedImage(const QTreeWidgetItem *node)
{
    const VBTreeNode *n = VBTreeNode::From(node);
    return n ? n->SelectedImage : QString();
}

bool VBTreeViewControl::NodeSorted(const QTreeWidgetItem *node)
{
    const VBTreeNode *n = VBTreeNode::From(node);
    return n && n->Sorted;
}

void VBTreeViewControl::SetNodeSorted(QTreeWidgetItem *node, bool bSorted)
{
    if (!IsNode(node))
        VBRaise(35601, QStringLiteral("TreeView"), QStringLiteral("Element not found"));
    VBTreeNode *n = VBTreeNode::From(node);
    // Switching sorting off leaves the children as they stand; later ones go to the end. Switching
    // it on orders the direct children only, not those further down.
    n->Sorted = bSorted;
    if (bSorted)
        n->sortChildren(0, Qt::AscendingOrder);
}

void VBTreeViewControl::SetSorted(bool bSorted)
{
    // The invisible root is no VBTreeNode and has no Sorted flag, so the tree holds the one for
    // top-level nodes.
    m_sorted = bSorted;
    if (bSorted)
        invisibleRootItem()->sortChildren(0, Qt::AscendingOrder);
}

QTreeWidgetItem *VBTreeViewControl::HitTest(double x, double y) const
{
    return itemAt(VBTwips::ToPixels(x), VBTwips::ToPixels(y));
}

void VBTreeViewControl::Drag(int nAction)
{
    if (nAction == 1) {
        m_isDragging = true;
        if (!m_dragIcon.isNull())
            viewport()->setCursor(QCursor(m_dragIcon));
        return;
    }
    // Every action but 1 comes here, so cancelling and ending a drag have the same effect.
    m_isDragging = false;
    viewport()->unsetCursor();
}

void VBTreeViewControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Sent before the base class handles the press, so a directly connected handler still sees the
    // selection as it was.
    emit MouseDown(VBMouse::Button(event->button()), VBMouse::Shift(event->modifiers()),
                   VBTwips::FromPixels(at.x()), VBTwips::FromPixels(at.y()));
    QTreeWidget::mousePressEvent(event);
    // The handler of MouseDown may have cleared the tree: ask again for the node.
    if (QTreeWidgetItem *node = itemAt(at))
        emit NodeClick(node);
}

void VBTreeViewControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

void VBTreeViewControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends the drag before the base class sees the release, so the flag and the pointer are
    // already reset by then.
    if (m_isDragging)
        Drag(2);
    QTreeWidget::mouseReleaseEvent(event);
}

QIcon VBTreeViewControl::IconFor(const QString &sImage, const QString &sSelectedImage) const
{
    // A selected image without a normal one is ignored. The list is held by a QPointer, so one
    // that has been destroyed counts as none.
    if (sImage.isEmpty() || !m_imageList)
        return QIcon();
    QIcon icon = m_imageList->Image(sImage);
    if (sSelectedImage.isEmpty())
        return icon;
    // An icon of the desktop's theme takes no picture added to it, so the node's icon is made
    // anew of both pictures, at the tree's size and at the sizes of denser screens.
    const QIcon selected = m_imageList->Image(sSelectedImage);
    const QSize size = iconSize().isValid() ? iconSize() : QSize(16, 16);
    QIcon both;
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        // At 16 by 16 this asks for pictures of 16, 24 and 32 pixels. The ratio of 1.0 makes the
        // sizes plain pixels, not multiplied again by the screen's own ratio.
        both.addPixmap(icon.pixmap(size * scale, 1.0), QIcon::Normal);
        both.addPixmap(selected.pixmap(size * scale, 1.0), QIcon::Selected);
    }
    return both;
}
