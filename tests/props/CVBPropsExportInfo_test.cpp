/*
 * Checks how export settings build, search, copy, clear and release a tree of nested collections:
 * a kind holds groups, and a group holds key lists, strings, parse entries and child groups. Small
 * builders make the trees, KeyedSource the fullest one, and the tests then act on them and read
 * the result back by position, counted from 1. Objects are held by shared pointers, so the tests
 * compare pointers as well as texts to tell a copy from a shared object. Two failing copies show
 * what a target keeps when its source cannot be copied to the end.
 */
#include "CVBPropExportInfo.h"
#include "CVBPropsExportGroup.h"
#include "CVBPropsExportInfo.h"
#include "CVBPropsExportParseInfo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// n counts from 1, so GroupAt(groups, 2) is the last of KeyedSource's two groups. Tests that read
// a copy assert the count first, so that a short copy fails there and not on the item read here.
CVBPropsExportGroupRef GroupAt(const VBCollectionRef &c, int n)
{
    return c->At(n).ToObjectAs<CVBPropsExportGroup>();
}

// The keys go in as one inner collection: Group("root", {"A", "Shared"}) counts one key list, not
// two. Without keys no list is added, not even an empty one.
CVBPropsExportGroupRef Group(const QString &tag, std::initializer_list<VBVariant> keys = {})
{
    auto g = std::make_shared<CVBPropsExportGroup>();
    g->Tag = tag;
    if (keys.size())
        g->PropGroupKeyColls()->Add(Of(keys));
    return g;
}

// The parent shares ownership of the child, which lets a test drop its own pointer and leave the
// parent as the last holder. Without a key the item is added keyless.
void AddChild(const CVBPropsExportGroupRef &parent, const CVBPropsExportGroupRef &child,
              const std::optional<QString> &key = std::nullopt)
{
    parent->Children()->Add(child, key);
}

// Every collection of the four classes exists from its first read on, empty, and stays the same
// object on the next read; a new object carries only empty defaults.
TEST(CVBPropsExportInfo, CollectionsExistEmptyOnFirstRead)
{
    // The three objects are const, so the accessors must be able to hand out their collections
    // from const objects too.
    const CVBPropsExportInfo info;
    const CVBPropsExportGroup group;
    const CVBPropsExportParseInfo parse;
    const std::vector<std::pair<const char *, std::function<const VBCollectionRef &()>>> reads = {
        {"VBPropsExportGroups", [&]() -> auto &{return info.VBPropsExportGroups();
}
} // namespace
, {"PropGroupKeyColls", [&]() -> auto &{return group.PropGroupKeyColls();
}
}
, {"MoreStrings", [&]() -> auto &{return group.MoreStrings();
}
}
, {"Children", [&]() -> auto &{return group.Children();
}
}
, {"VBPropsExportParseInfos", [&]() -> auto &{return group.VBPropsExportParseInfos();
}
}
, {"ParseTokenIndexes", [&]() -> auto &{return parse.ParseTokenIndexes();
}
}
, {"ParseTokenLabels", [&]() -> auto &{return parse.ParseTokenLabels();
}
}
,
}
;
for (const auto &[name, read] : reads) {
    SCOPED_TRACE(name);
    // This is a copy of the shared pointer, not a reference to it. A reference would be compared
    // with itself below and could not show that the second read gave another object.
    const VBCollectionRef first = read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Count(), 0);
    EXPECT_EQ(read(), first);
}
EXPECT_EQ(info.PropsDelimiter, "");
EXPECT_EQ(info.ParseDelim, "");
EXPECT_FALSE(info.IsMarkup);
EXPECT_EQ(info.RandomNumberSize, 0);
EXPECT_FALSE(CVBPropExportInfo().IsExported());
}

