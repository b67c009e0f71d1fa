/*
 * Runs the summary pass over a small tree of bags and compares what each column rule leaves in the
 * group with figures worked out by hand. The fixture builds a group over three bill items, and its
 * column settings, made by key, decide which rule fills which column. A test changes values or
 * settings first, then names the group if a contact or category matters, and then runs the pass
 * and reads the columns back. Later tests build their own bags for childless parents, column order
 * and long runs of children. The bags of one tree share one registry, so a test that needs several
 * trees renews both together.
 */
#include "PropsTestBags.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace PropsTestBags;

namespace {

// Properties of a bill item, in the order they are added. The fixture and the tests that add items
// of their own use this same list, so the items of type "Itm" agree in number and order of
// properties.
const char *const kItemKeys[] = {"Subject", "Hours", "Mean",     "Fee",  "Count",      "Label",
                                 "Keep",    "Rate",  "Contacts", "Cats", "CatForCont", "Rel"};

// A contact group over three bill items, every summary rule on one of its columns. The items
// relate two contacts, Alice and Bob; entry i of "Contacts", "CatForCont" and "Rel" belongs to
// the same contact, and a "Rel" record holds name, address, previous balance and categories.
class SummaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        // The order counts, because a column is read as it stands at that moment: Rate and Fee
        // come before Tax, and Tax before Total. Balance stands before Prev and is still expected
        // to include Prev's 40.5, so the relation values must be in place before the floored sums
        // are made.
        group = Bag("Grp", registry,
                    {"Name",     "Hours",       "Mean",     "Fee",     "Count",     "Label",
                     "Keep",     "Rate",        "Tax",      "Total",   "Balance",   "Prev",
                     "FullName", "Address",     "PrevText", "Record",  "GroupCats", "TooFar",
                     "OnlyText", "WithMissing", "Floored",  "Contacts"});
        const struct
        {
            const char *key;
            qint16 rule, type;
            // Keys of the columns that a product or sum rule reads, parted by "|"; empty for rules
            // that work without other columns.
            const char *others;
        } groupColumns[] = {
            {"Hours", vbSummarySum, vbSingle, ""},
            {"Mean", vbSummaryMean, vbDouble, ""},
            {"Fee", vbSummarySum, vbCurrency, ""},
            {"Count", vbSummaryCount, vbLong, ""},
            {"Label", vbSummaryTotalText, vbString, ""},
            {"Keep", vbSummaryNoArithmetic, vbString, ""},
            {"Rate", vbSummaryFromChild, vbSingle, ""},
            {"Tax", vbSummaryProductOfProps, vbCurrency, "Rate|Fee"},
            {"Total", vbSummarySumOfProps, vbCurrency, "Fee|Tax"},
            {"Balance", vbSummarySumOfPropsFloored, vbCurrency, "Prev|Total"},
            {"Prev", vbSummaryNone, vbCurrency, ""},
            {"OnlyText", vbSummaryProductOfProps, vbDouble, "Label|Name"},
            {"WithMissing", vbSummaryProductOfProps, vbDouble, "Rate|Missing"},
            {"Floored", vbSummarySumOfPropsFloored, vbDouble, "Prev|Hours"},
        };
        for (const auto &c : groupColumns) {
            CVBPropInfo &col = Column(group, c.key);
            col.SummaryType = c.rule;
            col.SetVarType(c.type);
            col.SummaryOtherPropKeys = QString::fromLatin1(c.others);
        }
        // Default and value differ so that the test can tell which one survives the pass: "dflt"
        // is expected afterwards, and "mine" must be gone.
        Column(group, "Keep").ValueDefault = VBVariant("dflt");
        Set(group, "Keep", VBVariant("mine"));
        Set(group, "Name", VBVariant("Group"));
        Column(group, "Rate").SummarySetFromChildPropKey = VBVariant("Rate");
        // Rule 13 columns: field n of the related contact's record.
        const struct
        {
            const char *key;
            // Counts from 1 within a record parted by "|": in "Bob|2 Side St|40.5|Work" field 3 is
            // 40.5. Zero stands for the whole record, and 9 lies past the end on purpose.
            int field;
            const char *fromGroupKey, *additional;
        } related[] = {{"FullName", 1, "Contacts", ""}, {"Address", 2, "", ""},
                       {"PrevText", 3, "", "Prev"},     {"Record", 0, "", ""},
                       {"GroupCats", 4, "Cats", ""},    {"TooFar", 9, "", ""}};
        for (const auto &r : related) {
            CVBPropInfo &col = Column(group, r.key);
            col.SummaryType = vbSummaryFromGroupRelation;
            col.SummarySetFromGroupRelationKey = VBVariant("Rel");
            // Field 0 turns parsing off, which is how "Record" receives the record whole, while
            // "TooFar" is parsed and finds nothing.
            col.SummarySetFromGroupIsParsed = r.field > 0;
            col.SummarySetFromGroupParseIndex = qint16(r.field);
            // An empty text in the table leaves the setting untouched instead of storing an empty
            // key.
            if (*r.fromGroupKey)
                col.SetFromGroupKey = VBVariant(r.fromGroupKey);
            // PrevText thereby fills two columns, itself and Prev. Prev has no rule of its own, so
            // this is where Balance and Floored get their previous balance.
            if (*r.additional)
                col.SummarySetFromGroupRelationAdditionalField = VBVariant(r.additional);
        }
        group->VBPropInfos()->CollGroupKeysToRelationKeys()->Add(VBVariant("CatForCont"),
                                                                 QStringLiteral("Cats"));

