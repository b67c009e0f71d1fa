#include "FVBMDIOLBill.h"

#include "VBWidgetPlacement.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <utility>

// The print and envelope commands and the hand-over to the print preview.

bool FVBMDIOLBill::ShowFVBPrintPreview()
{
    return Trap(false, [&] {
        if (!m_preview) {
            m_preview = IVBAppServices::NewPrintPreview();
            if (!m_preview)
                VBRaise(vbErrCantCreate);
            QMdiSubWindow *child = AddChildWindow(m_preview->Window());
            child->setWindowFlags(child->windowFlags() & ~Qt::WindowCloseButtonHint);
            // The maximised frame still offers Close (menu bar buttons, its window menu,
            // Ctrl+F4); closing would delete the preview the main window keeps using.
            child->installEventFilter(this);
            m_objVBEventFVBPrintPreviewOnUserSelectExit = std::make_shared<CVBEvent>();
            m_objVBEventFVBPrintPreviewOnUserSelectExit->Subscribe(
                [this](VBObject *, bool &) { OnPrintPreviewUserSelectExit(); });
            m_objVBEventFVBPrintPreviewOnUserSelectHelpAbout = std::make_shared<CVBEvent>();
            m_objVBEventFVBPrintPreviewOnUserSelectHelpAbout->Subscribe(
                [this](VBObject *, bool &) { ShowAbout(); });
            m_objVBEventFVBPrintPreviewOnChangeOrientation = std::make_shared<CVBEvent>();
            m_objVBEventFVBPrintPreviewOnChangeOrientation->Subscribe([this](VBObject *, bool &) {
                if (m_report && m_preview)
                    m_report->SetIsPortrait(m_preview->IsPortrait());
            });
        }
        IVBPrintPreview &preview = *m_preview;
        // A long rendering takes the Load button's Stop, as a long grouping does; the button
        // shows for it also while the preview hides the toolbar area.
        preview.SetLongStep(
            [this] {
                m_isReportStepOwned = !m_isBusy;
                if (m_isReportStepOwned)
                    SetMousePointerHourglass();
                if (m_load)
                    m_load->State().IsLoadCanceled = false;
                m_isReportStepToolbarShown = PictureToolbar->isHidden();
                PictureToolbar->show();
                DisplayStartOrCancelButton(false);
            },
            [this] {
                // Stopped, the status bar says so once the command ends.
                if (m_load && std::exchange(m_load->State().IsLoadCanceled, false))
                    m_statusWhenDone = QStringLiteral("Report stopped");
                DisplayStartOrCancelButton(true);
                if (std::exchange(m_isReportStepToolbarShown, false))
                    PictureToolbar->hide();
                if (std::exchange(m_isReportStepOwned, false))
                    SetMousePointerDefault();
            },
            [this] { return m_load && m_load->State().IsLoadCanceled; });
        preview.LoadVBFormAppearance(m_appearance);
        preview.VBObj()->VBObjEventListener = m_objVBObjEventListener;
        preview.SetGUIStrExit(QStringLiteral("Back"));
        preview.SetGUIStrExitVerbose(QStringLiteral("Return to previous view"));
        preview.SetIsGUIOptionsSelectionDisplayed(true);
        preview.SetVBFileINI(m_fileINI ? m_fileINI->VBFileINI() : nullptr);
        preview.SetPrintOptions(m_printOptions, m_appearance,
                                m_fileINI ? m_fileINI->VBFileINI() : nullptr);
        preview.SetEvents(m_objVBEventFVBPrintPreviewOnUserSelectExit,
                          m_objVBEventFVBPrintPreviewOnUserSelectHelpAbout,
                          m_objVBEventFVBPrintPreviewOnChangeOrientation);
        PictureToolbar->hide();
        QWidget *child = preview.Window()->parentWidget();
        (child ? child : preview.Window())->showMaximized();
        preview.Window()->show();
        // Brought to the front when the command's busy state ends (BringPreviewToFront).
        m_isPreviewToFront = true;
        return true;
    });
}

