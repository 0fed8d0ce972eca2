// The table of the class system's upward hooks, and the names of its entries.
#include "classes/cls_hooks.h"

// Holds the function pointers through which the class system calls code above it, null at start as
// a zero-initialised global, and pairs them with rows of names and kinds.
cls_hooks g_cls_hooks;

static const hook_entry k_cls_hook_rows[] = {
    HOOK_ROW(cls_hooks, load_file, HOOK_REQUIRED),
    HOOK_ROW(cls_hooks, program, HOOK_REQUIRED),
    HOOK_ROW(cls_hooks, take_exit, HOOK_REQUIRED),
    HOOK_ROW(cls_hooks, native_call, HOOK_REQUIRED),
    HOOK_ROW(cls_hooks, name_program, HOOK_REQUIRED),
    HOOK_ROW(cls_hooks, parse_decl, HOOK_REQUIRED),
    HOOK_ROW(cls_hooks, run_member, HOOK_REQUIRED),
    HOOK_ROW(cls_hooks, drop_programs, HOOK_REQUIRED),
    HOOK_ROW(cls_hooks, temp_made, HOOK_REQUIRED),
    HOOK_ROW(cls_hooks, clearing, HOOK_REQUIRED),
};
// A new entry in cls_hooks stops the build here until the 10 is raised; add its row above too.
static_assert(sizeof(cls_hooks) == 10 * sizeof(void*), "a name row for every entry");

const hook_table cls_hook_table = {"g_cls_hooks", &g_cls_hooks, sizeof(cls_hooks), k_cls_hook_rows,
                                   (int)(sizeof k_cls_hook_rows / sizeof k_cls_hook_rows[0])};
