// The table of the Vima built-ins' upward hooks, and the names of its entries.
#include "vima/builtins/vb_hooks.h"

// Defines the one hook table, which starts with all entries null because it has static storage,
// and a descriptor that gives each entry a name and a kind.
vb_hooks g_vb_hooks;

static const hook_entry k_vb_hook_rows[] = {
    HOOK_ROW(vb_hooks, cmspec_parse, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, cmspec_free, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, varlist_parse, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, command_parse, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, tsrevar_find, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, la_timer, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, macro_find, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, macro_set, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, macro_expand, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, run_command, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, renumber_serial, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, timer_clear, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, timer_on, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, timer_off, HOOK_REQUIRED),
    HOOK_ROW(vb_hooks, timer_value, HOOK_REQUIRED),
};
// Adding a hook to the struct stops the build here until its row is added above and the 15 is
// raised.
static_assert(sizeof(vb_hooks) == 15 * sizeof(void*), "a name row for every entry");

// The row count is computed from the array, so it follows the rows.
const hook_table vb_hook_table = {"g_vb_hooks", &g_vb_hooks, sizeof(vb_hooks), k_vb_hook_rows,
                                   (int)(sizeof k_vb_hook_rows / sizeof k_vb_hook_rows[0])};
