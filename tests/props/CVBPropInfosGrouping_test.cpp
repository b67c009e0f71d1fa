#include "PropsTestBags.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace PropsTestBags;

namespace {

QStringList CaptionsOf(const CVBPropsRef &bag)
{
    QStringList out;
    for (const CVBPropsRef &child : bag->Children())
        out << child->Caption();
    return out;
}

QStringList SubjectsOf(const CVBPropsRef &bag)
{
    QStringList out;
    for (const CVBPropsRef &child : bag->Children())
        out << Get(child, "Subject").ToString();
    return out;
}

// A bag's totals of the hours and the fees.
void ExpectTotals(const CVBPropsRef &bag, double hours, const char *fee)
{
    SCOPED_TRACE(bag->Caption().toStdString());
    EXPECT_DOUBLE_EQ(Get(bag, "Hours").ToDouble(), hours);
    EXPECT_EQ(Get(bag, "Fee"), Money(fee));
}

// A folder of three items grouped by a delimited category column; groups and levels total the
// hours and the fees.
class GroupingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PinUSRegional();
        level = Bag("Level", registry, {"Name", "Hours", "Fee"});
        group = Bag("Group", registry, {"Name", "Hours", "Fee", "Category"});
        for (const CVBPropsRef &bag : {level, group}) {
            Column(bag, "Hours").SummaryType = vbSummarySum;
            Column(bag, "Fee").SummaryType = vbSummarySum;
            Column(bag, "Fee").SetVarType(vbCurrency);
        }
        Column(group, "Category").SetFromGroupKey = VBVariant("Categories");
        group->VBPropInfos()->SetVBPropsGroupFormatDefault(level);

        folder = Bag("Folder", registry, {"Name"});
        Set(folder, "Name", VBVariant("Inbox"));
        folder->ImageKey = QStringLiteral("OLMAPIFolder");
        const struct
        {
            const char *subject, *categories;
            float hours;
            const char *fee;
        } items[] = {
            {"one", "Work, Travel", 2, "100"}, {"two", "work", 3, "50.25"}, {"three", "", 1, "10"}};
        for (const auto &i : items) {
            CVBPropsRef item = Bag("Item", registry, {"Subject", "Categories", "Hours", "Fee"});
            Set(item, "Subject", VBVariant(i.subject));
            Set(item, "Categories", VBVariant(i.categories));
            Set(item, "Hours", VBVariant(i.hours));
            Set(item, "Fee", Money(i.fee));
            folder->AddChild(item);
        }
        CVBPropInfo &categories = Column(folder->Children().front(), "Categories");
        categories.IsGroupProp = true;
        categories.IsGroupPropDelimited = true;
        categories.SetLabel(QStringLiteral("Categories"));
        Column(folder->Children().front(), "Hours").SummaryType = vbSummarySum;
        Column(folder->Children().front(), "Fee").SummaryType = vbSummarySum;
        Column(folder->Children().front(), "Fee").SetVarType(vbCurrency);
        itemSet()->SetVBPropsGroupFormatDefault(group);
        reporter->Subscribe(&status);
    }
    void TearDown() override
    {
        reporter->Unsubscribe(&status);
        CVBPropInfos::RegistryClear(registry);
    }

    CVBPropInfosRef itemSet() const { return folder->Children().front()->VBPropInfos(); }
    // The folder lists these children in place of those it had.
    void ListChildren(std::initializer_list<CVBPropsRef> children)
    {
        folder->ClearCollRelatedVBProps();
        for (const CVBPropsRef &child : children)
            folder->AddChild(child);
    }
    CVBPropsRef Regroup(bool isNoneGroupLoaded = true, bool isSummarized = true,
                        bool isCaseSensitive = false)
    {
        return folder->VBPropInfos()->LoadChildrenGroups(
            folder, QStringLiteral("All"), QStringLiteral("By "), isNoneGroupLoaded,
            QStringLiteral("(none)"), isCaseSensitive, isSummarized, reporter,
            std::make_shared<CVBString>());
    }

    VBCollectionRef registry = std::make_shared<VBCollection>();
    CVBPropsRef level, group, folder;
    CVBObjRef reporter = std::make_shared<CVBObj>();
    ReportRecorder status;
};

} // namespace

