// Slabs and free lists for class-system nodes.
#include "classes/cls_pool.h"

#include <cstdint>

#include "kernel/base/alloc.h"

namespace {

enum : size_t {
    kGrain = 8,                    // block sizes are multiples of this
    kClasses = 64,                 // pooled sizes: 8 .. 512 bytes, header included
    kSlab = 8 * 1024 * 1024 - 4096,  // bytes asked for per slab (page memory, huge pages)
    // The first slab is a megabyte of small pages: a session that makes few
    // nodes touches a few pages of it instead of clearing a whole huge page.
    // Every slab is fresh zero memory, as the nodes made in it expect.
    kFirstSlab = 1024 * 1024,
};
constexpr uint8_t kPooled = 0xA5;  // header byte 1 of a pooled block
constexpr uint8_t kPlain = 0;      // header byte 1 of a block from the kernel allocator

struct pool_state {
    void* free_list[kClasses] = {};  // freed blocks by size class, linked through their first word
    uint8_t* bump = nullptr;         // next unused byte of the current slab
    uint8_t* bump_end = nullptr;     // end of the current slab
    bool had_slab = false;           // a slab was taken before (the next ones are kSlab)
};
pool_state g_pool;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUsePool = false;  // the sanitizer must see every block's own life
#else
constexpr bool kUsePool = true;
#endif

}  // namespace

void* cls_pool_alloc(size_t size)
{
    size_t total = size + MEM_HEADER;
    size_t cls = (total + kGrain - 1) / kGrain - 1;
    if (!kUsePool || cls >= kClasses) {
        uint8_t* p = (uint8_t*)mem_alloc(size);
        if (p) p[1 - MEM_HEADER] = kPlain;
        return p;
    }
    uint8_t* block;
    if (void* f = g_pool.free_list[cls]) {
        g_pool.free_list[cls] = *(void**)f;
        block = (uint8_t*)f;
    } else {
        size_t bytes = (cls + 1) * kGrain;
        if (!g_pool.bump || (size_t)(g_pool.bump_end - g_pool.bump) < bytes) {
            size_t slab_bytes = g_pool.had_slab ? kSlab : kFirstSlab;
            uint8_t* slab = (uint8_t*)(g_pool.had_slab ? mem_alloc(kSlab) : mem_alloc_zeroed(kFirstSlab));
            if (!slab) return nullptr;
            g_pool.had_slab = true;
            g_pool.bump = slab;
            g_pool.bump_end = slab + slab_bytes;
        }
        block = g_pool.bump;
        g_pool.bump += bytes;
    }
    block[0] = MEM_TAG_HEAP;
    block[1] = kPooled;
    block[2] = (uint8_t)cls;
    return block + MEM_HEADER;
}

void cls_pool_free(void* p)
{
    if (!p) return;
    uint8_t* block = (uint8_t*)p - MEM_HEADER;
    if (block[0] != MEM_TAG_HEAP || block[1] != kPooled) {
        mem_free(p);
        return;
    }
    size_t cls = block[2];
    *(void**)block = g_pool.free_list[cls];
    g_pool.free_list[cls] = block;
}
