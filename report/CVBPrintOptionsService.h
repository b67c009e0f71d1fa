#pragma once

#include "CVBPrintReport.h"
#include "FVBPropSheetVBReport.h"
#include "IVBAppServices.h"

#include <QPointer>

// The print-options sheet as the main window and the preview see it: one sheet, made hidden
// and kept for the run.
class CVBPrintOptionsService : public IVBPrintOptions
{
public:
    CVBPrintOptionsService();
    ~CVBPrintOptionsService() override;

    // Makes every main window use this sheet.
    static void Install();

    FVBPropSheetVBReport *Sheet() const { return m_sheet; }

    const CVBObjRef &VBObj() const override;
    void LoadOrSaveReportCoverRTF(IVBPrintReport &rVBPrintReport, bool bIsLoad,
                                  const QString &sFileName) override;
    bool ShowModal(IVBPrintReport &rVBPrintReport, const CVBFormAppearanceRef &rVBFormAppearance,
                   const CVBFileINIRef &rVBFileINI) override;
    bool ShowModal(CVBPrintReport &rVBPrintReport, const CVBFormAppearanceRef &rVBFormAppearance,
                   const CVBFileINIRef &rVBFileINI);

private:
    QPointer<FVBPropSheetVBReport> m_sheet;
};
