// The keys that each node type of the billing tree receives, in the order that becomes the
// column order of the type.

#include "BVBPropsUtils.h"
#include "CVBQuorvelData.h"

#include <initializer_list>

namespace {

// Every add is attempted, so a node receives every key it can.
bool AddAll(CVBProps &node, std::initializer_list<const char *> keys)
{
    bool ok = true;
    // The add stands before "&& ok", so an earlier failure cannot skip it. If the second of three
    // keys fails, the first and third are still added and the result is false.
    for (const char *key : keys)
        ok = node.VBPropAdd(g_VBPropKeyText(key), VBVariant()) && ok;
    return ok;
}

} // namespace

// Also the first step for the root and for the bill item levels, so a key added here moves their
// later columns too.
bool CVBQuorvelData::VBPropsAddDefaultForFolder(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        return AddAll(VBNeed(rVBProps), {"OLCaption", "OLMAPIFldrDefItmTyp"});
    });
}

bool CVBQuorvelData::VBPropsAddDefaultForRoot(const CVBPropsRef &rVBProps)
{
    // The kind starts as 1, the lowest that CreateDataSrc accepts. The file starts as the
    // placeholder text, which ClearRoot turns into an empty name when it finds it in the settings.
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropsAddDefaultForFolder(rVBProps);
        ok = node.VBPropAdd(VBPROP_KEY_DATA_SRC(), VBVariant(qint32(1))) && ok;
        ok = node.VBPropAdd(VBPROP_KEY_DATA_SRC_FILE(), VBVariant(DataSrcFilePlaceholder())) && ok;
        return ok;
    });
}

// The shared block of account, tax and total keys for the levels that sum up bill items. The keys
// of g_VBPropsAddDefaultBillItem fall between the bill info and the tax rates, so changing their
// place reorders the columns of each type built on this one.
bool CVBQuorvelData::VBPropsAddDefaultForBillAccount(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = AddAll(node, {"OLAccountString", "OLBillInfo"});
        ok = g_VBPropsAddDefaultBillItem(node) && ok;
        ok = AddAll(node, {"OLBillAccountTaxPerCentFees", "OLBillAccountTaxPerCentCosts",
                           "OLBillAccountTaxFees", "OLBillAccountTaxCosts", "OLBillAccountTaxTot",
                           "OLBillAccountItemTotWTax", "OLBillAccount", "OLBillAccountBalance",
                           "OLBillTotal"}) &&
             ok;
        return ok;
    });
}

bool CVBQuorvelData::VBPropsAddDefaultForBillItemsBy(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        // The first result starts ok, and each later step runs before it is combined with ok. The
        // order is folder keys, mileage, then the account block.
        bool ok = VBPropsAddDefaultForFolder(rVBProps);
        ok = AddAll(node, {"OLMileage"}) && ok;
        ok = VBPropsAddDefaultForBillAccount(rVBProps) && ok;
        return ok;
    });
}

// Gives the same keys in the same order as the single level, so a change there applies here as
// well.
bool CVBQuorvelData::VBPropsAddDefaultForBillItemGroups(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        VBNeed(rVBProps);
        return VBPropsAddDefaultForBillItemsBy(rVBProps);
    });
}

bool CVBQuorvelData::VBPropsAddDefaultForCategoryOnly(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] { return AddAll(VBNeed(rVBProps), {"OLCategories"}); });
}

// The contact keys shared by real contacts and by category, contact or company groups. Account and
// billing keys stay out because the two callers append different sets: a contact gets its notes,
// account text and hourly wage, a group the whole account block.
bool CVBQuorvelData::VBPropsAddDefaultForContactNoBilling(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = AddAll(node, {"OLFullName"});
        ok = VBPropsAddDefaultForCategoryOnly(rVBProps) && ok;
        ok = AddAll(node, {"OLFolder", "OLCompanyName", "OLMailingAddress", "OLEmail", "OLDept",
                           "OLOffice", "OLMileageInfo", "OLMileageRate", "OLMileage",
                           "OLContactFields"}) &&
             ok;
        return ok;
    });
}

// The billing keys follow the shared contact keys, so a key added to the shared list shifts them.
bool CVBQuorvelData::VBPropsAddDefaultForContact(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropsAddDefaultForContactNoBilling(rVBProps);
        ok = AddAll(node,
                    {"OLNotes", "OLAccountString", "OLBillInfo", "WagePerHour", "OLBillAccount"}) &&
             ok;
        return ok;
    });
}

bool CVBQuorvelData::VBPropsAddDefaultForCatOrContOrComp(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropsAddDefaultForContactNoBilling(rVBProps);
        ok = VBPropsAddDefaultForBillAccount(rVBProps) && ok;
        // Added after the account block, which makes the placeholder the last column of the
        // groups.
        ok = AddAll(node, {"OLBillAccountPlaceHolder"}) && ok;
        return ok;
    });
}

// A bill item group has exactly the keys of a category, contact or company group, in the same
// order.
bool CVBQuorvelData::VBPropsAddDefaultForBillItemGroup(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        VBNeed(rVBProps);
        return VBPropsAddDefaultForCatOrContOrComp(rVBProps);
    });
}

bool CVBQuorvelData::VBPropsAddDefaultForBillItem(const CVBPropsRef &rVBProps, bool bIsTask)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok =
            AddAll(node, {"OLDateStart", "OLDateComp", "OLDateDue", "OLSubject", "OLNotes",
                          "OLItemType", "OLContacts", "OLCategories", "OLFolder", "OLBillInfo"});
        // The task keys go in the middle, not at the end, so the later columns of a task lie four
        // places further on. On an empty node OLContactRate is the 11th key of other items and the
        // 15th of a task.
        if (bIsTask)
            ok = AddAll(node, {"OLTotHrs", "OLActHrs", "OLPerCentDone", "OLPriority"}) && ok;
        ok = AddAll(node, {"OLContactRate", "OLCategoryBilling", "OLContMileRate", "OLCatMileRate",
                           "OLMileage", "OLMileageRate"}) &&
             ok;
        ok = g_VBPropsAddDefaultBillItem(node) && ok;
        // The keys for related contacts come last, after those from g_VBPropsAddDefaultBillItem.
        ok = AddAll(node, {"OLAllRelCont", "OLCatForCont", "OLCompForCont", "OLDeptForCont",
                           "OLOfficeForCont", "OLAllFieldsForCont"}) &&
             ok;
        return ok;
    });
}
