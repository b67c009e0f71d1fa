// The column descriptions of the node types: what the grids, reports, groupings and exports of
// the billing tree show, print, group by and total.

#include "BVBPropsUtils.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"

namespace {

// ShownPrinted is visible on screen and in print, ShownOnly on screen alone. Hidden withdraws the
// permission to be visible, and Apply then leaves the two visible flags as they were.
enum class Show { ShownPrinted, ShownOnly, Hidden };

// Both defaults mean "leave alone": Apply skips the setter, so a column keeps the width or
// justification an earlier step gave it.
constexpr qint32 kWidthDefault = 0;
constexpr qint32 kJustifyDefault = -1;
constexpr qint32 kRight = 1;

// One column's layout, filled by position from brace lists, so a field added or moved here shifts
// the meaning of the lists below. Key and label are read as Latin-1.
struct Row
{
    const char *key;
    const char *label;
    qint16 type;
    qint32 width;
    qint32 justify;
    Show show;
};

// A missing column is a runtime error here, so that the routine reports it and stops.
CVBPropInfo &Col(CVBProps &node, const char *key)
{
    return VBNeed(node.VBPropInfo(VBVariant(QString::fromLatin1(key))));
}

// Sets the value type and the default, and writes the default into the node as its value.
CVBPropInfo &Defaulted(CVBProps &node, const char *key, qint16 type, const VBVariant &value)
{
    // The reference is taken before the default is set and returned after it, so it relies on the
    // set keeping the same column object.
    CVBPropInfo &c = Col(node, key);
    VBNeed(node.VBPropInfos())
        .SetVBPropDefaultValue(node, VBVariant(QString::fromLatin1(key)), type, value);
    return c;
}

void Labelled(CVBPropInfo &column, const QString &label)
{
    column.LabelDefault = label;
    column.SetLabel(label);
}

CVBPropInfo &Apply(CVBProps &node, const Row &row)
{
    CVBPropInfo &c = Col(node, row.key);
    c.SetVarType(row.type);
    if (row.show == Show::Hidden) {
        c.SetIsVisibleAllowed(false);
    } else {
        c.SetIsVisibleAllowed(true);
        c.SetIsVisible(true);
        c.SetIsVisiblePrint(row.show == Show::ShownPrinted);
    }
    Labelled(c, QString::fromLatin1(row.label));
    if (row.width != kWidthDefault)
        c.SetWidthTwips(row.width);
    if (row.justify != kJustifyDefault)
        c.SetJustify(row.justify);
    return c;
}

// A delimited list column; grouping columns make one group per list entry.
void Listed(CVBPropInfo &column, bool isGroupProp, const QString &delimiter)
{
    // With a comma and isGroupProp true, an item whose categories are "A,B" falls into group A and
    // group B; with false the value is still marked as a list but is no grouping column.
    column.IsGroupProp = isGroupProp;
    column.Delimiter = delimiter;
    column.GroupDelimiter = QStringLiteral("\t");
    column.IsGroupPropDelimited = true;
}

// The value of a group's column comes from the field record of the contact the group relates
// to, as the bill items carry it.
CVBPropInfo &FromContact(CVBProps &node, const char *key, const char *groupKey, qint16 field)
{
    CVBPropInfo &c = Col(node, key);
    c.SummaryType = vbSummaryFromGroupRelation;
    c.SummarySetFromGroupRelationKey = VBVariant(QStringLiteral("OLAllFieldsForCont"));
    if (groupKey)
        c.SetFromGroupKey = VBVariant(QString::fromLatin1(groupKey));
    // Field 0 takes the whole record unparsed; any other number is the index of one field in it.
    // OLContactFields passes 0 and gets the full record, OLCompanyName passes 5 and gets that
    // field alone. The numbers must follow the order in which the contact's record is written.
    c.SummarySetFromGroupIsParsed = field != 0;
    c.SummarySetFromGroupParseIndex = field;
    return c;
}

void TaxRate(CVBProps &node, const char *key, const char *label, const char *labelDefault)
{
    CVBPropInfo &c = Apply(node, {key, label, vbSingle, 770, kRight, Show::ShownOnly});
    c.LabelDefault = QString::fromLatin1(labelDefault);
    // A rate is taken from a child's column of the same key, since adding rates would be wrong:
    // two children at 0.05 would show 0.10.
    c.SummaryType = vbSummaryFromChild;
    c.SummarySetFromChildPropKey = VBVariant(QString::fromLatin1(key));
    // After the value type, so the display form follows the flag only when next derived.
    c.IsPercent = true;
}

void Summed(CVBProps &node, const Row &row)
{
    Apply(node, row).SummaryType = vbSummarySum;
}

} // namespace

