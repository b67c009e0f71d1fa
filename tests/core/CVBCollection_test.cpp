/*
 * Checks the collection helper, the two-way enum and the date span, with much of the weight on bad
 * input. Each object reports failures through its own VBObj instead of throwing, and a subscribed
 * ReportRecorder collects them. The counts run on to the end of a test, so a failing call added in
 * the middle shifts the expected numbers after it.
 */
#include "CVBCollection.h"
#include "CVBDateSpan.h"
#include "CVBEnum.h"
#include "ReportRecorder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(CVBCollectionTest, ClearKeyTestMergeAndFilter)
{
    CVBCollection util;
    VBCollectionRef none;
    // A null reference is replaced with a new, empty collection rather than refused.
    util.ClearCollection(none);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Count(), 0);
    VBCollectionRef three = Of({1, 2, 3});
    util.ClearCollection(three);
    EXPECT_EQ(three->Count(), 0);

    auto keyed = std::make_shared<VBCollection>();
    keyed->Add(VBVariant(1), QStringLiteral("Travel"));
    EXPECT_TRUE(CVBCollection::IsCollKeyMatch(keyed, VBVariant("TRAVEL")));
    EXPECT_FALSE(CVBCollection::IsCollKeyMatch(keyed, VBVariant("Meals")));
    EXPECT_FALSE(CVBCollection::IsCollKeyMatch(nullptr, VBVariant("x")));
    EXPECT_FALSE(CVBCollection::IsCollZeroBased(keyed));

    VBCollectionRef to = Of({2});
    // With false, values already present are skipped: 1 is appended to {2} and both 2s are
    // dropped. With true, below, all three are appended.
    util.LoadFromCollToColl(Of({1, 2, 2}), to, false);
    EXPECT_EQ(Texts(to), (QStringList{"2", "1"}));
    to = Of({2});
    util.LoadFromCollToColl(Of({1, 2, 2}), to, true);
    EXPECT_EQ(Texts(to), (QStringList{"2", "1", "2", "2"}));

    auto a = std::make_shared<Thing>(), b = std::make_shared<Thing>(),
         c = std::make_shared<Thing>();
    to = std::make_shared<VBCollection>();
    util.LoadFromCollToColl(Of({a, a}), to, false);
    EXPECT_EQ(to->Count(), 1);

    VBCollectionRef added = std::make_shared<VBCollection>();
    // Puts into added what the first collection has and the second lacks, in the first one's
    // order: {a, b, c} without {b} leaves a and c.
    util.FilterCollsForUnique(Of({a, b, c}), Of({b}), added);
    ASSERT_EQ(added->Count(), 2);
    EXPECT_EQ(added->At(1).ToObject(), a);
    EXPECT_EQ(added->At(2).ToObject(), c);

    // Mixing values and objects is a reported failure that keeps what was appended.
    ReportRecorder heard;
    util.VBObj()->Subscribe(&heard);
    to = Of({a});
    util.LoadFromCollToColl(Of({1}), to, false);
    EXPECT_EQ(heard.errors.size(), 1);
    EXPECT_EQ(to->Count(), 1);
    // The assignment yields added itself, so the call fills the new collection. It takes a, then
    // fails on 5, a value after an object, and a stays.
    util.FilterCollsForUnique(Of({a, 5}), Of({}), added = std::make_shared<VBCollection>());
    EXPECT_EQ(heard.errors.size(), 2);
    EXPECT_EQ(added->Count(), 1);
    util.VBObj()->Unsubscribe(&heard);
}

