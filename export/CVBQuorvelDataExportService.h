/*
 * Presents the export to the main window by passing its calls on. ExportRefusal, Export, VBObj and
 * VBPropInfosSetDefault all go to the one m_export held here, so they speak to the same export
 * object. The questions about caption, extension and recursion need nothing but the format number.
 */
#pragma once

#include "CVBQuorvelDataExport.h"
#include "IVBAppServices.h"

// The export as the main window sees it.
class CVBQuorvelDataExportService : public IVBExport
{
public:
    // Makes every main window made from now on hold one of these.
    static void Install();

    const CVBObjRef &VBObj() const override { return m_export.VBObj(); }
    bool VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey) override
    {
        return m_export.VBPropInfosSetDefault(rVBProps, sKey);
    }
    QString FormatCaption(qint32 nFormat) const override;
    QString FileDefaultExtension(qint32 nFormat) const override;
    bool IsFormatRecursive(qint32 nFormat) const override;
    QString ExportRefusal(const CVBPropsRef &rVBProps, qint32 nFormat,
                          const VBCollectionRef &rVBPropsFormatColl) override
    {
        return m_export.ExportRefusal(rVBProps, nFormat, rVBPropsFormatColl);
    }
    bool Export(const CVBPropsRef &rVBProps, const QString &sFileName, bool bIsRecursive,
                const std::shared_ptr<IVBPrintReport> &rVBPrintReport, qint32 nFormat,
                const QString &sVBPropsContactInfo, const VBDate &dDate,
                const QString &sDateRangeFormated, const VBCollectionRef &rVBPropsFormatColl,
                const CVBObjRef &rVBObjEventListener) override;

private:
    // Held by value: it is made and destroyed with the service, so a service is never without its
    // export.
    CVBQuorvelDataExport m_export;
};