// Each setting of the source gets a true, non-zero or non-blank value, so one that Copy left out
// would show as the false, zero or blank it started with.
TEST(CVBPropExportInfo, CopyTakesOverEverySetting)
{
    CVBPropExportInfo src;
    src.SetIsExported(true);
    src.Tag = "Amount";
    src.IsParsed = true;
    src.FormatExpression = "Standard";
    src.ExpandedToColumnsSuffix = "2";
    src.ExpandedToColumnsCount = 3;
    src.IsExpandedToColumns = true;
    src.ConcatPropKey = "Other";
    src.ConcatDelim = " - ";
    src.IsConcatPropAtFront = true;
    src.IsValueVsCaption = true;
    src.IsRandomNumber = true;
    src.IsNonBlankRqd = true;

    CVBPropExportInfo dst;
    dst.Copy(src);
    EXPECT_TRUE(dst.IsExported());
    EXPECT_EQ(dst.Tag, "Amount");
    EXPECT_TRUE(dst.IsParsed);
    EXPECT_EQ(dst.FormatExpression, "Standard");
    EXPECT_EQ(dst.ExpandedToColumnsSuffix, "2");
    EXPECT_EQ(dst.ExpandedToColumnsCount, 3);
    EXPECT_TRUE(dst.IsExpandedToColumns);
    EXPECT_EQ(dst.ConcatPropKey, "Other");
    EXPECT_EQ(dst.ConcatDelim, " - ");
    EXPECT_TRUE(dst.IsConcatPropAtFront);
    EXPECT_TRUE(dst.IsValueVsCaption);
    EXPECT_TRUE(dst.IsRandomNumber);
    EXPECT_TRUE(dst.IsNonBlankRqd);

    // Copying back a fresh object turns every setting off again.
    dst.Copy(CVBPropExportInfo());
    // Four settings stand for the rest here: the flag behind a setter, a text, a number and a
    // plain flag.
    EXPECT_FALSE(dst.IsExported());
    EXPECT_EQ(dst.Tag, "");
    EXPECT_EQ(dst.ExpandedToColumnsCount, 0);
    EXPECT_FALSE(dst.IsNonBlankRqd);
}

// root lists "A" and "Shared"; its children: first {"B"} with grandchild {"C", "Deep"}, then
// second {"C"} and a second key list {"Shared"}.
TEST(CVBPropsExportGroup, FindForPropGroupKeyExactAndDepthFirst)
{
    auto root = Group("root", {"A", "Shared"});
    auto first = Group("first", {"B"});
    auto grand = Group("grand", {"C", "Deep"});
    auto second = Group("second", {"C"});
    // With two key lists in one group, a search that looked only at the first list would miss
    // "Shared" in the direct look-up at the end.
    second->PropGroupKeyColls()->Add(Of({"Shared"}), QStringLiteral("more"));
    AddChild(first, grand);
    AddChild(root, first);
    AddChild(root, second);

    // "C" tells the search order: grand lies deeper than second, but under first, which is
    // searched to its end before second is reached. "Shared" is in root and in second, and root's
    // own lists come before its children. "a" finds nothing, because case counts.
    const struct
    {
        const char *key;
        bool recursive;
        CVBPropsExportGroupRef expected;
    } cases[] = {
        {"A", false, root},     {"a", true, nullptr},       {"B", false, nullptr},
        {"B", true, first},     {"C", true, grand},         {"Deep", true, grand},
        {"Shared", true, root}, {"Missing", true, nullptr}, {"", true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.recursive ? " recursive" : ""));
        const auto found = root->FindForPropGroupKey(c.key, c.recursive);
        EXPECT_EQ(found, c.expected) << (found ? found->Tag.toStdString() : "nothing");
    }
    EXPECT_EQ(second->FindForPropGroupKey("Shared", false), second);
}