TEST_F(GroupingTest, RegroupsByCategoryWithTotalsAndStatusTexts)
{
    const CVBPropsRef result = Regroup();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Caption(), QStringLiteral("Inbox"));
    EXPECT_EQ(result->ImageKey, QStringLiteral("OLMAPIFolder"));
    EXPECT_EQ(CaptionsOf(result), (QStringList{"All", "Categories"}));

    const CVBPropsRef all = result->Children()[0];
    EXPECT_TRUE(all->IsAllGroup && all->IsGroupsGroup);
    EXPECT_EQ(SubjectsOf(all), (QStringList{"one", "two", "three"}));

    const CVBPropsRef byCategory = result->Children()[1];
    EXPECT_FALSE(byCategory->IsAllGroup);
    EXPECT_EQ(CaptionsOf(byCategory), (QStringList{"Work", "Travel", "(none)"}));
    const std::vector<CVBPropsRef> groups = byCategory->Children();
    EXPECT_EQ(SubjectsOf(groups[0]), (QStringList{"one", "two"}));
    EXPECT_EQ(SubjectsOf(groups[1]), (QStringList{"one"}));
    EXPECT_EQ(SubjectsOf(groups[2]), (QStringList{"three"}));
    for (const CVBPropsRef &g : groups) {
        EXPECT_TRUE(g->IsGroupsGroup);
        EXPECT_EQ(g->GroupPropKey, QStringLiteral("Categories"));
        EXPECT_EQ(g->ImageKey, QStringLiteral("Categories"));
        EXPECT_EQ(Get(g, "Category").ToString(), g->GroupPropValue);
    }

    // Totals: hours as numbers, fees as money.
    const struct
    {
        CVBPropsRef bag;
        double hours;
        const char *fee;
    } totals[] = {{all, 6, "160.25"},
                  {groups[0], 5, "150.25"},
                  {groups[1], 2, "100"},
                  {groups[2], 1, "10"},
                  {byCategory, 8, "260.25"}};
    for (const auto &t : totals) {
        SCOPED_TRACE(Row(t.bag->Caption(), t.hours));
        EXPECT_DOUBLE_EQ(Get(t.bag, "Hours").ToDouble(), t.hours) << t.bag->Caption().toStdString();
        EXPECT_EQ(Get(t.bag, "Fee").VarType(), vbCurrency) << t.bag->Caption().toStdString();
        EXPECT_EQ(Get(t.bag, "Fee"), Money(t.fee)) << t.bag->Caption().toStdString();
        EXPECT_TRUE(t.bag->IsSummary);
        ASSERT_NE(t.bag->VBPropsCollRelatedVBPropsSummary(), nullptr);
    }

    EXPECT_EQ(status.statuses,
              (QStringList{"Grouping By Categories", "Summarizing All...",
                           "Summarizing Categories Work...", "Summarizing Categories Travel...",
                           "Summarizing Categories (none)...", "Summarizing Categories...", ""}));
    // The source is unchanged.
    EXPECT_EQ(folder->CollRelatedVBProps()->Count(), 3);
}

TEST_F(GroupingTest, WithoutNoneGroupTheBlankChildStaysOnlyInAll)
{
    const CVBPropsRef result = Regroup(false, false);
    EXPECT_EQ(SubjectsOf(result->Children()[0]), (QStringList{"one", "two", "three"}));
    EXPECT_EQ(CaptionsOf(result->Children()[1]), (QStringList{"Work", "Travel"}));
    EXPECT_EQ(result->Children()[0]->VBPropsCollRelatedVBPropsSummary(), nullptr);
}

TEST_F(GroupingTest, AChildJoinsAGroupOnceAndTokensAreTrimmed)
{
    Set(folder->Children()[0], "Categories", VBVariant("Work , Travel,work,WORK "));
    Set(folder->Children()[1], "Categories", VBVariant(" Work"));
    const CVBPropsRef result = Regroup();
    const CVBPropsRef work = result->Children()[1]->Children()[0];
    EXPECT_EQ(work->Caption(), QStringLiteral("Work"));
    EXPECT_EQ(SubjectsOf(work), (QStringList{"one", "two"}));
    EXPECT_DOUBLE_EQ(Get(work, "Hours").ToDouble(), 5);
    EXPECT_EQ(Get(work, "Fee"), Money("150.25"));
}

