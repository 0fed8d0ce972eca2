// The table of the estimation commands' upward hooks, and the names of its entries.
#include "kernel/estimation/est_hooks_cmd.h"

est_cmd_hooks g_est_cmd_hooks;

static const hook_entry k_est_cmd_hook_rows[] = {
    HOOK_ROW(est_cmd_hooks, macro_define, HOOK_REQUIRED),
};
static_assert(sizeof(est_cmd_hooks) == 1 * sizeof(void*), "a name row for every entry");

const hook_table est_cmd_hook_table = {"g_est_cmd_hooks", &g_est_cmd_hooks, sizeof(est_cmd_hooks), k_est_cmd_hook_rows,
                                   (int)(sizeof k_est_cmd_hook_rows / sizeof k_est_cmd_hook_rows[0])};
