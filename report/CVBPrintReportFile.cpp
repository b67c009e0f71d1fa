// The report format file and the cover documents of the report definition.

#include "CVBPrintReport.h"

#include "CVBFile.h"
#include "CVBFileINIVBProps.h"
#include "CVBPropInfos.h"
#include "VBFileWrite.h"

bool CVBPrintReport::IniFileLoadOrSave(bool bIsLoad, const QString &sFileName,
                                       const QString &sFileNameForRFTCoverDefault,
                                       const QString &sReportIniFileNameDefault)
{
    bool ok = true;
    Trap([&] {
        CVBFileINIVBProps storage;
        const CVBFileINIRef &file = storage.VBFileINI();
        file->FileName = sFileName;
        file->Baseline = m_iniBaseline;
        if (!m_settingsFileBeside.isEmpty())
            storage.FilesBeside = {{constVBPropKeyIniFileName(), m_settingsFileBeside},
                                   {constVBPropKeyFileNameRTFCover(), m_coverFileBeside}};
        file->VBObj()->VBObjEventListener = VBObj()->VBObjEventListener;

        VBNeed(m_vbProps->VBPropInfo(VBVariant(constVBPropKeyFileNameRTFCover()))).ValueDefault =
            VBVariant(sFileNameForRFTCoverDefault);
        VBNeed(m_vbProps->VBPropInfo(VBVariant(constVBPropKeyIniFileName()))).ValueDefault =
            VBVariant(sReportIniFileNameDefault);

        const QString prefix = IniFileSectionPrefixLegacy();
        if (bIsLoad) {
            // A file without the definition's values holds no options either: every option
            // then takes its default, as with no file at all, instead of reading off.
            const bool hasValues = storage.HasValuesSection(m_vbProps, prefix);
            ok = storage.LoadVBProps(m_vbProps, CVBProps::ModeValuesAndColumns, prefix) && ok;
            if (!hasValues)
                BitMaskSetDefault();
            for (const VBVariant &item : *CollVBPropsFormat())
                ok = storage.LoadVBProps(VBNeed(item.ToObjectAs<CVBProps>()).VBProps(),
                                         CVBProps::ModeColumns) &&
                     ok;
        } else {
            ok = storage.SaveVBProps(m_vbProps, CVBProps::ModeValuesAndColumns, prefix) && ok;
            for (const VBVariant &item : *CollVBPropsFormat())
                ok = storage.SaveVBProps(VBNeed(item.ToObjectAs<CVBProps>()).VBProps(),
                                         CVBProps::ModeColumns) &&
                     ok;
            if (!ok) {
                const QString why = VBFileWrite::WhyNotWritable(sFileName);
                VBObj()->RaiseSWErr(
                    this, QStringLiteral("IniFileLoadOrSave"),
                    QStringLiteral("The report format could not be saved to \"%1\"%2. That file is "
                                   "as it was; the report's settings in use stay until the "
                                   "program ends.")
                        .arg(sFileName, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
            }
        }
        m_vbProps->SetVBPropValue(VBVariant(constVBPropKeyIniFileName()), VBVariant(sFileName));
    });
    return ok;
}

void CVBPrintReport::SetFilesBeside(const QString &sSettingsFileName, const QString &sCoverFileName)
{
    m_settingsFileBeside = sSettingsFileName;
    m_coverFileBeside = sCoverFileName;
}

bool CVBPrintReport::IniFileSaveToCurrent()
{
    return Trap(false, [&] {
        const CVBPropInfos &set = VBNeed(m_vbProps->VBPropInfos());
        const auto current = [&](const QString &key) {
            const QString value = m_vbProps->VBPropValue(VBVariant(key)).ToString();
            return value.isEmpty() ? set.VBPropInfoValueDefault(VBVariant(key)).ToString() : value;
        };
        const QString fileName = current(constVBPropKeyIniFileName());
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
    m_coverPageHTML.clear();
    return Trap(false, [&] {
        const QString fileName =
            m_vbProps->VBPropValue(VBVariant(constVBPropKeyFileNameHTMLCover())).ToString();
        if (fileName.isEmpty())
            return true;
        // A missing cover file is no error: the report then has no HTML cover.
        CVBFile file;
        QString text;
        if (file.OpenFile(fileName, CVBFile::MODE_INPUT) && file.InputAllText(text))
            m_coverPageHTML = text;
        return true;
    });
}
