/*
 * Runs an explorer of three views: a main tree of all bags, a second tree for the current view and
 * a grid, parted by two splitter bars. LoadVBProps fills the main tree and then acts as if its
 * first node were clicked. Sizes pass from the outer box inwards, by LayOut for the whole window
 * and by the event filter for a single box. Signals from the trees and the grid come back to this
 * window, which also restores its placement and font from the settings file and saves them in
 * Unload.
 */
#include "FVBExplorVBProps.h"

#include "CVBFileINI.h"
#include "VBCollection.h"
#include "VBFlexGridControl.h"
#include "VBImageList.h"
#include "VBMouse.h"
#include "VBTreeViewControl.h"
#include "VBTwips.h"
#include "VBWidgetPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// A sort marker: a small triangle pointing up (ascending) or down.
QPixmap SortArrow(bool bIsUp)
{
    // At 96 dots per inch, 135 twips are 9 pixels, so the triangle spans the points 1 to 8 and
    // leaves a small rim.
    const int side = VBTwips::ToPixels(135);
    QPixmap pixmap(side, side);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is taken once, when the marker is drawn; a later change of the desktop's palette
    // does not reach it.
    painter.setBrush(QApplication::palette().color(QPalette::ButtonText));
    painter.setPen(Qt::NoPen);
    const QPolygonF up({QPointF(side / 2.0, 1), QPointF(side - 1, side - 1), QPointF(1, side - 1)});
    const QPolygonF down({QPointF(1, 1), QPointF(side - 1, 1), QPointF(side / 2.0, side - 1)});
    painter.drawPolygon(bIsUp ? up : down);
    return pixmap;
}

QWidget *NewFilledBox(QWidget *parent, const char *name)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    // A plain child widget paints no background by itself, and the pane colours set in
    // LoadVBFormAppearance would not show.
    box->setAutoFillBackground(true);
    return box;
}

// The explorer's placement: the state of its frame in the main window, its own font.
class ExplorerPlacement : public VBWidgetPlacement
{
public:
    explicit ExplorerPlacement(QWidget *explorer)
        : VBWidgetPlacement(FrameOf(explorer), QStringLiteral("FVBExplorVBProps"))
        , m_explorer(explorer)
    {
    }
    // The base class works on the frame, so the font is read through a second placement made for
    // the explorer itself.
    VBFontInfo Font() const override { return VBWidgetPlacement(m_explorer, Name()).Font(); }
    void SetFont(const VBFontInfo &font) override
    {
        m_explorer->setFont(VBFontFromInfo(font, m_explorer->font()));
    }

private:
    // Static because it is called for the base class, before m_explorer is set. An explorer that
    // is not inside an MDI sub-window serves as its own frame.
    static QWidget *FrameOf(QWidget *explorer)
    {
        auto *frame = qobject_cast<QMdiSubWindow *>(explorer->parentWidget());
        return frame ? static_cast<QWidget *>(frame) : explorer;
    }
    QWidget *m_explorer;
};

} // namespace

FVBExplorVBProps::FVBExplorVBProps(QWidget *parent)
    : QWidget(parent)
    , m_collVBPropsGroups(std::make_shared<VBCollection>())
{
    setObjectName(QStringLiteral("FVBExplorVBProps"));
    // The widgets must exist before the binder, the signals and the appearance below refer to
    // them.
    BuildControls();
    Trap(VBRoutine("Load"), [&] {
        m_objVBFlexGridVBProps.SetFlexGrid(m_flexGrid);
        m_objVBFlexGridVBProps.PictureSortAscending = SortArrow(true);
        m_objVBFlexGridVBProps.PictureSortDescending = SortArrow(false);
        connect(&m_objVBFlexGridVBProps, &CVBFlexGridVBProps::OnHeaderClick, this,
                &FVBExplorVBProps::m_objVBFlexGridVBProps_OnHeaderClick);
        connect(&m_objVBFlexGridVBProps, &CVBFlexGridVBProps::OnVBPropsDblClick, this,
                &FVBExplorVBProps::OpenNodeForKeyRuntime);
        connect(m_treeViewMain, &VBTreeViewControl::NodeClick, this,
                &FVBExplorVBProps::TreeViewMain_NodeClick);
        connect(m_treeViewCurrentView, &VBTreeViewControl::NodeClick, this,
                &FVBExplorVBProps::TreeViewCurrentView_NodeClick);
        // The current item also changes by keyboard or from code, which NodeClick alone would not
        // be sure to tell.
        for (VBTreeViewControl *tree : {m_treeViewMain, m_treeViewCurrentView})
            connect(tree, &QTreeWidget::currentItemChanged, this,
                    &FVBExplorVBProps::FollowHighlightLater);
        BuildColumnMenu();
        // The six optional parts of the column menu start switched off and are turned on one by
        // one through these same setters.
        for (auto set : {&FVBExplorVBProps::SetIsListViewColHdrMenuSortToBeDisplayed,
                         &FVBExplorVBProps::SetIsListViewColHdrMenuShowHideColToBeDisplayed,
                         &FVBExplorVBProps::SetIsListViewColHdrMenuMergeCellsToBeDisplayed,
                         &FVBExplorVBProps::SetIsListViewColHdrMenuDateFormatToBeDisplayed,
                         &FVBExplorVBProps::SetIsListViewColHdrMenuShowHideColInPrintToBeDisplayed,
                         &FVBExplorVBProps::SetIsListViewColHdrMenuChangeTitleToBeDisplayed})
            (this->*set)(false);
        m_vbForm->LoadForm(this, nullptr);
        LoadVBFormAppearance(m_vbForm->VBFormAppearance());
        // The second tree leaves out children when none of them has children of its own.
        m_objVBTreeViewVBPropsCurrentView.SetIsLeafNodesDisplayed(false);
    });
}

