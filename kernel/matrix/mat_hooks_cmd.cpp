// The table of the matrix commands' upward hooks, and the names of its entries.
#include "kernel/matrix/mat_hooks_cmd.h"

mat_cmd_hooks g_mat_cmd_hooks;

static const hook_entry k_mat_cmd_hook_rows[] = {
    HOOK_ROW(mat_cmd_hooks, run_line, HOOK_REQUIRED),
    HOOK_ROW(mat_cmd_hooks, program_defined, HOOK_REQUIRED),
    HOOK_ROW(mat_cmd_hooks, dissimilarity, HOOK_REQUIRED),
    HOOK_ROW(mat_cmd_hooks, post, HOOK_REQUIRED),
    HOOK_ROW(mat_cmd_hooks, repost, HOOK_REQUIRED),
};
static_assert(sizeof(mat_cmd_hooks) == 5 * sizeof(void*), "a name row for every entry");

const hook_table mat_cmd_hook_table = {"g_mat_cmd_hooks", &g_mat_cmd_hooks, sizeof(mat_cmd_hooks), k_mat_cmd_hook_rows,
                                   (int)(sizeof k_mat_cmd_hook_rows / sizeof k_mat_cmd_hook_rows[0])};