// Turns the tax and total columns of a group from plain sums into calculations on the group's
// other columns. It must run after VBPropInfosSetDefaultForBillAccount, whose Summed calls would
// otherwise set the rules back to sums.
void CVBQuorvelData::VBPropInfosSetFormulas(CVBProps &rVBProps) const
{
    // With BillHourly 200, BillFixed 100, BillSubTotal 300, rates of 0.05 and 0.10 and a previous
    // balance of 50, the taxes are 10 and 10, the tax total 20, the total 320 and the new balance
    // 370. OLBillTotal takes the same four columns as the balance, but under the floored rule.
    const struct
    {
        const char *key;
        qint16 rule;
        // Operand keys joined by "|". Only the target key is looked up here, so a misspelt operand
        // raises no error at this point.
        const char *others;
    } formulas[] = {
        {"OLBillAccountTaxFees", vbSummaryProductOfProps, "OLBillAccountTaxPerCentFees|BillHourly"},
        {"OLBillAccountTaxCosts", vbSummaryProductOfProps,
         "OLBillAccountTaxPerCentCosts|BillFixed"},
        {"OLBillAccountTaxTot", vbSummarySumOfProps, "OLBillAccountTaxFees|OLBillAccountTaxCosts"},
        {"OLBillAccountItemTotWTax", vbSummarySumOfProps,
         "BillSubTotal|OLBillAccountTaxFees|OLBillAccountTaxCosts"},
        {"OLBillAccountBalance", vbSummarySumOfProps,
         "OLBillAccount|BillSubTotal|OLBillAccountTaxFees|OLBillAccountTaxCosts"},
        {"OLBillTotal", vbSummarySumOfPropsFloored,
         "OLBillAccount|BillSubTotal|OLBillAccountTaxFees|OLBillAccountTaxCosts"},
    };
    for (const auto &f : formulas) {
        CVBPropInfo &c = Col(rVBProps, f.key);
        c.SummaryType = f.rule;
        c.SummaryOtherPropKeys = QString::fromLatin1(f.others);
    }
}

// False is what Trap gives back when a step raises, such as Col on a missing column; settings made
// before that step stay in place.
bool CVBQuorvelData::VBPropInfosSetDefaultForFolder(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        CVBPropInfos &set = VBNeed(node.VBPropInfos());
        set.IndexForCaptionProp = VBVariant(QStringLiteral("OLCaption"));
        // The whole set is made visible first and single columns are hidden after it; in the other
        // order the item type column would be shown again.
        set.SetVBPropsIsVisibleAllowed(true);
        set.SetVBPropsIsVisible(true);
        set.SetVBPropsIsVisiblePrint(true);
        CVBPropInfo &caption = Col(node, "OLCaption");
        Labelled(caption, StrCaptionCaption);
        caption.SetSortType(1);
        CVBPropInfo &itemType = Col(node, "OLMAPIFldrDefItmTyp");
        itemType.SetVarType(vbLong);
        itemType.SetIsVisibleAllowed(false);
        return true;
    });
}

bool CVBQuorvelData::VBPropInfosSetDefaultForRoot(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        // A failed folder step does not stop the root's own columns; it only makes the result
        // false.
        const bool ok = VBPropInfosSetDefaultForFolder(rVBProps);
        Labelled(Defaulted(node, "OLDataSrc", vbInteger, VBVariant(qint32(1))),
                 QStringLiteral("Data Source"));
        Labelled(Defaulted(node, "OLDataSrcFile", vbString, VBVariant(DataSrcFilePlaceholder())),
                 QStringLiteral("Data Source File"));
        return ok;
    });
}