// A child the folder lists twice is summed twice, and the child after it with its own values.
TEST_F(GroupingTest, AChildListedTwiceLeavesTheNextChildItsOwnSums)
{
    const std::vector<CVBPropsRef> items = folder->Children();
    ListChildren({items[0], items[0], items[1], items[2]});
    const CVBPropsRef result = Regroup();
    const CVBPropsRef byCategory = result->Children()[1];
    ASSERT_EQ(CaptionsOf(byCategory), (QStringList{"Work", "Travel", "(none)"}));
    const struct
    {
        CVBPropsRef bag;
        double hours;
        const char *fee;
    } totals[] = {{result->Children()[0], 8, "260.25"},
                  {byCategory->Children()[0], 7, "250.25"},
                  {byCategory->Children()[1], 4, "200"},
                  {byCategory->Children()[2], 1, "10"}};
    for (const auto &t : totals)
        ExpectTotals(t.bag, t.hours, t.fee);
}

// Empty and blank tokens between delimiters name no group.
TEST_F(GroupingTest, EmptyTokensMakeNoGroup)
{
    Set(folder->Children()[0], "Categories", VBVariant("Work,,Travel"));
    Set(folder->Children()[1], "Categories", VBVariant(",Work, ,"));
    const CVBPropsRef result = Regroup();
    EXPECT_EQ(CaptionsOf(result->Children()[1]), (QStringList{"Work", "Travel", "(none)"}));
    EXPECT_EQ(SubjectsOf(result->Children()[1]->Children()[0]), (QStringList{"one", "two"}));
}

// Group keys ignore case as every collection's do, so "Work" and "work" still share the group
// met first; case sensitivity keeps the token as the key and makes the restriction list match
// names exactly.
TEST_F(GroupingTest, CaseSensitiveKeysAndRestriction)
{
    const auto keysOf = [](const CVBPropsRef &level) {
        QStringList keys;
        for (int i = 1; i <= level->CollRelatedVBProps()->Count(); ++i)
            keys << level->CollRelatedVBProps()->KeyAt(i).value_or(QStringLiteral("<none>"));
        return keys;
    };
    const CVBPropsRef sensitive = Regroup(true, true, true)->Children()[1];
    EXPECT_EQ(CaptionsOf(sensitive), (QStringList{"Work", "Travel", "(none)"}));
    EXPECT_EQ(keysOf(sensitive), (QStringList{"Work", "Travel", "(none)"}));
    EXPECT_EQ(SubjectsOf(sensitive->Children()[0]), (QStringList{"one", "two"}));
    EXPECT_EQ(keysOf(Regroup()->Children()[1]), (QStringList{"work", "travel", "(none)"}));

    group->VBPropAdd(QStringLiteral("Categories"), VBVariant());
    Column(group, "Categories").GroupNamesToBeLoaded()->Add(VBVariant("work"));
    Column(group, "Categories").GroupNamesToBeLoaded()->Add(VBVariant("travel"));
    const CVBPropsRef restricted = Regroup(true, true, true)->Children()[1];
    EXPECT_EQ(CaptionsOf(restricted), QStringList{"work"});
    EXPECT_EQ(SubjectsOf(restricted->Children()[0]), QStringList{"two"});
    // Without case sensitivity the same list lets every spelling in.
    const CVBPropsRef insensitive = Regroup()->Children()[1];
    EXPECT_EQ(CaptionsOf(insensitive), (QStringList{"Work", "Travel"}));
    EXPECT_EQ(SubjectsOf(insensitive->Children()[0]), (QStringList{"one", "two"}));
}

TEST_F(GroupingTest, RestrictionListOnTheGroupTemplatesColumn)
{
    group->VBPropAdd(QStringLiteral("Categories"), VBVariant());
    Column(group, "Categories").GroupNamesToBeLoaded()->Add(VBVariant("travel"));
    const CVBPropsRef result = Regroup();
    EXPECT_EQ(CaptionsOf(result->Children()[1]), (QStringList{"Travel"}));

    Column(group, "Categories").GroupNamesToBeLoaded()->Add(VBVariant("(none)"));
    EXPECT_EQ(CaptionsOf(Regroup()->Children()[1]), (QStringList{"Travel", "(none)"}));
}

