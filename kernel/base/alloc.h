// Kernel allocator: tagged blocks from the C heap or whole pages, freed by one routine.
#pragma once

#include <cstddef>

enum {
    MEM_HEADER = 8,                    // bytes before the caller's data
    MEM_PAGE_THRESHOLD = 4 * 1024 * 1024,  // totals at or above this come from pages
    MEM_TAG_PAGES = 0,                 // origin tag: pages from the system
    MEM_TAG_HEAP = 1                   // origin tag: C heap
};

void* mem_alloc(size_t size);
// A block whose data bytes are zero, without writing them where the memory
// is fresh: totals from 256 KiB on are pages, which cost nothing until touched.
void* mem_alloc_zeroed(size_t size);
void* mem_alloc_min(size_t size);
// Takes the pages of [p, p + bytes) from the system now, on several threads
// (up to four, as the processors the job may use allow), keeping their bytes:
// for a large fresh block that its caller is about to fill whole, whose first
// touch of each page (where the system clears it) would otherwise come one
// page at a time as the work writes it. Each thread takes 2 MiB at least, so
// ranges under 4 MiB are left as they are.
void mem_touch(void* p, size_t bytes);
void mem_free(void* p);
// The origin tag of a block (for tests and the named-object store).
int mem_block_tag(const void* p);
