// The table of the output engine's upward hooks, and the names of its entries.
#include "kernel/output/out_hooks.h"

// Static storage starts zeroed, so an unregistered entry reads as null, which
// out_report_log_failures tests before calling log_failed.
out_hooks g_out_hooks;

static const hook_entry k_out_hook_rows[] = {
    HOOK_ROW(out_hooks, bcal_sort_unique, HOOK_REQUIRED),
    HOOK_ROW(out_hooks, fmt_label_text, HOOK_REQUIRED),
    HOOK_ROW(out_hooks, ccl_value, HOOK_REQUIRED),
    HOOK_ROW(out_hooks, qmrk_alias, HOOK_REQUIRED),
    HOOK_ROW(out_hooks, rc_limit_advice, HOOK_REQUIRED),
    HOOK_ROW(out_hooks, log_failed, HOOK_OPEN),
    HOOK_ROW(out_hooks, print_time_source, HOOK_TEST_ONLY),
};
// An eighth pointer in out_hooks stops the build here; add its row above and raise the 7 together.
static_assert(sizeof(out_hooks) == 7 * sizeof(void*), "a name row for every entry");

// Keeps the address of g_out_hooks, so entries filled later are seen through it.
const hook_table out_hook_table = {"g_out_hooks", &g_out_hooks, sizeof(out_hooks), k_out_hook_rows,
                                   (int)(sizeof k_out_hook_rows / sizeof k_out_hook_rows[0])};