FVBExplorVBProps::~FVBExplorVBProps()
{
    // The trees go after this window's own part and tell of their highlight as they empty.
    for (VBTreeViewControl *tree : {m_treeViewMain, m_treeViewCurrentView})
        disconnect(tree, nullptr, this, nullptr);
    // The splitter data refers to the bars and panes, so it lets go of them before the child
    // widgets are destroyed.
    m_splitterVertData.Clear();
    m_splitterHorzData.Clear();
    // The grid binder's reporter is the window's: it goes last.
    m_objVBFlexGridVBProps.SetFlexGrid(nullptr);
}

// Creates the nested boxes. The explorer box holds the tree pane, a bar and the list pane; the
// list pane holds the second tree above a bar and the grid below it. Qt deletes them all through
// their parents.
void FVBExplorVBProps::BuildControls()
{
    PictureBoxMain = NewFilledBox(this, "PictureBoxMain");
    PictureBoxExplorer = NewFilledBox(PictureBoxMain, "PictureBoxExplorer");
    PictureBoxTreeView = NewFilledBox(PictureBoxExplorer, "PictureBoxTreeView");
    CommandRuleSplitVert = new QPushButton(PictureBoxExplorer);
    CommandRuleSplitVert->setObjectName(QStringLiteral("CommandRuleSplitVert"));
    PictureBoxListView = NewFilledBox(PictureBoxExplorer, "PictureBoxListView");
    PictureBoxListViewTop = NewFilledBox(PictureBoxListView, "PictureBoxListViewTop");
    CommandSplitListView = new QPushButton(PictureBoxListView);
    CommandSplitListView->setObjectName(QStringLiteral("CommandSplitListView"));
    PictureBoxListViewBottom = NewFilledBox(PictureBoxListView, "PictureBoxListViewBottom");
    m_labelTreeView = new QLabel(PictureBoxTreeView);
    m_labelTreeView->setObjectName(QStringLiteral("LabelTreeView"));
    m_treeViewMain = new VBTreeViewControl(PictureBoxTreeView);
    m_treeViewMain->setObjectName(QStringLiteral("TreeViewMain"));
    m_labelGroupView = new QLabel(PictureBoxListViewTop);
    m_labelGroupView->setObjectName(QStringLiteral("LabelGroupView"));
    m_treeViewCurrentView = new VBTreeViewControl(PictureBoxListViewTop);
    m_treeViewCurrentView->setObjectName(QStringLiteral("TreeViewCurrentView"));
    m_labelListView = new QLabel(PictureBoxListViewBottom);
    m_labelListView->setObjectName(QStringLiteral("LabelListView"));
    m_flexGrid = new VBFlexGridControl(PictureBoxListViewBottom);
    m_flexGrid->setObjectName(QStringLiteral("MSFlexGridMain"));
    m_timerListView = new QTimer(this);
    // The title strips keep their own size and style whatever the window's font: only the
    // face follows it (FontToViews).
    for (QLabel *label : {m_labelTreeView, m_labelGroupView, m_labelListView}) {
        QFont own = label->font();
        // Setting a value to itself looks idle, but it marks the attribute as the label's own, and
        // Qt then stops passing the parent's value down. The family is left unmarked on purpose,
        // so it still follows the window.
        own.setPointSizeF(own.pointSizeF());
        own.setWeight(own.weight());
        own.setItalic(own.italic());
        own.setUnderline(own.underline());
        own.setStrikeOut(own.strikeOut());
        label->setFont(own);
    }
    for (QWidget *w : {PictureBoxMain, PictureBoxExplorer, PictureBoxListView, PictureBoxTreeView,
                       PictureBoxListViewTop, PictureBoxListViewBottom})
        w->installEventFilter(this);
    // The grid is watched for the menu key, which the event filter turns into the column menu.
    m_flexGrid->installEventFilter(this);
    for (QWidget *bar : {static_cast<QWidget *>(CommandRuleSplitVert),
                         static_cast<QWidget *>(CommandSplitListView)}) {
        bar->installEventFilter(this);
        // A click on a bar must not take the keyboard focus away from the view in use.
        bar->setFocusPolicy(Qt::NoFocus);
    }
}

