#include "CVBPropValues.h"
#include "CVBProps.h"
#include "VBLoadBlocks.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Values of a load's bags, or of other bags, written so that an overlap shows; 30,000 of a
// load's span several pieces (each about 2 MB).
std::vector<CVBPropValues> ManyValues(size_t nCount, bool isLoads = true)
{
    std::vector<CVBPropValues> many(nCount);
    for (size_t i = 0; i < nCount; ++i) {
        if (isLoads)
            many[i].TakeFromLoad();
        CVBPropValues seed;
        seed.Append(0, VBVariant(qint32(i)));
        many[i].AssignWithRoom(seed, 12);
        many[i].Set(3, VBVariant(QString::number(i)));
    }
    return many;
}

void ExpectIntact(const std::vector<CVBPropValues> &many)
{
    for (size_t i = 0; i < many.size(); ++i) {
        ASSERT_EQ(many[i].At(0).ToString(), QString::number(i)) << i;
        ASSERT_EQ(many[i].At(3).ToString(), QString::number(i)) << i;
    }
}

} // namespace

// A load's values outlive its scope, keep their pieces while they live, and give every piece
// back when the last of them goes, wherever they are grown, copied or freed.
TEST(LoadBlocksTest, PiecesLiveAsLongAsTheirBlocks)
{
    const size_t before = VBLoadBlocks::PiecesHeld();
    std::vector<CVBPropValues> many;
    std::shared_ptr<CVBProps> bag;
    bool isPooled = false;
    {
        const VBLoadBlocks::Scope scope;
        isPooled = VBLoadBlocks::IsActive();
        {
            const VBLoadBlocks::Scope nested;
            many = ManyValues(30000);
        }
        EXPECT_EQ(VBLoadBlocks::IsActive(), isPooled) << "the outer scope still holds";
        bag = std::allocate_shared<CVBProps>(VBLoadAllocator<CVBProps>());
    }
    EXPECT_FALSE(VBLoadBlocks::IsActive());
    ExpectIntact(many);
    if (isPooled)
        EXPECT_GT(VBLoadBlocks::PiecesHeld(), before + 2);
    else
        EXPECT_EQ(VBLoadBlocks::PiecesHeld(), before) << "AddressSanitizer's own blocks";

    // Grown outside the scope: the new block is the heap's, the old one goes back to its piece.
    many[1].Reserve(40);
    many[2] = many[1];
    many[4] = std::move(many[3]);
    CVBPropValues copied(many[5]);
    EXPECT_EQ(many[2].At(3).ToString(), QStringLiteral("1"));
    EXPECT_EQ(many[4].At(3).ToString(), QStringLiteral("3"));
    EXPECT_EQ(copied.At(0).ToString(), QStringLiteral("5"));

    // The last blocks are given back on another thread.
    std::vector<CVBPropValues> half(std::make_move_iterator(many.begin() + 15000),
                                    std::make_move_iterator(many.end()));
    many.clear();
    std::thread([&half] { half.clear(); }).join();
    EXPECT_EQ(VBLoadBlocks::PiecesHeld(), before + (isPooled ? 1 : 0))
        << "the bag still holds its piece";
    bag.reset();
    EXPECT_EQ(VBLoadBlocks::PiecesHeld(), before);

    // Outside every scope nothing comes from a piece.
    const std::vector<CVBPropValues> outside = ManyValues(1000);
    ExpectIntact(outside);
    EXPECT_EQ(VBLoadBlocks::PiecesHeld(), before);
}

// Each thread takes from pieces of its own; a scope on one does not reach another.
TEST(LoadBlocksTest, ScopesBelongToTheirThread)
{
    const size_t before = VBLoadBlocks::PiecesHeld();
    const VBLoadBlocks::Scope scope;
    bool isActiveElsewhere = true;
    std::vector<CVBPropValues> fromThread;
    std::thread([&] {
        isActiveElsewhere = VBLoadBlocks::IsActive();
        const VBLoadBlocks::Scope own;
        fromThread = ManyValues(100);
    }).join();
    EXPECT_FALSE(isActiveElsewhere);
    const std::vector<CVBPropValues> here = ManyValues(100);
    ExpectIntact(fromThread);
    ExpectIntact(here);
    if (VBLoadBlocks::IsActive())
        EXPECT_EQ(VBLoadBlocks::PiecesHeld(), before + 2);
    fromThread.clear();
    if (VBLoadBlocks::IsActive())
        EXPECT_EQ(VBLoadBlocks::PiecesHeld(), before + 1) << "the other thread's piece went";
}

// Only the load's own bags take from its pieces, not those it only writes: they outlive its
// tree (the settings, the formats, the patterns) and would hold its pieces.
TEST(LoadBlocksTest, OtherBagsStayOnTheHeap)
{
    const size_t before = VBLoadBlocks::PiecesHeld();
    std::vector<CVBPropValues> older = ManyValues(100);
    std::vector<CVBPropValues> others;
    {
        const VBLoadBlocks::Scope scope;
        for (CVBPropValues &values : older)
            values.Reserve(40);
        others = ManyValues(100, false);
        const VBLoadBlocks::Scope nested;
        for (CVBPropValues &values : others)
            values.Reserve(40);
    }
    ExpectIntact(older);
    ExpectIntact(others);
    EXPECT_EQ(VBLoadBlocks::PiecesHeld(), before);
}

#if defined(__SANITIZE_ADDRESS__)
#define VB_TEST_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VB_TEST_ADDRESS_SANITIZED 1
#endif
#endif

// Under AddressSanitizer a block given back to its piece, and room of a piece not handed out,
// are poisoned while the piece stays mapped: a use of either stops the program as a use of
// freed heap memory would.
TEST(LoadBlocksDeathTest, AUseOfABlockGivenBackIsCaught)
{
#ifndef VB_TEST_ADDRESS_SANITIZED
    GTEST_SKIP() << "built without AddressSanitizer";
#else
    const VBLoadBlocks::Scope scope;
    void *held = VBLoadBlocks::Take(64); // keeps the piece mapped
    auto *block = static_cast<volatile char *>(VBLoadBlocks::Take(48));
    block[47] = 1;
    VBLoadBlocks::Give(const_cast<char *>(block), 48);
    EXPECT_DEATH(block[0] = 2, "use-after-poison");
    auto *last = static_cast<volatile char *>(VBLoadBlocks::Take(40));
    last[39] = 1;
    EXPECT_DEATH(last[40] = 2, "use-after-poison");
    VBLoadBlocks::Give(const_cast<char *>(last), 40);
    VBLoadBlocks::Give(held, 64);
#endif
}