TEST_F(GroupingTest, NoGroupingColumnMakesTheAllGroupTheResult)
{
    Column(folder->Children().front(), "Categories").IsGroupProp = false;
    const CVBPropsRef result = Regroup();
    EXPECT_TRUE(result->IsAllGroup && result->IsGroupsGroup);
    EXPECT_EQ(result->ImageKey, QStringLiteral("OLMAPIFolder"));
    EXPECT_EQ(Get(result, "Name").ToString(), QStringLiteral("Inbox"));
    EXPECT_EQ(SubjectsOf(result), (QStringList{"one", "two", "three"}));
    EXPECT_DOUBLE_EQ(Get(result, "Hours").ToDouble(), 6);
    EXPECT_EQ(status.statuses, (QStringList{"Summarizing Inbox...", ""}));
}

TEST_F(GroupingTest, AllValuesBlankDropsTheLevel)
{
    for (const CVBPropsRef &child : folder->Children())
        Set(child, "Categories", VBVariant(""));
    EXPECT_TRUE(Regroup(false)->IsAllGroup);
}

TEST_F(GroupingTest, WithoutTemplateTheCopyHoldsAllChildren)
{
    itemSet()->SetVBPropsGroupFormatDefault(nullptr);
    const CVBPropsRef result = Regroup();
    EXPECT_FALSE(result->IsAllGroup);
    EXPECT_EQ(SubjectsOf(result), (QStringList{"one", "two", "three"}));
    EXPECT_TRUE(status.statuses.isEmpty());
}

TEST_F(GroupingTest, EdgeInputsDoNotCrash)
{
    CVBPropsRef empty = Bag("Folder", registry, {"Name"});
    Set(empty, "Name", VBVariant("Empty"));
    const CVBPropsRef copy = folder->VBPropInfos()->LoadChildrenGroups(
        empty, "All", "By ", true, "(none)", false, true, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, empty);
    EXPECT_EQ(copy->CollRelatedVBProps()->Count(), 0);
    EXPECT_EQ(folder->VBPropInfos()->LoadChildrenGroups(nullptr, "All", "By ", true, "(none)",
                                                        false, true, nullptr, nullptr),
              nullptr);

    // A child without the grouping property, and values that are not numbers, still group.
    CVBPropsRef odd = Bag("Item", registry, {"Subject", "Hours"});
    Set(odd, "Subject", VBVariant("odd"));
    Set(odd, "Hours", VBVariant("lots"));
    folder->AddChild(odd);
    const CVBPropsRef result = Regroup();
    const CVBPropsRef none = result->Children()[1]->Children()[2];
    EXPECT_EQ(SubjectsOf(none), (QStringList{"three", "odd"}));
    EXPECT_DOUBLE_EQ(Get(none, "Hours").ToDouble(), 1);
}

TEST_F(GroupingTest, NonDelimitedValueIsOneUntrimmedToken)
{
    Column(folder->Children().front(), "Categories").IsGroupPropDelimited = false;
    const CVBPropsRef result = Regroup();
    EXPECT_EQ(CaptionsOf(result->Children()[1]), (QStringList{"Work, Travel", "work", "(none)"}));
    Set(folder->Children()[1], "Categories", VBVariant(" lead"));
    EXPECT_EQ(Regroup()->Children()[1]->Children()[1]->Caption(), QStringLiteral(" lead"));
}

