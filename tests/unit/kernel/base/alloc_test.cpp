// Kernel allocator: origin by size, page blocks released whole, header-only blocks.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "kernel/base/alloc.h"
#include "platform/sysinfo.h"

namespace {

// True while the page holding addr is mapped in this process.
bool page_mapped(const void* addr) {
    long ps = sysconf(_SC_PAGESIZE);
    void* page = (void*)((uintptr_t)addr & ~(uintptr_t)(ps - 1));
    return msync(page, (size_t)ps, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(Alloc, OriginFollowsTotalSizeAgainstFourMiB) {
    struct { size_t size; int tag; } cases[] = {
        {4194295, MEM_TAG_HEAP},   // total 4 MiB - 1
        {4194296, MEM_TAG_PAGES},  // total exactly 4 MiB
        {2, MEM_TAG_HEAP},
        {64u * 1024 * 1024 + 3, MEM_TAG_PAGES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        unsigned char* p = (unsigned char*)mem_alloc(c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(mem_block_tag(p), c.tag);
        p[0] = 0x5a;
        p[c.size - 1] = 0xa5;  // the whole requested range is writable
        EXPECT_EQ(p[0], 0x5a);
        EXPECT_EQ(p[c.size - 1], 0xa5);
        mem_free(p);
    }
}

TEST(Alloc, PageBlockIsZeroFilledAndUnmappedWhole) {
    size_t size = 9u * 1024 * 1024 + 12345;
    unsigned char* p = (unsigned char*)mem_alloc(size);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(mem_block_tag(p), MEM_TAG_PAGES);
    // Huge-page friendly: the data start on a 2 MiB boundary.
    EXPECT_EQ(((uintptr_t)p) % (2u * 1024 * 1024), 0u);
    for (size_t i = 0; i < size; i += 4096) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[size - 1], 0);
    memset(p, 0x11, size);
    unsigned char* first = p - MEM_HEADER;
    unsigned char* last = p + size - 1;
    ASSERT_TRUE(page_mapped(first));
    ASSERT_TRUE(page_mapped(last));
    mem_free(p);
    // The stored length covered the whole mapping: neither end remains.
    EXPECT_FALSE(page_mapped(first));
    EXPECT_FALSE(page_mapped(last));
}

// Resident bytes of this process.
size_t resident_bytes() {
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long pages = 0, resident = 0;
    int n = fscanf(f, "%lu %lu", &pages, &resident);
    fclose(f);
    return n == 2 ? (size_t)resident * (size_t)sysconf(_SC_PAGESIZE) : 0;
}

TEST(Alloc, UntouchedPageBlocksStayOutOfMemory) {
    // Writing the headers must not fault in the data's huge pages: a few
    // large blocks that nobody touches leave the resident size almost as it was.
    enum { BLOCKS = 8 };
    void* blocks[BLOCKS];
    size_t before = resident_bytes();
    for (void*& b : blocks) {
        b = mem_alloc(16u * 1024 * 1024);
        ASSERT_NE(b, nullptr);
    }
    size_t after = resident_bytes();
    for (void* b : blocks) mem_free(b);
    ASSERT_GT(before, 0u);
    EXPECT_LT(after - before, 1024u * 1024) << "before " << before << " after " << after;
}

TEST(Alloc, ZeroedBlocksAreZeroFromEitherSourceAndLeaveFreshPagesUntouched) {
    // Heap blocks that reuse memory just written and freed, and page blocks
    // from 256 KiB on (below and above the plain blocks' 4 MiB).
    const size_t sizes[] = {24, 3000, 200u * 1024, 256u * 1024 - MEM_HEADER, 600u * 1024, 5u * 1024 * 1024};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        unsigned char* dirty = (unsigned char*)mem_alloc(size);
        ASSERT_NE(dirty, nullptr);
        memset(dirty, 0xee, size);
        mem_free(dirty);
        unsigned char* p = (unsigned char*)mem_alloc_zeroed(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(mem_block_tag(p), size + MEM_HEADER < 256 * 1024 ? MEM_TAG_HEAP : MEM_TAG_PAGES);
        size_t nonzero = 0;
        for (size_t i = 0; i < size; i++) nonzero += p[i] != 0;
        EXPECT_EQ(nonzero, 0u);
        mem_free(p);
    }
    // A large zeroed block that nobody touches costs no resident memory.
    size_t before = resident_bytes();
    void* big = mem_alloc_zeroed(3u * 1024 * 1024);
    ASSERT_NE(big, nullptr);
    size_t after = resident_bytes();
    mem_free(big);
    ASSERT_GT(before, 0u);
    EXPECT_LT(after - before, 512u * 1024) << "before " << before << " after " << after;
    EXPECT_EQ(mem_alloc_zeroed(SIZE_MAX - 3), nullptr);  // total wraps around
}

TEST(Alloc, TouchTakesTheRangesPagesAndKeepsTheirBytes) {
    if (plat_usable_processor_count() < 2) GTEST_SKIP() << "the pages are taken by helper threads";
    const size_t MiB = 1024 * 1024;
    unsigned char* p = (unsigned char*)mem_alloc(64 * MiB);
    ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < 8 * MiB; i++) p[i] = (unsigned char)(i * 7 + 1);
    // A range inside the block that starts and ends off page boundaries:
    // its pages come in (whole huge pages at most at either end), the rest
    // of the block stays out.
    size_t before = resident_bytes();
    mem_touch(p + 16 * MiB + 100, 20 * MiB);
    size_t after = resident_bytes();
    ASSERT_GT(before, 0u);
    EXPECT_GE(after - before, 20 * MiB - 4096);
    EXPECT_LE(after - before, 24 * MiB + 4096);
    // The bytes already written keep their values, fresh ones stay zero.
    mem_touch(p, 64 * MiB);
    size_t changed = 0;
    for (size_t i = 0; i < 8 * MiB; i++) changed += p[i] != (unsigned char)(i * 7 + 1);
    for (size_t i = 8 * MiB; i < 64 * MiB; i++) changed += p[i] != 0;
    EXPECT_EQ(changed, 0u);
    mem_free(p);
    // Short ranges and heap blocks are left as they are.
    unsigned char* small = (unsigned char*)mem_alloc(1000);
    ASSERT_NE(small, nullptr);
    memset(small, 0x3c, 1000);
    mem_touch(small, 1000);
    mem_touch(small, 0);
    EXPECT_EQ(small[0], 0x3c);
    EXPECT_EQ(small[999], 0x3c);
    mem_free(small);
}

TEST(Alloc, ZeroSizes) {
    void* header_only = mem_alloc(0);
    ASSERT_NE(header_only, nullptr);
    EXPECT_EQ(mem_block_tag(header_only), MEM_TAG_HEAP);
    mem_free(header_only);

    unsigned char* one = (unsigned char*)mem_alloc_min(0);
    ASSERT_NE(one, nullptr);
    one[0] = 'x';
    EXPECT_EQ(one[0], 'x');
    mem_free(one);
}

TEST(Alloc, ImpossibleSizeFailsWithNull) {
    EXPECT_EQ(mem_alloc(SIZE_MAX - 3), nullptr);      // total wraps around
    EXPECT_EQ(mem_alloc(SIZE_MAX / 2), nullptr);      // far beyond any address space
}

}  // namespace
