/*
 * Tests how a load gathers the bill items of sub-folders into a summary node, and how hours are
 * worked out from two dates. The folder tests script a small tree, load it through the fixture and
 * read the nodes built, then call the summary step directly on that same tree. That step appends,
 * so the expected counts depend on the order of the calls. The hours test needs no load and uses
 * an engine of its own.
 */
#include "DriverFixture.h"

namespace {

class SubFoldersTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        // The entries made by Folder set no categories, so the load takes all categories rather
        // than a selection.
        SetSetting("OLIsAllCatUserSel", VBVariant(true));
        ASSERT_TRUE(engine->DateRangeSet(load->VBQuorvelDataVBProps, Day(1), Day(31)));
    }
    // Numbers the subjects from 1, so Folder("left", 3) gives left1, left2 and left3, and a
    // subject shows which folder it came from. The entries fall on Day(10), inside the range set
    // above.
    static ScriptedFolder Folder(const char *name, int items, bool isContactOnly = false)
    {
        ScriptedFolder f{QString::fromLatin1(name), {}, {}, {}};
        for (int i = 1; i <= items; ++i) {
            ScriptedEntry e;
            e.subject = QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i);
            e.date = Day(10);
            e.hours = VBVariant(1.0f);
            e.contacts = isContactOnly ? QStringLiteral("Ann") : QString();
            f.entries.push_back(e);
        }
        return f;
    }
};

} // namespace

TEST_F(SubFoldersTest, AFolderSummarisesOnlyTheBillItemsOfFoldersBelowIt)
{
    // The summary nodes take their caption from this setting, so the lookups below use the same
    // text.
    SetSetting("OLLblSubFoldSum", VBVariant("Overview"));
    ScriptedFolder top = Folder("top", 1);
    top.folders = {Folder("left", 3), Folder("right", 2)};
    // Contacts only: a folder below without bill items.
    ScriptedFolder people{"people", {}, {}, {}};
    ScriptedContact ann;
    ann.fullName = "Ann";
    people.contacts.push_back(ann);
    ScriptedFolder owner = Folder("owner", 1, true);
    owner.folders = {people};
    // Items directly under a folder without sub-folders, and one with only its all-items child.
    script.folders = {top, owner, Folder("flat", 1)};
    ASSERT_TRUE(Load());
    const CVBPropsRef root = load->State().VBPropsRoot;
    const CVBPropsRef summary = Child(Child(root, "top"), "Overview");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(Subjects(summary), (QStringList{"left1", "left2", "left3", "right1", "right2"}));
    EXPECT_EQ(Child(Child(root, "owner"), "Overview"), nullptr);
    EXPECT_EQ(Child(Child(root, "flat"), "Overview"), nullptr);
    EXPECT_EQ(
        Subjects(Child(root, "Overview")),
        (QStringList{"top1", "owner1", "flat1", "left1", "left2", "left3", "right1", "right2"}));
    // Running it again would append again: the load runs it once.
    EXPECT_TRUE(engine->Driver().LoadBillItemsForSubFolderSummariesRecursive(root, false, *load));
    // The load put in 1 + 1 + 1 + 3 + 2 = 8 items; this pass adds the same 8.
    EXPECT_EQ(Child(root, "Overview")->CollRelatedVBProps()->Count(), 16);
    // So would a recursive run, at every level, over summaries already there.
    EXPECT_TRUE(engine->Driver().LoadBillItemsForSubFolderSummariesRecursive(root, true, *load));
    EXPECT_EQ(Child(root, "Overview")->CollRelatedVBProps()->Count(), 24);
    // Ten subjects, not fifteen: the non-recursive run before left this lower summary alone.
    EXPECT_EQ(Subjects(Child(Child(root, "top"), "Overview")),
              (QStringList{"left1", "left2", "left3", "right1", "right2", "left1", "left2", "left3",
                           "right1", "right2"}));
    EXPECT_EQ(Child(Child(root, "owner"), "Overview"), nullptr);
}

TEST_F(SubFoldersTest, AMissingNodeIsReportedAtEveryLevel)
{
    EXPECT_FALSE(
        engine->Driver().LoadBillItemsForSubFolderSummariesRecursive(nullptr, true, *load));
    EXPECT_EQ(heard.asserts, QStringList{"LoadBillItemsForSubFolderSummariesRecursive"});
}

TEST(DateDiffHoursTest, CountsTheMinutesCrossed)
{
    CVBQuorvelData engine;
    const auto at = [](int h, int m, int s = 0) {
        return VBVariant(VBDate::FromParts(2024, 3, 1, h, m, s));
    };
    // Whole minute boundaries count, not elapsed seconds: 9:00:59 to 9:01:00 is one minute, 1/60
    // hour. A reversed pair gives a negative value only when allowed, otherwise Empty.
    const struct
    {
        VBVariant start, end;
        bool isNegativeAllowed;
        VBVariant hours;
    } cases[] = {
        {at(9, 0), at(10, 30), false, VBVariant(1.5)},
        {at(9, 0, 59), at(9, 1, 0), false, VBVariant(1.0 / 60)},
        {at(10, 0), at(9, 0), true, VBVariant(-1.0)},
        {at(10, 0), at(9, 0), false, VBVariant()},
        {VBVariant("3/1/2024 9:00"), VBVariant("3/1/2024 11:00"), false, VBVariant(2.0)},
        {VBVariant(), at(9, 0), false, VBVariant()},
        {VBVariant("soon"), at(9, 0), true, VBVariant()},
    };
    PinUSRegional();
    for (const auto &c : cases) {
        SCOPED_TRACE(Row(c.start, c.end, c.isNegativeAllowed));
        // Starts with a value no case expects, so an Empty result shows that the call overwrote
        // it.
        VBVariant hours(42.0);
        engine.DateDiffHours(c.start, c.end, c.isNegativeAllowed, hours);
        EXPECT_EQ(hours.VarType(), c.hours.VarType());
        if (!c.hours.IsEmpty())
            EXPECT_DOUBLE_EQ(hours.ToDouble(), c.hours.ToDouble());
    }
}
