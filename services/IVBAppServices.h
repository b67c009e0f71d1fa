#pragma once

#include "CVBEvent.h"
#include "CVBFileINI.h"
#include "CVBFormAppearance.h"
#include "CVBObj.h"
#include "CVBProps.h"
#include "VBCollection.h"
#include "VBDate.h"
#include "VBFontInfo.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// What the main window uses of the report definition and of the export, which are built on top
// of the window's folder. The program installs their implementations at start-up; where one is
// not installed the window takes the step as failed.

// The report definition: its options bag, the column formats stored with it, its format file
// and the body font the views share with the printed table.
class IVBPrintReport
{
public:
    virtual ~IVBPrintReport() = default;

    virtual const CVBObjRef &VBObj() const = 0;
    virtual CVBPropsRef VBProps() const = 0;
    // The keys of the format file's and the cover document's names in that bag.
    virtual QString constVBPropKeyIniFileName() const = 0;
    virtual QString constVBPropKeyFileNameRTFCover() const = 0;
    virtual void SetFileDefaults(const QString &sExtension, const QString &sDescription) = 0;
    virtual void SetCollVBPropsFormat(const VBCollectionRef &rColl) = 0;
    virtual bool IniFileLoadOrSave(bool bIsLoad, const QString &sFileName,
                                   const QString &sFileNameForRFTCoverDefault,
                                   const QString &sReportIniFileNameDefault) = 0;
    // The settings file and the cover beside it, which the format file keeps as "".
    virtual void SetFilesBeside(const QString &sSettingsFileName,
                                const QString &sCoverFileName) = 0;
    // Saves to the format file of the last load or save.
    virtual bool IniFileSaveToCurrent() = 0;
    virtual VBFontInfo FontBody() const = 0;

    // What a print command sets before the preview renders: the left and right footer parts,
    // report or envelope, the contact text, the date and date range, the HTML output name and
    // the orientation.
    virtual void SetTextFooterLeft(const QString &sText) = 0;
    virtual void SetTextFooterRight(const QString &sText) = 0;
    virtual void SetIsReportVsEnvelopeToBePrinted(bool bIsReport) = 0;
    virtual void SetContactInfo(const QString &sContactInfo) = 0;
    virtual bool LoadMoreData(const QString &sContactInfo, const VBDate &dDate,
                              const QString &sDateRangeFormated) = 0;
    virtual void SetFileNameHTMLOutput(const QString &sFileName) = 0;
    virtual bool IsPortrait() const = 0;
    virtual void SetIsPortrait(bool bIsPortrait) = 0;
};

// The print-options sheet: one for the run. Its rich-text box reads the cover document at
// start-up and writes it at exit; the preview's Options command and the Options sheet show it.
class IVBPrintOptions
{
public:
    virtual ~IVBPrintOptions() = default;

    // The sheet's reporter, which its cover editor reports through as well.
    virtual const CVBObjRef &VBObj() const = 0;
    virtual void LoadOrSaveReportCoverRTF(IVBPrintReport &rVBPrintReport, bool bIsLoad,
                                          const QString &sFileName) = 0;
    // Shows the sheet modally over the definition; true when Apply ran. False, with the sheet
    // not shown, when it could not be filled.
    virtual bool ShowModal(IVBPrintReport &rVBPrintReport,
                           const CVBFormAppearanceRef &rVBFormAppearance,
                           const CVBFileINIRef &rVBFileINI) = 0;
};

// The print preview: a child window of the main window, made on the first print command and
// kept for the run. It renders the report or the envelope of the definition for a node and
// calls back through the three relays when the user leaves it, asks for the About box or turns
// the orientation.
class IVBPrintPreview
{
public:
    virtual ~IVBPrintPreview() = default;

