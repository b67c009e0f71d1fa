#pragma once

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTreeWidget>

#include "VBImageList.h"

// The tree view control: a one-column tree whose nodes carry a key (unique in the tree, compared
// without regard to case; "" for none) and are numbered from 1 in the order they were added,
// with an optional image list, a path separator, sorting per node, hit testing in twips and
// a drag state. Nodes are added through AddNode; removing them any way keeps the index whole.
class VBTreeViewControl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit VBTreeViewControl(QWidget *parent = nullptr);
    ~VBTreeViewControl() override;

    int NodeCount() const { return static_cast<int>(m_nodes.size()); }
    // Raises Index out of bounds (35600) outside 1..NodeCount.
    QTreeWidgetItem *Node(int index) const;
    QTreeWidgetItem *NodeByKey(const QString &sKey) const; // none for "" or an unknown key
    // Answers from the tree's own index, so a pointer to a node already freed may be asked about.
    bool IsNode(const QTreeWidgetItem *node) const;
    int NodeIndex(const QTreeWidgetItem *node) const; // 0 when it is no node of this tree
    // Adds a node as the last child of parent (a top-level node without one), or in text order
    // when the parent's children are sorted. Raises Key is not unique in collection (35602)
    // and Element not found (35601) for a parent that is no node of this tree. The images are
    // keys of the image list; "" for none.
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &sKey, const QString &sText,
                             const QString &sImage = QString(),
                             const QString &sSelectedImage = QString());
    // Removes the node with its descendants.
    void RemoveNode(int index);
    void ClearNodes();
    // Removes every descendant of the node; the node stays. Raises Element not found (35601)
    // for a node that is not in this tree.
    void ClearChildNodes(QTreeWidgetItem *node);

    static QString NodeKey(const QTreeWidgetItem *node);
    static QString NodeImage(const QTreeWidgetItem *node);
    static QString NodeSelectedImage(const QTreeWidgetItem *node);
    static bool NodeSorted(const QTreeWidgetItem *node);
    // Sorting a node orders its children by text now and keeps them so as nodes are added.
    void SetNodeSorted(QTreeWidgetItem *node, bool bSorted);

    // Sorting the tree orders the top-level nodes.
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool bSorted);
    QString PathSeparator() const { return m_pathSeparator; }
    void SetPathSeparator(const QString &s) { m_pathSeparator = s; }
    VBImageList *ImageList() const { return m_imageList; }
    void SetImageList(VBImageList *imageList) { m_imageList = imageList; }

    // The node at a point of the tree's client area, in twips; none there.
    QTreeWidgetItem *HitTest(double x, double y) const;

    QPixmap DragIcon() const { return m_dragIcon; }
    void SetDragIcon(const QPixmap &icon) { m_dragIcon = icon; }
    // 1 begins a drag (the pointer shows the drag icon), 0 cancels and 2 ends it; releasing
    // the mouse ends it too.
    void Drag(int nAction);
    bool IsDragging() const { return m_isDragging; }

signals:
    // A press on the tree, before any NodeClick it makes: button 1 left, 2 right, 4 middle;
    // shift 1 Shift, 2 Ctrl, 4 Alt; x and y in twips in the tree's client area.
    void MouseDown(int Button, int Shift, double x, double y);
    // A press on a node, after its MouseDown.
    void NodeClick(QTreeWidgetItem *node);
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class VBTreeNode;
    void Forget(QTreeWidgetItem *node);
    // Takes the nodes below each of these nodes (and the nodes themselves when bWithRoots)
    // out of the index in one pass; their destructors then have nothing left to do.
    void ForgetSubtrees(const QList<QTreeWidgetItem *> &roots, bool bWithRoots);
    QIcon IconFor(const QString &sImage, const QString &sSelectedImage) const;

    QList<QTreeWidgetItem *> m_nodes;
    QSet<const QTreeWidgetItem *> m_members; // the nodes of m_nodes, for asking without reading one
    QHash<QString, QTreeWidgetItem *> m_byKey; // folded key
    bool m_sorted = false;
    QString m_pathSeparator = QStringLiteral("\\");
    QPointer<VBImageList> m_imageList;
    QPixmap m_dragIcon;
    bool m_isDragging = false;
};
