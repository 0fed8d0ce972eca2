// Scratch stack: one block from the kernel allocator cut into line-sized work
// blocks that are taken and given back in stack order.
#include "kernel/base/scratch.h"

#include "kernel/base/alloc.h"
#include "kernel/base/report.h"
#include "kernel/system/settings/settings.h"

char* kern_line_buf = nullptr;
int kern_line_len = 0;
scratch_stack g_scratch;

// Room for at least four blocks: a replacement needs one while a computed
// form holds another, and the functions it calls may take two more.
enum { SCRATCH_BLOCKS = 4 };

int mem_scratch_init()
{
    mem_scratch_free();
    int maxvar = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    int macro = mem_macro_limit_for(maxvar);
    int line = kern_line_length_for(maxvar);
    // A block holds the rest of a command line as well as a macro value.
    int block = line > macro ? line : macro;
    long long size = (long long)macro + 2LL * line;
    if ((long long)SCRATCH_BLOCKS * block > size) size = (long long)SCRATCH_BLOCKS * block;
    if (size < SCRATCH_MIN_BYTES) size = SCRATCH_MIN_BYTES;
    char* p = (char*)mem_alloc((size_t)size);
    if (!p) return 1;
    g_scratch.base = p;
    g_scratch.top = p;
    g_scratch.end = p + size;
    g_scratch.block = block;
    g_scratch.macro_limit = macro;
    g_scratch.line_limit = line;
    return 0;
}

void mem_scratch_free()
{
    if (g_scratch.base) mem_free(g_scratch.base);
    g_scratch = scratch_stack{};
}

char* mem_scratch_take()
{
    if (!g_scratch.base && mem_scratch_init() != 0) g_scratch = scratch_stack{};
    if (!g_scratch.base || g_scratch.end - g_scratch.top < g_scratch.block) {
        base_error("unexpectedly out of memory\n");
        return nullptr;
    }
    char* b = g_scratch.top;
    g_scratch.top += g_scratch.block;
    b[0] = '\0';
    return b;
}

char* mem_scratch_mark()
{
    if (!g_scratch.base) mem_scratch_init();
    return g_scratch.top;
}

void mem_scratch_release(char* mark)
{
    if (mark && g_scratch.base && mark >= g_scratch.base && mark <= g_scratch.end) g_scratch.top = mark;
}

int mem_macro_limit()
{
    if (!g_scratch.base) mem_scratch_init();
    if (g_scratch.macro_limit > 0) return g_scratch.macro_limit;
    return mem_macro_limit_for(g_set.maxvar > 0 ? g_set.maxvar : 5000);
}
