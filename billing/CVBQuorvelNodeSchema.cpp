/*
 * Gives a node of the billing tree its keys and their start values, in the order that fixes its
 * columns. The methods are tables of steps that AddSteps walks: a step can run another type's
 * method, add the money keys, or add keys of its own. Larger types are built from smaller ones, so
 * a key added to the folder, contact or account table also moves the later columns of the types
 * built on it. Nothing is stored here; the node passed in holds the result.
 */
#include "CVBQuorvelNodeSchema.h"

#include "BVBBillItemDefaults.h"
#include "BVBPropsUtils.h"
#include "CVBQuorvelData.h"

#include <initializer_list>

namespace {

// A key of a node type with its start value.
struct Key
{
    // Not explicit, so that a plain key can stand in a brace list and become a Key with a default
    // variant as its value.
    Key(const QString &sKey, const VBVariant &vValue = VBVariant())
        : key(sKey)
        , value(vValue)
    {
    }
    QString key;
    VBVariant value;
};

using ParentKeys = bool (CVBQuorvelNodeSchema::*)(const CVBPropsRef &);

// One step of a node type's keys, in column order: the keys of a parent type, the bill item's
// money keys, or keys of the type's own.
struct KeyStep
{
    // Called on the same node before the step's own keys are added; when it is set, isMoney is not
    // looked at.
    ParentKeys parent = nullptr;
    bool isMoney = false;
    // The array behind this list lives only until the full expression of the AddSteps call ends,
    // so a step must not be stored for later use.
    std::initializer_list<Key> keys = {};
};

// A node type's keys as a table of steps. Every step and every add is attempted, so a node
// receives every key it can; the results are combined.
bool AddSteps(CVBQuorvelNodeSchema &schema, const CVBPropsRef &rVBProps,
              std::initializer_list<KeyStep> steps)
{
    CVBProps &node = VBNeed(rVBProps);
    bool ok = true;
    for (const KeyStep &step : steps) {
        // The call stands left of && so that an earlier false cannot skip it: if the folder keys
        // of a root fail, DataSrc and DataSrcFile are still added and the result stays false.
        if (step.parent)
            ok = (schema.*step.parent)(rVBProps) && ok;
        else if (step.isMoney)
            ok = g_VBPropsAddDefaultBillItem(node) && ok;
        for (const Key &key : step.keys)
            ok = node.VBPropAdd(key.key, key.value) && ok;
    }
    return ok;
}

using S = CVBQuorvelNodeSchema;

} // namespace

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForFolder(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddSteps(*this, rVBProps,
                        {{.keys = {VBNodeKey::Caption, VBNodeKey::MAPIFldrDefItmTyp}}});
    });
}

// The two start values are given again as column defaults in VBPropInfosSetDefaultForRoot, so both
// places have to change together.
bool CVBQuorvelNodeSchema::VBPropsAddDefaultForRoot(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddSteps(*this, rVBProps,
                        {{.parent = &S::VBPropsAddDefaultForFolder},
                         {.keys = {{VBNodeKey::DataSrc, VBVariant(qint32(1))},
                                   {VBNodeKey::DataSrcFile,
                                    VBVariant(CVBQuorvelData::DataSrcFilePlaceholder())}}}});
    });
}

// The tax and total keys get no value here; the rules that work them out are set on their columns.
bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillAccount(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddSteps(
            *this, rVBProps,
            {{.keys = {VBNodeKey::AccountString, VBNodeKey::BillInfo}},
             {.isMoney = true},
             {.keys = {VBNodeKey::BillAccountTaxPerCentFees, VBNodeKey::BillAccountTaxPerCentCosts,
                       VBNodeKey::BillAccountTaxFees, VBNodeKey::BillAccountTaxCosts,
                       VBNodeKey::BillAccountTaxTot, VBNodeKey::BillAccountItemTotWTax,
                       VBNodeKey::BillAccount, VBNodeKey::BillAccountBalance,
                       VBNodeKey::BillTotal}}});
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillItemsBy(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddSteps(*this, rVBProps,
                        {{.parent = &S::VBPropsAddDefaultForFolder},
                         {.keys = {VBNodeKey::Mileage}},
                         {.parent = &S::VBPropsAddDefaultForBillAccount}});
    });
}