        const struct
        {
            // The rows differ to exercise the rules. The first has no rate, so Rate has to come
            // from the second, and the second has text where hours and mean expect numbers. The
            // third names no contact but still adds its 6 hours and 30.30 to the totals.
            VBVariant hours, mean, fee, rate;
            const char *contacts, *cats, *catForCont, *rel;
        } items[] = {
            {VBVariant(3.0f), VBVariant(3.0), Money("10.10"), VBVariant(), "Alice;Bob;", "Work",
             "Home,Travel,Work,", "Alice|1 Main St|-500|Home,Travel\tBob|2 Side St|40.5|Work\t"},
            {VBVariant("abc"), VBVariant("abc"), Money("20.20"), VBVariant(0.5f), "Bob;", "Work",
             "Work,", "Bob|2 Side St|40.5|Work\t"},
            {VBVariant(6.0f), VBVariant(6.0), Money("30.30"), VBVariant(0.25f), "", "", "", ""},
        };
        int n = 0;
        for (const auto &i : items) {
            CVBPropsRef item = std::make_shared<CVBProps>();
            item->VBPropInfosInit(QStringLiteral("Itm"), registry);
            for (const char *key : kItemKeys)
                item->VBPropAdd(QString::fromLatin1(key));
            Set(item, "Subject", VBVariant(QString::number(++n)));
            Set(item, "Hours", i.hours);
            Set(item, "Mean", i.mean);
            Set(item, "Fee", i.fee);
            Set(item, "Rate", i.rate);
            Set(item, "Contacts", VBVariant(i.contacts));
            Set(item, "Cats", VBVariant(i.cats));
            Set(item, "CatForCont", VBVariant(i.catForCont));
            Set(item, "Rel", VBVariant(i.rel));
            group->AddChild(item);
        }
        // Column settings belong to the set that the items share by type name and registry, so
        // setting them through the first child covers its siblings too.
        CVBPropsRef item = group->Children().front();
        const struct
        {
            const char *key;
            qint16 rule, type;
        } itemColumns[] = {
            {"Hours", vbSummarySum, vbSingle},       {"Mean", vbSummaryMean, vbDouble},
            {"Fee", vbSummarySum, vbCurrency},       {"Count", vbSummaryCount, vbLong},
            {"Label", vbSummaryTotalText, vbString}, {"Keep", vbSummaryNoArithmetic, vbString}};
        for (const auto &c : itemColumns) {
            Column(item, c.key).SummaryType = c.rule;
            Column(item, c.key).SetVarType(c.type);
        }
        // With these delimiters the first item yields two names, Alice and Bob, and two records,
        // one for each. The "|" inside a record parts its fields and is no delimiter of the
        // column.
        Column(item, "Contacts").Delimiter = QStringLiteral(";");
        Column(item, "Rel").Delimiter = QStringLiteral("\t");
    }
    void TearDown() override { CVBPropInfos::RegistryClear(registry); }

    bool Summarize()
    {
        // Works on the group as it stands, so values, column settings and the group's key have to
        // be set before the call.
        return group->VBPropInfos()->SummarizeCollRelatedVBPropsRecursive(
            group, std::make_shared<CVBString>());
    }
    // A new tree in a new registry.
    void Renew()
    {
        // Must run before the registry is replaced, since TearDown clears whichever registry the
        // member holds at that moment. SetUp then builds a new group, so values and group keys set
        // earlier are gone and have to be set again.
        TearDown();
        registry = std::make_shared<VBCollection>();
        SetUp();
    }
    void MakeGroup(const char *key, const char *name)
    {
        // Key and value together say whose record the relation columns take: the key names the
        // grouping column, the value the contact or category sought in it.
        group->GroupPropKey = QString::fromLatin1(key);
        group->GroupPropValue = QString::fromLatin1(name);
    }

    VBCollectionRef registry = std::make_shared<VBCollection>();
    CVBPropsRef group;
};

} // namespace

