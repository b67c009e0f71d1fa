/*
 * Adapts a CVBPrintReport to the interface through which the application reaches its report. The
 * services get a factory from here and give it their font chooser, which goes straight into the
 * new definition; the setters then write to that definition.
 */
#include "CVBPrintReportService.h"

CVBPrintReportService::CVBPrintReportService(const IVBAppServices::FontNameChooser &chooseFontName)
    : m_report(std::make_shared<CVBPrintReport>(chooseFontName))
{
}

void CVBPrintReportService::Install()
{
    // The factory captures nothing, so it can outlive this call. Each use makes a new service with
    // a definition of its own.
    IVBAppServices::InstallPrintReport([](const IVBAppServices::FontNameChooser &choose) {
        return std::make_shared<CVBPrintReportService>(choose);
    });
}

void CVBPrintReportService::SetFileDefaults(const QString &sExtension, const QString &sDescription)
{
    m_report->FileExtensionDefault = sExtension;
    m_report->FileDescriptionDefault = sDescription;
}

void CVBPrintReportService::SetCollVBPropsFormat(const VBCollectionRef &rColl)
{
    m_report->SetCollVBPropsFormat(rColl);
}

bool CVBPrintReportService::IniFileLoadOrSave(bool bIsLoad, const QString &sFileName,
                                              const QString &sFileNameForRFTCoverDefault,
                                              const QString &sReportIniFileNameDefault)
{
    return m_report->IniFileLoadOrSave(bIsLoad, sFileName, sFileNameForRFTCoverDefault,
                                       sReportIniFileNameDefault);
}