// Same keys as VBPropsAddDefaultForBillItemsBy; the two types differ in their columns, where the
// groups get formulas and a summary image key.
bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillItemGroups(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddSteps(*this, rVBProps, {{.parent = &S::VBPropsAddDefaultForBillItemsBy}});
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForCategoryOnly(const CVBPropsRef &rVBProps)
{
    return Trap(false,
                [&] { return AddSteps(*this, rVBProps, {{.keys = {VBNodeKey::Categories}}}); });
}

// Yields 12 keys: FullName, then Categories, then the ten listed last. Contacts and single groups
// both start with these, so their leading columns match.
bool CVBQuorvelNodeSchema::VBPropsAddDefaultForContactNoBilling(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddSteps(
            *this, rVBProps,
            {{.keys = {VBNodeKey::FullName}},
             {.parent = &S::VBPropsAddDefaultForCategoryOnly},
             {.keys = {VBNodeKey::Folder, VBNodeKey::CompanyName, VBNodeKey::MailingAddress,
                       VBNodeKey::Email, VBNodeKey::Dept, VBNodeKey::Office, VBNodeKey::MileageInfo,
                       VBNodeKey::MileageRate, VBNodeKey::Mileage, VBNodeKey::ContactFields}}});
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForContact(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddSteps(*this, rVBProps,
                        {{.parent = &S::VBPropsAddDefaultForContactNoBilling},
                         {.keys = {VBNodeKey::Notes, VBNodeKey::AccountString, VBNodeKey::BillInfo,
                                   VBNodeKey::WagePerHour, VBNodeKey::BillAccount}}});
    });
}

// BillAccountPlaceHolder has no contact counterpart; VBPropInfosSetDefaultForBillItemGroup sets it
// to be filled from the related contact.
bool CVBQuorvelNodeSchema::VBPropsAddDefaultForCatOrContOrComp(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddSteps(*this, rVBProps,
                        {{.parent = &S::VBPropsAddDefaultForContactNoBilling},
                         {.parent = &S::VBPropsAddDefaultForBillAccount},
                         {.keys = {VBNodeKey::BillAccountPlaceHolder}}});
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillItemGroup(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddSteps(*this, rVBProps, {{.parent = &S::VBPropsAddDefaultForCatOrContOrComp}});
    });
}

bool CVBQuorvelNodeSchema::VBPropsAddDefaultForBillItem(const CVBPropsRef &rVBProps, bool bIsTask)
{
    return Trap(false, [&] {
        // 28 keys, 32 for a task: the room that growing one key at a time ends with, taken at
        // once, so that each of the many bill items is allocated once.
        VBNeed(rVBProps).ReserveVBProps(32);
        // The steps of this method name 10 + 6 + 6 = 22 keys, plus 4 for a task; the money step
        // brings the rest of the counts above.
        bool ok = AddSteps(*this, rVBProps,
                           {{.keys = {VBNodeKey::DateStart, VBNodeKey::DateComp, VBNodeKey::DateDue,
                                      VBNodeKey::Subject, VBNodeKey::Notes, VBNodeKey::ItemType,
                                      VBNodeKey::Contacts, VBNodeKey::Categories, VBNodeKey::Folder,
                                      VBNodeKey::BillInfo}}});
        // The task keys sit in the middle, so each key after BillInfo stands four places further
        // on in a task than in an appointment. A position learnt there from one kind must not be
        // used on the other.
        if (bIsTask)
            ok = AddSteps(*this, rVBProps,
                          {{.keys = {VBNodeKey::TotHrs, VBNodeKey::ActHrs, VBNodeKey::PerCentDone,
                                     VBNodeKey::Priority}}}) &&
                 ok;
        ok = AddSteps(*this, rVBProps,
                      {{.keys = {VBNodeKey::ContactRate, VBNodeKey::CategoryBilling,
                                 VBNodeKey::ContMileRate, VBNodeKey::CatMileRate,
                                 VBNodeKey::Mileage, VBNodeKey::MileageRate}},
                       {.isMoney = true},
                       {.keys = {VBNodeKey::AllRelCont, VBNodeKey::CatForCont,
                                 VBNodeKey::CompForCont, VBNodeKey::DeptForCont,
                                 VBNodeKey::OfficeForCont, VBNodeKey::AllFieldsForCont}}}) &&
             ok;
        return ok;
    });
}
