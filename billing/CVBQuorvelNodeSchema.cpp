#include "CVBQuorvelNodeSchema.h"
#include "BVBBillItemDefaults.h"
#include "BVBPropsUtils.h"
#include "CVBQuorvelData.h"

#include <initializer_list>

namespace {

// Every add is attempted, so a node receives every key it can.
bool AddAll(CVBProps &node, std::initializer_list<QString> keys)
{
    bool ok = true;
    for (const QString &key : keys)
        ok = node.VBPropAdd(key, VBVariant()) && ok;
    return ok;
}

} // namespace

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForFolder(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddAll(VBNeed(rVBProps), {VBNodeKey::Caption, VBNodeKey::MAPIFldrDefItmTyp});
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForRoot(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropsAddDefaultForFolder(rVBProps);
        ok = node.VBPropAdd(CVBQuorvelData::VBPROP_KEY_DATA_SRC(), VBVariant(qint32(1))) && ok;
        ok = node.VBPropAdd(CVBQuorvelData::VBPROP_KEY_DATA_SRC_FILE(),
                            VBVariant(CVBQuorvelData::DataSrcFilePlaceholder())) &&
             ok;
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillAccount(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = AddAll(node, {VBNodeKey::AccountString, VBNodeKey::BillInfo});
        ok = g_VBPropsAddDefaultBillItem(node) && ok;
        ok = AddAll(node, {VBNodeKey::BillAccountTaxPerCentFees,
                           VBNodeKey::BillAccountTaxPerCentCosts, VBNodeKey::BillAccountTaxFees,
                           VBNodeKey::BillAccountTaxCosts, VBNodeKey::BillAccountTaxTot,
                           VBNodeKey::BillAccountItemTotWTax, VBNodeKey::BillAccount,
                           VBNodeKey::BillAccountBalance, VBNodeKey::BillTotal}) &&
             ok;
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillItemsBy(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropsAddDefaultForFolder(rVBProps);
        ok = AddAll(node, {VBNodeKey::Mileage}) && ok;
        ok = VBPropsAddDefaultForBillAccount(rVBProps) && ok;
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillItemGroups(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        VBNeed(rVBProps);
        return VBPropsAddDefaultForBillItemsBy(rVBProps);
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForCategoryOnly(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] { return AddAll(VBNeed(rVBProps), {VBNodeKey::Categories}); });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForContactNoBilling(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = AddAll(node, {VBNodeKey::FullName});
        ok = VBPropsAddDefaultForCategoryOnly(rVBProps) && ok;
        ok = AddAll(node,
                    {VBNodeKey::Folder, VBNodeKey::CompanyName, VBNodeKey::MailingAddress,
                     VBNodeKey::Email, VBNodeKey::Dept, VBNodeKey::Office, VBNodeKey::MileageInfo,
                     VBNodeKey::MileageRate, VBNodeKey::Mileage, VBNodeKey::ContactFields}) &&
             ok;
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForContact(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropsAddDefaultForContactNoBilling(rVBProps);
        ok = AddAll(node, {VBNodeKey::Notes, VBNodeKey::AccountString, VBNodeKey::BillInfo,
                           VBNodeKey::WagePerHour, VBNodeKey::BillAccount}) &&
             ok;
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForCatOrContOrComp(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropsAddDefaultForContactNoBilling(rVBProps);
        ok = VBPropsAddDefaultForBillAccount(rVBProps) && ok;
        ok = AddAll(node, {VBNodeKey::BillAccountPlaceHolder}) && ok;
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillItemGroup(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        VBNeed(rVBProps);
        return VBPropsAddDefaultForCatOrContOrComp(rVBProps);
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillItem(const CVBPropsRef &rVBProps, bool bIsTask)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        // 28 keys, 32 for a task: the room that growing one key at a time ends with, taken at
        // once, so that each of the many bill items is allocated once.
        node.ReserveVBProps(32);
        bool ok = AddAll(node, {VBNodeKey::DateStart, VBNodeKey::DateComp, VBNodeKey::DateDue,
                                VBNodeKey::Subject, VBNodeKey::Notes, VBNodeKey::ItemType,
                                VBNodeKey::Contacts, VBNodeKey::Categories, VBNodeKey::Folder,
                                VBNodeKey::BillInfo});
        if (bIsTask)
            ok = AddAll(node, {VBNodeKey::TotHrs, VBNodeKey::ActHrs, VBNodeKey::PerCentDone,
                               VBNodeKey::Priority}) &&
                 ok;
        ok = AddAll(node,
                    {VBNodeKey::ContactRate, VBNodeKey::CategoryBilling, VBNodeKey::ContMileRate,
                     VBNodeKey::CatMileRate, VBNodeKey::Mileage, VBNodeKey::MileageRate}) &&
             ok;
        ok = g_VBPropsAddDefaultBillItem(node) && ok;
        ok = AddAll(node, {VBNodeKey::AllRelCont, VBNodeKey::CatForCont, VBNodeKey::CompForCont,
                           VBNodeKey::DeptForCont, VBNodeKey::OfficeForCont,
                           VBNodeKey::AllFieldsForCont}) &&
             ok;
        return ok;
    });
}