// A source whose every collection item sits under a text key.
CVBPropsExportInfoRef KeyedSource()
{
    // The tests that use this tree rely on its counts: two groups, the first with one key list,
    // one string, one parse entry and one child that has a child of its own.
    auto src = std::make_shared<CVBPropsExportInfo>();
    src->Tag = "Invoice";
    src->IsMarkup = true;
    src->ParseDelim = ";";
    src->PropsDelimiter = "\n";
    src->RandomNumberSize = 6;
    src->Header = "<?xml?>";
    src->HeaderPrefix = "H:";
    src->LabelForProps = "Props";

    auto g1 = Group("Lines");
    // The key belongs to the item's place in the collection, not to the object added, so a copy of
    // the object alone does not settle whether the key goes along. ExpectNoKeys checks that it
    // does not.
    g1->PropGroupKeyColls()->Add(Of({"Qty", "Rate"}), QStringLiteral("k"));
    g1->MoreStrings()->Add("<line/>", QStringLiteral("s"));
    auto parse = std::make_shared<CVBPropsExportParseInfo>();
    parse->VBPropInfoKey = "Address";
    parse->Tag = "addr";
    parse->ParseTokenIndexes()->Add(qint32(2), QStringLiteral("i"));
    parse->ParseTokenLabels()->Add("City", QStringLiteral("l"));
    g1->VBPropsExportParseInfos()->Add(parse, QStringLiteral("p"));
    auto child = Group("Tax", {"TaxRate"});
    // This group lies two levels below g1, so a copy that stopped at direct children would lose
    // "TaxCode".
    AddChild(child, Group("Deeper", {"TaxCode"}), QStringLiteral("c"));
    AddChild(g1, child, QStringLiteral("c"));
    src->VBPropsExportGroups()->Add(g1, QStringLiteral("g1"));
    src->VBPropsExportGroups()->Add(Group("Totals", {"Total"}), QStringLiteral("g2"));
    return src;
}

// An empty collection passes without a single check, so callers also check the count or the texts.
void ExpectNoKeys(const VBCollectionRef &c)
{
    for (int n = 1; n <= c->Count(); ++n)
        EXPECT_FALSE(c->KeyAt(n).has_value()) << "item " << n;
}

// The target starts with a group of its own: if Copy added to it instead of replacing it, the
// count would be 3 and not 2.
TEST(CVBPropsExportInfo, CopyIsDeepOrderedAndWithoutKeys)
{
    const auto src = KeyedSource();
    CVBPropsExportInfo dst;
    dst.VBPropsExportGroups()->Add(Group("Old"));
    dst.Copy(*src);

    EXPECT_EQ(dst.Tag, "Invoice");
    EXPECT_TRUE(dst.IsMarkup);
    EXPECT_EQ(dst.ParseDelim, ";");
    EXPECT_EQ(dst.PropsDelimiter, "\n");
    EXPECT_EQ(dst.RandomNumberSize, 6);
    EXPECT_EQ(dst.Header, "<?xml?>");
    EXPECT_EQ(dst.HeaderPrefix, "H:");
    EXPECT_EQ(dst.LabelForProps, "Props");

    const VBCollectionRef groups = dst.VBPropsExportGroups();
    ASSERT_EQ(groups->Count(), 2);
    ExpectNoKeys(groups);
    const auto g1 = GroupAt(groups, 1);
    EXPECT_EQ(g1->Tag, "Lines");
    EXPECT_EQ(GroupAt(groups, 2)->Tag, "Totals");
    // Equal tags would also come from a group that both sides share; only different pointers show
    // that a new one was made.
    EXPECT_NE(g1, GroupAt(src->VBPropsExportGroups(), 1));

    ASSERT_EQ(g1->PropGroupKeyColls()->Count(), 1);
    ExpectNoKeys(g1->PropGroupKeyColls());
    const auto keys = g1->PropGroupKeyColls()->At(1).ToObjectAs<VBCollection>();
    EXPECT_EQ(Texts(keys), QStringList({"Qty", "Rate"}));
    EXPECT_EQ(Texts(g1->MoreStrings()), QStringList({"<line/>"}));
    ExpectNoKeys(g1->MoreStrings());

    ASSERT_EQ(g1->VBPropsExportParseInfos()->Count(), 1);
    ExpectNoKeys(g1->VBPropsExportParseInfos());
    const auto parse = g1->VBPropsExportParseInfos()->At(1).ToObjectAs<CVBPropsExportParseInfo>();
    EXPECT_EQ(parse->VBPropInfoKey, "Address");
    EXPECT_EQ(parse->Tag, "addr");
    EXPECT_EQ(Texts(parse->ParseTokenIndexes()), QStringList({"2"}));
    EXPECT_EQ(Texts(parse->ParseTokenLabels()), QStringList({"City"}));
    ExpectNoKeys(parse->ParseTokenIndexes());

    ASSERT_EQ(g1->Children()->Count(), 1);
    ExpectNoKeys(g1->Children());
    const auto child = GroupAt(g1->Children(), 1);
    EXPECT_EQ(child->Tag, "Tax");
    ASSERT_EQ(child->Children()->Count(), 1);
    ExpectNoKeys(child->Children());
    // The search starts in the copied group and must end at the copied grandchild, so the copied
    // groups lead to each other and not back into the source.
    EXPECT_EQ(g1->FindForPropGroupKey("TaxCode", true), GroupAt(child->Children(), 1));

    // Changing the copy at every depth leaves the source as it was.
    g1->Tag = "Changed";
    // The inner key list is where a copy of the outer collection alone would still share with the
    // source.
    keys->Add("Extra");
    child->Children()->Add(Group("New"));
    parse->ParseTokenIndexes()->Add(qint32(3));
    groups->Add(Group("Added"));
    const auto s1 = GroupAt(src->VBPropsExportGroups(), 1);
    EXPECT_EQ(src->VBPropsExportGroups()->Count(), 2);
    EXPECT_EQ(s1->Tag, "Lines");
    EXPECT_EQ(Texts(s1->PropGroupKeyColls()->At(1).ToObjectAs<VBCollection>()),
              QStringList({"Qty", "Rate"}));
    EXPECT_EQ(GroupAt(s1->Children(), 1)->Children()->Count(), 1);
    EXPECT_EQ(s1->VBPropsExportParseInfos()
                  ->At(1)
                  .ToObjectAs<CVBPropsExportParseInfo>()
                  ->ParseTokenIndexes()
                  ->Count(),
              1);
}

