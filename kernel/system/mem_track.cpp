// The tracking list of named blocks and the byte counts of the memory sized
// by maxvar and matsize.
#include "kernel/system/mem_track.h"

#include <cstdio>

#include "kernel/base/alloc.h"
#include "kernel/output/output.h"

mem_track_state g_mem_track;

void mem_track_reset()
{
    g_mem_track.count = 0;
    g_mem_track.maxvar_bytes = 0;
}

void mem_track_add(const void* block, size_t size, const char* name)
{
    if (g_mem_track.count >= MEM_TRACK_MAX) return;
    mem_track_entry& e = g_mem_track.track[g_mem_track.count++];
    e.block = block;
    e.size = size;
    snprintf(e.name, sizeof e.name, "%s", name);
}

void mem_track_list()
{
    out_msg_class = OUT_TEXT;
    out_printf("mtr.n = %d\n", g_mem_track.count);
    unsigned long long total = 0, prev_end = 0;
    for (int i = 0; i < g_mem_track.count; i++) {
        const mem_track_entry& e = g_mem_track.track[i];
        unsigned long long a = (unsigned long long)(uintptr_t)e.block, end = a + e.size;
        if (i == 0 || a < prev_end)
            out_printf("%2d.            %08llx + %8zx = %08llx  (%s)\n", i, a, e.size, end, e.name);
        else
            out_printf("%2d. %8llx + %08llx + %8zx = %08llx  (%s)\n", i, a - prev_end, a, e.size,
                       end, e.name);
        prev_end = end;
        total += e.size;
    }
    if (g_mem_track.count >= MEM_TRACK_MAX) out_print_text("NTRACKS too small\n");
    out_printf("total fixed = %llx (%llu)\n", total, total);
}

int64_t mem_maxvar_bytes()
{
    return g_mem_track.maxvar_bytes;
}

int64_t mem_matsize_bytes()
{
    return g_mem_track.matsize_bytes;
}
