#include "VBCollection.h"
#include "VBUniqueId.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace {

} // namespace

TEST(VBCollectionTest, PositionsKeysAndInsertion)
{
    VBCollection c;
    c.Add(VBVariant("a"), QStringLiteral("KeyA"));
    c.Add(VBVariant("b"), QStringLiteral("3"));
    c.Add(VBVariant("c"));
    c.Add(VBVariant("first"), std::nullopt, VBVariant(1));
    c.Add(VBVariant("after b"), QStringLiteral("x"), VBVariant(), VBVariant("3"));
    EXPECT_EQ(Texts(c), (QStringList{"first", "a", "b", "after b", "c"}));

    EXPECT_EQ(c.Item(VBVariant("keya")).ToString(), QStringLiteral("a"));
    // A text is always a key, a number always a position.
    EXPECT_EQ(c.Item(VBVariant("3")).ToString(), QStringLiteral("b"));
    EXPECT_EQ(c.Item(VBVariant(3)).ToString(), QStringLiteral("b"));
    EXPECT_EQ(c.Item(VBVariant(qint16(5))).ToString(), QStringLiteral("c"));

    EXPECT_EQ(ErrorOf([&] { c.Add(VBVariant("dup"), QStringLiteral("KEYA")); }), vbErrDuplicateKey);
    EXPECT_EQ(ErrorOf([&] { c.Item(VBVariant("missing")); }), vbErrInvalidCall);
    EXPECT_EQ(ErrorOf([&] { c.Item(VBVariant(0)); }), vbErrSubscript);
    EXPECT_EQ(ErrorOf([&] { c.Item(VBVariant(6)); }), vbErrSubscript);

    c.Remove(VBVariant("KEYA"));
    EXPECT_EQ(Texts(c), (QStringList{"first", "b", "after b", "c"}));
    EXPECT_FALSE(c.HasKey(QStringLiteral("keya")));
    c.Add(VBVariant("again"), QStringLiteral("keyA"));
    c.Remove(VBVariant(1));
    EXPECT_EQ(c.Count(), 4);
    EXPECT_EQ(c.KeyAt(1), QStringLiteral("3"));

    // Append adds at the end without a key, and the collection's version moves on.
    const quint64 version = c.Version();
    c.Append(VBVariant("last"));
    EXPECT_EQ(Texts(c), (QStringList{"b", "after b", "c", "again", "last"}));
    EXPECT_EQ(c.KeyAt(5), std::nullopt);
    EXPECT_NE(c.Version(), version);
}

// Items taken from another collection come without their keys, and each collection changes on
// its own afterwards, although unkeyed items are shared.
TEST(VBCollectionTest, AppendFromTakesItemsWithoutKeys)
{
    VBCollection from;
    from.Add(VBVariant("a"), QStringLiteral("KeyA"));
    from.Append(VBVariant("b"));
    VBCollection to;
    to.AppendFrom(from, 2);
    to.AppendFrom(from, 1);
    to.AppendFrom(to, 1);
    EXPECT_EQ(Texts(to), (QStringList{"b", "a", "b"}));
    EXPECT_EQ(to.KeyAt(2), std::nullopt);
    EXPECT_FALSE(to.HasKey(QStringLiteral("KeyA")));
    to.Add(VBVariant("own"), QStringLiteral("keya"));

    to.Remove(VBVariant(1));
    EXPECT_EQ(Texts(from), (QStringList{"a", "b"}));
    from.Clear();
    EXPECT_EQ(Texts(to), (QStringList{"a", "b", "own"}));
    EXPECT_EQ(to.Item(VBVariant("KEYA")).ToString(), QStringLiteral("own"));

    const quint64 version = to.Version();
    EXPECT_EQ(ErrorOf([&] { to.AppendFrom(from, 1); }), vbErrSubscript);
    EXPECT_EQ(ErrorOf([&] { to.AppendFrom(to, 0); }), vbErrSubscript);
    EXPECT_EQ(to.Count(), 3);
    to.AppendFrom(to, 3);
    EXPECT_EQ(Texts(to), (QStringList{"a", "b", "own", "own"}));
    EXPECT_EQ(to.KeyAt(4), std::nullopt);
    EXPECT_NE(to.Version(), version);
}

