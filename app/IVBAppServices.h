#pragma once

#include "CVBObj.h"
#include "CVBProps.h"
#include "VBCollection.h"
#include "VBDate.h"
#include "VBFontInfo.h"

#include <QString>
#include <functional>
#include <memory>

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
    // Saves to the format file of the last load or save.
    virtual bool IniFileSaveToCurrent() = 0;
    virtual VBFontInfo FontBody() const = 0;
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

    static void InstallPrintReport(PrintReportFactory factory);
    static void InstallExport(ExportFactory factory);

    // Nothing when no implementation is installed.
    static std::shared_ptr<IVBPrintReport> NewPrintReport(const FontNameChooser &chooseFontName);
    static std::shared_ptr<IVBExport> NewExport();
};