bool FVBExplorVBProps::LoadVBFormAppearance(const CVBFormAppearanceRef &rVBFormAppearance)
{
    return Trap(false, [&] {
        // Without a record, the one the form already holds is applied again.
        if (!m_vbForm->LoadVBFormAppearance(rVBFormAppearance ? rVBFormAppearance
                                                              : m_vbForm->VBFormAppearance()))
            return false;
        // The data names the bar and the two panes that it divides; the splitter takes it over
        // only when that has worked, since || stops at the first failure.
        if (!m_splitterVertData.LoadMain(nullptr, CommandRuleSplitVert, PictureBoxTreeView,
                                         PictureBoxListView, nullptr, nullptr, true, 33) ||
            !m_splitterVert.LoadMain(m_splitterVertData))
            Assert(VBRoutine("Load"));
        if (!m_splitterHorzData.LoadMain(nullptr, CommandSplitListView, PictureBoxListViewBottom,
                                         PictureBoxListViewTop, nullptr, nullptr, false, 33) ||
            !m_splitterHorz.LoadMain(m_splitterHorzData))
            Assert(VBRoutine("Load"));
        m_labelGroupView->setText(QString());
        m_labelTreeView->setText(QStringLiteral("Loaded Data"));
        m_labelListView->setText(QString());
        // Each title strip reads as one band across its pane.
        const QPalette system = QApplication::palette();
        // Taken from the active group and then set for all groups, so the strips do not change
        // colour when the window loses the focus.
        const QColor back = system.color(QPalette::Active, QPalette::Highlight);
        const QColor fore = system.color(QPalette::Active, QPalette::HighlightedText);
        for (QLabel *label : {m_labelTreeView, m_labelGroupView, m_labelListView}) {
            QPalette p = label->palette();
            p.setColor(QPalette::Window, back);
            p.setColor(QPalette::WindowText, fore);
            label->setPalette(p);
            label->setAutoFillBackground(true);
        }
        for (QWidget *pane :
             {PictureBoxTreeView, PictureBoxListViewTop, PictureBoxListViewBottom}) {
            QPalette p = pane->palette();
            // The pane has the strip's colour too, so a gap beside or below the strip does not
            // break the band.
            p.setColor(QPalette::Window, back);
            pane->setPalette(p);
        }
        return true;
    });
}

bool FVBExplorVBProps::LoadVBFileINI(const std::shared_ptr<CVBFileINI> &rVBFileINI)
{
    return Trap(false, [&] {
        // The placement restores the frame's state and sets the font on this window only;
        // FontToViews then hands the font on to the views.
        ExplorerPlacement placement(this);
        if (!placement.LoadFrom(VBNeed(rVBFileINI))) {
            Assert();
            return false;
        }
        FontToViews();
        // Kept only after a successful load, so Unload does not write a placement over settings
        // that could not be read.
        m_objVBFileINI = rVBFileINI;
        return true;
    });
}

void FVBExplorVBProps::Unload()
{
    Trap([&] {
        m_splitterVertData.Clear();
        m_splitterHorzData.Clear();
        // Saving comes before the settings object is released. If no settings were loaded, nothing
        // is saved.
        if (m_objVBFileINI && !ExplorerPlacement(this).SaveTo(*m_objVBFileINI))
            Assert(VBRoutine("Form_Unload"));
        m_objVBFileINI.reset();
        ClearVBPropsRoot();
    });
}