// A failure stops the copy where it happened and keeps what came before.
TEST(CVBPropsExportParseInfo, CopyStopsAtFirstMissingLabel)
{
    CVBPropsExportParseInfo src;
    src.VBPropInfoKey = "Address";
    src.Tag = "addr";
    // Three indexes meet two labels. 1 goes with "Street" and 3 with "City"; 4 has no label, and
    // it is left out itself, so both lists of the copy end with two items.
    for (qint32 n : {1, 3, 4})
        src.ParseTokenIndexes()->Add(n);
    src.ParseTokenLabels()->Add("Street");
    src.ParseTokenLabels()->Add("City");

    CVBPropsExportParseInfo dst;
    // These entries must be gone although the copy does not finish: the target does not fall back
    // to what it held before.
    dst.ParseTokenIndexes()->Add(qint32(9));
    dst.ParseTokenLabels()->Add("Old");
    dst.Copy(src);
    EXPECT_EQ(dst.VBPropInfoKey, "Address");
    EXPECT_EQ(dst.Tag, "addr");
    EXPECT_EQ(Texts(dst.ParseTokenIndexes()), QStringList({"1", "3"}));
    EXPECT_EQ(Texts(dst.ParseTokenLabels()), QStringList({"Street", "City"}));
}

// The text at position 2 ends the copying of children, so "three" is not reached although it is a
// group. The tag and the key list are there all the same.
TEST(CVBPropsExportGroup, CopyStopsAtAChildThatIsNoGroup)
{
    auto src = Group("src", {"K"});
    AddChild(src, Group("one"));
    src->Children()->Add("not a group");
    AddChild(src, Group("three"));

    CVBPropsExportGroup dst;
    dst.Copy(*src);
    EXPECT_EQ(dst.Tag, "src");
    EXPECT_EQ(dst.PropGroupKeyColls()->Count(), 1);
    ASSERT_EQ(dst.Children()->Count(), 1);
    EXPECT_EQ(GroupAt(dst.Children(), 1)->Tag, "one");
}

