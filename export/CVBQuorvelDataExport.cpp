/*
 * Lays one export format's settings on the column sets of the format bags, then has the generic
 * writer turn the tree into text by those settings. Both Export and ExportRefusal first call
 * VBPropInfosSetDefaultForExportAll, since the writer is passed only the format's tree flags and
 * finds the rest on the column sets. For each bag that method resets the set and adds the format's
 * delimiters, then picks further set-up by runtime type name. Those settings stay on the sets
 * after the call, so a run for another format has to lay its own again.
 */
#include "CVBQuorvelDataExport.h"

#include "CVBEnum.h"
#include "CVBPrintReport.h"
#include "CVBPropInfos.h"
#include "CVBPropsExport.h"
#include "CVBPropsExportInfo.h"
#include "VBNodeKeys.h"

// The stored value is read first, because setting the default also writes 2 as the value and would
// wipe out the user's choice.
bool CVBQuorvelDataExport::VBPropInfosSetDefault(const CVBPropsRef &rVBProps, const QString &sKey)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        const VBVariant key(sKey);
        CVBPropInfo &column = VBNeed(node.VBPropInfo(key));
        // The format the settings file kept stays the user's choice, also one the list below
        // does not offer (the XML invoice); the default fills only a setting naming none.
        const QString stored = node.VBPropValue(key).ToString().trimmed();
        // Only a single character can name a format: " 3 " is trimmed and gives 3, while "12"
        // gives 0 for its length and "x" gives 0 because toInt fails.
        const qint32 format = stored.size() == 1 ? stored.toInt() : 0;
        VBNeed(node.VBPropInfos())
            .SetVBPropDefaultValue(node, key, vbInteger, VBVariant(qint16(2)));
        // Puts the user's number back over the default just written. When the table has no such
        // number, the 2 stays.
        if (VBExportFormats::Find(format) != nullptr)
            node.SetVBPropValue(key, VBVariant(qint16(format)));
        column.SetIsVisibleAllowed(true);
        const QString label = QStringLiteral("Export Format");
        column.SetLabel(label);
        column.LabelDefault = label;
        auto formats = std::make_shared<CVBEnum>();
        for (const VBExportFormat &format : VBExportFormats::All()) {
            if (format.IsOffered)
                formats->Add(VBVariant(qint16(format.Number)), format.Caption, format.Caption);
        }
        column.VBEnum = formats;
        return true;
    });
}

bool CVBQuorvelDataExport::Export(const CVBPropsRef &rVBProps, const QString &sFileName,
                                  bool bIsRecursive,
                                  const std::shared_ptr<CVBPrintReport> &rVBPrintReport,
                                  qint32 nFormat, const QString &sVBPropsContactInfo,
                                  const VBDate &dDate, const QString &sDateRangeFormated,
                                  const VBCollectionRef &rVBPropsFormatColl,
                                  const std::shared_ptr<CVBObj> &rVBObjEventListener)
{
    return Trap(false, [&] {
        // The report definition gets its contact block and dates before the writer reads it; if
        // that fails, no column set is touched and no file is written.
        if (!VBNeed(rVBPrintReport).LoadMoreData(sVBPropsContactInfo, dDate, sDateRangeFormated))
            return false;
        VBObj()->VBObjEventListener = rVBObjEventListener;
        // This also refuses an unknown number, so the lookup below finds its record.
        if (!VBPropInfosSetDefaultForExportAll(rVBPropsFormatColl, nFormat))
            return false;
        const VBExportFormat &format = VBNeed(VBExportFormats::Find(nFormat));
        // A new writer for each export starts with no used random numbers and no cached formatted
        // texts. Its errors go to this object, which passes them on to the caller's listener.
        CVBPropsExport writer;
        // A failed write must reach the user, not only the writer.
        writer.VBObj()->VBObjEventListener = VBObj();
        return writer.Export(rVBProps, sFileName, bIsRecursive, rVBPrintReport,
                             format.IsExportPrintFormat, format.IsVBPropsExported,
                             format.IsChildrenExportedShallow, format.IsChildrenExportedDeep,
                             format.IsChildrenHeaderExported);
    });
}

// An empty result doesn't prove that the export will succeed: it is also returned when the set-up
// or the check itself fails with an error.
QString CVBQuorvelDataExport::ExportRefusal(const CVBPropsRef &rVBProps, qint32 nFormat,
                                            const VBCollectionRef &rVBPropsFormatColl)
{
    return Trap(QString(), [&] {
        const VBExportFormat *format = VBExportFormats::Find(nFormat);
        // Only mark-up can come out as several documents; a number that names no format is
        // refused by the export itself.
        if (!format || !format->IsMarkup)
            return QString();
        // The trial build depends on these settings just as the real one does. A failure here
        // gives no refusal text, as Export runs the same set-up and fails there itself.
        if (!VBPropInfosSetDefaultForExportAll(rVBPropsFormatColl, nFormat))
            return QString();
        CVBPropsExport writer;
        writer.VBObj()->VBObjEventListener = VBObj();
        if (writer.IsOneDocument(rVBProps, format->IsVBPropsExported,
                                 format->IsChildrenExportedShallow, format->IsChildrenExportedDeep,
                                 format->IsChildrenHeaderExported))
            return QString();
        return CVBPropsExport::SeveralDocumentsText();
    });
}

