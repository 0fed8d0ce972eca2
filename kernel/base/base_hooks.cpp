// The table of the base floor's upward hooks, and the names of its entries.
#include "kernel/base/base_hooks.h"

base_hooks g_base_hooks;

static const hook_entry k_base_hook_rows[] = {
    HOOK_ROW(base_hooks, interp_review_add, HOOK_REQUIRED),
    HOOK_ROW(base_hooks, nobj_on_no_memory, HOOK_REQUIRED),
    HOOK_ROW(base_hooks, nobj_on_free, HOOK_REQUIRED),
    HOOK_ROW(base_hooks, error_printer, HOOK_REQUIRED),
};
static_assert(sizeof(base_hooks) == 4 * sizeof(void*), "a name row for every entry");

const hook_table base_hook_table = {"g_base_hooks", &g_base_hooks, sizeof(base_hooks), k_base_hook_rows,
                                   (int)(sizeof k_base_hook_rows / sizeof k_base_hook_rows[0])};
