// The data settings: the keys of the engine's settings node, their start values, and the
// columns that give them types, defaults, labels and value lists.

#include "BVBPropsUtils.h"
#include "CVBEnum.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelNodeSchema.h"
#include "CVBQuorvelNodeSchema_p.h"
#include "VBDataSrcKinds.h"

#include <initializer_list>
#include <utility>

namespace {

using VBNodeSchema::Col;
using VBNodeSchema::Defaulted;

// Offered to the options sheet under its label, but neither shown nor printed.
CVBPropInfo &Allowed(CVBPropInfo &column, const QString &label = QString())
{
    column.SetIsVisibleAllowed(true);
    // Without a label the column keeps the one it already has; the two file name columns and
    // BitMask rely on this. With one, the default label and the current label are set together, so
    // they start out equal.
    if (!label.isEmpty()) {
        column.LabelDefault = label;
        column.SetLabel(label);
    }
    return column;
}

// Numbers the entries by position, starting at 1 because the index is raised before each use: in
// the task date list StartDate is 1, CompletedDate 2 and DueDate 3. The node stores only that
// number, so inserting or reordering entries changes what existing values mean; append new ones at
// the end.
CVBEnumRef ValueList(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    auto list = std::make_shared<CVBEnum>();
    qint16 index = 0;
    for (const auto &[value, caption] : entries)
        list->Add(VBVariant(++index), QString::fromLatin1(value), QString::fromLatin1(caption));
    return list;
}

// The data-source kinds by name, each under its number.
CVBEnumRef DataSrcList()
{
    auto list = std::make_shared<CVBEnum>();
    // The number comes from the kind itself, not from its place in the list, so reordering the
    // kinds leaves stored values valid. The name serves as both value and caption.
    for (const VBDataSrcKind &kind : VBDataSrcKinds::All())
        list->Add(VBVariant(qint16(kind.Number)), kind.Name, kind.Name);
    return list;
}

} // namespace

bool CVBQuorvelNodeSchema::VBPropsAddDefault(const CVBPropsRef &rVBProps,
                                             qint16 nDefaultExportFormat)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = true;
        // The key is added before the earlier result is tested, so one failure doesn't stop the
        // remaining keys from being tried; with the operands swapped, the first failure would skip
        // all that follow. A key given no value starts with an empty variant.
        const auto add = [&](const QString &key, const VBVariant &value = VBVariant()) {
            ok = node.VBPropAdd(key, value) && ok;
        };
        add(VBNodeKey::BillAccountTaxPerCentFees);
        add(VBNodeKey::BillAccountTaxPerCentCosts);
        add(VBNodeKey::IsAllCatUserSel, VBVariant(true));
        add(VBNodeKey::CatsUserSel);
        add(VBNodeKey::RateKey);
        add(VBNodeKey::CostKey);
        add(VBNodeKey::MileageRateKey);
        add(VBNodeKey::LblSubFoldSum);
        add(VBNodeKey::LblAllEnt);
        // This number and the other literal start values are repeated as column defaults in
        // VBPropInfosSetDefault, which writes them into the node again. Change both places
        // together.
        add(VBNodeKey::TaskLoadDateType, VBVariant(qint32(2)));
        add(VBNodeKey::TaskLoadWorkType, VBVariant(qint32(1)));
        add(VBNodeKey::DataSrc, VBVariant(qint32(1)));
        add(VBNodeKey::CatsForDtRng);
        add(VBNodeKey::DataSrcFile, VBVariant(CVBQuorvelData::DataSrcFilePlaceholder()));
        add(VBNodeKey::ExpFmt, VBVariant(nDefaultExportFormat));
        add(VBNodeKey::CategoryKey);
        ok = g_VBPropsAddDefaultDateRange(node) && ok;
        ok = g_VBPropsAddDefaultBase(node) && ok;
        add(VBNodeKey::ExcludeKey);
        add(VBNodeKey::AccountString);
        add(VBNodeKey::BillInfo);
        add(VBNodeKey::MileageInfo);
        add(VBNodeKey::Hours);
        add(VBNodeKey::FileNameReport);
        add(VBNodeKey::FileNameRTFCover);
        add(VBNodeKey::BitMask);
        add(VBNodeKey::ExcludedFolders);
        add(VBNodeKey::PublicFolderName);
        return ok;
    });
}

