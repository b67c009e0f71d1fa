/*
 * Adapts the data export to the interface the main window asks through. Questions about a format
 * number go to the static lookups in CVBQuorvelDataExportDefs, while the export itself goes to the
 * m_export member. Install has to run before a main window is made, as it registers the factory
 * that supplies the service.
 */
#include "CVBQuorvelDataExportService.h"

#include "CVBPrintReportService.h"
#include "CVBQuorvelDataExportDefs.h"

void CVBQuorvelDataExportService::Install()
{
    // The factory makes a new service, with its own export inside, at each call.
    IVBAppServices::InstallExport([] { return std::make_shared<CVBQuorvelDataExportService>(); });
}

QString CVBQuorvelDataExportService::FormatCaption(qint32 nFormat) const
{
    return CVBQuorvelDataExportDefs::FormatCaption(nFormat);
}

QString CVBQuorvelDataExportService::FileDefaultExtension(qint32 nFormat) const
{
    return CVBQuorvelDataExportDefs::FileDefaultExtension(nFormat);
}

bool CVBQuorvelDataExportService::IsFormatRecursive(qint32 nFormat) const
{
    return CVBQuorvelDataExportDefs::IsFormatRecursive(nFormat);
}

bool CVBQuorvelDataExportService::Export(const CVBPropsRef &rVBProps, const QString &sFileName,
                                         bool bIsRecursive,
                                         const std::shared_ptr<IVBPrintReport> &rVBPrintReport,
                                         qint32 nFormat, const QString &sVBPropsContactInfo,
                                         const VBDate &dDate, const QString &sDateRangeFormated,
                                         const VBCollectionRef &rVBPropsFormatColl,
                                         const CVBObjRef &rVBObjEventListener)
{
    // The report definition the program installed is the one this export fills.
    const auto *report = dynamic_cast<const CVBPrintReportService *>(rVBPrintReport.get());
    // The cast gives null both for an absent report and for one of another class; the export is
    // then called with a null report definition.
    return m_export.Export(rVBProps, sFileName, bIsRecursive,
                           report ? report->VBPrintReport() : nullptr, nFormat, sVBPropsContactInfo,
                           dDate, sDateRangeFormated, rVBPropsFormatColl, rVBObjEventListener);
}
