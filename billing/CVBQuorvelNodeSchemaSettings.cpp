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
    if (!label.isEmpty()) {
        column.LabelDefault = label;
        column.SetLabel(label);
    }
    return column;
}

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
        const auto add = [&](const QString &key, const VBVariant &value = VBVariant()) {
            ok = node.VBPropAdd(key, value) && ok;
        };
        add(CVBQuorvelData::VBPROP_KEY_TAX_PERCENT_FEES());
        add(CVBQuorvelData::VBPROP_KEY_TAX_PERCENT_COSTS());
        add(VBNodeKey::IsAllCatUserSel, VBVariant(true));
        add(VBNodeKey::CatsUserSel);
        add(CVBQuorvelData::VBPROP_KEY_HOURLY_RATE_KEY());
        add(CVBQuorvelData::VBPROP_KEY_COST_KEY());
        add(CVBQuorvelData::VBPROP_KEY_MILEAGE_RATE_KEY());
        add(CVBQuorvelData::VBPROP_KEY_LABEL_SUBFOLDER_SUMMARY());
        add(CVBQuorvelData::VBPROP_KEY_LABEL_ALL_ENTRIES());
        add(CVBQuorvelData::VBPROP_KEY_TASK_LOAD_DATE_TYPE(), VBVariant(qint32(2)));
        add(CVBQuorvelData::VBPROP_KEY_TASK_LOAD_WORK_TYPE(), VBVariant(qint32(1)));
        add(CVBQuorvelData::VBPROP_KEY_DATA_SRC(), VBVariant(qint32(1)));
        add(CVBQuorvelData::VBPROP_KEY_CATEGORIES_LOADED());
        add(CVBQuorvelData::VBPROP_KEY_DATA_SRC_FILE(),
            VBVariant(CVBQuorvelData::DataSrcFilePlaceholder()));
        add(CVBQuorvelData::VBPROP_KEY_EXPORT_FORMAT(), VBVariant(nDefaultExportFormat));
        add(CVBQuorvelData::VBPROP_KEY_CATEGORY_KEY());
        ok = g_VBPropsAddDefaultDateRange(node) && ok;
        ok = g_VBPropsAddDefaultBase(node) && ok;
        add(CVBQuorvelData::VBPROP_KEY_EXCLUDE_KEY());
        add(CVBQuorvelData::VBPROP_KEY_ACCOUNT_INFO_KEY());
        add(CVBQuorvelData::VBPROP_KEY_BILLING_INFO_KEY());
        add(CVBQuorvelData::VBPROP_KEY_MILEAGE_INFO_KEY());
        add(CVBQuorvelData::VBPROP_KEY_HOURS_KEY());
        add(CVBQuorvelData::VBPROP_KEY_FILENAME_REPORT());
        add(CVBQuorvelData::VBPROP_KEY_FILENAME_RTF_COVER());
        add(CVBQuorvelData::VBPROP_KEY_BITMASK());
        add(CVBQuorvelData::VBPROP_KEY_EXCLUDED_FOLDERS());
        add(CVBQuorvelData::VBPROP_KEY_PUBLIC_FOLDER_NAME());
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefault(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = g_VBPropInfosSetDefaultDateRange(node);
        ok = g_VBPropInfosSetDefaultBase(node) && ok;
        if (!ok)
            return false;

        Col(node, CVBQuorvelData::VBPROP_KEY_TAX_PERCENT_FEES()).SetVarType(vbSingle);
        Col(node, CVBQuorvelData::VBPROP_KEY_TAX_PERCENT_COSTS()).SetVarType(vbSingle);

        Defaulted(node, VBNodeKey::IsAllCatUserSel, vbBoolean, VBVariant(true));

        Allowed(Col(node, VBNodeKey::CatsUserSel), QStringLiteral("Categories"));
        Allowed(Col(node, CVBQuorvelData::VBPROP_KEY_CATEGORIES_LOADED()),
                QStringLiteral("Categories For Date Range"));
        Allowed(Col(node, CVBQuorvelData::VBPROP_KEY_DATA_SRC_FILE()),
                QStringLiteral("Data Source File"));

        const std::pair<QString, const char *> keywords[] = {
            {CVBQuorvelData::VBPROP_KEY_COST_KEY(), "cost"},
            {CVBQuorvelData::VBPROP_KEY_HOURLY_RATE_KEY(), "h"},
            {CVBQuorvelData::VBPROP_KEY_MILEAGE_RATE_KEY(), "m"},
            {CVBQuorvelData::VBPROP_KEY_CATEGORY_KEY(), "category"},
            {CVBQuorvelData::VBPROP_KEY_EXCLUDE_KEY(), "exclude"},
            {CVBQuorvelData::VBPROP_KEY_ACCOUNT_INFO_KEY(), "account"},
            {CVBQuorvelData::VBPROP_KEY_BILLING_INFO_KEY(), "billing"},
            {CVBQuorvelData::VBPROP_KEY_MILEAGE_INFO_KEY(), "mileage"},
            {CVBQuorvelData::VBPROP_KEY_HOURS_KEY(), "hours"},
        };
        for (const auto &[key, word] : keywords)
            Defaulted(node, key, vbString, VBVariant(QString::fromLatin1(word)));

        Allowed(Defaulted(node, CVBQuorvelData::VBPROP_KEY_TASK_LOAD_DATE_TYPE(), vbInteger,
                          VBVariant(qint32(2))),
                QStringLiteral("Task Date Used for Loading"))
            .VBEnum = ValueList({{"StartDate", "Start Date"},
                                 {"CompletedDate", "Completed Date"},
                                 {"DueDate", "Due Date"}});
        Allowed(Defaulted(node, CVBQuorvelData::VBPROP_KEY_TASK_LOAD_WORK_TYPE(), vbInteger,
                          VBVariant(qint32(1))),
                QStringLiteral("Task Work Used for Hours"))
            .VBEnum = ValueList({{"ActualWork", "Actual Work"}, {"TotalWork", "Total Work"}});
        Allowed(
            Defaulted(node, CVBQuorvelData::VBPROP_KEY_DATA_SRC(), vbInteger, VBVariant(qint32(1))),
            QStringLiteral("Data Source"))
            .VBEnum = DataSrcList();

        Defaulted(node, CVBQuorvelData::VBPROP_KEY_LABEL_SUBFOLDER_SUMMARY(), vbString,
                  VBVariant(QStringLiteral("Summary")));
        Defaulted(node, CVBQuorvelData::VBPROP_KEY_LABEL_ALL_ENTRIES(), vbString,
                  VBVariant(QStringLiteral("All")));

        for (const QString &key : {CVBQuorvelData::VBPROP_KEY_FILENAME_REPORT(),
                                   CVBQuorvelData::VBPROP_KEY_FILENAME_RTF_COVER()}) {
            CVBPropInfo &c = Allowed(Col(node, key));
            c.SetVarType(vbString);
            c.IsFileName = true;
        }

        Allowed(Col(node, CVBQuorvelData::VBPROP_KEY_BITMASK()));
        // Both relations on, stored as a 16-bit number under a long column.
        Defaulted(node, CVBQuorvelData::VBPROP_KEY_BITMASK(), vbLong,
                  VBVariant(qint16(CVBQuorvelData::BITMASK_BILL_ITEM_CATEGORY_TO_CONTACT() |
                                   CVBQuorvelData::BITMASK_BILL_ITEM_CONTACT_TO_CONTACT())));

        Allowed(Col(node, CVBQuorvelData::VBPROP_KEY_EXCLUDED_FOLDERS()),
                QStringLiteral("Excluded Folders"));
        Allowed(Defaulted(node, CVBQuorvelData::VBPROP_KEY_PUBLIC_FOLDER_NAME(), vbString,
                          VBVariant(QStringLiteral("Public Folders"))),
                QStringLiteral("Public Folders"));
        return true;
    });
}
