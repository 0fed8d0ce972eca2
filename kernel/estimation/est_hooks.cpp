// The table of the estimation results' upward hooks, and the names of its entries.
#include "kernel/estimation/est_hooks.h"

// Static storage starts zeroed, so each hook is null until wired.
est_hooks g_est_hooks;

static const hook_entry k_est_hook_rows[] = {
    HOOK_ROW(est_hooks, global_find, HOOK_REQUIRED),
    HOOK_ROW(est_hooks, global_set_new, HOOK_REQUIRED),
    HOOK_ROW(est_hooks, run_line, HOOK_REQUIRED),
    HOOK_ROW(est_hooks, rmcoll_ordered_init, HOOK_REQUIRED),
    HOOK_ROW(est_hooks, rmcoll_multinomial_init, HOOK_REQUIRED),
    HOOK_ROW(est_hooks, anova10_coef_listing, HOOK_REQUIRED),
};
// A seventh hook changes the struct's size and stops the build here, a reminder to add its row
// above and raise the count.
static_assert(sizeof(est_hooks) == 6 * sizeof(void*), "a name row for every entry");

const hook_table est_hook_table = {"g_est_hooks", &g_est_hooks, sizeof(est_hooks), k_est_hook_rows,
                                   (int)(sizeof k_est_hook_rows / sizeof k_est_hook_rows[0])};
