/*
 * These tests pin the results of matching, searching and filtering property bags through
 * CVBPropInfos. The fixture supplies the bag registry, the set under test and the text helper, and
 * its helpers build one bag and try one condition on it. The tests go from a single match to
 * combined conditions, then to searches over flat lists and over a tree of bags. Positions and
 * group numbers count from 1, and -1 means there is none.
 */
#include "PropsTestBags.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace PropsTestBags;

namespace {

// Keeps the order of the collection, so one comparison against a string list checks both which
// bags were returned and their sequence.
QStringList NamesOf(const VBCollectionRef &bags)
{
    QStringList out;
    for (const VBVariant &item : *bags)
        out << Get(item.ToObjectAs<CVBProps>(), "Name").ToString();
    return out;
}

// GoogleTest builds a new fixture object for each test, so registry, set and text start fresh and
// no bag or subscription carries over.
class SearchTest : public ::testing::Test
{
protected:
    void SetUp() override { PinUSRegional(); }

    // A bag whose "Value" column splits tokens at "," and groups at TAB.
    CVBPropsRef Item(const QString &name, const VBVariant &value)
    {
        CVBPropsRef bag = Bag("Item", registry, {"Name", "Value"});
        Set(bag, "Name", VBVariant(name));
        Set(bag, "Value", value);
        return bag;
    }
    // Tries a single condition on "Value". The local g starts at 0, so an expected -1 proves that
    // the call wrote the index even when nothing matched.
    bool Match(const CVBPropsRef &bag, const VBVariant &sought, qint32 op, bool caseSensitive,
               qint32 *groupIndex = nullptr)
    {
        qint32 g = 0;
        const bool m = set->IsVBPropsAMatch(bag, Of({VBVariant("Value")}), Of({sought}), true,
                                            caseSensitive, op, text, g);
        if (groupIndex)
            *groupIndex = g;
        return m;
    }

    VBCollectionRef registry = std::make_shared<VBCollection>();
    CVBPropInfosRef set = std::make_shared<CVBPropInfos>();
    CVBStringRef text = std::make_shared<CVBString>();
};

} // namespace

TEST_F(SearchTest, OperatorTable)
{
    // Op 0 compares the whole value, op 1 a whole token, op 2 the beginning of a token, and op 3 a
    // whole token while also reporting its group. For "A, B\tC, D" the TAB gives the groups "A, B"
    // and "C, D", so "C" reports 2 and "B" reports 1. The sought text is not split, which is why
    // "Smith, Jones" fails under op 1. Other op numbers match nothing.
    const struct
    {
        const char *value, *sought;
        qint32 op;
        bool caseSensitive, matches;
        qint32 groupIndex;
    } cases[] = {
        {"Smith, Jones", "jones", 1, true, false, -1},
        {"Smith, Jones", "jones", 1, false, true, -1},
        {"Smith , Jones", "Smith", 1, true, true, -1}, // tokens are trimmed
        {"Smith, Jones", "Smith, Jones", 1, true, false, -1},
        {"Mary Doe, John Smith", "John Sm", 2, true, true, -1},
        {"Mary Doe, John Smith", "john sm", 2, true, false, -1},
        {"Mary Doe, John Smith", "john sm", 2, false, true, -1},
        {"Mary Doe, John Smith", "John Smith Jr", 2, true, false, -1},
        {"A, B\tC, D", "C", 3, true, true, 2},
        {"A, B\tC, D", "B", 3, true, true, 1},
        {"A, B \t C , D", "D", 3, true, true, 2},
        {"A, B\tC, D", "E", 3, true, false, -1},
        {"Smith, Jones", "Smith, Jones", 0, true, true, -1},
        {"Smith, Jones", "Smith", 0, true, false, -1},
        {"Smith, Jones", "smith, jones", 0, false, true, -1},
        {"Smith, Jones", "Smith", 7, true, false, -1},
        {"Smith, Jones", "Smith", -1, false, false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Row(c.value, c.sought, c.op, c.caseSensitive));
        qint32 g = 0;
        EXPECT_EQ(
            Match(Item("x", VBVariant(c.value)), VBVariant(c.sought), c.op, c.caseSensitive, &g),
            c.matches)
            << c.value << " / " << c.sought << " op " << c.op;
        // Must follow the expectation above, because that is where Match fills g.
        EXPECT_EQ(g, c.groupIndex) << c.value << " / " << c.sought;
    }
    // Whole values compare as values: a number never equals a text, unless both are lowered.
    EXPECT_TRUE(Match(Item("x", VBVariant(5.0)), VBVariant(qint32(5)), 0, true));
    EXPECT_FALSE(Match(Item("x", VBVariant(5.0)), VBVariant("5"), 0, true));
    EXPECT_TRUE(Match(Item("x", VBVariant(5.0)), VBVariant("5"), 0, false));
}