bool FVBExplorVBProps::IsNodeClickInHand() const
{
    return m_guardMain == Guard::Busy || m_isCurrentViewBusy;
}

void FVBExplorVBProps::closeEvent(QCloseEvent *event)
{
    // Closing in the middle of a node click would take the views away from the code that is still
    // filling them. The close is refused and the wish noted in m_isCloseRequested.
    if (IsNodeClickInHand()) {
        m_isCloseRequested = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void FVBExplorVBProps::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // While hidden, the window may not have its real size yet; showEvent does the layout then.
    if (isVisible())
        LayOut();
}

void FVBExplorVBProps::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LayOut();
}

void FVBExplorVBProps::LayOut()
{
    Trap(VBRoutine("Form_Resize"), [&] {
        // The outermost box goes first, because each inner box takes its size from the one around
        // it.
        m_control.FillContainer(PictureBoxMain);
        LayOutPane(PictureBoxMain);
        // The first time on screen with a size: the window has its real size only now.
        if (!m_bIsSplitDone && PictureBoxExplorer->width() > 0) {
            m_splitterVert.MoveToPercentSplit(m_splitterVertData,
                                              VBTwips::Width(PictureBoxExplorer),
                                              VBTwips::Height(PictureBoxExplorer));
            m_bIsSplitDone = true;
        }
        // The order matters: the explorer box sizes the tree and list panes, and the list pane
        // sizes its top and bottom, before these are laid out themselves.
        for (QWidget *box : {PictureBoxExplorer, PictureBoxListView, PictureBoxTreeView,
                             PictureBoxListViewTop, PictureBoxListViewBottom})
            LayOutPane(box);
    });
}

// Lays out the direct contents of one box. The explorer box is passed over until the first split
// is done, so that its splitter does not place the bar before the percentage is applied. Widgets
// that are none of the boxes only get the focus check.
void FVBExplorVBProps::LayOutPane(QWidget *pane)
{
    if (pane == PictureBoxMain)
        m_control.FillContainer(PictureBoxExplorer);
    else if (pane == PictureBoxExplorer && m_bIsSplitDone)
        m_splitterVert.HandleContainerResize(m_splitterVertData, 0, 0, VBTwips::Width(pane),
                                             VBTwips::Height(pane));
    else if (pane == PictureBoxListView)
        m_splitterHorz.HandleContainerResize(m_splitterHorzData, 0, 0, VBTwips::Width(pane),
                                             VBTwips::Height(pane));
    else if (pane == PictureBoxTreeView)
        m_control.FillContainer(m_treeViewMain, m_labelTreeView);
    else if (pane == PictureBoxListViewTop)
        m_control.FillContainer(m_treeViewCurrentView, m_labelGroupView);
    else if (pane == PictureBoxListViewBottom)
        m_control.FillContainer(m_flexGrid, m_labelListView);
    // Any layout may squeeze a view to nothing or bring it back, so the check runs each time.
    KeepFocusOnViewsInSight();
}

// Takes views that a splitter has squeezed away out of the Tab order, and moves the focus if it
// was in one of them. Otherwise keys would go to a view that nobody can see. An entry in
// m_viewFocusPolicy means that the view is out of sight and holds the policy to give back.
void FVBExplorVBProps::KeepFocusOnViewsInSight()
{
    const std::array<QWidget *, 3> views{m_treeViewMain, m_treeViewCurrentView, m_flexGrid};
    const auto isInSight = [this](QWidget *view) {
        // The view's rectangle is cut by each box around it, all in this window's coordinates. A
        // view 200 pixels wide in a pane of width 0 ends up empty, though its own size is not.
        QRect shown(view->mapTo(this, QPoint(0, 0)), view->size());
        for (QWidget *up = view->parentWidget(); up && up != this; up = up->parentWidget())
            shown &= QRect(up->mapTo(this, QPoint(0, 0)), up->size());
        return !shown.isEmpty();
    };
    for (QWidget *view : views) {
        const bool isShown = isInSight(view);
        // The policy is saved only on the way out of sight. A second pass would otherwise store
        // NoFocus as the original, and the view could never be reached by Tab again.
        if (!isShown && !m_viewFocusPolicy.contains(view)) {
            m_viewFocusPolicy.insert(view, view->focusPolicy());
            view->setFocusPolicy(Qt::NoFocus);
        } else if (isShown && m_viewFocusPolicy.contains(view)) {
            // take returns the saved policy and removes the entry, which marks the view as in
            // sight again.
            view->setFocusPolicy(m_viewFocusPolicy.take(view));
        }
    }
    QWidget *focus = window()->focusWidget();
    for (QWidget *view : views) {
        // The focus may also sit in a child of the view, such as an open editor, so ancestors
        // count as well.
        if (!m_viewFocusPolicy.contains(view) || !(view == focus || view->isAncestorOf(focus)))
            continue;
        // The first view in sight gets the focus, in the order main tree, second tree, grid.
        const auto shown = std::find_if(views.begin(), views.end(), [this](QWidget *v) {
            return !m_viewFocusPolicy.contains(v);
        });
        if (shown != views.end())
            (*shown)->setFocus(Qt::OtherFocusReason);
        else
            view->clearFocus();
        // The focus is in one view at most, so the others need no look.
        return;
    }
}

