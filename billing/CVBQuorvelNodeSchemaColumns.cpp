/*
 * Describes the columns of each billing node type: label, value type, width, alignment, visibility
 * on screen and in print, and how a summary gets its value. Larger types call a smaller type's
 * method first and then apply their own rows, so the last write to a column wins and the order of
 * the calls matters. Apply leaves alone what a row marks as default or kept. The group types
 * finish by replacing plain sums with tax and total formulas, and a single group also takes
 * contact values that its bill items carry.
 */
#include "BVBBillItemDefaults.h"
#include "BVBPropsUtils.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelNodeSchema.h"
#include "CVBQuorvelNodeSchema_p.h"

namespace {

// ShownOnly is visible on screen but switched off for print. Hidden forbids showing the column at
// all, and Apply then does not set the other two visibility flags.
enum class Show { ShownPrinted, ShownOnly, Hidden };
// What a column's summary does: left as an earlier step made it, summed, or none.
enum class Summary { Kept, Sum, None };

// Zero here and -1 below are not passed on to the column: they tell Apply to leave width or
// justification as it stands, which for a column set twice is the value of the earlier step.
constexpr qint32 kWidthDefault = 0;
constexpr qint32 kJustifyDefault = -1;
constexpr qint32 kRight = 1;

// A key may have rows in several steps. Type, visibility and label are rewritten each time, while
// width, justification and summary can be kept.
struct Row
{
    QString key;
    const char *label;
    qint16 type;
    qint32 width;
    qint32 justify;
    Show show;
    Summary summary = Summary::Kept;
};

using VBNodeSchema::Col;
using VBNodeSchema::Defaulted;

void Labelled(CVBPropInfo &column, const QString &label)
{
    column.LabelDefault = label;
    column.SetLabel(label);
}

// Returns the column so that a caller can go on to set what a row has no field for, such as the
// sort type or the percent flag.
CVBPropInfo &Apply(CVBProps &node, const Row &row)
{
    CVBPropInfo &c = Col(node, row.key);
    c.SetVarType(row.type);
    if (row.show == Show::Hidden) {
        c.SetIsVisibleAllowed(false);
    } else {
        c.SetIsVisibleAllowed(true);
        c.SetIsVisible(true);
        // Written for both shown cases, since the folder step switches print on for the whole set
        // and a ShownOnly row has to take it back.
        c.SetIsVisiblePrint(row.show == Show::ShownPrinted);
    }
    Labelled(c, QString::fromLatin1(row.label));
    if (row.width != kWidthDefault)
        c.SetWidthTwipsDefault(row.width);
    if (row.justify != kJustifyDefault)
        c.SetJustify(row.justify);
    // Kept passes both tests without a change. For example, the contact type first makes Mileage
    // right-justified and summed; its second row hides the column with default justification and
    // Summary::Kept, and both earlier settings survive.
    if (row.summary == Summary::Sum)
        c.SummaryType = vbSummarySum;
    else if (row.summary == Summary::None)
        c.SummaryType = vbSummaryNone;
    return c;
}

// A node type's columns as a table, applied row by row.
void ApplyRows(CVBProps &node, std::initializer_list<Row> rows)
{
    for (const Row &row : rows)
        Apply(node, row);
}

// A delimited list column; grouping columns make one group per list entry.
void Listed(CVBPropInfo &column, bool isGroupProp, const QString &delimiter)
{
    column.IsGroupProp = isGroupProp;
    column.Delimiter = delimiter;
    column.GroupDelimiter = QStringLiteral("\t");
    // Set even when isGroupProp is false, so CatForCont and AllFieldsForCont are marked as
    // delimited without being grouping columns.
    column.IsGroupPropDelimited = true;
}

// The value of a group's column comes from the field record of the contact the group relates
// to, as the bill items carry it.
CVBPropInfo &FromContact(CVBProps &node, const QString &key, const QString &groupKey, qint16 field)
{
    CVBPropInfo &c = Col(node, key);
    c.SummaryType = vbSummaryFromGroupRelation;
    c.SummarySetFromGroupRelationKey = VBVariant(VBNodeKey::AllFieldsForCont);
    // A null key, passed as QString(), names no bill item column and leaves SetFromGroupKey as it
    // is; an empty string that is not null would be written.
    if (!groupKey.isNull())
        c.SetFromGroupKey = VBVariant(groupKey);
    // Field 0 takes the whole record unparsed, as ContactFields does. Another number is a position
    // in the record and must agree with the order in which the AllFieldsForCont value is put
    // together.
    c.SummarySetFromGroupIsParsed = field != 0;
    c.SummarySetFromGroupParseIndex = field;
    return c;
}

// A rate is taken from the child column of the same key instead of being summed: two children
// taxed at 8% must show 8%, not 16%.
void TaxRate(CVBProps &node, const QString &key, const char *label, const char *labelDefault)
{
    CVBPropInfo &c = Apply(node, {key, label, vbSingle, 770, kRight, Show::ShownOnly});
    // Apply has just given both labels the same text; this sets the default one on its own.
    c.LabelDefault = QString::fromLatin1(labelDefault);
    c.SummaryType = vbSummaryFromChild;
    c.SummarySetFromChildPropKey = VBVariant(key);
    // Derived again at once: a rate must read as a per cent from the start, not only after its
    // display form happens to be derived anew.
    c.IsPercent = true;
    // Has to follow IsPercent, so that the format is derived from a column already marked as a per
    // cent.
    c.FormatString = c.FormatFromType();
}

} // namespace

