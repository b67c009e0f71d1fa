// The settings bag in the settings file: loaded at start-up, saved at exit.

#include "CVBFileINIVBProps.h"
#include "CVBQuorvelData.h"
#include "VBFileWrite.h"

bool CVBQuorvelData::IniFileLoadOrSave(const QString &sFileName, bool bIsLoad,
                                       const QString &sFileNameCover, const CVBPropsRef &rVBProps)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        // Without stored names the report settings live in the settings file itself and the
        // cover is the default document.
        VBNeed(node.VBPropInfo(VBVariant(VBNodeKey::FileNameReport))).ValueDefault =
            VBVariant(sFileName);
        VBNeed(node.VBPropInfo(VBVariant(VBNodeKey::FileNameRTFCover))).ValueDefault =
            VBVariant(sFileNameCover);

        CVBFileINIVBProps storage;
        const CVBFileINIRef &file = storage.VBFileINI();
        file->VBObj()->VBObjEventListener = VBObjEventListener();
        file->FileName = sFileName;
        file->Baseline = m_iniBaseline;
        storage.FilesBeside = {{VBNodeKey::FileNameReport, sFileName},
                               {VBNodeKey::FileNameRTFCover, m_fileNameCoverBeside.isEmpty()
                                                                 ? sFileNameCover
                                                                 : m_fileNameCoverBeside}};
        if (bIsLoad)
            return storage.LoadVBProps(rVBProps, CVBProps::ModeValuesAndColumns);

        if (storage.SaveVBProps(rVBProps, CVBProps::ModeValuesAndColumns))
            return true;
        // The user's settings would be lost without a word: say so.
        const QString why = VBFileWrite::WhyNotWritable(sFileName);
        VBObj()->RaiseSWErr(
            this, method.Name(),
            QStringLiteral("The settings could not be saved to \"%1\"%2. That file is "
                           "as it was; the settings in use stay until the "
                           "program ends.")
                .arg(sFileName, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return false;
    });
}
