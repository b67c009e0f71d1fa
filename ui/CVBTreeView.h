#pragma once

#include "VBControlOwner.h"

#include <QPixmap>
#include <QPointer>

class QTreeWidgetItem;
class VBTreeViewControl;

// The operations the program performs on a tree view: adding nodes with a fallback image and a
// selected-state image, clearing, expanding and sorting, naming a node by its path text and
// finding it again, and what the last mouse-down on the tree means (a popup, a drag).
class CVBTreeView : public VBControlOwner
{
public:
    CVBTreeView();
    ~CVBTreeView() override;

    QString TypeName() const override { return QStringLiteral("CVBTreeView"); }

    qint16 ButtonOnMouseDown = -1;
    qint16 ShiftOnMouseDown = 0;
    double xOnMouseDown = 0; // twips
    double yOnMouseDown = 0; // twips
    QPixmap IconNoDrop;
    bool IsDragDropEnabled = false;
    bool IsLeafNodesDisplayed = false;
    QString SelectedImageKeySuffix;
    QString ImageKeyDefault;
    QString StrSorting;

    // sImageKey becomes sImageKeyDefault when the image list has no such image.
    QTreeWidgetItem *AddNode(VBTreeViewControl *rTreeView, QTreeWidgetItem *rNodeAt,
                             const QString &sKey, const QString &sCaption, QString &sImageKey,
                             const QString &sSelectedImageKeySuffix,
                             const QString &sImageKeyDefault);
    bool IsNodePopupToBeDisplayed() const { return m_isNodePopupToBeDisplayed; }
    void ExpandAllNodes(VBTreeViewControl *rTreeView);
    void ExpandRootNode(VBTreeViewControl *rTreeView);
    void Clear();
    void ClearNodes(VBTreeViewControl *rTreeView);
    void ClearChildNodes(VBTreeViewControl *rTreeView, QTreeWidgetItem *rNode);
    void HandleNodeClick(QTreeWidgetItem *rNode);
    // The node under the last mouse-down while it is still in its tree; none otherwise.
    QTreeWidgetItem *NodeOnDblClick() const;
    void HandleMouseMove(VBTreeViewControl *rTreeView, int Button, int Shift, double x, double y);
    // x and y in twips in the tree's client area.
    void HandleMouseDown(VBTreeViewControl *rTreeView, int Button, int Shift, double x, double y);
    QTreeWidgetItem *FindNodeFromTextIncludingParents(VBTreeViewControl *rTreeView,
                                                      const QString &sText,
                                                      bool bIsRootNodeIncluded);
    QString NodeTextIncludingParents(VBTreeViewControl *rTreeView, QTreeWidgetItem *rNode,
                                     bool bIsRootNodeIncluded);
    void Sort(VBTreeViewControl *rTreeView);
    bool SetBackgroundColor(VBTreeViewControl *rTreeView, const QColor &nRGBColor);

private:
    void HandleMouseMoveDragDrop(VBTreeViewControl *rTreeView, int Button);

    QPointer<VBTreeViewControl> m_treeOnMouseDown;
    QTreeWidgetItem *m_nodeOnMouseDown = nullptr;
    bool m_isNodePopupToBeDisplayed = false;
};