// Groups list the folder's bags without their keys, whether the folder holds bags alone or an
// item that is no bag among them.
TEST_F(GroupingTest, GroupsHoldTheFolderBagsWithoutTheirKeys)
{
    CVBPropsRef four = Bag("Item", registry, {"Subject", "Categories", "Hours", "Fee"});
    Set(four, "Subject", VBVariant("four"));
    Set(four, "Categories", VBVariant("Travel"));
    folder->AddChild(four, QStringLiteral("K4"));
    for (const bool isNoBagHeld : {false, true}) {
        SCOPED_TRACE(isNoBagHeld ? "an item that is no bag after the first" : "bags alone");
        if (isNoBagHeld)
            folder->CollRelatedVBProps()->Add(VBVariant(std::make_shared<VBCollection>()),
                                              std::nullopt, VBVariant(2));
        const CVBPropsRef result = Regroup();
        const CVBPropsRef all = result->Children()[0];
        EXPECT_EQ(SubjectsOf(all), (QStringList{"one", "two", "three", "four"}));
        const CVBPropsRef byCategory = result->Children()[1];
        EXPECT_EQ(CaptionsOf(byCategory), (QStringList{"Work", "Travel", "(none)"}));
        EXPECT_EQ(SubjectsOf(byCategory->Children()[0]), (QStringList{"one", "two"}));
        EXPECT_EQ(SubjectsOf(byCategory->Children()[1]), (QStringList{"one", "four"}));
        EXPECT_EQ(SubjectsOf(byCategory->Children()[2]), (QStringList{"three"}));
        for (const CVBPropsRef &g : std::vector<CVBPropsRef>{all, byCategory->Children()[1]}) {
            EXPECT_FALSE(g->CollRelatedVBProps()->HasKey(QStringLiteral("K4")));
            for (int i = 1; i <= g->CollRelatedVBProps()->Count(); ++i)
                EXPECT_EQ(g->CollRelatedVBProps()->KeyAt(i), std::nullopt);
        }
        EXPECT_EQ(Get(byCategory->Children()[1], "Hours").ToDouble(), 2);
    }
}

// A group's column taken from the first child with a value, under a key the children lack, is
// a failure for every child of every group, even while no one hears of it: Work (two children),
// Travel and (none) (one each).
TEST_F(GroupingTest, AKeyTheChildrenLackFailsOncePerChildOfEachGroup)
{
    const auto failuresOfRegroup = [&] {
        const quint64 before = CVBPropInfos::FailureReportCount();
        Regroup();
        return CVBPropInfos::FailureReportCount() - before;
    };
    const quint64 without = failuresOfRegroup();
    group->VBPropAdd(QStringLiteral("Client"), VBVariant());
    Column(group, "Client").SummaryType = vbSummaryFromChild;
    Column(group, "Client").SummarySetFromChildPropKey = VBVariant("Client");
    EXPECT_EQ(failuresOfRegroup() - without, 4u);
}

// Groups are made from the group template and summaries from each group's first child many
// times over: each group still has the template's values and flags and a value of its own, and
// each summary the keys of its own first child.
TEST_F(GroupingTest, EachGroupAndSummaryIsMadeAfterItsOwnSource)
{
    Set(group, "Name", VBVariant("from the template"));
    group->IsVisiblePrint = false;
    CVBPropsRef solo = Bag("Item", registry, {"Subject", "Categories", "Hours", "Fee", "Extra"});
    Set(solo, "Subject", VBVariant("four"));
    Set(solo, "Categories", VBVariant("Solo"));
    Set(solo, "Hours", VBVariant(4.0F));
    Set(solo, "Extra", VBVariant("x"));
    folder->AddChild(solo);

    const CVBPropsRef result = Regroup();
    ASSERT_NE(result, nullptr);
    const CVBPropsRef byCategory = result->Children()[1];
    EXPECT_EQ(CaptionsOf(byCategory), (QStringList{"Work", "Travel", "(none)", "Solo"}));
    const struct
    {
        const char *caption;
        int summaryKeys;
        double hours;
    } expected[] = {{"Work", 4, 5}, {"Travel", 4, 2}, {"(none)", 4, 1}, {"Solo", 5, 4}};
    const std::vector<CVBPropsRef> groups = byCategory->Children();
    ASSERT_EQ(groups.size(), std::size(expected));
    for (size_t i = 0; i < groups.size(); ++i) {
        const CVBPropsRef &g = groups[i];
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(g->Caption(), QString::fromLatin1(expected[i].caption));
        EXPECT_EQ(Get(g, "Name").ToString(), QStringLiteral("from the template"));
        EXPECT_EQ(Get(g, "Category").ToString(), g->GroupPropValue);
        EXPECT_FALSE(g->IsVisiblePrint);
        EXPECT_DOUBLE_EQ(Get(g, "Hours").ToDouble(), expected[i].hours);
        const CVBPropsRef &summary = g->VBPropsCollRelatedVBPropsSummary();
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->VBPropsCount(), expected[i].summaryKeys);
        EXPECT_TRUE(summary->IsSummary);
    }
    EXPECT_EQ(Get(groups[3]->VBPropsCollRelatedVBPropsSummary(), "Extra").ToString(), QString());
    EXPECT_FALSE(groups[0]->VBPropsCollRelatedVBPropsSummary()->HasVBProp(QStringLiteral("Extra")));
}