TEST_F(SearchTest, ConditionsCombineAndFailQuietlyOnBadLists)
{
    CVBPropsRef bag = Item("Ann", VBVariant("a, b"));
    qint32 g = 0;
    // Fixes op 1 and case-sensitive matching, so the cases differ only in their lists and in
    // whether all conditions must hold or just one. Entries of idx and val pair up by position.
    const auto match = [&](VBCollectionRef idx, VBCollectionRef val, bool anded) {
        return set->IsVBPropsAMatch(bag, idx, val, anded, true, 1, text, g);
    };
    const VBVariant name("Name"), value("Value");
    // Without conditions a bag matches in both modes, even where one hit would otherwise be
    // required.
    EXPECT_TRUE(match(Of({}), Of({}), true));
    EXPECT_TRUE(match(Of({}), Of({}), false));
    // Two properties against one value is refused outright, although "Ann" alone would satisfy
    // this either-or call.
    EXPECT_FALSE(match(Of({name, value}), Of({VBVariant("Ann")}), false)) << "lengths";
    // "Bob" fails against "Ann" but "b" is a token of "a, b", so one hit is enough here and too
    // little in the next call.
    EXPECT_TRUE(match(Of({name, value}), Of({VBVariant("Bob"), VBVariant("b")}), false));
    EXPECT_FALSE(match(Of({name, value}), Of({VBVariant("Bob"), VBVariant("b")}), true));
    EXPECT_TRUE(match(Of({name, value}), Of({VBVariant("Ann"), VBVariant("b")}), true));
    EXPECT_FALSE(match(Of({name, value}), Of({VBVariant("Bob"), VBVariant("c")}), false));

    // A bag without the property has no delimiters: reported, no match, no crash.
    ReportRecorder heard;
    set->VBObj()->Subscribe(&heard);
    EXPECT_FALSE(match(Of({VBVariant("Missing")}), Of({VBVariant("a")}), true));
    EXPECT_TRUE(heard.asserts.contains(QStringLiteral("IsVBPropsAMatch")));
    // A null bag gives no match even with empty lists, which do match a real bag.
    EXPECT_FALSE(set->IsVBPropsAMatch(nullptr, Of({}), Of({}), true, true, 0, nullptr, g));
    // The set is a fixture member and outlives the local recorder, so the subscription has to end
    // before this body returns.
    set->VBObj()->Unsubscribe(&heard);
}

TEST_F(SearchTest, FindAndFilterLists)
{
    const VBCollectionRef bags =
        Of({VBVariant(Item("one", VBVariant("Work, Home"))), VBVariant(Item("two", VBVariant(""))),
            VBVariant(Item("three", VBVariant("home")))});
    qint32 found = 0, g = 0;
    // Ignoring case, "HOME" equals the token "Home" of the first bag, so the search stops there
    // and never gets to "three".
    CVBPropsRef first = set->FindFirstVBPropsInColl(
        bags, Of({VBVariant("Value")}), Of({VBVariant("HOME")}), true, found, false, 1, text, g);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Get(first, "Name").ToString(), QStringLiteral("one"));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(set->FindFirstVBPropsInColl(bags, Of({VBVariant("Value")}), Of({VBVariant("HOME")}),
                                          true, found, true, 1, text, g),
              nullptr);
    // A failed search overwrites the 1 left by the previous one.
    EXPECT_EQ(found, -1);

    // The two passes split the list between them: case-sensitive "home" fits only "three", and the
    // inverted pass keeps the rest in source order.
    for (bool matching : {true, false}) {
        auto to = std::make_shared<VBCollection>();
        VBCollectionRef positions;
        ASSERT_TRUE(set->FilterCollOfVBProps(bags, to, Of({VBVariant("Value")}),
                                             Of({VBVariant("home")}), true, positions, true,
                                             matching, 1, text));
        EXPECT_EQ(NamesOf(to), matching ? QStringList{"three"} : QStringList({"one", "two"}));
        ASSERT_EQ(positions->Count(), to->Count());
        // Positions refer to the source list, not the filtered one: "three" is first in its result
        // but reports 3. The call also creates this collection, as the pointer starts out null.
        EXPECT_EQ(positions->At(1).ToLong(), matching ? 3 : 1);
    }

    auto nonBlank = std::make_shared<VBCollection>();
    auto tokens = Of({});
    ASSERT_TRUE(set->FilterCollVBPropsWithNonBlankVBProp(bags, nonBlank, tokens, "Value", ",",
                                                         false, text));
    EXPECT_EQ(NamesOf(nonBlank), (QStringList{"one", "three"}));
    // The kept bags hold the tokens Work, Home and home. The last differs from Home only in case
    // and is not added again, so the first spelling stays.
    ASSERT_EQ(tokens->Count(), 2);
    EXPECT_EQ(tokens->At(1).ToString(), QStringLiteral("Work"));
    EXPECT_EQ(tokens->At(2).ToString(), QStringLiteral("Home"));
}

