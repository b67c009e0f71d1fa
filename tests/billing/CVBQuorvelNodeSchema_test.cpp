/*
 * Checks the keys that each node type gets, their order, and how a node's own keys relate to the
 * columns its type shares. Expected lists are put together from common blocks, so that the tests
 * state which types have keys in common and where they part. The first node of a type fixes the
 * columns for later ones, which is why a later entry can have fewer keys than columns. Missing
 * nodes must be refused with an error under the name of the routine called.
 */
#include "EngineFixture.h"

namespace {

const QStringList kFolder = {"OLCaption", "OLMAPIFldrDefItmTyp"};
const QStringList kContactKeys = {"OLFullName",    "OLCategories",     "OLFolder",
                                  "OLCompanyName", "OLMailingAddress", "OLEmail",
                                  "OLDept",        "OLOffice",         "OLMileageInfo",
                                  "OLMileageRate", "OLMileage",        "OLContactFields"};
// Shared by groups and levels. The first eight are account and money keys, the nine after them
// taxes and totals; a test below relies on that split.
const QStringList kAccountKeys = {"OLAccountString",
                                  "OLBillInfo",
                                  "BillPayment",
                                  "WagePerHour",
                                  "Hours",
                                  "BillHourly",
                                  "BillFixed",
                                  "BillSubTotal",
                                  "OLBillAccountTaxPerCentFees",
                                  "OLBillAccountTaxPerCentCosts",
                                  "OLBillAccountTaxFees",
                                  "OLBillAccountTaxCosts",
                                  "OLBillAccountTaxTot",
                                  "OLBillAccountItemTotWTax",
                                  "OLBillAccount",
                                  "OLBillAccountBalance",
                                  "OLBillTotal"};
const QStringList kItemHead = {"OLDateStart", "OLDateComp", "OLDateDue",  "OLSubject",
                               "OLNotes",     "OLItemType", "OLContacts", "OLCategories",
                               "OLFolder",    "OLBillInfo"};
// Kept apart from the head and the tail because an entry that is no task goes straight from one to
// the other.
const QStringList kTaskKeys = {"OLTotHrs", "OLActHrs", "OLPerCentDone", "OLPriority"};
const QStringList kItemTail = {
    "OLContactRate", "OLCategoryBilling", "OLContMileRate",    "OLCatMileRate", "OLMileage",
    "OLMileageRate", "BillPayment",       "WagePerHour",       "Hours",         "BillHourly",
    "BillFixed",     "BillSubTotal",      "OLAllRelCont",      "OLCatForCont",  "OLCompForCont",
    "OLDeptForCont", "OLOfficeForCont",   "OLAllFieldsForCont"};

} // namespace

TEST_F(EngineTest, EveryNodeTypeGetsItsKeysInTheResolvedOrder)
{
    struct Case
    {
        const char *type;
        // Wraps the routine under test so that the loop can call it twice on the same node; it
        // returns what the routine returns.
        std::function<bool(const CVBPropsRef &)> add;
        QStringList keys;
    };
    const Case cases[] = {
        {"OLFolder", [&](auto n) { return engine->Schema().VBPropsAddDefaultForFolder(n); },
         kFolder},
        {"OLRoot", [&](auto n) { return engine->Schema().VBPropsAddDefaultForRoot(n); },
         kFolder + QStringList{"OLDataSrc", "OLDataSrcFile"}},
        {"OLBillItem",
         [&](auto n) { return engine->Schema().VBPropsAddDefaultForBillItem(n, true); },
         kItemHead + kTaskKeys + kItemTail},
        {"OLCont", [&](auto n) { return engine->Schema().VBPropsAddDefaultForContact(n); },
         kContactKeys + QStringList{"OLNotes", "OLAccountString", "OLBillInfo", "WagePerHour",
                                    "OLBillAccount"}},
        {"OLCategoryOrContact",
         [&](auto n) { return engine->Schema().VBPropsAddDefaultForBillItemGroup(n); },
         kContactKeys + kAccountKeys + QStringList{"OLBillAccountPlaceHolder"}},
        {"OLBillBy", [&](auto n) { return engine->Schema().VBPropsAddDefaultForBillItemGroups(n); },
         kFolder + QStringList{"OLMileage"} + kAccountKeys},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        CVBPropsRef node = Node(QString::fromLatin1(c.type));
        ASSERT_TRUE(c.add(node));
        EXPECT_EQ(Keys(*node), c.keys);
        // Columns come into being with the keys, before any column routine has run.
        EXPECT_EQ(ColumnKeys(*node), c.keys) << "the first node of a type fixes its columns";
        // A second run is refused and changes nothing.
        EXPECT_FALSE(c.add(node));
        EXPECT_EQ(Keys(*node), c.keys);
    }
    // Pins the sizes of the blocks: 10 + 4 + 18 for a bill item, 12 + 17 + 1 for a group and 2 + 1
    // + 17 for a level. A key lost from both code and list would otherwise go unnoticed.
    EXPECT_EQ(kItemHead.size() + kTaskKeys.size() + kItemTail.size(), 32);
    EXPECT_EQ(kContactKeys.size() + kAccountKeys.size() + 1, 30);
    EXPECT_EQ(kFolder.size() + 1 + kAccountKeys.size(), 20);
    EXPECT_TRUE(heard.errors.isEmpty()) << heard.errors.join(",").toStdString();
}

