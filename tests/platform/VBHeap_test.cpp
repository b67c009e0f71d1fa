#include "VBHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The sanitizers bring their own allocator, which takes no settings of glibc's.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_OWN_ALLOCATOR 1
#endif
#endif

TEST(VBHeapTest, GlibcTakesTheSetting)
{
#if defined(QUORVEL_OWN_ALLOCATOR) || !defined(__GLIBC__)
    GTEST_SKIP() << "not glibc's allocator";
#else
    EXPECT_TRUE(VBHeap::TuneForLargeLoads());
    EXPECT_TRUE(VBHeap::TuneForLargeLoads()); // harmless when repeated
#endif
}
