// Kernel allocator: every block carries an 8-byte header whose first byte says
// where the block came from, so one routine frees blocks of either origin.
//
// Totals (header included) below 4 MiB come from the C heap (tag 1). Larger
// ones are mapped as read-write pages (tag 0): the caller's data starts on a
// 2 MiB boundary and is marked for transparent huge pages so that touching a
// big data area is fast; the header sits at the end of the small page before
// it. A page block keeps its mapped length in header bytes 1..7 (56 bits,
// little-endian) so that it can be unmapped without the caller knowing its size.
// Both sources are reached through the platform, so tests can refuse them.

#include "kernel/base/alloc.h"

#include <algorithm>
#include <cstdint>

#include "kernel/base/run_parts.h"
#include "platform/fs.h"
#include "platform/sysinfo.h"

namespace {

constexpr size_t kHugeAlign = 2 * 1024 * 1024;   // transparent huge page size
// mem_touch: threads at most, the bytes worth one, and the smallest page.
constexpr int kTouchThreads = 4;
constexpr size_t kTouchPerThread = 2u << 20;
constexpr size_t kTouchPage = 4096;
// Zeroed totals from this size on are mapped pages: the C heap may hand out
// the top of its own area, which it clears by writing it.
constexpr size_t kZeroedPagesFrom = 256 * 1024;

size_t page_size() {
    static size_t ps = 0;
    if (!ps) ps = plat_page_size();
    return ps;
}

void put_length(uint8_t* block, size_t len) {
    for (int i = 1; i < MEM_HEADER; ++i) {
        block[i] = (uint8_t)(len & 0xff);
        len >>= 8;
    }
}

size_t get_length(const uint8_t* block) {
    size_t len = 0;
    for (int i = MEM_HEADER - 1; i >= 1; --i) len = (len << 8) | block[i];
    return len;
}

// Maps a page block: one small page whose last bytes hold the header, then
// data_len bytes (a multiple of the page size) starting on a 2 MiB boundary.
// Only the data is marked for huge pages, so writing the header touches one
// small page and a block that is never used costs no huge page. Returns the
// start of the mapping, which is ps + data_len bytes long.
uint8_t* map_pages(size_t data_len, size_t ps) {
    size_t len = ps + data_len;
    size_t over = len + kHugeAlign;
    if (len < data_len || over < len) return nullptr;
    void* raw = plat_pages_map(over);
    if (!raw) return nullptr;
    uintptr_t start = (uintptr_t)raw;
    uintptr_t data = (start + ps + kHugeAlign - 1) & ~(uintptr_t)(kHugeAlign - 1);
    uintptr_t base = data - ps;
    size_t head = base - start;
    size_t tail = over - head - len;
    if (head) plat_pages_unmap(raw, head);
    if (tail) plat_pages_unmap((void*)(base + len), tail);
    plat_pages_advise_huge((void*)data, data_len);
    return (uint8_t*)base;
}

// A block from either source; zeroed asks the heap for zero bytes, or takes
// pages (zero when mapped) for a large one.
void* alloc_block(size_t size, bool zeroed) {
    size_t total = size + MEM_HEADER;
    if (total < size) return nullptr;
    uint8_t* block;
    if (total < (zeroed ? kZeroedPagesFrom : (size_t)MEM_PAGE_THRESHOLD)) {
        block = (uint8_t*)(zeroed ? plat_heap_alloc_zeroed(total) : plat_heap_alloc(total));
        if (!block) return nullptr;
        block[0] = MEM_TAG_HEAP;
    } else {
        size_t ps = page_size();
        size_t data_len = (size + ps - 1) & ~(ps - 1);
        if (data_len < size || (data_len >> 55) != 0) return nullptr;
        uint8_t* base = map_pages(data_len, ps);
        if (!base) return nullptr;
        block = base + ps - MEM_HEADER;
        block[0] = MEM_TAG_PAGES;
        put_length(block, ps + data_len);
    }
    return block + MEM_HEADER;
}

}  // namespace

void* mem_alloc(size_t size) {
    return alloc_block(size, false);
}

void* mem_alloc_zeroed(size_t size) {
    return alloc_block(size, true);
}

void* mem_alloc_min(size_t size) {
    return mem_alloc(size ? size : 1);
}

void mem_free(void* p) {
    uint8_t* block = (uint8_t*)p - MEM_HEADER;
    if (block[0] != MEM_TAG_PAGES) {
        plat_heap_free(block);
    } else {
        plat_pages_unmap(block + MEM_HEADER - page_size(), get_length(block));
    }
}

void mem_touch(void* p, size_t bytes) {
    const int parts = (int)std::min<size_t>(
        {(size_t)kTouchThreads, (size_t)plat_usable_processor_count(), bytes / kTouchPerThread});
    if (parts < 2) return;
    // Whole pages from the first page boundary in the range; each touched by
    // one write that keeps the byte (mem_touch_byte), so a fresh page is
    // taken for writing at once rather than mapped for reading first.
    uint8_t* first = (uint8_t*)(((uintptr_t)p + kTouchPage - 1) & ~(uintptr_t)(kTouchPage - 1));
    const uint8_t* end = (const uint8_t*)p + bytes;
    if (first >= end) return;
    const size_t pages = (size_t)(end - first + kTouchPage - 1) / kTouchPage;
    run_parts(parts, [&](int k) {
        const size_t to = pages * (size_t)(k + 1) / (size_t)parts;
        for (size_t q = pages * (size_t)k / (size_t)parts; q < to; q++)
            mem_touch_byte(first + q * kTouchPage);
    });
}

int mem_block_tag(const void* p) {
    return ((const uint8_t*)p)[-MEM_HEADER];
}