// Handles three things for the watched widgets: the menu key on the grid, the layout of boxes that
// are resized or shown, and the mouse on the splitter bars. True stops an event here; false or the
// base class lets the widget see it.
bool FVBExplorVBProps::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_flexGrid && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The menu key opens the column menu of the cursor cell, where the cell is.
        const int col = std::max(m_flexGrid->Col(), m_flexGrid->FixedCols());
        PopupColumnMenu(col,
                        m_flexGrid->mapToGlobal(static_cast<QContextMenuEvent *>(event)->pos()));
        return true;
    }
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        watched->isWidgetType()) {
        // A box lays out its panes once it is on screen: a splitter places its bar at its
        // first layout, which must see the box's real size.
        auto *box = static_cast<QWidget *>(watched);
        // The grid and the bars come through here too; LayOutPane has no branch for them and just
        // checks the focus.
        if (box->isVisible())
            LayOutPane(box);
        return false;
    }
    const bool isVert = watched == CommandRuleSplitVert;
    if (!isVert && watched != CommandSplitListView)
        return QWidget::eventFilter(watched, event);
    CVBSplitter &splitter = isVert ? m_splitterVert : m_splitterHorz;
    CVBSplitterData &data = isVert ? m_splitterVertData : m_splitterHorzData;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        // The toolkit's splitter takes the bar's mouse in twips of the bar.
        auto *me = static_cast<QMouseEvent *>(event);
        const double x = VBTwips::FromPixels(me->position().x());
        const double y = VBTwips::FromPixels(me->position().y());
        const int shift = VBMouse::Shift(me->modifiers());
        // Press and release carry the one button that changed. A move has none of its own, so the
        // buttons held down are passed instead, which is how a drag is told from plain hovering.
        if (event->type() == QEvent::MouseButtonPress)
            splitter.HandleMouseDown(data, VBMouse::Button(me->button()), shift, x, y);
        else if (event->type() == QEvent::MouseMove)
            splitter.HandleMouseMove(data, VBMouse::Button(me->buttons()), shift, x, y);
        else
            splitter.HandleMouseUp(data, VBMouse::Button(me->button()), shift, x, y);
        // The event ends here, so the bar, which is a push button, does not act as pressed or
        // clicked.
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void FVBExplorVBProps::Clear()
{
    Trap([&] {
        // The views are emptied before the bags are released, so no node outlasts the bag behind
        // it.
        m_objVBTreeViewVBPropsMain.Clear(m_treeViewMain);
        ClearViews();
        ClearVBPropsRoot();
    });
}

void FVBExplorVBProps::ClearVBPropsRoot()
{
    m_objVBPropsRoot.reset();
    m_objVBPropsMain.reset();
    m_objVBPropsGroups.reset();
    // A new collection replaces the old one, so whoever still holds the old one keeps its
    // contents.
    m_collVBPropsGroups = std::make_shared<VBCollection>();
}

bool FVBExplorVBProps::LoadVBProps(const CVBPropsRef &rVBPropsRoot)
{
    return Trap(VBRoutine("VBFolderProps"), false, [&] {
        Clear();
        // Recursive, so the main tree is complete after this call and its nodes need no later
        // filling.
        if (!m_objVBTreeViewVBPropsMain.LoadVBProps(m_treeViewMain, rVBPropsRoot, nullptr, true,
                                                    true,
                                                    m_objVBTreeViewVBPropsMain.ImageKeyDefault()))
            Assert(VBRoutine("VBFolderProps"));
        if (IsTreeViewAllNodesExpanded)
            m_objVBTreeViewVBPropsMain.ExpandAllNodes(m_treeViewMain);
        else
            m_objVBTreeViewVBPropsMain.ExpandRootNode(m_treeViewMain);
        m_objVBPropsRoot = rVBPropsRoot;
        // Nodes count from 1. The tree stays empty when the root bag is hidden, and then there is
        // nothing to click.
        if (m_treeViewMain->NodeCount() > 0)
            TreeViewMain_NodeClick(m_treeViewMain->Node(1));
        return true;
    });
}