TEST_F(SummaryTest, EveryRuleOnAContactGroup)
{
    // Bob is the second contact of the first item, so a pass that simply took the first record
    // would show Alice's values and fail.
    MakeGroup("Contacts", "Bob");
    ASSERT_TRUE(Summarize());

    const struct
    {
        const char *key;
        VBVariant expected;
        // The type found after the pass, which may differ from the declared one: Hours is declared
        // Single but its sum is a Double, and Prev is declared as money but holds the text from
        // the record.
        VBVarType type;
    } rows[] = {
        {"Hours", VBVariant(9.0), vbDouble},           // 1: "abc" is skipped
        {"Mean", VBVariant(3.0), vbDouble},            // 2: 3/3 + 6/3, "abc" still divides
        {"Fee", Money("60.60"), vbCurrency},           // 1 on money stays money
        {"Count", VBVariant(qint32(3)), vbLong},       // 3
        {"Label", VBVariant("Total"), vbString},       // 6
        {"Keep", VBVariant("dflt"), vbString},         // 4: copied back empty
        {"Rate", VBVariant(0.5f), vbSingle},           // 11: first child with a value
        {"Tax", Money("30.30"), vbCurrency},           // 9: 0.5 x 60.60
        {"Total", Money("90.90"), vbCurrency},         // 8
        {"Prev", VBVariant("40.5"), vbString},         // 13's additional field: Bob's balance
        {"Balance", Money("131.40"), vbCurrency},      // 10: 40.5 + 90.90
        {"FullName", VBVariant("Bob"), vbString},      // 13 on a two-contact item
        {"Address", VBVariant("2 Side St"), vbString}, // 13
        {"PrevText", VBVariant("40.5"), vbString},     // 13
        {"Record", VBVariant("Bob|2 Side St|40.5|Work"), vbString}, // 13 unparsed
        {"TooFar", VBVariant(), vbEmpty},                           // 13: no field 9, no value
        {"OnlyText", VBVariant(1.0), vbDouble},                     // 9 over texts only
        {"WithMissing", VBVariant(0.0), vbDouble},                  // 9 with a missing key
        {"Floored", VBVariant(49.5), vbDouble},                     // 10: text 40.5 + 9
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(Row(r.key));
        const VBVariant value = Get(group, r.key);
        // Checked apart from the value, so that a right figure held in the wrong type is reported
        // as a fault of type.
        EXPECT_EQ(value.VarType(), r.type) << r.key;
        EXPECT_TRUE(value == r.expected) << r.key << ": " << value.ToString().toStdString();
    }
    EXPECT_TRUE(group->IsSummary);

    // The pass also leaves a bag of totals shaped like the children, which is why its type is
    // "Itm" and not "Grp". Its Hours come to 3 + 6 = 9, as in the group.
    const CVBPropsRef summary = group->VBPropsCollRelatedVBPropsSummary();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->IsSummary);
    EXPECT_EQ(summary->TypeNameObjRuntime(), QStringLiteral("Itm"));
    EXPECT_DOUBLE_EQ(Get(summary, "Hours").ToDouble(), 9);
    EXPECT_EQ(Get(summary, "Label").ToString(), QStringLiteral("Total"));
}

