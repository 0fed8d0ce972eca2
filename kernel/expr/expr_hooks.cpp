// The hooks of expr_services.h: services of higher floors that the
// expression compiler and evaluator call, set in kern_wire_hooks().
#include "kernel/expr/expr_hooks.h"

#include "kernel/expr/expr.h"


// Answers _by() and holds the expression engine's hook entries with the table that names them.
// expr_by_flag gives 1 when by_running is set; otherwise it asks the by_program hook, and a hook
// that is still null counts as 0. g_expr_hooks starts zeroed, and expr_hook_table ties its address
// and size to one name row per entry.
double expr_by_flag()
{
    return g_expr_pos.by_running || (g_expr_hooks.by_program && g_expr_hooks.by_program()) ? 1.0 : 0.0;
}


expr_hooks g_expr_hooks;

static const hook_entry k_expr_hook_rows[] = {
    HOOK_ROW(expr_hooks, ctx_expr, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, ctx_sample, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, caller_version, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, local_macro, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, by_state, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, by_program, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, tsop_load, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, tsop_value, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, tsop_abbrev, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, cls_ref_value, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, cls_ref_number, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, cls_ref_string, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, serset_value, HOOK_REQUIRED),
    HOOK_ROW(expr_hooks, serset_string, HOOK_REQUIRED),
};
// A pointer added to the struct stops the build here until the number is raised, a reminder to add
// its row.
static_assert(sizeof(expr_hooks) == 14 * sizeof(void*), "a name row for every entry");

const hook_table expr_hook_table = {"g_expr_hooks", &g_expr_hooks, sizeof(expr_hooks), k_expr_hook_rows,
                                   (int)(sizeof k_expr_hook_rows / sizeof k_expr_hook_rows[0])};
