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
// Takes the page holding the byte at p for writing and keeps every byte,
// even while another thread writes the same page: an atomic exchange of zero
// for zero, which writes where the byte is zero (as all of a fresh page is)
// and leaves any other value in place. An atomic or of zero would do the
// same, but compilers may turn that into a plain read, and a read of a fresh
// page maps the shared zero page instead of taking one.
inline void mem_touch_byte(void* p)
{
    unsigned char zero = 0;
    __atomic_compare_exchange_n((unsigned char*)p, &zero, (unsigned char)0, false, __ATOMIC_RELAXED,
                                __ATOMIC_RELAXED);
}
void mem_free(void* p);
// The origin tag of a block (for tests and the named-object store).
int mem_block_tag(const void* p);
