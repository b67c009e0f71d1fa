/*
 * Passes the calls of the report interface on to one CVBPrintReport, which holds all the settings;
 * the adapter keeps no state beside the pointer to it. Code that knows the concrete class can take
 * the definition itself and sees whatever was set through the interface.
 */
#pragma once

#include "CVBPrintReport.h"
#include "IVBAppServices.h"

// The report definition as the main window sees it.
class CVBPrintReportService : public IVBPrintReport
{
public:
    explicit CVBPrintReportService(const IVBAppServices::FontNameChooser &chooseFontName);

    // Makes every main window made from now on hold one of these.
    static void Install();

    // Hands out the shared definition, not a copy of it: changes made there show here, and a
    // holder of the pointer keeps the definition alive after the service is gone.
    const CVBPrintReportRef &VBPrintReport() const { return m_report; }

    const CVBObjRef &VBObj() const override { return m_report->VBObj(); }
    CVBPropsRef VBProps() const override { return m_report->VBProps(); }
    QString constVBPropKeyIniFileName() const override
    {
        return CVBPrintReport::constVBPropKeyIniFileName();
    }
    QString constVBPropKeyFileNameRTFCover() const override
    {
        return CVBPrintReport::constVBPropKeyFileNameRTFCover();
    }
    void SetFileDefaults(const QString &sExtension, const QString &sDescription) override;
    void SetCollVBPropsFormat(const VBCollectionRef &rColl) override;
    bool IniFileLoadOrSave(bool bIsLoad, const QString &sFileName,
                           const QString &sFileNameForRFTCoverDefault,
                           const QString &sReportIniFileNameDefault) override;
    void SetFilesBeside(const QString &sSettingsFileName, const QString &sCoverFileName) override
    {
        m_report->SetFilesBeside(sSettingsFileName, sCoverFileName);
    }
    bool IniFileSaveToCurrent() override { return m_report->IniFileSaveToCurrent(); }
    VBFontInfo FontBody() const override { return m_report->FontBody(); }
    void SetTextFooterLeft(const QString &sText) override
    {
        m_report->SetTextFooterLeft(VBVariant(sText));
    }
    void SetTextFooterRight(const QString &sText) override
    {
        m_report->SetTextFooterRight(VBVariant(sText));
    }
    void SetIsReportVsEnvelopeToBePrinted(bool bIsReport) override
    {
        // Set this before rendering: LoadVBPropsReport branches on it, true for the tables and
        // false for the envelope.
        m_report->IsReportVsEnvelopeToBePrinted = bIsReport;
    }
    void SetContactInfo(const QString &sContactInfo) override
    {
        m_report->ContactInfo = sContactInfo;
    }
    bool LoadMoreData(const QString &sContactInfo, const VBDate &dDate,
                      const QString &sDateRangeFormated) override
    {
        return m_report->LoadMoreData(sContactInfo, dDate, sDateRangeFormated);
    }
    void SetFileNameHTMLOutput(const QString &sFileName) override
    {
        // An empty name means no HTML output; the cover is then rendered from its RTF and not from
        // its plain text.
        m_report->FileNameHTMLOutput = sFileName;
    }
    bool IsPortrait() const override { return m_report->IsPortrait(); }
    void SetIsPortrait(bool bIsPortrait) override { m_report->SetIsPortrait(bIsPortrait); }

private:
    // Made in the constructor and not replaced afterwards, so the forwarding methods use it
    // without a null test.
    CVBPrintReportRef m_report;
};
