// The main window's side of the explorer: made at start-up, shown maximised for the whole run.
#include "FVBExplorVBProps.h"
#include "FVBMDIOLBill.h"

#include <QMdiArea>
#include <QMdiSubWindow>

// Makes the explorer the active, maximised child again, when the preview is left or a report does
// not load. Before LoadExplorer has set m_explorer it does nothing.
void FVBMDIOLBill::ShowExplorer()
{
    if (!m_explorer)
        return;
    auto *frame = qobject_cast<QMdiSubWindow *>(m_explorer->parentWidget());
    if (!frame)
        return;
    // BringPreviewToFront hides this frame, so it has to be shown again here before it is
    // activated.
    frame->showMaximized();
    m_mdiArea->setActiveSubWindow(frame);
}

void FVBMDIOLBill::LoadExplorer()
{
    Trap([&] {
        // A repeated call keeps the existing explorer, so there is one for the run.
        if (m_explorer)
            return;
        auto *explorer = new FVBExplorVBProps;
        // A child without a control box: the frame shows no title bar or buttons.
        QMdiSubWindow *sub = AddChildWindow(explorer, Qt::FramelessWindowHint);
        m_explorer = explorer;
        explorer->LoadVBFormAppearance(m_appearance);
        explorer->VBObj()->VBObjEventListener = m_objVBObjEventListener;
        explorer->IsNoneGroupLoaded = false;
        // A long grouping takes the Load button's Stop, inside the busy state of a command.
        explorer->BeginLongStep = [this] {
            // Inside a command m_isBusy is true, so the step is not owned: pointer and button stay
            // with the command, and a stop already requested is not cleared. Otherwise the step
            // sets up all three itself.
            m_isLongStepOwned = !m_isBusy;
            if (!m_isLongStepOwned)
                return;
            SetMousePointerHourglass();
            if (m_load)
                m_load->State().IsLoadCanceled = false;
            DisplayStartOrCancelButton(false);
        };
        explorer->EndLongStep = [this] {
            // Undoes only what BeginLongStep set up; a step inside a command leaves the busy
            // display alone.
            if (!m_isLongStepOwned)
                return;
            m_isLongStepOwned = false;
            DisplayStartOrCancelButton(true);
            SetMousePointerDefault();
        };
        explorer->IsLongStepStopped = [this] {
            // Owned or not, a step reads the same flag; without a load object it is never stopped.
            return m_load && m_load->State().IsLoadCanceled;
        };
        explorer->IsTreeViewAllNodesExpanded = false;
        explorer->SetIsTreeViewLeafNodesDisplayed(false);
        sub->showMaximized();
        explorer->SetImageListTypeNames(ImageListMain);
        explorer->SetImageListSmallTypeNames(ImageListMainSmall);
        explorer->SetTreeViewSelectedImageKeySuffix(CVBQuorvelData::SelectedImageKeySuffix());
        explorer->SetTreeViewImageKeyDefault(VBNodeKey::ImageKeyDefault);
        if (m_fileINI)
            explorer->LoadVBFileINI(m_fileINI->VBFileINI());
        // Without a load object the explorer is given a null root.
        explorer->LoadVBProps(m_load ? m_load->State().VBPropsRoot : nullptr);
        explorer->IsListViewColHdrMenuToBeDisplayed = true;
        explorer->SetIsListViewColHdrMenuSortToBeDisplayed(true);
        explorer->SetIsListViewColHdrMenuChangeTitleToBeDisplayed(true);
        explorer->SetIsListViewColHdrMenuShowHideColInPrintToBeDisplayed(true);
        explorer->SetIsListViewColHdrMenuDateFormatToBeDisplayed(true);
    });
}
