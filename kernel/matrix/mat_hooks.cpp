// The table of the matrix store's upward hooks, and the names of its entries.
#include "kernel/matrix/mat_hooks.h"

mat_hooks g_mat_hooks;

static const hook_entry k_mat_hook_rows[] = {
    HOOK_ROW(mat_hooks, coef_anova_design_new, HOOK_REQUIRED),
    HOOK_ROW(mat_hooks, coef_anova_design_free, HOOK_REQUIRED),
    HOOK_ROW(mat_hooks, coef_manova10_design_new, HOOK_REQUIRED),
    HOOK_ROW(mat_hooks, coef_manova10_design_free, HOOK_REQUIRED),
    HOOK_ROW(mat_hooks, may_post, HOOK_REQUIRED),
};
static_assert(sizeof(mat_hooks) == 5 * sizeof(void*), "a name row for every entry");

const hook_table mat_hook_table = {"g_mat_hooks", &g_mat_hooks, sizeof(mat_hooks), k_mat_hook_rows,
                                   (int)(sizeof k_mat_hook_rows / sizeof k_mat_hook_rows[0])};