// Overwrites the summary type of six columns that VBPropInfosSetDefaultForBillAccount marks as
// sums, so it has to run after that method. For example, a fee rate of 0.1 on hourly fees of 200
// gives a tax of 20, and a cost rate of 0.04 on fixed costs of 50 gives 2, so the tax total is 22.
// With a subtotal of 250 the total is 272, and with a previous balance of 100 the new balance is
// 372.
void CVBQuorvelNodeSchema::VBPropInfosSetFormulas(CVBProps &rVBProps) const
{
    const struct
    {
        QString key;
        qint16 rule;
        QStringList others;
    } formulas[] = {
        {VBNodeKey::BillAccountTaxFees,
         vbSummaryProductOfProps,
         {VBNodeKey::BillAccountTaxPerCentFees, VBNodeKey::BillHourly}},
        {VBNodeKey::BillAccountTaxCosts,
         vbSummaryProductOfProps,
         {VBNodeKey::BillAccountTaxPerCentCosts, VBNodeKey::BillFixed}},
        {VBNodeKey::BillAccountTaxTot,
         vbSummarySumOfProps,
         {VBNodeKey::BillAccountTaxFees, VBNodeKey::BillAccountTaxCosts}},
        {VBNodeKey::BillAccountItemTotWTax,
         vbSummarySumOfProps,
         {VBNodeKey::BillSubTotal, VBNodeKey::BillAccountTaxFees, VBNodeKey::BillAccountTaxCosts}},
        {VBNodeKey::BillAccountBalance,
         vbSummarySumOfProps,
         {VBNodeKey::BillAccount, VBNodeKey::BillSubTotal, VBNodeKey::BillAccountTaxFees,
          VBNodeKey::BillAccountTaxCosts}},
        {VBNodeKey::BillTotal,
         vbSummarySumOfPropsFloored,
         {VBNodeKey::BillAccount, VBNodeKey::BillSubTotal, VBNodeKey::BillAccountTaxFees,
          VBNodeKey::BillAccountTaxCosts}},
    };
    for (const auto &f : formulas) {
        CVBPropInfo &c = Col(rVBProps, f.key);
        c.SummaryType = f.rule;
        // The keys travel as one string joined by a bar, so no key used in a formula may contain
        // that character.
        c.SummaryOtherPropKeys = f.others.join(QLatin1Char('|'));
    }
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForFolder(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        CVBPropInfos &set = VBNeed(node.VBPropInfos());
        set.IndexForCaptionProp = VBVariant(VBNodeKey::Caption);
        // The switches for the whole set come first so that what single columns set afterwards
        // stands: the item type is hidden again below, and types built on a folder apply their
        // ShownOnly rows later.
        set.SetVBPropsIsVisibleAllowed(true);
        set.SetVBPropsIsVisible(true);
        set.SetVBPropsIsVisiblePrint(true);
        CVBPropInfo &caption = Col(node, VBNodeKey::Caption);
        Labelled(caption, Engine().StrCaptionCaption);
        caption.SetSortType(1);
        CVBPropInfo &itemType = Col(node, VBNodeKey::MAPIFldrDefItmTyp);
        itemType.SetVarType(vbLong);
        itemType.SetIsVisibleAllowed(false);
        return true;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForRoot(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        // A failed folder step does not stop the two data source columns from being set; it only
        // shows in the result.
        const bool ok = VBPropInfosSetDefaultForFolder(rVBProps);
        // The defaults repeat the start values that VBPropsAddDefaultForRoot gives these keys; if
        // they drift apart, a fresh root no longer matches its column defaults.
        Labelled(Defaulted(node, VBNodeKey::DataSrc, vbInteger, VBVariant(qint32(1))),
                 QStringLiteral("Data Source"));
        Labelled(Defaulted(node, VBNodeKey::DataSrcFile, vbString,
                           VBVariant(CVBQuorvelData::DataSrcFilePlaceholder())),
                 QStringLiteral("Data Source File"));
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForBillAccount(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        // The money columns come first; if they fail, none of the account columns below is set.
        if (!g_VBPropInfosSetDefaultBillItem(node))
            return false;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        ApplyRows(node,
                  {{VBNodeKey::BillInfo, "Billing Info", vbString, w, j, Show::ShownOnly},
                   {VBNodeKey::AccountString, "Account Info", vbString, w, j, Show::ShownOnly}});
        TaxRate(node, VBNodeKey::BillAccountTaxPerCentFees, "Tax % (Fees)", "Tax  % (Fees)");
        TaxRate(node, VBNodeKey::BillAccountTaxPerCentCosts, "Tax % (Costs)", "Tax % (Costs)");
        // These are plain sums to begin with. The two group types later replace the six tax and
        // total rules with formulas, while BillAccount, the previous balance, stays a sum.
        ApplyRows(node, {{VBNodeKey::BillAccountTaxFees, "Tax (Fees)", vbCurrency, 1000, kRight,
                          Show::ShownOnly, Summary::Sum},
                         {VBNodeKey::BillAccountTaxCosts, "Tax (Costs)", vbCurrency, 1000, kRight,
                          Show::ShownOnly, Summary::Sum},
                         {VBNodeKey::BillAccountTaxTot, "Tax (Total)", vbCurrency, 1000, kRight,
                          Show::ShownPrinted, Summary::Sum},
                         {VBNodeKey::BillAccountItemTotWTax, "Total", vbCurrency, 1000, kRight,
                          Show::ShownPrinted, Summary::Sum},
                         {VBNodeKey::BillAccount, "Previous Balance", vbCurrency, 1000, kRight,
                          Show::ShownPrinted, Summary::Sum},
                         {VBNodeKey::BillAccountBalance, "New Balance", vbCurrency, 1000, kRight,
                          Show::ShownOnly, Summary::Sum},
                         {VBNodeKey::BillTotal, "Amount Due", vbCurrency, 1000, kRight,
                          Show::ShownPrinted, Summary::Sum}});
        return true;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForBillItemsBy(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        bool ok = VBPropInfosSetDefaultForFolder(rVBProps);
        ok = VBPropInfosSetDefaultForBillAccount(rVBProps) && ok;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        // These rows have to follow the account step, which shows AccountString and BillInfo; here
        // both are hidden again. WagePerHour keeps the width, justification and summary it had.
        ApplyRows(node, {{VBNodeKey::AccountString, "Account Info", vbString, w, j, Show::Hidden},
                         {VBNodeKey::BillInfo, "Billing Info", vbString, w, j, Show::Hidden},
                         {VBNodeKey::WagePerHour, "Hourly Rate", vbCurrency, w, j, Show::Hidden},
                         {VBNodeKey::Mileage, "Mileage", vbString, w, kRight, Show::ShownOnly,
                          Summary::Sum}});
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForBillItemGroups(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        const bool ok = VBPropInfosSetDefaultForBillItemsBy(rVBProps);
        VBNeed(node.VBPropInfos()).ImageKeySummary = VBNodeKey::ImageKeySummary;
        // Last, because the account step inside VBPropInfosSetDefaultForBillItemsBy has just set
        // these columns to sums.
        VBPropInfosSetFormulas(node);
        return ok;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForCategoryOnly(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        Apply(node, {VBNodeKey::Categories, "Category", vbString, 1000, kJustifyDefault,
                     Show::ShownPrinted})
            .SetSortType(1);
        return true;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForContactNoBilling(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (!VBPropInfosSetDefaultForCategoryOnly(rVBProps))
            return false;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        // Mileage adds up but its rate does not: distances of 10 and 20 make 30, while two
        // contacts at a rate of 0.5 are not at 1.0, so MileageRate gets no summary.
        ApplyRows(
            node,
            {{VBNodeKey::FullName, "Contact", vbString, 1000, j, Show::ShownPrinted},
             {VBNodeKey::CompanyName, "Company", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::MailingAddress, "Address", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::Email, "Email", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::Dept, "Department", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::Office, "Office", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::Folder, "Folder", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::Mileage, "Mileage", vbString, w, kRight, Show::ShownOnly, Summary::Sum},
             {VBNodeKey::MileageInfo, "Mileage Info", vbString, 1000, j, Show::ShownOnly},
             {VBNodeKey::MileageRate, "Mileage Rate", vbCurrency, 1000, kRight, Show::ShownOnly,
              Summary::None},
             {VBNodeKey::ContactFields, "Contact Fields", vbString, w, j, Show::Hidden}});
        return true;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForContact(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (!VBPropInfosSetDefaultForContactNoBilling(rVBProps))
            return false;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        // Previous balances are summed over contacts, whereas WagePerHour has no summary because
        // hourly rates do not add up.
        ApplyRows(node,
                  {{VBNodeKey::Notes, "Notes", vbString, w, j, Show::ShownOnly},
                   {VBNodeKey::BillInfo, "Billing Info", vbString, w, j, Show::ShownOnly},
                   {VBNodeKey::AccountString, "Account Info", vbString, w, j, Show::ShownOnly},
                   {VBNodeKey::BillAccount, "Previous Balance", vbCurrency, 1000, kRight,
                    Show::ShownPrinted, Summary::Sum},
                   {VBNodeKey::WagePerHour, "Hourly Rate", vbCurrency, 1000, kRight,
                    Show::ShownPrinted, Summary::None},
                   // Hidden, but still summed as the step made it.
                   {VBNodeKey::Mileage, "Mileage", vbString, w, j, Show::Hidden}});
        return true;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForCatOrContOrComp(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        // Both steps run even if the first one fails, unlike the early return in
        // VBPropInfosSetDefaultForContact; the combined result is tested afterwards.
        bool ok = VBPropInfosSetDefaultForContactNoBilling(rVBProps);
        ok = VBPropInfosSetDefaultForBillAccount(rVBProps) && ok;
        if (!ok)
            return false;
        // Set after the account step, so that nothing in that step can switch print back on.
        Col(node, VBNodeKey::WagePerHour).SetIsVisiblePrint(false);
        return true;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForBillItemGroup(const CVBPropsRef &rVBProps)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (!VBPropInfosSetDefaultForCatOrContOrComp(rVBProps))
            return false;
        CVBPropInfos &set = VBNeed(node.VBPropInfos());
        set.ImageKeySummary = VBNodeKey::ImageKeySummary;
        // A category group finds its contact through the categories the contacts carry.
        set.CollGroupKeysToRelationKeys()->Add(VBVariant(VBNodeKey::CatForCont),
                                               VBNodeKey::Categories);
        // FromContact replaces the summary rule that earlier steps gave a column, such as None for
        // MileageRate. Mileage is not among these calls and so stays summed.
        FromContact(node, VBNodeKey::ContactFields, QString(), 0);
        // Full name, company, department, office and categories also name the bill item column
        // that items are grouped by; the remaining calls pass no such key.
        FromContact(node, VBNodeKey::FullName, VBNodeKey::AllRelCont, 1);
        FromContact(node, VBNodeKey::CompanyName, VBNodeKey::CompForCont, 5);
        FromContact(node, VBNodeKey::Dept, VBNodeKey::DeptForCont, 6);
        FromContact(node, VBNodeKey::Office, VBNodeKey::OfficeForCont, 7);
        // Names Categories, which bill items are grouped by, and not CatForCont; the relation
        // entry above links the two.
        FromContact(node, VBNodeKey::Categories, VBNodeKey::Categories, 14);
        FromContact(node, VBNodeKey::BillInfo, QString(), 18);
        FromContact(node, VBNodeKey::AccountString, QString(), 17);
        FromContact(node, VBNodeKey::Folder, QString(), 15);
        FromContact(node, VBNodeKey::MileageInfo, QString(), 16);
        FromContact(node, VBNodeKey::MailingAddress, QString(), 9);
        FromContact(node, VBNodeKey::Email, QString(), 3);
        FromContact(node, VBNodeKey::WagePerHour, QString(), 21);
        FromContact(node, VBNodeKey::MileageRate, QString(), 19);
        // The field goes to the placeholder and BillAccount is only named as the additional field.
        // BillAccount thus keeps its own rule, the sum, and the balance formulas list it as one of
        // their inputs.
        FromContact(node, VBNodeKey::BillAccountPlaceHolder, QString(), 20)
            .SummarySetFromGroupRelationAdditionalField = VBVariant(VBNodeKey::BillAccount);
        VBPropInfosSetFormulas(node);
        return true;
    });
}

bool CVBQuorvelNodeSchema::VBPropInfosSetDefaultForBillItem(const CVBPropsRef &rVBProps,
                                                            bool bIsTask)
{
    return Trap(false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (!g_VBPropInfosSetDefaultBillItem(node))
            return false;
        CVBPropInfos &set = VBNeed(node.VBPropInfos());
        // A bill item has no Caption key, so its start date serves as the caption.
        set.IndexForCaptionProp = VBVariant(VBNodeKey::DateStart);
        set.ImageKeySummary = VBNodeKey::ImageKeySummary;
        set.SummaryCaption = Engine().StrSummaryCaption;
        const qint32 w = kWidthDefault;
        const qint32 j = kJustifyDefault;
        const QString bar = QStringLiteral("|");
        // AllRelCont and the five keys ending in ForCont are hidden, yet group nodes depend on
        // them: VBPropInfosSetDefaultForBillItemGroup names each one as a source. Removing such a
        // row as unseen would affect the groups.
        ApplyRows(
            node,
            {{VBNodeKey::DateStart, "Start Date", vbDate, 1000, j, Show::ShownPrinted},
             {VBNodeKey::DateComp, "End Date", vbDate, 1000, j, Show::ShownOnly},
             {VBNodeKey::DateDue, "Due Date", vbDate, 1000, j, Show::ShownOnly},
             {VBNodeKey::Subject, "Subject", vbString, w, j, Show::ShownPrinted},
             {VBNodeKey::Notes, "Notes", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::Contacts, "Contacts", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::Categories, "Category", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::ContactRate, "Contact (Hourly Rate)", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::CategoryBilling, "Category (Hourly Rate)", vbString, w, j,
              Show::ShownOnly},
             {VBNodeKey::ContMileRate, "Contact (Mileage Rate)", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::CatMileRate, "Category (Mileage Rate)", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::AllRelCont, "Contact", vbString, w, j, Show::Hidden},
             {VBNodeKey::CatForCont, "Category", vbString, w, j, Show::Hidden},
             {VBNodeKey::CompForCont, "Company", vbString, w, j, Show::Hidden},
             {VBNodeKey::DeptForCont, "Department", vbString, w, j, Show::Hidden},
             {VBNodeKey::OfficeForCont, "Office", vbString, w, j, Show::Hidden},
             {VBNodeKey::AllFieldsForCont, "All Cont Fields", vbString, w, j, Show::Hidden},
             {VBNodeKey::Folder, "Folder", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::BillInfo, "Billing Info", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::ItemType, "Type", vbString, w, j, Show::ShownOnly},
             {VBNodeKey::Mileage, "Mileage", vbString, w, kRight, Show::ShownOnly, Summary::Sum},
             {VBNodeKey::MileageRate, "Mileage Rate", vbCurrency, 1000, kRight, Show::ShownOnly}});
        // Contacts gets a delimiter but no grouping settings; grouping by contact goes through
        // AllRelCont.
        Col(node, VBNodeKey::Contacts).Delimiter = QStringLiteral(";");
        // The delimiter decides what counts as one entry: Categories holding "A,B" gives two
        // groups, while a company named "A, B" stays one, because companies are separated by a
        // bar. The delimiters must match those used when the values are joined.
        const struct
        {
            const QString &key;
            bool isGroupProp;
            QString delimiter;
        } lists[] = {
            {VBNodeKey::Categories, true, QStringLiteral(",")},
            {VBNodeKey::AllRelCont, true, QStringLiteral(";")},
            {VBNodeKey::CatForCont, false, QStringLiteral(",")},
            {VBNodeKey::CompForCont, true, bar},
            {VBNodeKey::DeptForCont, true, bar},
            {VBNodeKey::OfficeForCont, true, bar},
            {VBNodeKey::AllFieldsForCont, false, QStringLiteral("\t")},
        };
        for (const auto &list : lists)
            Listed(Col(node, list.key), list.isGroupProp, list.delimiter);
        if (bIsTask) {
            // Work hours add up over tasks. The per cent done and the priority ask for no summary,
            // since two tasks at 50 are not one at 100.
            ApplyRows(node,
                      {{VBNodeKey::TotHrs, "Total Work (hr)", vbSingle, 770, kRight,
                        Show::ShownOnly, Summary::Sum},
                       {VBNodeKey::ActHrs, "Actual Work (hr)", vbSingle, 770, kRight,
                        Show::ShownOnly, Summary::Sum},
                       {VBNodeKey::PerCentDone, "% Done", vbLong, 770, kRight, Show::ShownOnly},
                       {VBNodeKey::Priority, "Priority", vbString, 770, j, Show::ShownOnly}});
            // Set for tasks alone, whose nodes hold the four keys above in addition to those of an
            // appointment.
            set.IsVaryingChildrenPropCountAllowed = true;
        }
        return true;
    });
}
