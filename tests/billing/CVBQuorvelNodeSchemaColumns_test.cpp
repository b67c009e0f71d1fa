/*
 * Checks the column sets that the schema gives to folder, root, bill item, contact, group and
 * level nodes: key order, labels, types, widths, visibility and summaries. The fixture makes a
 * node, runs the routine that adds its keys and then the one that describes its columns, and the
 * tests compare the result row by row with literal tables. Rows that several kinds share are kept
 * once and joined in column order, so a change to one table moves more than one expectation. The
 * later tests cover the keys behind the tax and total summaries, the label fallback and what stays
 * behind when a column routine stops halfway.
 */
#include "EngineFixture.h"

namespace {

// One column as the grids, reports and groupings see it. Shown: 'B' on screen and in print,
// 'S' on screen only, 'H' not allowed.
struct Col
{
    const char *key;
    const char *label;
    // Compared with VarType(), so the numbers are VB's variant type codes: 8 is a string, 7 a
    // date, 6 a currency amount and 4 a single.
    qint16 type;
    // In twips. Rows marked 'H' expect 0 here and in justify, although their type and label may
    // still be set.
    qint16 width;
    qint32 justify;
    char shown;
    qint16 summary;
};

// Compares by position, so the expected rows must stand in the order in which the keys were added
// to the node.
void ExpectColumns(const CVBProps &node, const std::vector<Col> &expected)
{
    const auto &columns = node.VBPropInfos()->Columns();
    // A wrong count ends this helper before the loop can index past the shorter list. It returns
    // only from here, so the calling test still runs its remaining checks.
    ASSERT_EQ(columns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Col &e = expected[i];
        const CVBPropInfo &c = *columns[i];
        SCOPED_TRACE(e.key);
        EXPECT_EQ(c.Key, e.key);
        EXPECT_EQ(c.Label(), e.label);
        EXPECT_EQ(c.VarType(), e.type);
        // The letter stands for three flags: 'B' expects allowed, visible and printed, 'S' the
        // first two, 'H' none. A column that is allowed but not visible can't be written in this
        // table.
        EXPECT_EQ(c.IsVisibleAllowed(), e.shown != 'H');
        EXPECT_EQ(c.IsVisible(), e.shown != 'H');
        EXPECT_EQ(c.IsVisiblePrint(), e.shown == 'B');
        EXPECT_EQ(c.WidthTwips(), e.width);
        EXPECT_EQ(c.Justify(), e.justify);
        EXPECT_EQ(c.SummaryType, e.summary);
    }
}

// The root and level sets begin with these two rows as well, so an edit here changes what three
// kinds of node expect.
const std::vector<Col> kFolderColumns = {
    {"OLCaption", "Name", 8, 1440, 0, 'B', 0},
    {"OLMAPIFldrDefItmTyp", "", 3, 0, 0, 'H', 0},
};

// The money columns as groups and levels show them.
const std::vector<Col> kMoney = {
    {"BillPayment", "Payments", 6, 1000, 1, 'B', 1},
    {"WagePerHour", "Hourly Rate", 6, 1000, 1, 'B', 0},
    {"Hours", "Hours", 4, 770, 1, 'B', 1},
    {"BillHourly", "Fees", 6, 1000, 1, 'B', 1},
    {"BillFixed", "Costs", 6, 1000, 1, 'B', 1},
    {"BillSubTotal", "Sub Total", 6, 1000, 1, 'B', 1},
};

// Follows the money columns in both the group and the level set. The order matters beyond the
// comparison: the summaries name other columns by key, and each of them names only columns that
// stand before its own.
const std::vector<Col> kTaxesAndTotals = {
    {"OLBillAccountTaxPerCentFees", "Tax % (Fees)", 4, 770, 1, 'S', 11},
    {"OLBillAccountTaxPerCentCosts", "Tax % (Costs)", 4, 770, 1, 'S', 11},
    {"OLBillAccountTaxFees", "Tax (Fees)", 6, 1000, 1, 'S', 9},
    {"OLBillAccountTaxCosts", "Tax (Costs)", 6, 1000, 1, 'S', 9},
    {"OLBillAccountTaxTot", "Tax (Total)", 6, 1000, 1, 'B', 8},
    {"OLBillAccountItemTotWTax", "Total", 6, 1000, 1, 'B', 8},
    {"OLBillAccount", "Previous Balance", 6, 1000, 1, 'B', 1},
    {"OLBillAccountBalance", "New Balance", 6, 1000, 1, 'S', 8},
    {"OLBillTotal", "Amount Due", 6, 1000, 1, 'B', 10},
};

// Appends the parts in the order given, which has to be the column order of the node. The parts
// are copied, so the shared tables stay as they are.
std::vector<Col> Join(std::initializer_list<std::vector<Col>> parts)
{
    std::vector<Col> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Adds the two-step set-up and a short column look-up to EngineTest, which supplies the engine,
// the nodes and the list of errors heard.
class ColumnsTest : public EngineTest
{
protected:
    // The format nodes as the engine set-up makes them: keys first, then columns.
    CVBPropsRef Format(const char *type)
    {
        CVBPropsRef node = Node(QString::fromLatin1(type));
        const QString t = QString::fromLatin1(type);
        // Both start as false, so a type name that no branch below knows fails the check at the
        // end instead of passing with an empty node.
        bool keys = false, columns = false;
        if (t == "OLFolder") {
            keys = engine->Schema().VBPropsAddDefaultForFolder(node);
            columns = engine->Schema().VBPropInfosSetDefaultForFolder(node);
        } else if (t == "OLRoot") {
            keys = engine->Schema().VBPropsAddDefaultForRoot(node);
            columns = engine->Schema().VBPropInfosSetDefaultForRoot(node);
        } else if (t == "OLBillItem") {
            // The flag brings in the four task columns and has to be the same in both calls. With
            // true for the keys and false for the columns, the task columns exist but stay without
            // label and hidden.
            keys = engine->Schema().VBPropsAddDefaultForBillItem(node, true);
            columns = engine->Schema().VBPropInfosSetDefaultForBillItem(node, true);
        } else if (t == "OLCategoryOrContact") {
            keys = engine->Schema().VBPropsAddDefaultForBillItemGroup(node);
            columns = engine->Schema().VBPropInfosSetDefaultForBillItemGroup(node);
        } else if (t == "OLBillBy") {
            keys = engine->Schema().VBPropsAddDefaultForBillItemGroups(node);
            columns = engine->Schema().VBPropInfosSetDefaultForBillItemGroups(node);
        } else if (t == "OLCont") {
            keys = engine->Schema().VBPropsAddDefaultForContact(node);
            columns = engine->Schema().VBPropInfosSetDefaultForContact(node);
        }
        // EXPECT and not ASSERT, because a fatal check can't be used in a function that returns a
        // value. The node is handed back even after a failure, with the type name in the message.
        EXPECT_TRUE(keys && columns) << type;
        return node;
    }

    // The key must name a column of the node, since the result is dereferenced at once. What comes
    // back is the node's own column object, not a copy, so the node has to outlive its use.
    static const CVBPropInfo &C(const CVBPropsRef &node, const char *key)
    {
        return *node->VBPropInfos()->FindColumn(QString::fromLatin1(key));
    }
};

} // namespace

TEST_F(ColumnsTest, FolderAndRootSets)
{
    CVBPropsRef folder = Format("OLFolder");
    ExpectColumns(*folder, kFolderColumns);
    EXPECT_EQ(folder->KeyForCaptionProp(), "OLCaption");
    EXPECT_EQ(C(folder, "OLCaption").SortType(), 1);
    // The default label is stored beside the label itself; it is what Label() falls back to once
    // the label has been cleared.
    EXPECT_EQ(C(folder, "OLCaption").LabelDefault, "Name");

    // "Data Source" and "Data Source File" stay shown and printed from the folder step.
    CVBPropsRef root = Format("OLRoot");
    // Two folder rows and two of its own make four columns, with the folder rows first.
    ExpectColumns(*root, Join({kFolderColumns,
                               {{"OLDataSrc", "Data Source", 2, 1440, 0, 'B', 0},
                                {"OLDataSrcFile", "Data Source File", 8, 1440, 0, 'B', 0}}}));
    EXPECT_EQ(C(root, "OLDataSrc").ValueDefault.ToLong(), 1);
    EXPECT_EQ(C(root, "OLDataSrcFile").ValueDefault.ToString(), "(load data)");
    // The default held by the column and the value held by the node are separate things, so both
    // are checked for each of the two keys.
    EXPECT_EQ(root->VBPropValue("OLDataSrc").ToLong(), 1);
    EXPECT_EQ(root->VBPropValue("OLDataSrcFile").ToString(), "(load data)");
    // The same key on the settings node does carry a list of choices, so sharing a key between
    // node types doesn't mean sharing the column's description.
    EXPECT_FALSE(C(root, "OLDataSrc").VBEnum) << "only the settings node has a value list";
}

TEST_F(ColumnsTest, BillItemSet)
{
    CVBPropsRef item = Format("OLBillItem");
    // With the task flag set there are 32 rows: ten general ones, four for tasks, six for rates
    // and mileage, the six money columns and six hidden ones that hold data about the related
    // contacts.
    ExpectColumns(*item, {
                             {"OLDateStart", "Start Date", 7, 1000, 0, 'B', 0},
                             {"OLDateComp", "End Date", 7, 1000, 0, 'S', 0},
                             {"OLDateDue", "Due Date", 7, 1000, 0, 'S', 0},
                             {"OLSubject", "Subject", 8, 1440, 0, 'B', 0},
                             {"OLNotes", "Notes", 8, 1440, 0, 'S', 0},
                             {"OLItemType", "Type", 8, 1440, 0, 'S', 0},
                             {"OLContacts", "Contacts", 8, 1440, 0, 'S', 0},
                             {"OLCategories", "Category", 8, 1440, 0, 'S', 0},
                             {"OLFolder", "Folder", 8, 1440, 0, 'S', 0},
                             {"OLBillInfo", "Billing Info", 8, 1440, 0, 'S', 0},
                             {"OLTotHrs", "Total Work (hr)", 4, 770, 1, 'S', 1},
                             {"OLActHrs", "Actual Work (hr)", 4, 770, 1, 'S', 1},
                             {"OLPerCentDone", "% Done", 3, 770, 1, 'S', 0},
                             {"OLPriority", "Priority", 8, 770, 0, 'S', 0},
                             {"OLContactRate", "Contact (Hourly Rate)", 8, 1440, 0, 'S', 0},
                             {"OLCategoryBilling", "Category (Hourly Rate)", 8, 1440, 0, 'S', 0},
                             {"OLContMileRate", "Contact (Mileage Rate)", 8, 1440, 0, 'S', 0},
                             {"OLCatMileRate", "Category (Mileage Rate)", 8, 1440, 0, 'S', 0},
                             {"OLMileage", "Mileage", 8, 1440, 1, 'S', 1},
                             {"OLMileageRate", "Mileage Rate", 6, 1000, 1, 'S', 0},
                             {"BillPayment", "Payments", 6, 1000, 1, 'B', 1},
                             {"WagePerHour", "Hourly Rate", 6, 1000, 1, 'B', 0},
                             {"Hours", "Hours", 4, 770, 1, 'B', 1},
                             {"BillHourly", "Fees", 6, 1000, 1, 'B', 1},
                             {"BillFixed", "Costs", 6, 1000, 1, 'B', 1},
                             {"BillSubTotal", "Sub Total", 6, 1000, 1, 'B', 1},
                             {"OLAllRelCont", "Contact", 8, 0, 0, 'H', 0},
                             {"OLCatForCont", "Category", 8, 0, 0, 'H', 0},
                             {"OLCompForCont", "Company", 8, 0, 0, 'H', 0},
                             {"OLDeptForCont", "Department", 8, 0, 0, 'H', 0},
                             {"OLOfficeForCont", "Office", 8, 0, 0, 'H', 0},
                             {"OLAllFieldsForCont", "All Cont Fields", 8, 0, 0, 'H', 0},
                         });
    const CVBPropInfos &set = *item->VBPropInfos();
    // Unlike the folder kinds, a bill item has no OLCaption key and takes its caption from the
    // start date.
    EXPECT_EQ(item->KeyForCaptionProp(), "OLDateStart");
    EXPECT_EQ(set.ImageKeySummary, "OLImageKeySummary");
    EXPECT_EQ(set.SummaryCaption, " TOTAL");
    // Goes with the task flag: entries that are no task have fewer keys than this set has columns,
    // and the set has to permit that.
    EXPECT_TRUE(set.IsVaryingChildrenPropCountAllowed);

    // The grouping columns, in the order the explorer groups by them.
    QStringList grouping;
    for (const CVBPropInfoRef &c : set.Columns()) {
        // Four of the five grouping columns are hidden ones, so grouping doesn't depend on a
        // column being visible. OLCatForCont and OLAllFieldsForCont are hidden too but must not
        // turn up here.
        if (c->IsGroupProp)
            grouping << c->Key;
    }
    EXPECT_EQ(grouping, QStringList({"OLCategories", "OLAllRelCont", "OLCompForCont",
                                     "OLDeptForCont", "OLOfficeForCont"}));
    // Columns whose text can hold several entries, each with the character that parts them.
    const struct
    {
        const char *key, *delimiter;
    } lists[] = {{"OLContacts", ";"},      {"OLCategories", ","},       {"OLAllRelCont", ";"},
                 {"OLCatForCont", ","},    {"OLCompForCont", "|"},      {"OLDeptForCont", "|"},
                 {"OLOfficeForCont", "|"}, {"OLAllFieldsForCont", "\t"}};
    for (const auto &l : lists) {
        SCOPED_TRACE(l.key);
        EXPECT_EQ(C(item, l.key).Delimiter, l.delimiter);
        // OLContacts has a delimiter but isn't split for grouping; the other seven are. The key is
        // wrapped in a QString because comparing two char pointers would compare addresses, not
        // text.
        EXPECT_EQ(C(item, l.key).IsGroupPropDelimited, QString(l.key) != "OLContacts");
        EXPECT_EQ(C(item, l.key).GroupDelimiter, "\t");
    }
}

// Uses the two flags against each other on purpose: the keys are added as for a task, the columns
// described as for an entry that is none.
TEST_F(ColumnsTest, BillItemSetWithoutTheTaskFlagLeavesTheTaskColumnsAlone)
{
    CVBPropsRef item = Node("OLBillItem");
    // The true here creates the four task columns. Without them the look-ups below would have
    // nothing to find.
    ASSERT_TRUE(engine->Schema().VBPropsAddDefaultForBillItem(item, true));
    ASSERT_TRUE(engine->Schema().VBPropInfosSetDefaultForBillItem(item, false));
    EXPECT_FALSE(item->VBPropInfos()->IsVaryingChildrenPropCountAllowed);
    for (const char *key : {"OLTotHrs", "OLActHrs", "OLPerCentDone", "OLPriority"}) {
        SCOPED_TRACE(Row(key));
        // Untouched means not allowed and without a label, the state a column has before any
        // routine describes it.
        EXPECT_FALSE(C(item, key).IsVisibleAllowed()) << key;
        EXPECT_EQ(C(item, key).Label(), "") << key;
    }
    // Stands behind the task columns in the set, so its label shows that the routine went on past
    // the ones it skipped.
    EXPECT_EQ(C(item, "OLMileageRate").Label(), "Mileage Rate");
}

TEST_F(ColumnsTest, ContactSet)
{
    CVBPropsRef contact = Format("OLCont");
    // Seventeen rows. OLMileage is hidden here yet keeps summary type 1, while groups and levels
    // show the same key with a width of 1440.
    ExpectColumns(*contact, {
                                {"OLFullName", "Contact", 8, 1000, 0, 'B', 0},
                                {"OLCategories", "Category", 8, 1000, 0, 'B', 0},
                                {"OLFolder", "Folder", 8, 1440, 0, 'S', 0},
                                {"OLCompanyName", "Company", 8, 1440, 0, 'S', 0},
                                {"OLMailingAddress", "Address", 8, 1440, 0, 'S', 0},
                                {"OLEmail", "Email", 8, 1440, 0, 'S', 0},
                                {"OLDept", "Department", 8, 1440, 0, 'S', 0},
                                {"OLOffice", "Office", 8, 1440, 0, 'S', 0},
                                {"OLMileageInfo", "Mileage Info", 8, 1000, 0, 'S', 0},
                                {"OLMileageRate", "Mileage Rate", 6, 1000, 1, 'S', 0},
                                {"OLMileage", "Mileage", 8, 0, 0, 'H', 1},
                                {"OLContactFields", "Contact Fields", 8, 0, 0, 'H', 0},
                                {"OLNotes", "Notes", 8, 1440, 0, 'S', 0},
                                {"OLAccountString", "Account Info", 8, 1440, 0, 'S', 0},
                                {"OLBillInfo", "Billing Info", 8, 1440, 0, 'S', 0},
                                {"WagePerHour", "Hourly Rate", 6, 1000, 1, 'B', 0},
                                {"OLBillAccount", "Previous Balance", 6, 1000, 1, 'B', 1},
                            });
    EXPECT_EQ(C(contact, "OLCategories").SortType(), 1);
}

TEST_F(ColumnsTest, GroupSetTakesItsContactDataFromTheRelation)
{
    CVBPropsRef group = Format("OLCategoryOrContact");
    std::vector<Col> money = kMoney;
    // Index 1 is the WagePerHour row, so this breaks if the rows of kMoney are reordered. Groups
    // show the rate on screen only and with summary type 13, where the shared row has 'B' and 0.
    // The change is made to a copy, which leaves the table intact for the level test.
    money[1] = {"WagePerHour", "Hourly Rate", 6, 1000, 1, 'S', 13};
    // Fourteen contact rows, six money rows, nine for taxes and totals and the placeholder make 30
    // columns.
    ExpectColumns(*group, Join({{
                                    {"OLFullName", "Contact", 8, 1000, 0, 'B', 13},
                                    {"OLCategories", "Category", 8, 1000, 0, 'B', 13},
                                    {"OLFolder", "Folder", 8, 1440, 0, 'S', 13},
                                    {"OLCompanyName", "Company", 8, 1440, 0, 'S', 13},
                                    {"OLMailingAddress", "Address", 8, 1440, 0, 'S', 13},
                                    {"OLEmail", "Email", 8, 1440, 0, 'S', 13},
                                    {"OLDept", "Department", 8, 1440, 0, 'S', 13},
                                    {"OLOffice", "Office", 8, 1440, 0, 'S', 13},
                                    {"OLMileageInfo", "Mileage Info", 8, 1000, 0, 'S', 13},
                                    {"OLMileageRate", "Mileage Rate", 6, 1000, 1, 'S', 13},
                                    {"OLMileage", "Mileage", 8, 1440, 1, 'S', 1},
                                    {"OLContactFields", "Contact Fields", 8, 0, 0, 'H', 13},
                                    {"OLAccountString", "Account Info", 8, 1440, 0, 'S', 13},
                                    {"OLBillInfo", "Billing Info", 8, 1440, 0, 'S', 13},
                                },
                                money,
                                kTaxesAndTotals,
                                {{"OLBillAccountPlaceHolder", "", 8, 0, 0, 'H', 13}}}));

    const CVBPropInfos &set = *group->VBPropInfos();
    EXPECT_EQ(set.ImageKeySummary, "OLImageKeySummary");
    // The caption index can hold a position or a key: it is 1 here, but "OLCaption" on a folder.
    EXPECT_EQ(set.IndexForCaptionProp.ToLong(), 1) << "the group set keeps its caption column";
    ASSERT_EQ(set.CollGroupKeysToRelationKeys()->Count(), 1);
    // The one pair whose names differ between group and relation: grouping by OLCategories looks
    // under OLCatForCont on the related side.
    EXPECT_EQ(set.CollGroupKeysToRelationKeys()->Item("OLCategories").ToString(), "OLCatForCont");

    // These 15 rows are exactly the columns with summary type 13 in the table above. The five
    // group keys that aren't empty are the five grouping columns of a bill item; an empty one
    // means that the column has no group key.
    const struct
    {
        const char *key, *groupKey;
        qint16 field;
    } related[] = {
        {"OLContactFields", "", 0},
        {"OLFullName", "OLAllRelCont", 1},
        {"OLCompanyName", "OLCompForCont", 5},
        {"OLDept", "OLDeptForCont", 6},
        {"OLOffice", "OLOfficeForCont", 7},
        {"OLCategories", "OLCategories", 14},
        {"OLBillInfo", "", 18},
        {"OLAccountString", "", 17},
        {"OLFolder", "", 15},
        {"OLMileageInfo", "", 16},
        {"OLMailingAddress", "", 9},
        {"OLEmail", "", 3},
        {"WagePerHour", "", 21},
        {"OLMileageRate", "", 19},
        {"OLBillAccountPlaceHolder", "", 20},
    };
    for (const auto &r : related) {
        SCOPED_TRACE(r.key);
        const CVBPropInfo &c = C(group, r.key);
        EXPECT_EQ(c.SummarySetFromGroupRelationKey.ToString(), "OLAllFieldsForCont");
        // A column without a group key holds an empty variant. It is turned into an empty string
        // so that it can be compared with the "" of the table.
        EXPECT_EQ(c.SetFromGroupKey.IsEmpty() ? QString() : c.SetFromGroupKey.ToString(),
                  r.groupKey);
        // Field 0 stands for the unparsed case. OLContactFields has it and expects no parsing,
        // while OLEmail expects parsing with index 3.
        EXPECT_EQ(c.SummarySetFromGroupIsParsed, r.field != 0);
        EXPECT_EQ(c.SummarySetFromGroupParseIndex, r.field);
    }
    // The placeholder is hidden and names OLBillAccount as a further field. OLBillAccount itself
    // has summary type 1 and is therefore missing from the table above.
    EXPECT_EQ(C(group, "OLBillAccountPlaceHolder").SummarySetFromGroupRelationAdditionalField,
              VBVariant("OLBillAccount"));
}

TEST_F(ColumnsTest, LevelSet)
{
    CVBPropsRef level = Format("OLBillBy");
    std::vector<Col> money = kMoney;
    // Levels hide the hourly rate altogether, so width and justify drop to 0 while type and label
    // stay.
    money[1] = {"WagePerHour", "Hourly Rate", 6, 0, 0, 'H', 0};
    // Two folder rows, three of its own, six money rows and nine for taxes and totals make 20
    // columns.
    ExpectColumns(*level, Join({kFolderColumns,
                                {{"OLMileage", "Mileage", 8, 1440, 1, 'S', 1},
                                 {"OLAccountString", "Account Info", 8, 0, 0, 'H', 0},
                                 {"OLBillInfo", "Billing Info", 8, 0, 0, 'H', 0}},
                                money,
                                kTaxesAndTotals}));
    EXPECT_EQ(level->KeyForCaptionProp(), "OLCaption");
    EXPECT_EQ(level->VBPropInfos()->ImageKeySummary, "OLImageKeySummary");
}

// Groups and levels get their set from different routines, so the same expectations run over both
// to keep the two in step.
TEST_F(ColumnsTest, TaxAndTotalFormulasOfGroupsAndLevels)
{
    for (const char *type : {"OLCategoryOrContact", "OLBillBy"}) {
        SCOPED_TRACE(type);
        CVBPropsRef node = Format(type);
        // The key lists are joined with '|' and compared as whole strings, so the order of the
        // keys counts too. Here the rate comes first, then the amount it applies to.
        EXPECT_EQ(C(node, "OLBillAccountTaxFees").SummaryOtherPropKeys,
                  "OLBillAccountTaxPerCentFees|BillHourly");
        EXPECT_EQ(C(node, "OLBillAccountTaxCosts").SummaryOtherPropKeys,
                  "OLBillAccountTaxPerCentCosts|BillFixed");
        EXPECT_EQ(C(node, "OLBillAccountTaxTot").SummaryOtherPropKeys,
                  "OLBillAccountTaxFees|OLBillAccountTaxCosts");
        EXPECT_EQ(C(node, "OLBillAccountItemTotWTax").SummaryOtherPropKeys,
                  "BillSubTotal|OLBillAccountTaxFees|OLBillAccountTaxCosts");
        // Both columns read the same four keys. What tells them apart is the summary type, 8 for
        // the balance and 10 for the amount due.
        for (const char *key : {"OLBillAccountBalance", "OLBillTotal"}) {
            SCOPED_TRACE(Row(key));
            EXPECT_EQ(C(node, key).SummaryOtherPropKeys,
                      "OLBillAccount|BillSubTotal|OLBillAccountTaxFees|OLBillAccountTaxCosts");
        }
        for (const char *key : {"OLBillAccountTaxPerCentFees", "OLBillAccountTaxPerCentCosts"}) {
            SCOPED_TRACE(Row(key));
            const CVBPropInfo &c = C(node, key);
            // A rate names its own key as the child key, so it is taken from the same column one
            // step below.
            EXPECT_EQ(c.SummarySetFromChildPropKey.ToString(), key);
            EXPECT_TRUE(c.IsPercent);
            EXPECT_EQ(c.FormatString, "Percent") << "a rate reads as a per cent from the start";
        }
    }
}

TEST_F(ColumnsTest, ClearedTaxLabelsFallBackToTheirDefaults)
{
    CVBPropsRef group = Format("OLCategoryOrContact");
    CVBPropInfo &fees = *group->VBPropInfo("OLBillAccountTaxPerCentFees");
    CVBPropInfo &costs = *group->VBPropInfo("OLBillAccountTaxPerCentCosts");
    EXPECT_EQ(fees.Label(), "Tax % (Fees)");
    // An empty label and one of a single blank both count as cleared.
    fees.SetLabel("");
    costs.SetLabel(" ");
    // The default for fees has two blanks after "Tax", unlike the label that the set-up gives it.
    // That difference proves that the text comes from the default and not from the old label.
    EXPECT_EQ(fees.Label(), "Tax  % (Fees)");
    EXPECT_EQ(costs.Label(), "Tax % (Costs)");
}

// Runs column routines on nodes whose keys were never added, or only in part. They must return
// false, and there is no rollback of what they had already set.
TEST_F(ColumnsTest, AColumnRoutineOnATypeWithoutItsKeysFailsAndSaysWhere)
{
    CVBPropsRef bare = Node("OLFolder");
    EXPECT_FALSE(engine->Schema().VBPropInfosSetDefaultForFolder(bare));
    // The caption key is written before any column is looked up, so it is there even though the
    // node has no OLCaption.
    EXPECT_EQ(bare->VBPropInfos()->IndexForCaptionProp.ToString(), "OLCaption")
        << "settings made before the failure stay";

    CVBPropsRef contact = Node("OLCont");
    // With only this key present the routine gets as far as the category label and then stops at a
    // missing one, although OLFullName comes first in the finished set.
    ASSERT_TRUE(contact->VBPropAdd("OLCategories"));
    EXPECT_FALSE(engine->Schema().VBPropInfosSetDefaultForContact(contact));
    EXPECT_EQ(contact->VBPropInfo("OLCategories")->Label(), "Category");

    // One entry for each failed call. The contact failure is reported under the name of the inner
    // routine that hit it, and the routine called from here doesn't report it again.
    EXPECT_EQ(heard.errors, QStringList({"VBPropInfosSetDefaultForFolder",
                                         "VBPropInfosSetDefaultForContactNoBilling"}));
}
