// The table of the output commands' upward hooks, and the names of its entries.
#include "kernel/output/commands/out_hooks_cmd.h"

out_cmd_hooks g_out_cmd_hooks;

static const hook_entry k_out_cmd_hook_rows[] = {
    HOOK_ROW(out_cmd_hooks, tr_window_convert, HOOK_REQUIRED),
    HOOK_ROW(out_cmd_hooks, tr_pane_find, HOOK_OPEN),
    HOOK_ROW(out_cmd_hooks, tr_pane_line, HOOK_OPEN),
    HOOK_ROW(out_cmd_hooks, tr_print, HOOK_OPEN),
};
static_assert(sizeof(out_cmd_hooks) == 4 * sizeof(void*), "a name row for every entry");

const hook_table out_cmd_hook_table = {"g_out_cmd_hooks", &g_out_cmd_hooks, sizeof(out_cmd_hooks), k_out_cmd_hook_rows,
                                   (int)(sizeof k_out_cmd_hook_rows / sizeof k_out_cmd_hook_rows[0])};