// The caller passes its own routine, so the error names the method that was given the number and
// not this helper.
const VBExportFormat *CVBQuorvelDataExport::FormatKnown(qint32 nFormat, const VBRoutine &routine)
{
    if (const VBExportFormat *format = VBExportFormats::Find(nFormat))
        return format;
    VBObj()->RaiseSWErr(this, routine.Name(),
                        QStringLiteral("Export format %1 is not one the program knows, so "
                                       "nothing was exported.")
                            .arg(nFormat));
    return nullptr;
}

bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportAll(
    const VBCollectionRef &rVBPropsFormatColl, qint32 nFormat)
{
    return Trap(false, [&] {
        // Refused before anything else, so that no number stands for another format.
        const VBExportFormat *known = FormatKnown(nFormat, VBHere());
        if (!known)
            return false;
        const VBExportFormat &format = *known;
        // Tested after the number, so an unknown format is refused even when there are no bags to
        // set up.
        if (!rVBPropsFormatColl)
            return true;
        CVBPropsExport resetter;
        for (const VBVariant &item : *rVBPropsFormatColl) {
            const CVBPropsRef bag = item.ToObjectAs<CVBProps>();
            const CVBPropInfosRef &set = VBNeed(bag).VBPropInfos();
            // The reset comes before the set-up by node type, which refines this starting point;
            // the other way round it would overwrite what the set-up had laid.
            resetter.SetDefaultsVBPropInfos(set, format.IsColumnExported,
                                            format.IsColumnExportedIfPrinted,
                                            format.IsLabelExportTag);
            CVBPropsExportInfo &kind = VBNeed(VBNeed(set).VBPropsExportInfo());
            kind.HeaderPrefix = format.HeaderPrefix;
            kind.IsMarkup = format.IsMarkup;
            kind.PropsDelimiter = format.PropsDelimiter;

            // A bag of a type not named here keeps just the general settings laid above.
            const QString type = bag->TypeNameObjRuntime();
            if (type == VBNodeKey::Folder && format.Folder)
                format.Folder(bag, *this);
            else if (type == VBNodeKey::BillItem) {
                // A failure ends the loop at once; bags handled earlier keep their new settings,
                // as nothing is rolled back.
                if (!VBPropInfosSetDefaultForExportBillItem(bag, format))
                    return false;
            } else if (type == VBNodeKey::Cont) {
                if (!VBPropInfosSetDefaultForExportContact(bag, format))
                    return false;
            } else if (type == VBNodeKey::CategoryOrContact) {
                if (!VBPropInfosSetDefaultForExportBillItemGroup(bag, format))
                    return false;
            }
        }
        return true;
    });
}

// The default argument for the routine is evaluated where SetUp is called, so a trapped error
// carries the name of the calling method.
bool CVBQuorvelDataExport::SetUp(VBExportSetUp setUp, const CVBPropsRef &rVBProps,
                                 const VBRoutine &routine)
{
    return Trap(routine, false, [&] {
        // A format without a set-up for this node type counts as success, so the table can leave
        // the entry null.
        if (setUp)
            setUp(rVBProps, *this);
        return true;
    });
}

bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportBillItem(const CVBPropsRef &rVBProps,
                                                                  const VBExportFormat &rFormat)
{
    return SetUp(rFormat.BillItem, rVBProps);
}

// The part that contacts and bill item groups have in common; both run it before their own set-up.
bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportContactNoBilling(
    const CVBPropsRef &rVBProps, const VBExportFormat &rFormat)
{
    return SetUp(rFormat.ContactNoBilling, rVBProps);
}

bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportContact(const CVBPropsRef &rVBProps,
                                                                 const VBExportFormat &rFormat)
{
    // The common part runs first, so the contact's own set-up can build on it or override it. If
    // it fails, && skips the second step.
    return VBPropInfosSetDefaultForExportContactNoBilling(rVBProps, rFormat) &&
           SetUp(rFormat.Contact, rVBProps);
}

bool CVBQuorvelDataExport::VBPropInfosSetDefaultForExportBillItemGroup(
    const CVBPropsRef &rVBProps, const VBExportFormat &rFormat)
{
    return VBPropInfosSetDefaultForExportContactNoBilling(rVBProps, rFormat) &&
           SetUp(rFormat.BillItemGroup, rVBProps);
}