// Copying a group onto itself, or from one of its own descendants, keeps the source alive and
// whole for the whole copy.
TEST(CVBPropsExportGroup, CopyFromItselfOrItsOwnDescendant)
{
    auto g = Group("g", {"K"});
    auto child = Group("child", {"C"});
    AddChild(child, Group("grand"));
    AddChild(g, child);
    // Source and target are one object here. If the target were emptied before the source was
    // read, the child count would be 0.
    g->Copy(*g);
    EXPECT_EQ(g->Tag, "g");
    EXPECT_EQ(g->Children()->Count(), 1);

    // A plain pointer owns nothing. Once child is reset, the only owner is the very collection
    // that the copy replaces, so the source would end in the middle of the copy unless Copy held
    // on to it.
    const CVBPropsExportGroup *raw = child.get();
    child.reset(); // now only g holds it
    g->Copy(*raw);
    EXPECT_EQ(g->Tag, "child");
    EXPECT_EQ(g->FindForPropGroupKey("C", false), g);
    ASSERT_EQ(g->Children()->Count(), 1);
    EXPECT_EQ(GroupAt(g->Children(), 1)->Tag, "grand");

    auto info = KeyedSource();
    info->Copy(*info);
    EXPECT_EQ(info->VBPropsExportGroups()->Count(), 2);
}

TEST(CVBPropsExportGroup, ClearAllEmptiesEverythingAndTag)
{
    auto g = Group("g", {"K"});
    g->MoreStrings()->Add("line");
    g->VBPropsExportParseInfos()->Add(std::make_shared<CVBPropsExportParseInfo>());
    AddChild(g, Group("child"));
    // A holder of the old collection sees it emptied, while the group goes on with a new one, so
    // later additions to the group do not reach that holder.
    const VBCollectionRef oldChildren = g->Children();
    g->ClearAll();
    EXPECT_EQ(g->Tag, "");
    for (const VBCollectionRef &c :
         {g->PropGroupKeyColls(), g->MoreStrings(), g->Children(), g->VBPropsExportParseInfos()})
        EXPECT_EQ(c->Count(), 0);
    EXPECT_NE(g->Children(), oldChildren);
    EXPECT_EQ(oldChildren->Count(), 0);
}

// Resetting the groups of a kind keeps its own settings and empties the old collection.
TEST(CVBPropsExportInfo, ResetGroupsKeepsTheOtherSettings)
{
    CVBPropsExportInfo info;
    info.Tag = "Invoice";
    info.PropsDelimiter = "\t";
    info.VBPropsExportGroups()->Add(Group("g"), QStringLiteral("g"));
    // Held here so that the old collection outlives the reset and can be seen to be empty.
    const VBCollectionRef old = info.VBPropsExportGroups();
    info.ResetGroups();
    EXPECT_EQ(info.Tag, "Invoice");
    EXPECT_EQ(info.PropsDelimiter, "\t");
    EXPECT_EQ(info.VBPropsExportGroups()->Count(), 0);
    EXPECT_NE(info.VBPropsExportGroups(), old);
    EXPECT_EQ(old->Count(), 0);
}

// Destroying a kind or a group empties the groups and children that others may still hold.
TEST(CVBPropsExportInfo, DestructionEmptiesHeldCollections)
{
    // A weak pointer tells whether the innermost group has ended without keeping it alive. groups
    // and children are held beyond the block, so grand can only end if destroying info empties
    // them.
    std::weak_ptr<CVBPropsExportGroup> grand;
    VBCollectionRef groups, children;
    {
        auto info = KeyedSource();
        groups = info->VBPropsExportGroups();
        const auto g1 = GroupAt(groups, 1);
        children = g1->Children();
        grand = GroupAt(GroupAt(children, 1)->Children(), 1);
    }
    EXPECT_EQ(groups->Count(), 0);
    EXPECT_EQ(children->Count(), 0);
    EXPECT_TRUE(grand.expired());
}

} // namespace
