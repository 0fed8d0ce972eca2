// The table of the vima command's upward hooks, and the names of its entries.
#include "vima/command/vima_hooks.h"

#include "kernel/base/nobj.h"

vima_hooks g_vima_hooks = {.pending_create = nobj_create};

static const hook_entry k_vima_hook_rows[] = {
    HOOK_ROW(vima_hooks, read_raw_line, HOOK_REQUIRED),
    HOOK_ROW(vima_hooks, dispatch, HOOK_REQUIRED),
    HOOK_ROW(vima_hooks, skipping, HOOK_REQUIRED),
    HOOK_ROW(vima_hooks, dofile_open, HOOK_REQUIRED),
    HOOK_ROW(vima_hooks, loading_ado, HOOK_REQUIRED),
    HOOK_ROW(vima_hooks, delimit, HOOK_REQUIRED),
    HOOK_ROW(vima_hooks, pending_create, HOOK_REQUIRED),
    HOOK_ROW(vima_hooks, sem_builder_open, HOOK_REQUIRED),
    HOOK_ROW(vima_hooks, drop_ado_programs, HOOK_REQUIRED),
};
static_assert(sizeof(vima_hooks) == 9 * sizeof(void*), "a name row for every entry");

const hook_table vima_hook_table = {"g_vima_hooks", &g_vima_hooks, sizeof(vima_hooks), k_vima_hook_rows,
                                   (int)(sizeof k_vima_hook_rows / sizeof k_vima_hook_rows[0])};
