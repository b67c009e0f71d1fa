#pragma once

#include "IVBAppServices.h"

#include <QPointer>

#include "FVBPrintPreview.h"

// The print preview as the main window sees it. The window it makes has no parent: the main
// window hands it to its MDI area, which then owns it.
class CVBPrintPreviewService : public IVBPrintPreview
{
public:
    CVBPrintPreviewService();
    ~CVBPrintPreviewService() override;

    // Makes every main window's print commands use this preview.
    static void Install();

    FVBPrintPreview *Preview() const { return m_preview; }

    QWidget *Window() const override;
    const CVBObjRef &VBObj() const override;
    bool LoadVBFormAppearance(const CVBFormAppearanceRef &rVBFormAppearance) override;
    void SetGUIStrExit(const QString &sStr) override;
    void SetGUIStrExitVerbose(const QString &sStr) override;
    void SetIsGUIOptionsSelectionDisplayed(bool bIsDisplayed) override;
    void SetVBFileINI(const CVBFileINIRef &rVBFileINI) override;
    void SetEvents(const std::shared_ptr<CVBEvent> &rOnUserSelectExit,
                   const std::shared_ptr<CVBEvent> &rOnUserSelectHelpAbout,
                   const std::shared_ptr<CVBEvent> &rOnChangeOrientation) override;
    QString HeaderFooterDate() const override;
    QString HeaderFooterPageNum() const override;
    bool IsPortrait() const override;
    bool LoadVBPropsReport(IVBPrintReport &rVBPrintReport, const CVBPropsRef &rVBProps) override;
    void SetPrintOptions(const std::shared_ptr<IVBPrintOptions> &rPrintOptions,
                         const CVBFormAppearanceRef &rVBFormAppearance,
                         const CVBFileINIRef &rVBFileINI) override;
    void SetLongStep(const std::function<void()> &fnBegin, const std::function<void()> &fnEnd,
                     const std::function<bool()> &fnIsStopped) override;

private:
    QPointer<FVBPrintPreview> m_preview;
};
