// The settings bag in the settings file: loaded at start-up, saved at exit.

#include "CVBEnum.h"
#include "CVBFileINIVBProps.h"
#include "CVBQuorvelData.h"
#include "VBFileWrite.h"
#include "VBIniText.h"

// Moves the settings bag between memory and one settings file, in the direction bIsLoad chooses,
// through a storage object made for the call. A load is followed by a check that replaces values
// the program cannot use and reports each replacement through that same storage. A save that fails
// raises an error and leaves the bag as it is. Notices that arise outside a load get a storage of
// their own, given the same m_iniBaseline as the load and save.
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
        // The cover beside the settings is m_fileNameCoverBeside when that is set, else
        // sFileNameCover. The default value above is sFileNameCover in both cases, so the two can
        // differ.
        storage.FilesBeside = {{VBNodeKey::FileNameReport, sFileName},
                               {VBNodeKey::FileNameRTFCover, m_fileNameCoverBeside.isEmpty()
                                                                 ? sFileNameCover
                                                                 : m_fileNameCoverBeside}};
        if (bIsLoad) {
            // The result is kept first because the check runs after a failed load too, and its
            // replacements do not alter what the caller is told.
            const bool isLoaded = storage.LoadVBProps(rVBProps, CVBProps::ModeValuesAndColumns);
            TellSettingsUnused(storage, rVBProps);
            return isLoaded;
        }

        if (storage.SaveVBProps(rVBProps, CVBProps::ModeValuesAndColumns))
            return true;
        // The user's settings would be lost without a word: say so.
        const QString why = VBFileWrite::WhyNotWritable(sFileName);
        // Both texts go into one arg call, which fills the places in a single pass, so a "%2"
        // inside a file name stays as it is. With no known reason the colon is left out and the
        // sentence ends right after the quoted name.
        VBObj()->RaiseSWErr(
            this, method.Name(),
            QStringLiteral("The settings could not be saved to \"%1\"%2. That file is "
                           "as it was; the settings in use stay until the "
                           "program ends.")
                .arg(sFileName, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return false;
    });
}

// Reports a replacement without making it: the bag is not changed here, so the caller sets the new
// value itself.
void CVBQuorvelData::TellSettingReplaced(const QString &sFileName, const CVBPropsRef &rVBProps,
                                         const QString &sKey, const QString &sNotice)
{
    CVBFileINIVBProps storage;
    storage.VBFileINI()->FileName = sFileName;
    storage.VBFileINI()->Baseline = m_iniBaseline;
    storage.TellReplaced(rVBProps, sKey, sNotice);
}

// Each check writes the replacement into the bag before it reports it. The storage must be the one
// that carries the file name and baseline of this load.
void CVBQuorvelData::TellSettingsUnused(const CVBFileINIVBProps &rStorage,
                                        const CVBPropsRef &rVBProps)
{
    Trap(VBHere(), [&] {
        CVBProps &node = VBNeed(rVBProps);
        // Reads the bag afresh on each call, so a value replaced by an earlier step is seen as
        // replaced.
        const auto value = [&](const QString &sKey) {
            return node.VBPropValue(VBVariant(sKey));
        };
        // A rate out of range would reach the amounts: no tax is charged on its account.
        for (const QString &key :
             {VBNodeKey::BillAccountTaxPerCentFees, VBNodeKey::BillAccountTaxPerCentCosts}) {
            if (IsTaxPerCentValid(value(key)))
                continue;
            node.SetVBPropValue(VBVariant(key), VBVariant(QString()));
            rStorage.TellReplaced(rVBProps, key,
                                  QStringLiteral("this is no per cent from 0 to 100; the setting "
                                                 "is empty (no tax) instead."));
        }
        for (const QString &key :
             {VBNodeKey::TaskLoadDateType, VBNodeKey::TaskLoadWorkType, VBNodeKey::DataSrc}) {
            const CVBPropInfo &column = VBNeed(node.VBPropInfo(VBVariant(key)));
            // A column without an enum has no list to check against, so its value stays as loaded.
            if (!column.VBEnum)
                continue;
            const CVBEnum &choices = *column.VBEnum;
            QStringList shown;
            bool isChoice = false;
            // Positions count from 1. The loop does not stop at a match, because the notice needs
            // the full list of choices.
            for (qint16 n = 1; n <= choices.Count(); ++n) {
                const VBVariant index = choices.Index(choices.Value(VBVariant(n)));
                isChoice = isChoice || index.ToLong() == value(key).ToLong();
                shown << QStringLiteral("%1 (%2)").arg(index.ToString(),
                                                       choices.Caption(VBVariant(n)));
            }
            // The match above compares whole numbers, so a fraction could pass as its neighbour:
            // 2.4 becomes 2 there, but 2.4 is not 2.0 here and the default is used.
            if (isChoice && value(key).ToDouble() == double(value(key).ToLong()))
                continue;
            node.SetVBPropValue(VBVariant(key), column.ValueDefault);
            rStorage.TellReplaced(
                rVBProps, key,
                QStringLiteral("this is none of %1; %2 is used instead.")
                    .arg(shown.join(QStringLiteral(", ")), VBIniText(column.ValueDefault)));
        }
        // A range that ends before it starts holds no day: the user meant it the other way.
        const VBVariant start = value(VBNodeKey::dStart);
        const VBVariant end = value(VBNodeKey::dEnd);
        // Equal dates are left alone. For a start of 10 May and an end of 1 May the call sets 1
        // May to 10 May; start and end keep the old values, which the notice needs. If the call
        // gives false, nothing is reported.
        if (start.IsDate() && end.IsDate() && end.ToDate() < start.ToDate() &&
            DateRangeSet(rVBProps, end, start)) {
            rStorage.TellReplaced(rVBProps, VBNodeKey::dStart,
                                  QStringLiteral("this start is after the end, %1; the range %1 "
                                                 "to %2 is used instead.")
                                      .arg(VBIniText(end), VBIniText(start)));
            // The notice on the start already names both dates, so the swapped end is only
            // remembered and gets no second notice.
            rStorage.RememberAsRead(rVBProps, VBNodeKey::dEnd);
        }
    });
}