TEST(CVBEnumTest, TwoWayLookUp)
{
    CVBEnum e;
    ReportRecorder heard;
    e.VBObj()->Subscribe(&heard);
    e.Add(1, QStringLiteral("StartDate"), QStringLiteral("Start Date"));
    e.Add(2, QStringLiteral("CompletedDate"), QStringLiteral("Completed Date"));
    EXPECT_EQ(e.Index(VBVariant("completeddate")).ToLong(), 2);
    EXPECT_EQ(e.Value(2).ToString(), QStringLiteral("CompletedDate"));
    EXPECT_EQ(e.Caption(1), QStringLiteral("Start Date"));
    // An empty variant or empty string gives an empty result without a report, unlike the unknown
    // keys further down.
    EXPECT_EQ(e.Caption(VBVariant()), QString());
    EXPECT_TRUE(e.Value(VBVariant("")).IsEmpty());
    EXPECT_EQ(e.Count(), 2);
    EXPECT_EQ(heard.errors.size(), 0);

    e.Add(2, QStringLiteral("DueDate"), QStringLiteral("Due Date"));
    EXPECT_EQ(heard.errors.size(), 1);
    EXPECT_EQ(e.Index(VBVariant("DueDate")).ToLong(), 2); // the first step stays done
    EXPECT_EQ(e.Count(), 2);
    EXPECT_TRUE(e.Index(VBVariant("Nothing")).IsEmpty());
    EXPECT_TRUE(e.Value(7).IsEmpty());
    EXPECT_EQ(e.Caption(7), QString());
    // One error from adding index 2 twice and one from each of the three unknown look-ups: 1 + 3 =
    // 4.
    EXPECT_EQ(heard.errors.size(), 4);
    e.VBObj()->Unsubscribe(&heard);
}

TEST(CVBDateSpanTest, RangeGuardAndBounds)
{
    // The text "5/15/2026" in the table needs month-first reading; read day first, it would name a
    // fifteenth month.
    PinUSRegional();
    CVBDateSpan span;
    ReportRecorder heard;
    span.VBObj()->Subscribe(&heard);
    const VBDate start = VBDate::FromParts(2026, 5, 1, 10, 0, 1);
    const VBDate end = VBDate::FromParts(2026, 5, 1, 10, 0, 0);
    // The start is one second past the end, which raises an assert and stores nothing. Equal ends,
    // next, are a valid range.
    EXPECT_FALSE(span.DateRangeSet(start, end));
    EXPECT_EQ(heard.asserts.size(), 1);
    EXPECT_TRUE(span.DateStart().IsEmpty());
    EXPECT_TRUE(span.DateRangeSet(end, end));
    EXPECT_TRUE(span.DateRangeSet(VBVariant(), end));
    EXPECT_TRUE(span.DateStart().IsEmpty());
    EXPECT_EQ(span.DateEnd().ToDate(), end);
    // Text that is no date raises an error, not an assert, and the earlier end is kept.
    EXPECT_FALSE(span.DateRangeSet(VBVariant("junk"), end));
    EXPECT_EQ(heard.errors.size(), 1);
    EXPECT_EQ(span.DateEnd().ToDate(), end);

    // Both bounds mean midnight, so noon on May 31 is already past the maximum and gives 2.
    const VBVariant may1 = VBDate::FromParts(2026, 5, 1), may31 = VBDate::FromParts(2026, 5, 31);
    struct Case
    {
        VBVariant date, min, max;
        // 0 is before min, 1 within the range, 2 after max, and 3 means that the date or a bound
        // is no date. An empty bound leaves its side open.
        qint16 code;
    } cases[] = {
        {VBDate::FromParts(2026, 1, 1), VBVariant(), VBVariant(), 1},
        {VBVariant("hello"), VBVariant(), VBVariant(), 3},
        {VBDate::FromParts(2026, 5, 31, 12), may1, may31, 2},
        {VBDate::FromParts(2026, 5, 1), may1, may31, 1},
        {VBDate::FromParts(2026, 4, 30, 23, 59), may1, may31, 0},
        {VBVariant("5/15/2026"), may1, may31, 1},
        {VBDate::FromParts(2026, 5, 15), VBVariant("junk"), may31, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Row(c.date, c.min, c.max));
        EXPECT_EQ(span.DateBound(c.date, c.min, c.max), c.code) << c.date.ToString().toStdString();
    }
    span.VBObj()->Unsubscribe(&heard);
}