// A child of another kind, with the same keys, joins its groups among the others and is summed
// by its own columns.
TEST_F(GroupingTest, AChildOfAnotherKindIsGroupedAndSummedInItsPlace)
{
    const std::vector<CVBPropsRef> items = folder->Children();
    CVBPropsRef other = Bag("Other", registry, {"Subject", "Categories", "Hours", "Fee"});
    Set(other, "Subject", VBVariant("other"));
    Set(other, "Categories", VBVariant("Travel,Work"));
    Set(other, "Hours", VBVariant(4.0F));
    Set(other, "Fee", Money("40"));
    ListChildren({items[0], other, items[1], items[2]});

    const CVBPropsRef result = Regroup();
    const CVBPropsRef byCategory = result->Children()[1];
    ASSERT_EQ(CaptionsOf(byCategory), (QStringList{"Work", "Travel", "(none)"}));
    const struct
    {
        CVBPropsRef bag;
        QStringList subjects;
        double hours;
        const char *fee;
    } totals[] = {{result->Children()[0], {"one", "other", "two", "three"}, 10, "200.25"},
                  {byCategory->Children()[0], {"one", "other", "two"}, 9, "190.25"},
                  {byCategory->Children()[1], {"one", "other"}, 6, "140"},
                  {byCategory->Children()[2], {"three"}, 1, "10"}};
    for (const auto &t : totals) {
        EXPECT_EQ(SubjectsOf(t.bag), t.subjects) << t.bag->Caption().toStdString();
        ExpectTotals(t.bag, t.hours, t.fee);
    }
}

// Where children may hold different keys, each group's summary is made after its child with
// the most, wherever that child stands among the group's children.
TEST_F(GroupingTest, AGroupsSummaryFollowsItsChildWithTheMostKeys)
{
    itemSet()->IsVaryingChildrenPropCountAllowed = true;
    CVBPropsRef four = Bag("Item", registry, {"Subject", "Categories", "Hours", "Fee", "Extra"});
    Set(four, "Subject", VBVariant("four"));
    Set(four, "Categories", VBVariant("Work"));
    Set(four, "Hours", VBVariant(1.0F));
    folder->AddChild(four);

    const CVBPropsRef result = Regroup();
    const CVBPropsRef byCategory = result->Children()[1];
    ASSERT_EQ(CaptionsOf(byCategory), (QStringList{"Work", "Travel", "(none)"}));
    const struct
    {
        CVBPropsRef bag;
        bool hasExtra;
    } summaries[] = {{result->Children()[0], true},
                     {byCategory->Children()[0], true},
                     {byCategory->Children()[1], false},
                     {byCategory->Children()[2], false}};
    for (const auto &s : summaries) {
        SCOPED_TRACE(s.bag->Caption().toStdString());
        const CVBPropsRef &summary = s.bag->VBPropsCollRelatedVBPropsSummary();
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->HasVBProp(QStringLiteral("Extra")), s.hasExtra);
    }
    EXPECT_DOUBLE_EQ(Get(byCategory->Children()[0], "Hours").ToDouble(), 6);
}