// Lays out the account and tax columns, with the amounts as plain sums. The group steps later
// replace six of these rules through VBPropInfosSetFormulas; OLBillAccount alone stays a sum. When
// the shared bill item defaults fail, no row is applied.
bool CVBQuorvelData::VBPropInfosSetDefaultForBillAccount(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (!g_VBPropInfosSetDefaultBillItem(node))
            return false;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        Apply(node, {"OLBillInfo", "Billing Info", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLAccountString", "Account Info", vbString, w, j, Show::ShownOnly});
        TaxRate(node, "OLBillAccountTaxPerCentFees", "Tax % (Fees)", "Tax  % (Fees)");
        TaxRate(node, "OLBillAccountTaxPerCentCosts", "Tax % (Costs)", "Tax % (Costs)");
        Summed(node,
               {"OLBillAccountTaxFees", "Tax (Fees)", vbCurrency, 1000, kRight, Show::ShownOnly});
        Summed(node,
               {"OLBillAccountTaxCosts", "Tax (Costs)", vbCurrency, 1000, kRight, Show::ShownOnly});
        Summed(node, {"OLBillAccountTaxTot", "Tax (Total)", vbCurrency, 1000, kRight,
                      Show::ShownPrinted});
        Summed(node,
               {"OLBillAccountItemTotWTax", "Total", vbCurrency, 1000, kRight, Show::ShownPrinted});
        Summed(node,
               {"OLBillAccount", "Previous Balance", vbCurrency, 1000, kRight, Show::ShownPrinted});
        Summed(node,
               {"OLBillAccountBalance", "New Balance", vbCurrency, 1000, kRight, Show::ShownOnly});
        Summed(node, {"OLBillTotal", "Amount Due", vbCurrency, 1000, kRight, Show::ShownPrinted});
        return true;
    });
}

bool CVBQuorvelData::VBPropInfosSetDefaultForBillItemsBy(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropInfosSetDefaultForFolder(rVBProps);
        // The call stands left of &&, so it runs even when the folder step failed; swapped round,
        // a failure would skip the account columns.
        ok = VBPropInfosSetDefaultForBillAccount(rVBProps) && ok;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        // VBPropInfosSetDefaultForBillAccount has just shown these two, so hiding them has to come
        // after it.
        Apply(node, {"OLAccountString", "Account Info", vbString, w, j, Show::Hidden});
        Apply(node, {"OLBillInfo", "Billing Info", vbString, w, j, Show::Hidden});
        Apply(node, {"WagePerHour", "Hourly Rate", vbCurrency, w, j, Show::Hidden});
        Summed(node, {"OLMileage", "Mileage", vbString, w, kRight, Show::ShownOnly});
        return ok;
    });
}

bool CVBQuorvelData::VBPropInfosSetDefaultForBillItemGroups(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        const bool ok = VBPropInfosSetDefaultForBillItemsBy(rVBProps);
        VBNeed(node.VBPropInfos()).ImageKeySummary = ImageKeySummary();
        // Runs even when the step above gave false, which the result still tells the caller.
        VBPropInfosSetFormulas(node);
        return ok;
    });
}

bool CVBQuorvelData::VBPropInfosSetDefaultForCategoryOnly(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        Apply(node,
              {"OLCategories", "Category", vbString, 1000, kJustifyDefault, Show::ShownPrinted})
            .SetSortType(1);
        return true;
    });
}

// Base of both the contact and the group layouts: it leaves out the account columns, which each
// caller adds in its own way.
bool CVBQuorvelData::VBPropInfosSetDefaultForContactNoBilling(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (!VBPropInfosSetDefaultForCategoryOnly(rVBProps))
            return false;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        Apply(node, {"OLFullName", "Contact", vbString, 1000, j, Show::ShownPrinted});
        Apply(node, {"OLCompanyName", "Company", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLMailingAddress", "Address", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLEmail", "Email", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLDept", "Department", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLOffice", "Office", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLFolder", "Folder", vbString, w, j, Show::ShownOnly});
        Summed(node, {"OLMileage", "Mileage", vbString, w, kRight, Show::ShownOnly});
        Apply(node, {"OLMileageInfo", "Mileage Info", vbString, 1000, j, Show::ShownOnly});
        // A rate must not be totalled: two contacts at 0.50 would show 1.00.
        Apply(node, {"OLMileageRate", "Mileage Rate", vbCurrency, 1000, kRight, Show::ShownOnly})
            .SummaryType = vbSummaryNone;
        Apply(node, {"OLContactFields", "Contact Fields", vbString, w, j, Show::Hidden});
        return true;
    });
}