    virtual QWidget *Window() const = 0;
    virtual const CVBObjRef &VBObj() const = 0;
    virtual bool LoadVBFormAppearance(const CVBFormAppearanceRef &rVBFormAppearance) = 0;
    virtual void SetGUIStrExit(const QString &sStr) = 0;
    virtual void SetGUIStrExitVerbose(const QString &sStr) = 0;
    virtual void SetIsGUIOptionsSelectionDisplayed(bool bIsDisplayed) = 0;
    virtual void SetVBFileINI(const CVBFileINIRef &rVBFileINI) = 0;
    virtual void SetEvents(const std::shared_ptr<CVBEvent> &rOnUserSelectExit,
                           const std::shared_ptr<CVBEvent> &rOnUserSelectHelpAbout,
                           const std::shared_ptr<CVBEvent> &rOnChangeOrientation) = 0;
    // The footer tokens of the date and the page number.
    virtual QString HeaderFooterDate() const = 0;
    virtual QString HeaderFooterPageNum() const = 0;
    virtual bool IsPortrait() const = 0;
    virtual bool LoadVBPropsReport(IVBPrintReport &rVBPrintReport, const CVBPropsRef &rVBProps) = 0;
    // The sheet the Options command shows, with what it is shown with; without one the
    // command is not available.
    virtual void SetPrintOptions(const std::shared_ptr<IVBPrintOptions> &rPrintOptions,
                                 const CVBFormAppearanceRef &rVBFormAppearance,
                                 const CVBFileINIRef &rVBFileINI)
    {
        Q_UNUSED(rPrintOptions);
        Q_UNUSED(rVBFormAppearance);
        Q_UNUSED(rVBFileINI);
    }
    // The host's Stop, lent to a rendering that takes long: fnBegin offers Stop, fnEnd takes it
    // back, fnIsStopped tells whether Stop was clicked since.
    virtual void SetLongStep(const std::function<void()> &fnBegin,
                             const std::function<void()> &fnEnd,
                             const std::function<bool()> &fnIsStopped)
    {
        Q_UNUSED(fnBegin);
        Q_UNUSED(fnEnd);
        Q_UNUSED(fnIsStopped);
    }
};

// The export: the export-format setting of the data settings, the formats' names, and the
// export of a node's tree to a file.
class IVBExport
{
public:
    virtual ~IVBExport() = default;

    virtual const CVBObjRef &VBObj() const = 0;
    virtual bool VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey) = 0;
    virtual QString FormatCaption(qint32 nFormat) const = 0;
    virtual QString FileDefaultExtension(qint32 nFormat) const = 0;
    virtual bool IsFormatRecursive(qint32 nFormat) const = 0;
    // Why the tree cannot be exported in the format, told before a file is asked for; "" when
    // it can.
    virtual QString ExportRefusal(const CVBPropsRef &rVBProps, qint32 nFormat,
                                  const VBCollectionRef &rVBPropsFormatColl) = 0;
    virtual bool Export(const CVBPropsRef &rVBProps, const QString &sFileName, bool bIsRecursive,
                        const std::shared_ptr<IVBPrintReport> &rVBPrintReport, qint32 nFormat,
                        const QString &sVBPropsContactInfo, const VBDate &dDate,
                        const QString &sDateRangeFormated,
                        const VBCollectionRef &rVBPropsFormatColl,
                        const CVBObjRef &rVBObjEventListener) = 0;
};

// The installed implementations, one factory each.
class IVBAppServices
{
public:
    // Chooses the name of a font the printer has, or the fallback.
    using FontNameChooser =
        std::function<QString(const QString &sFontName, const QString &sFallback)>;
    using PrintReportFactory =
        std::function<std::shared_ptr<IVBPrintReport>(const FontNameChooser &chooseFontName)>;
    using ExportFactory = std::function<std::shared_ptr<IVBExport>()>;
    using PrintPreviewFactory = std::function<std::unique_ptr<IVBPrintPreview>()>;
    using PrintOptionsFactory = std::function<std::shared_ptr<IVBPrintOptions>()>;

    static void InstallPrintReport(PrintReportFactory factory);
    static void InstallExport(ExportFactory factory);
    static void InstallPrintPreview(PrintPreviewFactory factory);
    static void InstallPrintOptions(PrintOptionsFactory factory);

    // Nothing when no implementation is installed.
    static std::shared_ptr<IVBPrintReport> NewPrintReport(const FontNameChooser &chooseFontName);
    static std::shared_ptr<IVBExport> NewExport();
    static std::unique_ptr<IVBPrintPreview> NewPrintPreview();
    static std::shared_ptr<IVBPrintOptions> NewPrintOptions();
};
