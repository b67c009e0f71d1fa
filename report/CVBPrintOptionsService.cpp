/*
 * Shows and fills one property sheet for report settings, built in the constructor and reused by
 * later calls. Calls that arrive with the IVBPrintReport interface are first narrowed to the
 * CVBPrintReport behind it, and end in HandleAssert when there is none. The ShowModal overload
 * that takes a CVBPrintReport skips that step and does the actual loading and modal run.
 */
#include "CVBPrintOptionsService.h"

#include "CVBPrintReportService.h"
#include "FVBPropSheetVBReport.h"

namespace {

// The definition behind the main window's interface; none for another implementation.
CVBPrintReport *DefinitionOf(IVBPrintReport &rVBPrintReport)
{
    // The result is a plain pointer without ownership, so it is used only within the call that
    // asked for it.
    auto *service = dynamic_cast<CVBPrintReportService *>(&rVBPrintReport);
    return service ? service->VBPrintReport().get() : nullptr;
}

} // namespace

CVBPrintOptionsService::CVBPrintOptionsService()
    : m_sheet(new FVBPropSheetVBReport())
{
}

CVBPrintOptionsService::~CVBPrintOptionsService()
{
    // The QPointer is null if the sheet was destroyed earlier, and deleting null does nothing.
    delete m_sheet.data();
}

void CVBPrintOptionsService::Install()
{
    // Each call of this factory builds a new service, and with it a separate sheet.
    IVBAppServices::InstallPrintOptions([] { return std::make_shared<CVBPrintOptionsService>(); });
}

const CVBObjRef &CVBPrintOptionsService::VBObj() const
{
    return m_sheet->VBForm()->VBObj();
}

void CVBPrintOptionsService::LoadOrSaveReportCoverRTF(IVBPrintReport &rVBPrintReport, bool bIsLoad,
                                                      const QString &sFileName)
{
    CVBPrintReport *report = DefinitionOf(rVBPrintReport);
    if (!report) {
        m_sheet->VBObj()->HandleAssert(m_sheet.data(), QStringLiteral("LoadOrSaveReportCoverRTF"));
        return;
    }
    m_sheet->LoadOrSaveReportCoverRTF(m_sheet->RichTextBoxCover(), *report,
                                      *m_sheet->VBRichTextBoxCover(), bIsLoad, sFileName);
}

bool CVBPrintOptionsService::ShowModal(IVBPrintReport &rVBPrintReport,
                                       const CVBFormAppearanceRef &rVBFormAppearance,
                                       const CVBFileINIRef &rVBFileINI)
{
    CVBPrintReport *report = DefinitionOf(rVBPrintReport);
    if (!report) {
        m_sheet->VBObj()->HandleAssert(m_sheet.data(), QStringLiteral("ShowModal"));
        return false;
    }
    return ShowModal(*report, rVBFormAppearance, rVBFileINI);
}

bool CVBPrintOptionsService::ShowModal(CVBPrintReport &rVBPrintReport,
                                       const CVBFormAppearanceRef &rVBFormAppearance,
                                       const CVBFileINIRef &rVBFileINI)
{
    FVBPropSheetVBReport &sheet = *m_sheet;
    // A null appearance or INI file skips its setter, so the sheet keeps what an earlier call gave
    // it.
    if (rVBFormAppearance)
        sheet.VBForm()->LoadVBFormAppearance(rVBFormAppearance);
    if (rVBFileINI)
        sheet.SetVBFileINI(rVBFileINI);
    // The report has to be loaded before the sheet is shown. A failed load returns false, the same
    // result as a sheet closed without changes.
    if (!sheet.LoadVBPrintReport(sheet.RichTextBoxCover(), rVBPrintReport)) {
        sheet.UnloadByCode();
        sheet.VBObj()->HandleAssert(&sheet, QStringLiteral("LoadVBPrintReport"));
        return false;
    }
    sheet.exec();
    // The answer comes from the sheet's dirty state after the modal loop ends, not from the code
    // exec returns.
    return sheet.IsDirty();
}
