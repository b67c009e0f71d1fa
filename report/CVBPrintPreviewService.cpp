/*
 * Adapts an FVBPrintPreview window to the interface the main window works with, mostly by
 * forwarding calls to the one window made in the constructor. Requests in the other direction run
 * through the events and callbacks that SetEvents, SetPrintOptions and SetLongStep store on that
 * window. The window is held by a QPointer, which turns null when its owner destroys it, so the
 * forwarding methods are for use only while the window lives.
 */
#include "CVBPrintPreviewService.h"

#include "CVBPrintOptionsService.h"
#include "CVBPrintReportService.h"
#include "FVBPrintPreview.h"

CVBPrintPreviewService::CVBPrintPreviewService()
    : m_preview(new FVBPrintPreview())
{
}

CVBPrintPreviewService::~CVBPrintPreviewService()
{
    // A window that was given a parent is left to it, since a Qt parent deletes its children. A
    // null pointer means the window is already gone.
    if (m_preview && !m_preview->parent())
        delete m_preview.data();
}

void CVBPrintPreviewService::Install()
{
    IVBAppServices::InstallPrintPreview([] { return std::make_unique<CVBPrintPreviewService>(); });
}

QWidget *CVBPrintPreviewService::Window() const
{
    // Null once the window has been destroyed.
    return m_preview;
}

const CVBObjRef &CVBPrintPreviewService::VBObj() const
{
    return m_preview->VBObj();
}

bool CVBPrintPreviewService::LoadVBFormAppearance(const CVBFormAppearanceRef &rVBFormAppearance)
{
    return m_preview->VBForm().LoadVBFormAppearance(rVBFormAppearance);
}

void CVBPrintPreviewService::SetGUIStrExit(const QString &sStr)
{
    m_preview->SetGUIStrExit(sStr);
}

void CVBPrintPreviewService::SetGUIStrExitVerbose(const QString &sStr)
{
    m_preview->SetGUIStrExitVerbose(sStr);
}

void CVBPrintPreviewService::SetIsGUIOptionsSelectionDisplayed(bool bIsDisplayed)
{
    m_preview->SetIsGUIOptionsSelectionDisplayed(bIsDisplayed);
}

void CVBPrintPreviewService::SetVBFileINI(const CVBFileINIRef &rVBFileINI)
{
    m_preview->SetVBFileINI(rVBFileINI);
}

void CVBPrintPreviewService::SetEvents(const std::shared_ptr<CVBEvent> &rOnUserSelectExit,
                                       const std::shared_ptr<CVBEvent> &rOnUserSelectHelpAbout,
                                       const std::shared_ptr<CVBEvent> &rOnChangeOrientation)
{
    // All three are replaced together, so an event that should stay in use has to be passed again.
    m_preview->VBEventOnUserSelectExit = rOnUserSelectExit;
    m_preview->VBEventOnUserSelectHelpAbout = rOnUserSelectHelpAbout;
    m_preview->VBEventOnChangeOrientation = rOnChangeOrientation;
}

QString CVBPrintPreviewService::HeaderFooterDate() const
{
    return m_preview->VBVSPrinter().VBVSPrinter()->HeaderFooterDate();
}

QString CVBPrintPreviewService::HeaderFooterPageNum() const
{
    return m_preview->VBVSPrinter().VBVSPrinter()->HeaderFooterPageNum();
}

bool CVBPrintPreviewService::IsPortrait() const
{
    return m_preview->IsPortrait();
}

bool CVBPrintPreviewService::LoadVBPropsReport(IVBPrintReport &rVBPrintReport,
                                               const CVBPropsRef &rVBProps)
{
    // Another implementation of the interface gives false without touching the preview, so false
    // means either that or a failed load.
    auto *service = dynamic_cast<CVBPrintReportService *>(&rVBPrintReport);
    return service && m_preview->LoadVBPropsReport(service->VBPrintReport(), rVBProps);
}

void CVBPrintPreviewService::SetPrintOptions(const std::shared_ptr<IVBPrintOptions> &rPrintOptions,
                                             const CVBFormAppearanceRef &rVBFormAppearance,
                                             const CVBFileINIRef &rVBFileINI)
{
    // The cast gives null both for null options and for another implementation; either way the
    // callback is cleared, which also drops a sheet set earlier.
    const auto sheet = std::dynamic_pointer_cast<CVBPrintOptionsService>(rPrintOptions);
    if (!sheet) {
        m_preview->ShowOptions = nullptr;
        return;
    }
    // The captures are copies of the shared pointers, so the options service and its sheet live at
    // least as long as this callback. It calls the overload for CVBPrintReport directly, as the
    // preview already hands over the definition, and returns true when the sheet was left dirty.
    m_preview->ShowOptions = [sheet, rVBFormAppearance, rVBFileINI](CVBPrintReport &report) {
        return sheet->ShowModal(report, rVBFormAppearance, rVBFileINI);
    };
}

void CVBPrintPreviewService::SetLongStep(const std::function<void()> &fnBegin,
                                         const std::function<void()> &fnEnd,
                                         const std::function<bool()> &fnIsStopped)
{
    // The preview keeps these beyond this call, so whatever they refer to must last until they are
    // replaced or the window is gone.
    m_preview->BeginLongStep = fnBegin;
    m_preview->EndLongStep = fnEnd;
    m_preview->IsLongStepStopped = fnIsStopped;
}