// Col raises an error for a key without a column, so the node must already hold the keys named
// here. Defaulted also overwrites the node's current value, so running this on a node with changed
// settings resets them.
bool CVBQuorvelNodeSchema::VBPropInfosSetDefault(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        // Both shared helpers run even if the first fails, but a failure of either ends the
        // routine before any column below is touched.
        bool ok = g_VBPropInfosSetDefaultDateRange(node);
        ok = g_VBPropInfosSetDefaultBase(node) && ok;
        if (!ok)
            return false;

        // Only the type is set for the two tax columns; no default is written, so their values
        // stay as they were.
        Col(node, VBNodeKey::BillAccountTaxPerCentFees).SetVarType(vbSingle);
        Col(node, VBNodeKey::BillAccountTaxPerCentCosts).SetVarType(vbSingle);

        Defaulted(node, VBNodeKey::IsAllCatUserSel, vbBoolean, VBVariant(true));

        Allowed(Col(node, VBNodeKey::CatsUserSel), QStringLiteral("Categories"));
        Allowed(Col(node, VBNodeKey::CatsForDtRng), QStringLiteral("Categories For Date Range"));
        Allowed(Col(node, VBNodeKey::DataSrcFile), QStringLiteral("Data Source File"));

        const std::pair<QString, const char *> keywords[] = {
            {VBNodeKey::CostKey, "cost"},       {VBNodeKey::RateKey, "h"},
            {VBNodeKey::MileageRateKey, "m"},   {VBNodeKey::CategoryKey, "category"},
            {VBNodeKey::ExcludeKey, "exclude"}, {VBNodeKey::AccountString, "account"},
            {VBNodeKey::BillInfo, "billing"},   {VBNodeKey::MileageInfo, "mileage"},
            {VBNodeKey::Hours, "hours"},
        };
        for (const auto &[key, word] : keywords)
            Defaulted(node, key, vbString, VBVariant(QString::fromLatin1(word)));

        // The default is a position in the list assigned below: 2 selects CompletedDate. For the
        // work type, 1 selects ActualWork.
        Allowed(Defaulted(node, VBNodeKey::TaskLoadDateType, vbInteger, VBVariant(qint32(2))),
                QStringLiteral("Task Date Used for Loading"))
            .VBEnum = ValueList({{"StartDate", "Start Date"},
                                 {"CompletedDate", "Completed Date"},
                                 {"DueDate", "Due Date"}});
        Allowed(Defaulted(node, VBNodeKey::TaskLoadWorkType, vbInteger, VBVariant(qint32(1))),
                QStringLiteral("Task Work Used for Hours"))
            .VBEnum = ValueList({{"ActualWork", "Actual Work"}, {"TotalWork", "Total Work"}});
        // Here the default 1 is matched against the kinds' own numbers, not a position.
        Allowed(Defaulted(node, VBNodeKey::DataSrc, vbInteger, VBVariant(qint32(1))),
                QStringLiteral("Data Source"))
            .VBEnum = DataSrcList();

        Defaulted(node, VBNodeKey::LblSubFoldSum, vbString, VBVariant(QStringLiteral("Summary")));
        Defaulted(node, VBNodeKey::LblAllEnt, vbString, VBVariant(QStringLiteral("All")));

        // No label and no default: both columns keep their label and value, and gain only the
        // string type and the file name mark.
        for (const QString &key : {VBNodeKey::FileNameReport, VBNodeKey::FileNameRTFCover}) {
            CVBPropInfo &c = Allowed(Col(node, key));
            c.SetVarType(vbString);
            c.IsFileName = true;
        }

        Allowed(Col(node, VBNodeKey::BitMask));
        // Both relations on, stored as a 16-bit number under a long column.
        Defaulted(node, VBNodeKey::BitMask, vbLong,
                  VBVariant(qint16(CVBQuorvelData::BITMASK_BILL_ITEM_CATEGORY_TO_CONTACT() |
                                   CVBQuorvelData::BITMASK_BILL_ITEM_CONTACT_TO_CONTACT())));

        // Neither type nor default is set, so the value already in the node stays.
        Allowed(Col(node, VBNodeKey::ExcludedFolders), QStringLiteral("Excluded Folders"));
        Allowed(Defaulted(node, VBNodeKey::PublicFolderName, vbString,
                          VBVariant(QStringLiteral("Public Folders"))),
                QStringLiteral("Public Folders"));
        return true;
    });
}
