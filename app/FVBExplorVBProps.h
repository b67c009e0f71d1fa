#pragma once

#include "CVBControl.h"
#include "CVBFlexGridVBProps.h"
#include "CVBForm.h"
#include "CVBFormAppearance.h"
#include "CVBPropInfos.h"
#include "CVBProps.h"
#include "CVBSplitter.h"
#include "CVBSplitterData.h"
#include "CVBTreeViewVBProps.h"
#include "VBReportingObject.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

class CVBFileINI;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidgetItem;
class VBFlexGridControl;
class VBImageList;
class VBTreeViewControl;

// The explorer: the loaded-data tree at the left; at the right the current view of the node
// chosen there (its groupings as a small tree) above the grid of the chosen group's items, with
// the column menu of the grid's titles. The main window creates it, hands it each loaded root
// and clears it before each load.
class FVBExplorVBProps : public QWidget, public VBReportingObject
{
    Q_OBJECT

public:
    explicit FVBExplorVBProps(QWidget *parent = nullptr);
    ~FVBExplorVBProps() override;

    QString TypeName() const override { return QStringLiteral("FVBExplorVBProps"); }

    bool IsNoneGroupLoaded = true;
    QString StrColumnTitle = QStringLiteral("Column Title");
    QString StrDefault = QStringLiteral("Default");
    QString StrAllItems = QStringLiteral("All");
    bool IsTreeViewAllNodesExpanded = false;
    bool IsTreeViewGroupsExpanded = false;
    bool IsObjPopUpToBeDisplayed = false;
    bool IsListViewColHdrMenuToBeDisplayed = false;
    // Asks for a column's new title (caption, prompt, preset answer); none when cancelled.
    std::function<std::optional<QString>(const QString &, const QString &, const QString &)>
        InputBox;
    // The main window's Stop, lent to a grouping that takes long: BeginLongStep turns Load into
    // Stop, EndLongStep turns it back, IsLongStepStopped tells whether Stop was clicked since.
    std::function<void()> BeginLongStep;
    std::function<void()> EndLongStep;
    std::function<bool()> IsLongStepStopped;
    // How long a grouping runs before it offers Stop.
    int LongStepAfterMs = 300;

    void Clear();
    void ClearVBPropsRoot();
    bool LoadVBProps(const CVBPropsRef &rVBPropsRoot);
    // Applies the appearance record (none: the window's own, which changes nothing), then
    // sets up the splitters and the title strips.
    bool LoadVBFormAppearance(const CVBFormAppearanceRef &rVBFormAppearance = nullptr);
    // Restores the font (and state) from the settings file's section "FVBExplorVBProps" and
    // keeps the file, to write the section again at Unload; False keeps nothing.
    bool LoadVBFileINI(const std::shared_ptr<CVBFileINI> &rVBFileINI);
    // The window goes: the splitters forget their controls and the section is written when a
    // settings file is kept.
    void Unload();
    void SetImageListTypeNames(VBImageList *rImageList);
    void SetImageListSmallTypeNames(VBImageList *rImageList);
    void SetTreeViewSelectedImageKeySuffix(const QString &s);
    void SetTreeViewImageKeyDefault(const QString &s);
    bool IsTreeViewLeafNodesDisplayed() const;
    void SetIsTreeViewLeafNodesDisplayed(bool b);
    void SetIsListViewColHdrMenuSortToBeDisplayed(bool b);
    void SetIsListViewColHdrMenuShowHideColToBeDisplayed(bool b);
    void SetIsListViewColHdrMenuMergeCellsToBeDisplayed(bool b);
    void SetIsListViewColHdrMenuDateFormatToBeDisplayed(bool b);
    void SetIsListViewColHdrMenuShowHideColInPrintToBeDisplayed(bool b);
    void SetIsListViewColHdrMenuChangeTitleToBeDisplayed(bool b);
    QFont FontForView() const { return font(); }
    void SetFontForView(const QFont &rFont);
    // The bag of the current view's highlighted node. A highlight that the views have not yet
    // followed (keys pressed faster than the views fill) is followed first, so that what is
    // previewed, printed or saved is what the user sees highlighted.
    CVBPropsRef VBPropsCurrentViewInFocus();

    // The views and what they show, for the main window and for tests.
    VBTreeViewControl *TreeViewMain() const { return m_treeViewMain; }
    VBTreeViewControl *TreeViewCurrentView() const { return m_treeViewCurrentView; }
    VBFlexGridControl *MSFlexGridMain() const { return m_flexGrid; }
    CVBFlexGridVBProps &FlexGridVBProps() { return m_objVBFlexGridVBProps; }
    QLabel *LabelTreeView() const { return m_labelTreeView; }
    QLabel *LabelGroupView() const { return m_labelGroupView; }
    QLabel *LabelListView() const { return m_labelListView; }
    QMenu *ColumnMenu() const { return m_mnuListViewCol; }
    QTimer *TimerListView() const { return m_timerListView; }
    const CVBPropsRef &VBPropsGroups() const { return m_objVBPropsGroups; }

