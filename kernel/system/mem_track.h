// The tracking list of the kernel's named blocks (the `debug` listing) and
// the byte counts of the memory sized by maxvar and matsize, which `memory`
// and `query memory` report. The interpreter's start-up module fills them as
// it lays the buffers out.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    MEM_TRACK_MAX = 20,        // entries of the tracking list
    MEM_TRACK_NAME = 8         // a tracked block's name and its NUL
};

// One tracked block.
struct mem_track_entry {
    const void* block;             // the block
    size_t size;                   // its size (0 when the allocation failed)
    char name[MEM_TRACK_NAME];     // its name
};

// The tracking list and the byte counts.
struct mem_track_state {
    mem_track_entry track[MEM_TRACK_MAX];  // tracked blocks
    int count;                             // entries in use
    int64_t maxvar_bytes;                  // bytes of the maxvar buffers
    int64_t matsize_bytes;                 // bytes of the matsize work space
};
extern mem_track_state g_mem_track;

// Enters a block allocated by its owner in the tracking list.
void mem_track_add(const void* block, size_t size, const char* name);
// Empties the list and the maxvar byte count.
void mem_track_reset();
// Prints the tracking list (the `debug` command).
void mem_track_list();
// Bytes of the buffers sized by maxvar, and of the matsize work space.
int64_t mem_maxvar_bytes();
int64_t mem_matsize_bytes();

// 7 from g_sys_hooks.mem_maxvar_relayout: a macro is longer than the new maxvar allows
// (the message is printed and nothing changed).
enum { MAXVAR_RC_LONG_MACRO = 7 };