// The child sums keep only the columns the first child stores: a summed column that it lacks
// is still summed from the children that hold it, in every group (whose summary follows the
// child with the most keys).
TEST_F(GroupingTest, ASumTheFirstChildLacksIsTakenFromTheOthers)
{
    itemSet()->IsVaryingChildrenPropCountAllowed = true;
    const CVBPropsRef bare = Bag("Item", registry, {"Subject", "Categories", "Fee"});
    Set(bare, "Subject", VBVariant("zero"));
    Set(bare, "Categories", VBVariant("Work"));
    Set(bare, "Fee", Money("1"));
    const std::vector<CVBPropsRef> items = folder->Children();
    ListChildren({bare, items[0], items[1], items[2]});

    const std::vector<CVBPropsRef> levels = Regroup()->Children();
    ASSERT_EQ(levels.size(), 2U);
    ExpectTotals(levels[0], 6, "161.25");
    ExpectTotals(levels[1], 8, "261.25");
    const std::vector<CVBPropsRef> groups = levels[1]->Children();
    ASSERT_EQ(CaptionsOf(levels[1]), (QStringList{"Work", "Travel", "(none)"}));
    ExpectTotals(groups[0], 5, "151.25");
    ExpectTotals(groups[1], 2, "100");
    ExpectTotals(groups[2], 1, "10");
}

// A child without a summed column reads it as nothing and reports the key missing, once for each
// group that sums it, whichever way the sum runs: two such children, one in Work, one in
// Travel, each also in All, make four reports more than the same children holding a blank.
TEST_F(GroupingTest, AChildLackingASummedColumnIsReportedInEachGroupThatSumsIt)
{
    const std::vector<CVBPropsRef> items = folder->Children();
    const auto regroupWith = [&](bool isHoursHeld) {
        std::vector<CVBPropsRef> others;
        for (const char *categories : {"Work", "Travel"}) {
            CVBPropsRef other =
                isHoursHeld ? Bag("Item", registry, {"Subject", "Categories", "Hours", "Fee"})
                            : Bag("Item", registry, {"Subject", "Categories", "Fee"});
            Set(other, "Subject", VBVariant(categories));
            Set(other, "Categories", VBVariant(categories));
            Set(other, "Fee", Money("1"));
            others.push_back(other);
        }
        ListChildren({items[0], others[0], items[1], others[1], items[2]});
        const quint64 before = CVBPropInfos::FailureReportCount();
        const CVBPropsRef result = Regroup();
        const quint64 failures = CVBPropInfos::FailureReportCount() - before;
        EXPECT_EQ(CaptionsOf(result->Children()[1]), (QStringList{"Work", "Travel", "(none)"}));
        const std::vector<CVBPropsRef> groups = result->Children()[1]->Children();
        ExpectTotals(result->Children()[0], 6, "162.25");
        ExpectTotals(groups[0], 5, "151.25");
        ExpectTotals(groups[1], 2, "101");
        ExpectTotals(groups[2], 1, "10");
        return failures;
    };
    itemSet()->IsVaryingChildrenPropCountAllowed = true;
    const quint64 held = regroupWith(true);
    EXPECT_EQ(regroupWith(false) - held, 4u);
}

