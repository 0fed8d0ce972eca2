// Class-node blocks: pooled blocks stay whole across the change from the first
// slab to the next ones, and freed blocks are reused by size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "classes/cls_pool.h"

namespace {

TEST(ClsPool, BlocksStayWholeAcrossSlabsAndAreReusedBySize)
{
    // About 1.4 MB of nodes: past the first slab and into the second.
    const size_t sizes[] = {8, 40, 120, 500};
    std::vector<std::pair<uint8_t*, size_t>> blocks;
    for (int i = 0; i < 8000; i++) {
        size_t size = sizes[i % 4];
        auto* p = (uint8_t*)cls_pool_alloc(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p % 8, 0u);
        memset(p, (uint8_t)i, size);
        blocks.emplace_back(p, size);
    }
    for (size_t i = 0; i < blocks.size(); i++) {
        const auto& [p, size] = blocks[i];
        size_t wrong = 0;
        for (size_t j = 0; j < size; j++) wrong += p[j] != (uint8_t)i;
        ASSERT_EQ(wrong, 0u) << "block " << i;
    }
    // The last block freed of a size is the next one given for that size.
    uint8_t* last40 = blocks[8000 - 3].first;
    for (auto& [p, size] : blocks) cls_pool_free(p);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's build gives every block its own life
    EXPECT_EQ(cls_pool_alloc(33), last40);
    cls_pool_free(last40);
#endif
    // A block too big for the pool comes from the kernel allocator.
    void* big = cls_pool_alloc(4096);
    ASSERT_NE(big, nullptr);
    memset(big, 1, 4096);
    cls_pool_free(big);
}

}  // namespace