TEST(VBUniqueIdTest, IdsAreInRangeAndDistinct)
{
    std::unordered_set<qint32> seen;
    const int before = VBUniqueId::InUse();
    for (int i = 0; i < 100000; ++i) {
        const qint32 id = VBUniqueId::Draw();
        ASSERT_GE(id, VBUniqueId::Min);
        ASSERT_LE(id, VBUniqueId::Max);
        ASSERT_TRUE(seen.insert(id).second) << "repeated id " << id;
    }
    for (qint32 id : seen)
        VBUniqueId::Release(id);
    EXPECT_EQ(VBUniqueId::InUse(), before);
}

// Items taken by their 0-based indexes come in the order given, as AppendFrom takes them; an
// index out of range raises before anything is taken.
TEST(VBCollectionTest, AppendEachFromTakesTheItemsAtTheIndexesInTheirOrder)
{
    VBCollection from;
    from.Add(VBVariant("a"), QStringLiteral("KeyA"));
    from.Append(VBVariant("b"));
    from.Append(VBVariant("c"));
    VBCollection to;
    to.Append(VBVariant("own"));
    const quint64 version = to.Version();
    to.AppendEachFrom(from, std::vector<qint32>{2, 0, 2});
    EXPECT_EQ(Texts(to), (QStringList{"own", "c", "a", "c"}));
    EXPECT_EQ(to.KeyAt(3), std::nullopt);
    EXPECT_FALSE(to.HasKey(QStringLiteral("KeyA")));
    EXPECT_NE(to.Version(), version);

    for (const std::vector<qint32> &indexes : {std::vector<qint32>{0, 3}, {-1}}) {
        EXPECT_EQ(ErrorOf([&] { to.AppendEachFrom(from, indexes); }), vbErrSubscript);
        EXPECT_EQ(to.Count(), 4);
    }
    from.Clear();
    EXPECT_EQ(Texts(to), (QStringList{"own", "c", "a", "c"}));
}

namespace {
// A list of three objects, each also watched from outside, so a test sees which ones live.
std::shared_ptr<VBCollection> ThreeWatchedItems(std::vector<std::weak_ptr<VBObject>> &watched)
{
    auto from = std::make_shared<VBCollection>();
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_shared<VBCollection>();
        watched.push_back(item);
        from->Append(VBVariant(VBObjectRef(item)));
    }
    return from;
}
} // namespace

// Items taken by shared indexes are made only when looked at, yet read as AppendEachFrom gives
// them whatever happens to the list they came from after the taking: it changes, is cleared or
// goes; the collection taking them grows on after them and hands them on; it owns none itself.
TEST(VBCollectionTest, ItemsTakenBySharedIndexesReadAsIfCopiedWhenTaken)
{
    std::vector<std::weak_ptr<VBObject>> watched;
    auto from = ThreeWatchedItems(watched);
    const auto indexes = std::make_shared<const std::vector<qint32>>(std::vector<qint32>{2, 0});
    auto to = std::make_shared<VBCollection>();
    const quint64 version = to->Version();
    to->TakeEachFrom(*from, indexes);
    EXPECT_EQ(to->Count(), 2);
    EXPECT_NE(to->Version(), version);
    EXPECT_EQ(ErrorOf([&] {
                  to->TakeEachFrom(*from, std::make_shared<const std::vector<qint32>>(
                                              std::vector<qint32>{0, 3}));
              }),
              vbErrSubscript);
    EXPECT_EQ(to->Count(), 2);

    from->Remove(VBVariant(3));
    from->Append(VBVariant("late"));
    from.reset();
    int owned = 0;
    to->ForEachOwnItem([&](const VBVariant &) { ++owned; });
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(to->Item(VBVariant(1)).ToObject(), watched[2].lock());
    EXPECT_EQ(to->Item(VBVariant(2)).ToObject(), watched[0].lock());
    to->Append(VBVariant("own"));
    EXPECT_EQ(to->Count(), 3);
    EXPECT_EQ(to->At(3).ToString(), QStringLiteral("own"));

    VBCollection next;
    next.TakeEachFrom(*to, std::make_shared<const std::vector<qint32>>(std::vector<qint32>{0}));
    to.reset();
    EXPECT_EQ(next.Item(VBVariant(1)).ToObject(), watched[2].lock());
    EXPECT_EQ(
        std::count_if(watched.begin(), watched.end(), [](const auto &w) { return !w.expired(); }),
        3);

    // A list with keys gives its items without them, taken at once; a collection that holds
    // items already takes the others after its own.
    VBCollection keyed;
    keyed.Add(VBVariant("a"), QStringLiteral("KeyA"));
    keyed.Append(VBVariant("b"));
    const auto both = std::make_shared<const std::vector<qint32>>(std::vector<qint32>{1, 0});
    VBCollection fromKeyed;
    fromKeyed.TakeEachFrom(keyed, both);
    VBCollection holding;
    holding.Append(VBVariant("own"));
    holding.TakeEachFrom(keyed, both);
    keyed.Clear();
    EXPECT_EQ(Texts(fromKeyed), (QStringList{"b", "a"}));
    EXPECT_EQ(fromKeyed.KeyAt(2), std::nullopt);
    EXPECT_EQ(Texts(holding), (QStringList{"own", "b", "a"}));
}