TEST_F(SearchTest, TreeLookups)
{
    CVBPropsRef root = Item("root", VBVariant());
    CVBPropsRef a = Item("a", VBVariant());
    CVBPropsRef b = Bag("Folder", registry, {"Name"});
    Set(b, "Name", VBVariant("b"));
    CVBPropsRef b1 = Item("b1", VBVariant());
    CVBPropsRef b2 = Bag("Contact", registry, {"Name"});
    Set(b2, "Name", VBVariant("b2"));
    root->AddChild(a);
    root->AddChild(b);
    b->AddChild(b1);
    b->AddChild(b2);
    // Image keys are set apart from type names on purpose: a is an "Item" with the image key
    // "Folder", while b is a "Folder" whose key differs in case. b2 gets no image key.
    a->ImageKey = QStringLiteral("Folder");
    b->ImageKey = QStringLiteral("folder");
    b1->ImageKey = QStringLiteral("Folder");

    qint32 index = 0;
    // With true the lookup goes by KeyRuntime, with false by IDRuntime. The starting bag itself
    // can be the answer, and as it is not found among children its index is -1.
    EXPECT_EQ(set->FindFirstChildForIDRuntime(root, true, root->KeyRuntime(), 0, false, index),
              root);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(set->FindFirstChildForIDRuntime(root, false, "", b2->IDRuntime(), true, index), b2);
    EXPECT_EQ(index, 2);
    // b2 is a grandchild of root, so without descending it is not found and the index falls back
    // to -1.
    EXPECT_EQ(set->FindFirstChildForIDRuntime(root, false, "", b2->IDRuntime(), false, index),
              nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(set->FindFirstChildForIDRuntime(root, true, b->KeyRuntime(), 0, false, index), b);
    EXPECT_EQ(index, 2);

    EXPECT_EQ(set->FindFirstRelatedChildForTypeNameRecursive(root, "", true), nullptr);
    EXPECT_EQ(set->FindFirstRelatedChildForTypeNameRecursive(root, "Contact", true), b2);
    EXPECT_EQ(set->FindFirstRelatedChildForTypeNameRecursive(root, "Contact", false), nullptr);
    // The type name decides here, not the image key: a comes first and has the image key "Folder",
    // yet b is returned.
    EXPECT_EQ(set->FindFirstRelatedChildForTypeNameRecursive(root, "Folder", false), b);

    // Image keys compare exactly; the bag's own children come before the subtrees.
    auto found = std::make_shared<VBCollection>();
    // b is left out because "folder" differs in case, but its subtree is still searched, which is
    // how b1 gets in.
    ASSERT_TRUE(set->FindChildrenByImageKey(root, Of({VBVariant("Folder")}), found, true, true));
    EXPECT_EQ(NamesOf(found), (QStringList{"a", "b1"}));
    auto others = std::make_shared<VBCollection>();
    ASSERT_TRUE(set->FindChildrenByImageKey(root, Of({VBVariant("Folder")}), others, false, true));
    // The inverse picks up b and the keyless b2. The root is not listed either, since only bags
    // below it are considered.
    EXPECT_EQ(NamesOf(others), (QStringList{"b", "b2"}));
}