    // The handlers of the two trees' node clicks and of a grid double-click.
    void TreeViewMain_NodeClick(QTreeWidgetItem *Node);
    void TreeViewCurrentView_NodeClick(QTreeWidgetItem *Node);
    // A node highlighted by the keyboard does what a click does: the highlight of each tree,
    // where it differs from the node last acted on, is handled as a click.
    void FollowHighlight();
    // Whether a click on a node is being handled: its grouping or the grid's fill lets events
    // run, and the views are then half made.
    bool IsNodeClickInHand() const;
    void OpenNodeForKeyRuntime(const QString &sKeyRuntime);
    // Groups the node chosen in the loaded-data tree anew, from what the group formats hold now
    // (a changed tax rate), and chooses again the view node that was chosen; the other nodes
    // group anew when next chosen.
    void RegroupVBProps();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The window stays while a click of its is handled, whose steps let events run: the close
    // stops a grouping, and the window goes with the main window.
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    std::shared_ptr<CVBObj> NewVBObj() const override { return m_objVBFlexGridVBProps.VBObj(); }

private:
    void BuildControls();
    void BuildColumnMenu();
    void FontToViews();
    void ClearViews();
    CVBPropsRef LoadGroupsVBProps(const CVBPropsRef &rVBPropsIn, bool bIsNoneGroupLoaded);
    // What a grouping tells as it goes: the per cent, and the main window's Stop once it runs
    // long.
    CVBPropInfos::Progress GroupingProgress();
    void SetMousePointerHourglass();
    void SetMousePointerDefault();
    // Follows the highlight once the events waiting now have run: a key held down moves the
    // highlight over many nodes, and only the one it rests on is grouped and shown.
    void FollowHighlightLater();
    void LayOut();
    void LayOutPane(QWidget *pane);
    // A view that its pane is too small to show (a bar dragged over it, a small window) takes
    // no focus until it shows again: the focus on it moves to a view that shows.
    void KeepFocusOnViewsInSight();

    // The column menu (the column of the last title right-click, or of the cursor cell when
    // the keyboard asks for the grid's menu).
    void m_objVBFlexGridVBProps_OnHeaderClick(qint32 nHeader, qint16 Button);
    void PopupColumnMenu(qint32 nHeader, const QPoint &at);
    bool mnuListViewCol_Click();
    void SortByColumn(qint32 nSortType);
    void SetDateFormat(qint32 nDateFormat);
    void mnuListViewColChangeHeading_Click();
    QString GetNewColTitle(const QString &sTitle, const QString &sTitleDefault);
    CVBPropInfoRef ColumnOfMenu() const;

    std::shared_ptr<CVBForm> m_vbForm = std::make_shared<CVBForm>();
    CVBControl m_control;
    CVBSplitter m_splitterVert;
    CVBSplitterData m_splitterVertData;
    CVBSplitter m_splitterHorz;
    CVBSplitterData m_splitterHorzData;
    CVBTreeViewVBProps m_objVBTreeViewVBPropsMain;
    CVBTreeViewVBProps m_objVBTreeViewVBPropsCurrentView;
    CVBFlexGridVBProps m_objVBFlexGridVBProps;
    CVBPropsRef m_objVBPropsRoot;
    CVBPropsRef m_objVBPropsMain;
    CVBPropsRef m_objVBPropsGroups;
    VBCollectionRef m_collVBPropsGroups;
    std::shared_ptr<CVBFileINI> m_objVBFileINI;
    bool m_bIsSplitDone = false;
    // The focus policies of the views out of sight, given back when they show again.
    QHash<QWidget *, Qt::FocusPolicy> m_viewFocusPolicy;
    bool m_isGroupingStopped = false;
    bool m_isCloseRequested = false;
    // What the status bar says once a click on the main tree is done; "" for nothing.
    QString m_statusWhenDone;
    qint32 m_nListViewColHdr = -1;
    // The nodes last handled in each tree; compared by identity, so forgotten whenever the
    // trees are cleared (a new node may take a freed one's place in memory).
    QTreeWidgetItem *m_nodeMainLast = nullptr;
    QTreeWidgetItem *m_nodeCurrentViewLast = nullptr;
    // The nodes last acted on in each tree, handled or not (a grouping the user stopped, a bag
    // not found): the highlight resting there is not acted on again.
    QTreeWidgetItem *m_nodeMainFollowed = nullptr;
    QTreeWidgetItem *m_nodeCurrentViewFollowed = nullptr;
    bool m_isFollowPosted = false;
    enum class Guard { Unset, Free, Busy };
    Guard m_guardMain = Guard::Unset;
    bool m_isCurrentViewBusy = false;

    QWidget *PictureBoxMain = nullptr;
    QWidget *PictureBoxExplorer = nullptr;
    QWidget *PictureBoxTreeView = nullptr;
    QPushButton *CommandRuleSplitVert = nullptr;
    QWidget *PictureBoxListView = nullptr;
    QWidget *PictureBoxListViewTop = nullptr;
    QPushButton *CommandSplitListView = nullptr;
    QWidget *PictureBoxListViewBottom = nullptr;
    QLabel *m_labelTreeView = nullptr;
    QLabel *m_labelGroupView = nullptr;
    QLabel *m_labelListView = nullptr;
    VBTreeViewControl *m_treeViewMain = nullptr;
    VBTreeViewControl *m_treeViewCurrentView = nullptr;
    VBFlexGridControl *m_flexGrid = nullptr;
    QTimer *m_timerListView = nullptr;

    QMenu *m_mnuListViewCol = nullptr;
    QAction *m_mnuSortAscending = nullptr;
    QAction *m_mnuSortDescending = nullptr;
    QAction *m_mnuMerge = nullptr;
    QAction *m_mnuUnMerge = nullptr;
    QAction *m_mnuHideColumn = nullptr;
    QAction *m_mnuShowAll = nullptr;
    QAction *m_mnuShowInPrint = nullptr;
    QAction *m_mnuHideInPrint = nullptr;
    QAction *m_mnuChangeTitle = nullptr;
    QMenu *m_mnuDateFormat = nullptr;
    QAction *m_mnuDate = nullptr;
    QAction *m_mnuDateAndTime = nullptr;
    QAction *m_mnuCancel = nullptr;
    QList<QAction *> m_separators; // after the sort, merge, show/hide, print, title, date groups
};