// Collections that took items of one list in bulk name that list alike until they are made;
// their items are read where they lie, also after the list changed, and the list's items, as
// they were when taken, can be walked once for all of them.
TEST(VBCollectionTest, ItemsTakenInBulkNameTheirListUntilMade)
{
    VBCollection from;
    for (const char *text : {"a", "b", "c"})
        from.Append(VBVariant(text));
    VBCollection to;
    to.TakeEachFrom(from, std::make_shared<const std::vector<qint32>>(std::vector<qint32>{2, 0}));
    VBCollection other;
    other.TakeEachFrom(from, std::make_shared<const std::vector<qint32>>(std::vector<qint32>{1}));
    from.Remove(VBVariant(1));
    from.Append(VBVariant("late"));
    ASSERT_NE(to.TakenFrom(), nullptr);
    EXPECT_EQ(to.TakenFrom(), other.TakenFrom());
    EXPECT_EQ(from.TakenFrom(), nullptr);
    EXPECT_EQ(to.At(1).ToString(), QStringLiteral("c"));
    EXPECT_EQ(to.At(2).ToString(), QStringLiteral("a"));
    EXPECT_EQ(ErrorOf([&] { to.At(3); }), vbErrSubscript);
    QStringList walked;
    to.ForEachTakenFrom([&](const VBVariant &item) {
        walked << item.ToString();
        return walked.size() < 2;
    });
    EXPECT_EQ(walked, (QStringList{"a", "b"}));

    // Made, by an item of its own, it names no list and walks none.
    to.Append(VBVariant("own"));
    EXPECT_EQ(to.TakenFrom(), nullptr);
    walked.clear();
    to.ForEachTakenFrom([&](const VBVariant &item) {
        walked << item.ToString();
        return true;
    });
    EXPECT_TRUE(walked.isEmpty());
    EXPECT_EQ(Texts(to), (QStringList{"c", "a", "own"}));
}

// Items taken in bulk are owned through the list they were taken from: they live on while any
// collection holding them does, however the others change or go, and handing them on again
// (in bulk or one by one) keeps them too.
TEST(VBCollectionTest, ItemsTakenInBulkLiveWhileACollectionHoldsThem)
{
    std::vector<std::weak_ptr<VBObject>> watched;
    auto from = ThreeWatchedItems(watched);
    const auto alive = [&] {
        return std::count_if(watched.begin(), watched.end(),
                             [](const auto &w) { return !w.expired(); });
    };
    auto middle = std::make_shared<VBCollection>();
    middle->AppendEachFrom(*from, std::vector<qint32>{2, 0});
    VBCollection bulk;
    bulk.AppendEachFrom(*middle, std::vector<qint32>{1});
    VBCollection single;
    single.AppendFrom(*middle, 1);

    from->Remove(VBVariant(1));
    EXPECT_EQ(from->Count(), 2);
    EXPECT_EQ(middle->Item(VBVariant(2)).ToObject(), watched[0].lock());
    from.reset();
    middle->Remove(VBVariant(2));
    EXPECT_EQ(bulk.Item(VBVariant(1)).ToObject(), watched[0].lock());
    middle.reset();
    EXPECT_EQ(alive(), 3); // the list taken from is kept whole
    bulk.Clear();
    EXPECT_EQ(alive(), 3);
    EXPECT_EQ(single.Item(VBVariant(1)).ToObject(), watched[2].lock());
    single.Clear();
    EXPECT_EQ(alive(), 0);
}