void FVBExplorVBProps::SetImageListTypeNames(VBImageList *rImageList)
{
    m_treeViewMain->SetImageList(rImageList);
    m_treeViewCurrentView->SetImageList(rImageList);
}

void FVBExplorVBProps::SetImageListSmallTypeNames(VBImageList *rImageList)
{
    // The small images serve the grid, while the two trees share the other list.
    m_objVBFlexGridVBProps.CollImages = rImageList;
}

void FVBExplorVBProps::SetTreeViewSelectedImageKeySuffix(const QString &s)
{
    // The suffix is handed over as each node is added, so nodes already in the trees are not
    // changed by this.
    m_objVBTreeViewVBPropsMain.SetSelectedImageKeySuffix(s);
    m_objVBTreeViewVBPropsCurrentView.SetSelectedImageKeySuffix(s);
}

void FVBExplorVBProps::SetTreeViewImageKeyDefault(const QString &s)
{
    m_objVBTreeViewVBPropsMain.SetImageKeyDefault(s);
    m_objVBTreeViewVBPropsCurrentView.SetImageKeyDefault(s);
}

bool FVBExplorVBProps::IsTreeViewLeafNodesDisplayed() const
{
    return m_objVBTreeViewVBPropsMain.IsLeafNodesDisplayed();
}

void FVBExplorVBProps::SetIsTreeViewLeafNodesDisplayed(bool b)
{
    // Applies to the main tree alone and from its next load on; the second tree keeps the setting
    // made in the constructor.
    m_objVBTreeViewVBPropsMain.SetIsLeafNodesDisplayed(b);
}

void FVBExplorVBProps::SetFontForView(const QFont &rFont)
{
    Trap(VBRoutine("FontForView"), [&] {
        // An equal font ends here, which saves a new layout of all panes.
        if (m_control.IsFontsEqual(rFont, font()))
            return;
        setFont(rFont);
        FontToViews();
    });
}

// Hands this window's font to the two trees and the grid, and its face to the title strips, then
// lays the boxes out again. It runs after each change of the font, from SetFontForView and
// LoadVBFileINI.
void FVBExplorVBProps::FontToViews()
{
    Trap([&] {
        const QFont f = font();
        m_treeViewMain->setFont(f);
        m_treeViewCurrentView->setFont(f);
        m_objVBFlexGridVBProps.SetFont(f);
        // A title strip keeps its own size and style; only the face follows.
        for (QLabel *label : {m_labelTreeView, m_labelGroupView, m_labelListView}) {
            QFont own = label->font();
            own.setFamily(f.family());
            label->setFont(own);
            // A taller face takes the strip's height with it.
            const int needed = QFontMetrics(own).height();
            // A face 19 pixels high makes a strip of 17 grow to 19; a lower face leaves it as it
            // is. This must precede the layout below, which shares the pane between strip and
            // view.
            if (label->height() < needed)
                label->resize(label->width(), needed);
        }
        for (QWidget *box : {PictureBoxMain, PictureBoxListView, PictureBoxTreeView,
                             PictureBoxListViewTop, PictureBoxListViewBottom})
            LayOutPane(box);
        update();
    });
}

CVBPropsRef FVBExplorVBProps::VBPropsCurrentViewInFocus()
{
    // The highlight may have moved without a click, so the views catch up with it before the bag
    // in focus is read.
    FollowHighlight();
    return m_objVBTreeViewVBPropsCurrentView.VBPropsInFocus(m_treeViewCurrentView);
}

void FVBExplorVBProps::SetMousePointerHourglass()
{
    // The trees are set as well, because a widget with a cursor of its own does not show its
    // parent's.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_treeViewMain),
                       static_cast<QWidget *>(m_treeViewCurrentView)})
        w->setCursor(Qt::WaitCursor);
}

void FVBExplorVBProps::SetMousePointerDefault()
{
    // Removes the cursor instead of setting an arrow, so each widget takes its parent's again.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_treeViewMain),
                       static_cast<QWidget *>(m_treeViewCurrentView)})
        w->unsetCursor();
}
