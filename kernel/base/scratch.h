// Scratch stack: line-sized work blocks for macro expansion, the macro
// commands, the extended macro functions and the option readers.
//
// A caller remembers the top (`mem_scratch_mark`), takes blocks with
// `mem_scratch_take`, and gives them all back by restoring the top it saw
// (`mem_scratch_release`), on success and on failure alike.
#pragma once

enum {
    SCRATCH_MIN_BYTES = 271200,  // the stack is never smaller than this
    SCRATCH_NO_BLOCK = 9710      // return code when no block is left (no standard message)
};

struct scratch_stack {
    char* base;       // the stack's memory (kernel allocator, named "achar")
    char* top;        // next free byte
    char* end;        // one past the last byte
    int block;        // bytes of one block: the larger of the two limits below
    int macro_limit;  // macro length limit: 33 * maxvar + 200 (value with its NUL)
    int line_limit;   // command-line length limit: 33 * maxvar + 216
};
extern scratch_stack g_scratch;

// The command-line buffer, which the interpreter lays out and fills with the
// line being run (null before it is laid out); its size in force (33 * maxvar
// + 216; 0 before it is laid out), and that size for a maxvar.
extern char* kern_line_buf;
extern int kern_line_len;
inline int kern_line_length_for(int maxvar) { return 33 * maxvar + 216; }

// Macro length limit for a maxvar.
inline int mem_macro_limit_for(int maxvar) { return 33 * maxvar + 200; }

// Lays the stack out for the maxvar in force (g_set.maxvar, 5000 when unset):
// 0, or 1 when the allocation fails. Any earlier stack is freed first.
int mem_scratch_init();
void mem_scratch_free();
// The next block (g_scratch.block bytes), or null after printing
// "unexpectedly out of memory" in the error class. Lays the stack out on
// first use.
char* mem_scratch_take();
// The current top, to be handed back to mem_scratch_release.
char* mem_scratch_mark();
void mem_scratch_release(char* mark);
// The macro length limit in force (lays the stack out on first use).
int mem_macro_limit();