TEST_F(SummaryTest, AMeanOfMoneyIsDividedOnce)
{
    // Summed first and divided once: (10 + 10 + 10) / 3 = 10 and 7 x 1 / 7 = 1, where shares
    // rounded to four decimals each give 3 x 3.3333 = 9.9999 and 7 x 0.1429 = 1.0003;
    // (10 + 10 + 10 + 0.01) / 4 = 7.5025 exactly.
    struct Case
    {
        const char *name;
        std::vector<const char *> fees;
        const char *mean;
    };
    // A case needs at least three fees. The loop below adds items but removes none, so with two
    // fees the third fixture item would keep its mean of 6 and join the division.
    const Case cases[] = {{"three tens", {"10", "10", "10"}, "10"},
                          {"sevenths", {"1", "1", "1", "1", "1", "1", "1"}, "1"},
                          {"with a cent", {"10", "10", "10", "0.01"}, "7.5025"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        // Items beyond the fixture's three are bare; every item's "Mean" is money.
        while (group->Children().size() < c.fees.size()) {
            CVBPropsRef item = std::make_shared<CVBProps>();
            item->VBPropInfosInit(QStringLiteral("Itm"), registry);
            for (const char *key : kItemKeys)
                item->VBPropAdd(QString::fromLatin1(key));
            group->AddChild(item);
        }
        // The fixture declares both Mean columns as Double, so the children's and the group's are
        // each changed to money before the pass.
        Column(group->Children().front(), "Mean").SetVarType(vbCurrency);
        Column(group, "Mean").SetVarType(vbCurrency);
        // Overwrites the fixture's values too, including the "abc" of the second item, so the
        // divisor is exactly the number of fees in the case.
        for (size_t i = 0; i < c.fees.size(); ++i)
            Set(group->Children()[i], "Mean", Money(c.fees[i]));
        ASSERT_TRUE(Summarize());
        const VBVariant mean = Get(group, "Mean");
        EXPECT_EQ(mean.VarType(), vbCurrency);
        EXPECT_TRUE(mean == Money(c.mean)) << mean.ToString().toStdString();
    }
}

TEST_F(SummaryTest, ASingleRateMultipliesAsTheDecimalItShows)
{
    // 0.073 x 1,000,000 = 73,000; the Single nearest 0.073 (0.0729999989...) would give
    // 72,999.9989.
    Set(group->Children()[0], "Fee", Money("1000000"));
    // Zero fees on the other two items keep the group's Fee at exactly 1,000,000, the figure that
    // the rate is multiplied by.
    Set(group->Children()[1], "Fee", Money("0"));
    // The first item has no rate, so this one is the first found; the 0.25 of the third item is
    // not used.
    Set(group->Children()[1], "Rate", VBVariant(0.073f));
    Set(group->Children()[2], "Fee", Money("0"));
    ASSERT_TRUE(Summarize());
    EXPECT_TRUE(Get(group, "Tax") == Money("73000")) << Get(group, "Tax").ToString().toStdString();
}

TEST_F(SummaryTest, GroupRelationTakesTheContactTheGroupNames)
{
    const struct
    {
        const char *groupKey, *name, *fullName, *address;
        // Previous balance plus Total, where Total is 60.60 in fees + 30.30 in tax = 90.90
        // whichever contact is chosen. For Bob that gives 40.5 + 90.90 = 131.40, and for Alice
        // -409.10, which becomes 0.
        const char *balance;
    } cases[] = {
        {"Contacts", "Alice", "Alice", "1 Main St", "0"},  // -500 + 90.90 floors at 0
        {"Contacts", "bob", "Bob", "2 Side St", "131.40"}, // names compare without case
        {"Cats", "Work", "Bob", "2 Side St", "131.40"},    // Alice is Home and Travel
        {"Cats", "Travel", "Alice", "1 Main St", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Row(c.groupKey, c.name));
        // A fresh tree for each case, so that a name or balance left by the case before cannot
        // pass for a new result.
        Renew();
        MakeGroup(c.groupKey, c.name);
        ASSERT_TRUE(Summarize());
        EXPECT_EQ(Get(group, "FullName").ToString(), QString::fromLatin1(c.fullName)) << c.name;
        EXPECT_EQ(Get(group, "Address").ToString(), QString::fromLatin1(c.address)) << c.name;
        EXPECT_EQ(Get(group, "Balance"), Money(c.balance)) << c.name;
    }
    // A category group writes its own name into the column set from its key.
    Renew();
    MakeGroup("Cats", "Work");
    ASSERT_TRUE(Summarize());
    EXPECT_EQ(Get(group, "GroupCats").ToString(), QStringLiteral("Work"));
}

TEST_F(SummaryTest, MissingRelationEntryLeavesOnlyThoseColumnsEmpty)
{
    // Carol is named but the item carries no record for her.
    Set(group->Children()[0], "Contacts", VBVariant("Alice;Bob;Carol;"));
    MakeGroup("Contacts", "Carol");
    // A contact without a record is no failure: the pass still returns true and goes on to the
    // other columns.
    EXPECT_TRUE(Summarize());
    EXPECT_TRUE(Get(group, "FullName").IsEmpty());
    EXPECT_TRUE(Get(group, "Record").IsEmpty());
    EXPECT_EQ(Get(group, "Total"), Money("90.90"));
    // With no record, Prev stays empty and counts as zero, so the balance is the total alone.
    EXPECT_EQ(Get(group, "Balance"), Money("90.90"));
}

// Each column that takes a value from the relation searches the children for itself, so a
// child whose relation key is missing is reported once per such column, as it always was.
TEST_F(SummaryTest, AChildWithoutTheRelationIsReportedForEveryColumn)
{
    ReportRecorder heard;
    const CVBPropsRef odd = Bag("Odd", registry, {"Contacts", "Subject"});
    // "Odd" is a type with its own column set, so the delimiter given to the "Itm" items does not
    // reach it and has to be set here.
    Column(odd, "Contacts").Delimiter = QStringLiteral(";");
    Set(odd, "Contacts", VBVariant("Carol;"));
    group->AddChild(odd);
    // Listens to the column set of the odd child alone, so reports made through other sets are not
    // counted.
    odd->VBPropInfos()->VBObj()->Subscribe(&heard);
    MakeGroup("Contacts", "Carol");
    EXPECT_TRUE(Summarize());
    // Ends the listening before the group is read again, so that the count covers the pass and
    // nothing after it.
    odd->VBPropInfos()->VBObj()->Unsubscribe(&heard);
    EXPECT_TRUE(Get(group, "FullName").IsEmpty());
    int relationReads = 0;
    // Entry i of both lists describes the same report. It counts when it names VBPropValue and its
    // details give CVBProps as the source; a true comparison adds 1.
    for (qsizetype i = 0; i < heard.asserts.size(); ++i)
        relationReads += heard.asserts[i] == "VBPropValue" &&
                         heard.assertDetails[i].contains("Err Source:  CVBProps");
    // The six relation columns are FullName, Address, PrevText, Record, GroupCats and TooFar.
    EXPECT_EQ(relationReads, 9); // 3 in the summary pass, 6 by the relation columns
}

TEST_F(SummaryTest, ModelOfTheSummaryBagAndBagsWithoutChildren)
{
    CVBPropsRef empty = Bag("Grp", registry, {"Name"});
    const CVBPropsRef before = std::make_shared<CVBProps>();
    // Gives the childless bag a summary beforehand, to show that the pass succeeds without
    // replacing it.
    empty->SetVBPropsCollRelatedVBPropsSummary(before);
    EXPECT_TRUE(group->VBPropInfos()->SummarizeCollRelatedVBPropsRecursive(empty, nullptr));
    EXPECT_EQ(empty->VBPropsCollRelatedVBPropsSummary(), before);
    // A null bag is refused with false, unlike a bag without children, for which the pass returns
    // true.
    EXPECT_FALSE(group->VBPropInfos()->SummarizeCollRelatedVBPropsRecursive(nullptr, nullptr));
    EXPECT_EQ(group->VBPropInfos()->SummarizeCreateVBPropsCollRelatedVBProps(empty), nullptr);

    // Children with 3, 5 and 5 properties: the summary is modelled on the second.
    CVBPropsRef parent = Bag("Parent", registry, {"Name"});
    const int counts[] = {3, 5, 5};
    for (int count : counts) {
        CVBPropsRef child = Bag("Varying", registry, {});
        // Keys carry the child's count: the child with three properties has K30 to K32, those with
        // five have K50 to K54. Finding K50 at index 1 shows that the smaller first child was not
        // the model and that indexes start at 1.
        for (int k = 0; k < count; ++k)
            child->VBPropAdd(QStringLiteral("K%1").arg(k + count * 10));
        parent->AddChild(child);
    }
    parent->Children()[0]->VBPropInfos()->IsVaryingChildrenPropCountAllowed = true;
    const CVBPropsRef summary =
        group->VBPropInfos()->SummarizeCreateVBPropsCollRelatedVBProps(parent);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->VBPropsCount(), 5);
    EXPECT_EQ(summary->VBPropKey(VBVariant(1)), QStringLiteral("K50"));
}

