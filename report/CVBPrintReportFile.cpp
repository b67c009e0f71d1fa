// The report format file and the cover documents of the report definition.

#include "CVBPrintReport.h"

#include "CVBFile.h"
#include "CVBFileINIVBProps.h"
#include "CVBPropInfos.h"
#include "VBFileWrite.h"
#include "VBIniText.h"

// Moves the report definition between its bag and the format file, and reads the HTML cover.
// IniFileLoadOrSave serves both directions: it prepares a storage object, sets the two file name
// defaults, then passes the definition's bag with values and columns and each format bag with
// columns only. After a load, TellOptionsUnused replaces values that a report cannot use.
// IniFileSaveToCurrent finds the file name in the bag and saves by the same path. Names given to
// SetFilesBeside count from the next load or save on.
bool CVBPrintReport::IniFileLoadOrSave(bool bIsLoad, const QString &sFileName,
                                       const QString &sFileNameForRFTCoverDefault,
                                       const QString &sReportIniFileNameDefault)
{
    bool ok = true;
    Trap([&] {
        CVBFileINIVBProps storage;
        const CVBFileINIRef &file = storage.VBFileINI();
        file->FileName = sFileName;
        // The storage object lives for one call only; the baseline is the definition's and carries
        // over from one load or save to the next.
        file->Baseline = m_iniBaseline;
        if (!m_settingsFileBeside.isEmpty())
            storage.FilesBeside = {{constVBPropKeyIniFileName(), m_settingsFileBeside},
                                   {constVBPropKeyFileNameRTFCover(), m_coverFileBeside}};
        // Lets errors raised by the file object reach the listener of this definition.
        file->VBObj()->VBObjEventListener = VBObj()->VBObjEventListener;

        // Both defaults outlast the call: IniFileSaveToCurrent falls back on them when a key is
        // empty.
        VBNeed(m_vbProps->VBPropInfo(VBVariant(constVBPropKeyFileNameRTFCover()))).ValueDefault =
            VBVariant(sFileNameForRFTCoverDefault);
        VBNeed(m_vbProps->VBPropInfo(VBVariant(constVBPropKeyIniFileName()))).ValueDefault =
            VBVariant(sReportIniFileNameDefault);

        const QString prefix = IniFileSectionPrefixLegacy();
        if (bIsLoad) {
            // A file without the definition's values holds no options either: every option
            // then takes its default, as with no file at all, instead of reading off.
            const bool hasValues = storage.HasValuesSection(m_vbProps, prefix);
            // The load stands left of the &&, so the steps below also run in full after an earlier
            // failure; ok only gathers the results.
            ok = storage.LoadVBProps(m_vbProps, CVBProps::ModeValuesAndColumns, prefix) && ok;
            TellOptionsUnused(storage);
            // After the load, so that the load cannot change these bits again.
            if (!hasValues)
                BitMaskSetDefault();
            for (const VBVariant &item : *CollVBPropsFormat())
                ok = storage.LoadVBProps(VBNeed(item.ToObjectAs<CVBProps>()).VBProps(),
                                         CVBProps::ModeColumns) &&
                     ok;
        } else {
            // Same prefix and mode as in the load, so that what is written here is found again
            // there.
            ok = storage.SaveVBProps(m_vbProps, CVBProps::ModeValuesAndColumns, prefix) && ok;
            for (const VBVariant &item : *CollVBPropsFormat())
                ok = storage.SaveVBProps(VBNeed(item.ToObjectAs<CVBProps>()).VBProps(),
                                         CVBProps::ModeColumns) &&
                     ok;
            if (!ok) {
                const QString why = VBFileWrite::WhyNotWritable(sFileName);
                // One error for the whole save, however many bags failed. Both texts go into a
                // single arg call, so a "%2" inside the file name is not taken for a placeholder.
                VBObj()->RaiseSWErr(
                    this, QStringLiteral("IniFileLoadOrSave"),
                    QStringLiteral("The report format could not be saved to \"%1\"%2. That file is "
                                   "as it was; the report's settings in use stay until the "
                                   "program ends.")
                        .arg(sFileName, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
            }
        }
        // Last, so that a name the load put in this key gives way to the file really used.
        m_vbProps->SetVBPropValue(VBVariant(constVBPropKeyIniFileName()), VBVariant(sFileName));
    });
    return ok;
}

// Only keeps the names. With an empty settings name, IniFileLoadOrSave passes on neither of them.
void CVBPrintReport::SetFilesBeside(const QString &sSettingsFileName, const QString &sCoverFileName)
{
    m_settingsFileBeside = sSettingsFileName;
    m_coverFileBeside = sCoverFileName;
}

void CVBPrintReport::TellOptionsUnused(const CVBFileINIVBProps &rStorage)
{
    Trap([&] {
        // Stores the replacement first and writes the same value into the notice, so that the
        // message and the bag agree.
        const auto replace = [&](const QString &key, const VBVariant &used, const QString &notice) {
            m_vbProps->SetVBPropValue(VBVariant(key), used);
            rStorage.TellReplaced(m_vbProps, key, notice.arg(VBIniText(used)),
                                  IniFileSectionPrefixLegacy());
        };
        const auto value = [&](const QString &key) {
            return m_vbProps->VBPropValue(VBVariant(key));
        };
        // What the print engine would make of them, so that the sheet and the views agree.
        for (const char *key : {"RPMarginTop", "RPMarginBot", "RPMarginLeft", "RPMarginRight",
                                "RPMarginTopEnvelope", "RPMarginLeftEnvelope"}) {
            // Only negative margins are replaced: -15 becomes 0, while 0 stays.
            if (value(QString::fromLatin1(key)).ToLong() < 0)
                replace(QString::fromLatin1(key), VBVariant(qint16(0)),
                        QStringLiteral("this is no margin (0 twips or more); %1 is used "
                                       "instead."));
        }
        // Either size falls back to 10, the header and footer font too, although its default is 8.
        for (const char *key : {"RPFontSizeHdrFtr", "RPFontSizeBody"}) {
            if (value(QString::fromLatin1(key)).ToDouble() <= 0)
                replace(QString::fromLatin1(key), VBVariant(10.0),
                        QStringLiteral("this is no font size (more than 0 points); %1 is used "
                                       "instead."));
        }
        const qint32 align = value(QStringLiteral("RPTblAlign")).ToLong();
        if (align < 0 || align > 2)
            replace(QStringLiteral("RPTblAlign"), VBVariant(qint16(2)),
                    QStringLiteral("this is none of 0 (left), 1 (right), 2 (center); %1 is used "
                                   "instead."));
    });
}

bool CVBPrintReport::IniFileSaveToCurrent()
{
    return Trap(false, [&] {
        const CVBPropInfos &set = VBNeed(m_vbProps->VBPropInfos());
        // The key's value, or the column's default when that value is empty.
        const auto current = [&](const QString &key) {
            const QString value = m_vbProps->VBPropValue(VBVariant(key)).ToString();
            return value.isEmpty() ? set.VBPropInfoValueDefault(VBVariant(key)).ToString() : value;
        };
        const QString fileName = current(constVBPropKeyIniFileName());
        // The name is passed twice, as the file to write and as the new default of its key, so a
        // later call finds it again.
        return IniFileLoadOrSave(false, fileName, current(constVBPropKeyFileNameRTFCover()),
                                 fileName);
    });
}

bool CVBPrintReport::SetCoverPage(const QString &sRTF, const QString &sText,
                                  const VBObjectRef &rCoverPicture)
{
    m_coverPageRTF = sRTF;
    m_coverPageText = sText;
    m_coverPicture = rCoverPicture;
    // Cleared before the read, so that a cover from an earlier call does not stay when no file is
    // named or it cannot be read.
    m_coverPageHTML.clear();
    return Trap(false, [&] {
        const QString fileName =
            m_vbProps->VBPropValue(VBVariant(constVBPropKeyFileNameHTMLCover())).ToString();
        if (fileName.isEmpty())
            return true;
        // A missing cover file is no error: the report then has no HTML cover.
        CVBFile file;
        QString text;
        // The text is taken over only if both opening and reading succeed; otherwise the HTML
        // cover stays empty and the result is still true.
        if (file.OpenFile(fileName, CVBFile::MODE_INPUT) && file.InputAllText(text))
            m_coverPageHTML = text;
        return true;
    });
}