TEST_F(EngineTest, NewRootHoldsOutlookAndThePlaceholder)
{
    CVBPropsRef node = Node("OLRoot");
    ASSERT_TRUE(engine->Schema().VBPropsAddDefaultForRoot(node));
    EXPECT_EQ(node->VBPropValue("OLDataSrc").VarType(), vbLong);
    // Both source values are there from the key step alone, without the column routine.
    EXPECT_EQ(node->VBPropValue("OLDataSrc").ToLong(), 1);
    EXPECT_EQ(node->VBPropValue("OLDataSrcFile").ToString(), "(load data)");
    EXPECT_TRUE(node->VBPropValue("OLCaption").IsEmpty());
}

TEST_F(EngineTest, AnEntryThatIsNoTaskLinesUpWithTheColumnsOnlyByKey)
{
    // Made first and with the task flag, so that the shared columns include the four task ones.
    CVBPropsRef format = Node("OLBillItem");
    ASSERT_TRUE(engine->Schema().VBPropsAddDefaultForBillItem(format, true));
    CVBPropsRef entry = Node("OLBillItem");
    ASSERT_TRUE(engine->Schema().VBPropsAddDefaultForBillItem(entry, false));

    // The entry lacks the four task keys, yet it sees all 32 columns of its type.
    EXPECT_EQ(entry->VBPropsCount(), 28);
    EXPECT_EQ(entry->VBPropInfosCount(), 32);
    EXPECT_EQ(Keys(*entry), kItemHead + kItemTail);
    // Positions count from 1. After the ten head keys the entry goes on with its rates, while
    // column 11 is the first task column, so a position must not be carried over from one to the
    // other.
    EXPECT_EQ(entry->VBPropKey(11), "OLContactRate");
    EXPECT_EQ(entry->VBPropInfo(11)->Key, "OLTotHrs");
    for (const QString &key : Keys(*entry))
        EXPECT_EQ(entry->VBPropInfo(key)->Key, key);
}

TEST_F(EngineTest, ContactGroupAndLevelShareOnlyWhatTheyShould)
{
    CVBPropsRef contact = Node("OLCont");
    CVBPropsRef group = Node("OLCategoryOrContact");
    CVBPropsRef level = Node("OLBillBy");
    ASSERT_TRUE(engine->Schema().VBPropsAddDefaultForContact(contact));
    ASSERT_TRUE(engine->Schema().VBPropsAddDefaultForBillItemGroup(group));
    ASSERT_TRUE(engine->Schema().VBPropsAddDefaultForBillItemGroups(level));

    // The first twelve keys are the contact block, in the same order in both.
    EXPECT_EQ(Keys(*contact).mid(0, 12), Keys(*group).mid(0, 12));
    EXPECT_FALSE(Keys(*group).contains("OLNotes"));
    // Skips the eight account and money keys and leaves the nine for taxes and totals, of which a
    // contact has only OLBillAccount.
    for (const QString &key : kAccountKeys.mid(8)) {
        if (key != "OLBillAccount")
            EXPECT_FALSE(Keys(*contact).contains(key)) << key.toStdString();
    }
    // Of the contact block a level keeps the mileage and nothing else.
    for (const QString &key : kContactKeys)
        EXPECT_EQ(Keys(*level).contains(key), key == "OLMileage") << key.toStdString();
}

TEST_F(EngineTest, KeyRoutinesReportAMissingNodeUnderTheirOwnName)
{
    const CVBPropsRef none;
    EXPECT_FALSE(engine->Schema().VBPropsAddDefaultForRoot(none));
    EXPECT_FALSE(engine->Schema().VBPropsAddDefaultForBillItem(none, true));
    EXPECT_FALSE(engine->Schema().VBPropsAddDefaultForBillItemGroup(none));
    EXPECT_FALSE(engine->Schema().VBPropsAddDefault(none, 2));
    // One entry for each refused call, in the order of the calls.
    EXPECT_EQ(heard.errors,
              QStringList({"VBPropsAddDefaultForRoot", "VBPropsAddDefaultForBillItem",
                           "VBPropsAddDefaultForBillItemGroup", "VBPropsAddDefault"}));
}
