// Bullet's blocks come back for reuse instead of going to the system, so a race that keeps
// starting and ending contacts stops asking for memory once its first contacts have happened.
#include <LinearMath/btAlignedAllocator.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace podium {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PODIUM_TEST_SYSTEM_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PODIUM_TEST_SYSTEM_HEAP 1
#endif

// Sizes apart enough that the system heap would hand out another block, near enough to share a
// size of the free lists.
TEST(BulletHeap, AFreedBlockIsHandedOutAgainForASimilarSize) {
#ifdef PODIUM_TEST_SYSTEM_HEAP
    GTEST_SKIP() << "sanitizer builds leave Bullet on the system heap";
#endif
    struct Case {
        size_t Freed;
        size_t Asked;
    };
    for (const Case c : {Case{30, 80}, Case{100, 200}, Case{500, 900}}) {
        SCOPED_TRACE(c.Freed);
        void* first = btAlignedAlloc(c.Freed, 16);
        ASSERT_NE(first, nullptr);
        btAlignedFree(first);
        void* again = btAlignedAlloc(c.Asked, 16);
        EXPECT_EQ(again, first);
        btAlignedFree(again);
    }
}

TEST(BulletHeap, BlocksOfEverySizeAreAlignedUsableAndApart) {
    std::vector<void*> blocks;
    std::vector<size_t> sizes;
    for (size_t size = 1; size <= size_t{4} << 20; size = size * 3 + 1) {
        void* block = btAlignedAlloc(size, 16);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
        std::memset(block, static_cast<int>(blocks.size() & 0xff), size);
        blocks.push_back(block);
        sizes.push_back(size);
    }
    // Every block still holds its own bytes: none overlaps another.
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
        EXPECT_EQ(bytes[0], static_cast<unsigned char>(i & 0xff)) << sizes[i];
        EXPECT_EQ(bytes[sizes[i] - 1], static_cast<unsigned char>(i & 0xff)) << sizes[i];
    }
    for (void* block : blocks) btAlignedFree(block);
}

} // namespace
} // namespace podium