// Children that relate to one shared list of contacts, each leaving out a few places of it and
// naming contacts of its own, among a child that names its groups in text: each joins the groups
// of the entries it holds, a name the list holds twice is left only when both are left out, and
// groups come in the order the children's entries first name them. Each group sums its
// children's hours in their order as one double after another does, whether those are quarters,
// which add alike in any order, or tenths and thirds, which do not.
TEST_F(GroupingTest, ChildrenOfASharedListJoinTheGroupsOfTheEntriesTheyHold)
{
    const CVBPropsRef model = Bag("Item", registry, {"Subject", "Categories", "Hours", "Fee"});
    Column(model, "Categories").Delimiter = QStringLiteral(";");
    const auto table = std::make_shared<CVBRelationTable>(QStringList{"Categories"});
    const CVBRelationTable::Delims delims = table->DelimsOf(model->VBPropInfos());
    ASSERT_NE(delims, nullptr);
    const auto entry = [&](const QString &name) {
        return table->Add(Bag("Contact", registry, {"Name"}), delims, {name}, name);
    };
    // N0 to N17, N0 again, then Eve: a list long enough to be shared, not copied.
    auto list = std::make_shared<std::vector<qint32>>();
    for (int i = 0; i < 18; ++i)
        list->push_back(entry(QStringLiteral("N%1").arg(i)));
    list->push_back(entry(QStringLiteral("N0")));
    list->push_back(entry(QStringLiteral("Eve")));
    const qint32 ownN3 = entry(QStringLiteral("N3"));
    const qint32 dee = entry(QStringLiteral("Dee"));
    // Named, not taken from the list below: clang refuses a local variable in a local type.
    constexpr size_t kChildCount = 7;
    const struct
    {
        const char *subject;
        std::vector<qint32> own, skipped;
        const char *text; // for a child that does not relate
    } children[] = {
        {"c0", {ownN3}, {3}, ""},     {"c1", {}, {0}, ""},     {"c2", {}, {0, 18}, ""},
        {"c3", {dee}, {}, ""},        {"t", {}, {}, "N1;Zed"}, {"c4", {}, {19}, ""},
        {"c5", {ownN3}, {3, 0}, ""},
    };
    const struct
    {
        const char *name;
        double hours[kChildCount];
    } hoursCases[] = {
        {"quarters", {0.25, 1.5, 2.75, 8, 0.5, 3.25, 1}},
        {"tenths and thirds", {0.1, 0.2, 1.0 / 3, 0.7, 2.0 / 3, 0.3, 1e-17}},
    };
    static_assert(std::size(children) == kChildCount);
    const char *const fees[] = {"10.10", "0.01", "5", "7.77", "1", "2.5", "3"};
    // The members expected of some groups, by hand.
    const std::map<QString, QStringList> members = {
        {"N3", {"c0", "c1", "c2", "c3", "c4", "c5"}},
        {"N1", {"c0", "c1", "c2", "c3", "t", "c4", "c5"}},
        {"N0", {"c0", "c1", "c3", "c4", "c5"}},
        {"Eve", {"c0", "c1", "c2", "c3", "c5"}},
        {"Dee", {"c3"}},
        {"Zed", {"t"}},
    };
    for (const auto &hc : hoursCases) {
        SCOPED_TRACE(hc.name);
        folder->ClearCollRelatedVBProps();
        std::map<QString, size_t> at;
        for (size_t i = 0; i < std::size(children); ++i) {
            const auto &c = children[i];
            CVBPropsRef item = Bag("Item", registry, {"Subject", "Categories", "Hours", "Fee"});
            Set(item, "Subject", VBVariant(c.subject));
            Set(item, "Hours", VBVariant(hc.hours[i]));
            Set(item, "Fee", Money(fees[i]));
            if (*c.text) {
                Set(item, "Categories", VBVariant(c.text));
            } else {
                if (!c.own.empty())
                    item->RelateTo(table, delims, c.own);
                std::vector<qint32> skipped = c.skipped;
                std::sort(skipped.begin(), skipped.end());
                item->RelateTo(table, delims, list, skipped);
            }
            at[QString::fromLatin1(c.subject)] = i;
            folder->AddChild(item);
        }
        const CVBPropsRef byCategory = Regroup()->Children()[1];
        QStringList expectedOrder{"N3", "N0", "N1", "N2"};
        for (int i = 4; i < 18; ++i)
            expectedOrder << QStringLiteral("N%1").arg(i);
        expectedOrder << "Eve" << "Dee" << "Zed";
        EXPECT_EQ(CaptionsOf(byCategory), expectedOrder);
        for (const CVBPropsRef &g : byCategory->Children()) {
            SCOPED_TRACE(g->Caption().toStdString());
            const QStringList subjects = SubjectsOf(g);
            if (const auto known = members.find(g->Caption()); known != members.end())
                EXPECT_EQ(subjects, known->second);
            else
                EXPECT_EQ(subjects, (QStringList{"c0", "c1", "c2", "c3", "c4", "c5"}));
            double hours = 0;
            qint64 cents = 0;
            for (const QString &s : subjects) {
                hours = hours + hc.hours[at[s]];
                cents += qint64(std::llround(std::stod(fees[at[s]]) * 100));
            }
            EXPECT_EQ(Get(g, "Hours").ToDouble(), hours);
            EXPECT_EQ(Get(g, "Fee"), Money(QByteArray::number(double(cents) / 100, 'f', 2).constData()));
        }
    }
}