bool CVBQuorvelData::VBPropInfosSetDefaultForContact(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (!VBPropInfosSetDefaultForContactNoBilling(rVBProps))
            return false;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        Apply(node, {"OLNotes", "Notes", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLBillInfo", "Billing Info", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLAccountString", "Account Info", vbString, w, j, Show::ShownOnly});
        Summed(node,
               {"OLBillAccount", "Previous Balance", vbCurrency, 1000, kRight, Show::ShownPrinted});
        Apply(node, {"WagePerHour", "Hourly Rate", vbCurrency, 1000, kRight, Show::ShownPrinted})
            .SummaryType = vbSummaryNone;
        // Hidden, but still summed as the step made it.
        Apply(node, {"OLMileage", "Mileage", vbString, w, j, Show::Hidden});
        return true;
    });
}

// Joins the contact layout and the account layout. Both run whatever the first one gives, but
// unlike VBPropInfosSetDefaultForBillItemsBy it stops when either failed, before the print flag is
// changed.
bool CVBQuorvelData::VBPropInfosSetDefaultForCatOrContOrComp(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropInfosSetDefaultForContactNoBilling(rVBProps);
        ok = VBPropInfosSetDefaultForBillAccount(rVBProps) && ok;
        if (!ok)
            return false;
        // Only the print flag is cleared; whether the hourly rate shows on screen is left to the
        // earlier steps.
        Col(node, "WagePerHour").SetIsVisiblePrint(false);
        return true;
    });
}

// Works from general to special: the common layout first, then the values drawn from the related
// contact, then the formulas. The later two override summary rules that the first one set;
// OLMileageRate, for one, goes from no summary to field 19 of the contact.
bool CVBQuorvelData::VBPropInfosSetDefaultForBillItemGroup(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (!VBPropInfosSetDefaultForCatOrContOrComp(rVBProps))
            return false;
        CVBPropInfos &set = VBNeed(node.VBPropInfos());
        set.ImageKeySummary = ImageKeySummary();
        // A category group finds its contact through the categories the contacts carry.
        set.CollGroupKeysToRelationKeys()->Add(VBVariant(QStringLiteral("OLCatForCont")),
                                               QStringLiteral("OLCategories"));
        FromContact(node, "OLContactFields", nullptr, 0);
        // The group keys given in these rows are the columns that VBPropInfosSetDefaultForBillItem
        // marks for grouping, so a key changed there has to change here too.
        FromContact(node, "OLFullName", "OLAllRelCont", 1);
        FromContact(node, "OLCompanyName", "OLCompForCont", 5);
        FromContact(node, "OLDept", "OLDeptForCont", 6);
        FromContact(node, "OLOffice", "OLOfficeForCont", 7);
        FromContact(node, "OLCategories", "OLCategories", 14);
        FromContact(node, "OLBillInfo", nullptr, 18);
        FromContact(node, "OLAccountString", nullptr, 17);
        FromContact(node, "OLFolder", nullptr, 15);
        FromContact(node, "OLMileageInfo", nullptr, 16);
        FromContact(node, "OLMailingAddress", nullptr, 9);
        FromContact(node, "WagePerHour", nullptr, 21);
        FromContact(node, "OLMileageRate", nullptr, 19);
        // OLBillAccount keeps its sum rule, so the contact's field 20 comes in through this
        // placeholder column, which names OLBillAccount as the additional field.
        FromContact(node, "OLBillAccountPlaceHolder", nullptr, 20)
            .SummarySetFromGroupRelationAdditionalField =
            VBVariant(QStringLiteral("OLBillAccount"));
        VBPropInfosSetFormulas(node);
        return true;
    });
}

