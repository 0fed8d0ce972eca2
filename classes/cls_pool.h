// Blocks for class-system nodes. Small nodes come from slabs of fresh page
// memory (the first a megabyte of small pages, the next ones marked for huge pages)
// and are reused through free lists by size, since an
// object graph of many small nodes would otherwise touch a fresh 4 KB page
// for every few nodes it makes. Every block keeps the kernel allocator's
// 8-byte header: tag 1 (heap) for pooled and heap blocks, 0 for page blocks.
#pragma once

#include <cstddef>

// A block of size bytes after the header, or null.
void* cls_pool_alloc(size_t size);
// Frees a block of cls_pool_alloc.
void cls_pool_free(void* p);