TEST_F(SummaryTest, LaterRuleEightColumnIsReadAsItStoodBefore)
{
    // "First" adds "Second", which comes later in the set and is still empty when read.
    CVBPropsRef parent = Bag("Order", registry, {"First", "Second", "X"});
    Column(parent, "First").SummaryType = vbSummarySumOfProps;
    Column(parent, "First").SummaryOtherPropKeys = QStringLiteral("Second");
    Column(parent, "Second").SummaryType = vbSummarySumOfProps;
    Column(parent, "Second").SummaryOtherPropKeys = QStringLiteral("X");
    Set(parent, "X", VBVariant(5.0));
    // Gives the parent a child to summarise; its column Y is named by neither rule, so both
    // results come from the parent's own columns.
    parent->AddChild(Bag("Leaf", registry, {"Y"}));
    ASSERT_TRUE(parent->VBPropInfos()->SummarizeCollRelatedVBPropsRecursive(parent, nullptr));
    EXPECT_DOUBLE_EQ(Get(parent, "Second").ToDouble(), 5);
    EXPECT_DOUBLE_EQ(Get(parent, "First").ToDouble(), 0) << "read before Second was computed";
}

// A category group that no entry of the children's relation table names passes many children
// in vain; a child after them that names it in its own records, or a table entry named only by
// the last child, still gives the group its contact.
TEST_F(SummaryTest, ACategoryNamedOnlyLateIsStillFound)
{
    // The registry is read through the test object at each call, so items made after Renew join
    // the new registry.
    const auto newItem = [&] {
        auto item = std::make_shared<CVBProps>();
        item->VBPropInfosInit(QStringLiteral("Itm"), registry);
        for (const char *key : kItemKeys)
            item->VBPropAdd(QString::fromLatin1(key));
        return item;
    };
    const struct
    {
        const char *name;
        bool isInTable;
        const char *fullName, *address;
    } cases[] = {{"own records after the table's children", false, "Eve", "4 Road"},
                 {"table entry of the last child", true, "Fay", "5 Lane"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        // The fixture's items have to go, since their records already lead the category Work to
        // Bob and would hide whether a late child is found.
        group->ClearCollRelatedVBProps();
        const CVBPropsRef first = newItem();
        const auto table = std::make_shared<CVBRelationTable>(QStringList{"Rel"});
        // The delimiters come from the items' column set, so an item must exist before the table
        // can be filled. The fixture has set the tab for "Rel" on that set.
        const CVBRelationTable::Delims delims = table->DelimsOf(first->VBPropInfos());
        // Dan's fourth field is Home, so his record never answers for the category Work.
        const qint32 dan = table->Add(Bag("Contact", registry, {"Name"}), delims,
                                      {"Dan|3 Way|0|Home"}, QStringLiteral("Dan"));
        // Without an entry for Fay the number falls back to Dan's, so in that case all 100 items
        // below relate to Dan and the table names Work nowhere.
        const qint32 fay = c.isInTable ? table->Add(Bag("Contact", registry, {"Name"}), delims,
                                                    {"Fay|5 Lane|0|Work"}, QStringLiteral("Fay"))
                                       : dan;
        for (int i = 0; i < 100; ++i) {
            const CVBPropsRef item = i == 0 ? first : newItem();
            // Items 0 to 98 relate to Dan and just the last, 99, to the other entry, so a match in
            // the table comes after 99 children without one.
            item->RelateTo(table, delims, i == 99 ? fay : dan);
            group->AddChild(item);
        }
        if (!c.isInTable) {
            const CVBPropsRef own = newItem();
            // Held as text in the item itself, outside the table, with the closing tab that ends a
            // record. It is child 101, after all those that use the table.
            Set(own, "Rel", VBVariant("Eve|4 Road|7|Work\t"));
            group->AddChild(own);
        }
        // These items have neither "Cats" nor "CatForCont" filled, so the group's contact can be
        // found only through the categories in the records.
        MakeGroup("Cats", "Work");
        ASSERT_TRUE(Summarize());
        EXPECT_EQ(Get(group, "FullName").ToString(), QString::fromLatin1(c.fullName));
        EXPECT_EQ(Get(group, "Address").ToString(), QString::fromLatin1(c.address));
    }
}