// The hidden list columns matter as much as the shown ones: groups are made by them and find their
// contacts through them.
bool CVBQuorvelData::VBPropInfosSetDefaultForBillItem(const CVBPropsRef &rVBProps, bool bIsTask)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (!g_VBPropInfosSetDefaultBillItem(node))
            return false;
        CVBPropInfos &set = VBNeed(node.VBPropInfos());
        // An item is captioned by its start date, not by OLCaption as folders are.
        set.IndexForCaptionProp = VBVariant(QStringLiteral("OLDateStart"));
        set.ImageKeySummary = ImageKeySummary();
        set.SummaryCaption = StrSummaryCaption;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        const QString bar = QStringLiteral("|");
        Apply(node, {"OLDateStart", "Start Date", vbDate, 1000, j, Show::ShownPrinted});
        Apply(node, {"OLDateComp", "End Date", vbDate, 1000, j, Show::ShownOnly});
        Apply(node, {"OLDateDue", "Due Date", vbDate, 1000, j, Show::ShownOnly});
        Apply(node, {"OLSubject", "Subject", vbString, w, j, Show::ShownPrinted});
        Apply(node, {"OLNotes", "Notes", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLContacts", "Contacts", vbString, w, j, Show::ShownOnly}).Delimiter =
            QStringLiteral(";");
        Listed(Apply(node, {"OLCategories", "Category", vbString, w, j, Show::ShownOnly}), true,
               QStringLiteral(","));
        Apply(node, {"OLContactRate", "Contact (Hourly Rate)", vbString, w, j, Show::ShownOnly});
        Apply(node,
              {"OLCategoryBilling", "Category (Hourly Rate)", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLContMileRate", "Contact (Mileage Rate)", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLCatMileRate", "Category (Mileage Rate)", vbString, w, j, Show::ShownOnly});
        Listed(Apply(node, {"OLAllRelCont", "Contact", vbString, w, j, Show::Hidden}), true,
               QStringLiteral(";"));
        // Not a grouping column, as OLCategories already is one; a category group finds its
        // contact through this list.
        Listed(Apply(node, {"OLCatForCont", "Category", vbString, w, j, Show::Hidden}), false,
               QStringLiteral(","));
        // With "|" a comma inside a name does not split it: "Ash, Ltd|Birch" is two companies, not
        // three.
        Listed(Apply(node, {"OLCompForCont", "Company", vbString, w, j, Show::Hidden}), true, bar);
        Listed(Apply(node, {"OLDeptForCont", "Department", vbString, w, j, Show::Hidden}), true,
               bar);
        Listed(Apply(node, {"OLOfficeForCont", "Office", vbString, w, j, Show::Hidden}), true, bar);
        // One entry per contact record, parted by tabs; the columns set by FromContact draw their
        // values from here.
        Listed(Apply(node, {"OLAllFieldsForCont", "All Cont Fields", vbString, w, j, Show::Hidden}),
               false, QStringLiteral("\t"));
        Apply(node, {"OLFolder", "Folder", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLBillInfo", "Billing Info", vbString, w, j, Show::ShownOnly});
        Apply(node, {"OLItemType", "Type", vbString, w, j, Show::ShownOnly});
        Summed(node, {"OLMileage", "Mileage", vbString, w, kRight, Show::ShownOnly});
        Apply(node, {"OLMileageRate", "Mileage Rate", vbCurrency, 1000, kRight, Show::ShownOnly});
        // Only tasks get these columns laid out. The hours are summed, but the per cent done is
        // not, as two tasks at 50 would show 100.
        if (bIsTask) {
            Summed(node, {"OLTotHrs", "Total Work (hr)", vbSingle, 770, kRight, Show::ShownOnly});
            Summed(node, {"OLActHrs", "Actual Work (hr)", vbSingle, 770, kRight, Show::ShownOnly});
            Apply(node, {"OLPerCentDone", "% Done", vbLong, 770, kRight, Show::ShownOnly});
            Apply(node, {"OLPriority", "Priority", vbString, 770, j, Show::ShownOnly});
            set.IsVaryingChildrenPropCountAllowed = true;
        }
        return true;
    });
}