void FVBMDIOLBill::PrintReport()
{
    const bool isDone = Trap(false, [&] {
        if (!ShowFVBPrintPreview())
            return false;
        IVBPrintReport &report = VBNeed(m_report);
        report.SetTextFooterLeft(m_preview->HeaderFooterDate());
        report.SetTextFooterRight(m_preview->HeaderFooterPageNum());
        report.SetIsReportVsEnvelopeToBePrinted(true);
        const CVBPropsRef node = m_explorer ? m_explorer->VBPropsCurrentViewInFocus() : nullptr;
        const QString contact = VBNeed(m_engine).ContactInfo(node, true);
        // The range the shown data was read for: the date fields may already ask the next
        // load for another.
        const QString range = m_engine->DateRangeLoadedFormated(VBNeed(m_load));
        report.LoadMoreData(contact, VBDate::Now(), range);
        report.SetFileNameHTMLOutput(QString());
        if (!m_preview->LoadVBPropsReport(report, node)) {
            // Stopped or failed, the report is not shown in part: the explorer stays as it was.
            m_isPreviewToFront = false;
            if (QWidget *frame = m_preview->Window()->parentWidget())
                frame->hide();
            ShowExplorer();
            PictureToolbar->show();
        }
        return true;
    });
    if (!isDone)
        PictureToolbar->show();
}

void FVBMDIOLBill::PrintEnvelope()
{
    const VBRoutine method = VBHere();
    const bool isDone = Trap(method, false, [&] {
        if (!ShowFVBPrintPreview())
            return false;
        IVBPrintReport &report = VBNeed(m_report);
        const CVBPropsRef node = m_explorer ? m_explorer->VBPropsCurrentViewInFocus() : nullptr;
        report.SetContactInfo(VBNeed(m_engine).ContactInfo(node, true));
        report.SetIsReportVsEnvelopeToBePrinted(false);
        if (!m_preview->LoadVBPropsReport(report, node))
            Assert(method);
        return true;
    });
    if (!isDone)
        PictureToolbar->show();
}

void FVBMDIOLBill::BringPreviewToFront()
{
    if (!std::exchange(m_isPreviewToFront, false) || !m_preview || !m_preview->Window())
        return;
    QWidget *window = m_preview->Window();
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!frame || !frame->isVisible())
        return;
    if (QWidget *focus = QApplication::focusWidget();
        focus && isAncestorOf(focus) && !frame->isAncestorOf(focus))
        m_focusBeforePreview = focus;
    // A child shown again stays behind the active explorer, which would keep the clicks and the
    // keyboard; a disabled child cannot be activated, so this waits for the busy state's end.
    // The explorer steps aside until Back shows it again (ShowExplorer): activating another
    // child over a maximised one would restore it, shrunk, behind the preview.
    for (QMdiSubWindow *other : m_mdiArea->subWindowList())
        if (other != frame)
            other->hide();
    m_mdiArea->setActiveSubWindow(frame);
    frame->raise();
    if (!window->isAncestorOf(QApplication::focusWidget()))
        window->setFocus(Qt::OtherFocusReason);
}

void FVBMDIOLBill::OnPrintPreviewUserSelectExit()
{
    Trap([&] {
        // The preview hid itself; its frame goes with it, and the explorer, which stays for the
        // run, is the maximised child again.
        if (m_preview && m_preview->Window())
            if (QWidget *frame = m_preview->Window()->parentWidget())
                frame->hide();
        ShowExplorer();
        PictureToolbar->show();
        if (QWidget *focus = std::exchange(m_focusBeforePreview, nullptr);
            focus && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
        if (m_explorer && m_report)
            m_explorer->SetFontForView(VBFontFromInfo(m_report->FontBody(), m_explorer->font()));
        ReportFileNamesToData();
    });
}
