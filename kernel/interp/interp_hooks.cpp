// The table of the interpreter's upward hooks, and the names of its entries.
#include "kernel/interp/interp_hooks.h"

interp_hooks g_interp_hooks;

static const hook_entry k_interp_hook_rows[] = {
    HOOK_ROW(interp_hooks, cls_release_temp_named, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, cls_clear_all, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, cls_release, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, cls_exit_braces, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, cls_exit_member, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, gr_graph_end, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, gr_close_graph, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, gr_sem_builder_open, HOOK_OPEN),
    HOOK_ROW(interp_hooks, gui_sem_confirm_exit, HOOK_OPEN),
    HOOK_ROW(interp_hooks, dlg_close_all, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, ser_clear_all, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, vima_drop_loaded, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, vima_drop_ado_functions, HOOK_REQUIRED),
    HOOK_ROW(interp_hooks, cmd_timer_clock, HOOK_TEST_ONLY),
    HOOK_ROW(interp_hooks, gui_title_clock, HOOK_TEST_ONLY),
};
static_assert(sizeof(interp_hooks) == 15 * sizeof(void*), "a name row for every entry");

const hook_table interp_hook_table = {"g_interp_hooks", &g_interp_hooks, sizeof(interp_hooks), k_interp_hook_rows,
                                   (int)(sizeof k_interp_hook_rows / sizeof k_interp_hook_rows[0])};
