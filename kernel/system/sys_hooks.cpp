// The table of the system services' upward hooks, and the names of its entries.
#include "kernel/system/sys_hooks.h"

sys_hooks g_sys_hooks;

static const hook_entry k_sys_hook_rows[] = {
    HOOK_ROW(sys_hooks, file_serset_write, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, file_serset_read, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, file_class_node, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, file_class_text, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, mem_maxvar_relayout, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, mem_matsize_change, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, res_local_kind, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_vima_running, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_vima_has_objects, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_vima_idle_cleanup, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_vlib_build_index, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_jitter, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_graph_export_prefs_save, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_profile_object, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_haver_check_dll, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_haver_check_dir, HOOK_REQUIRED),
    HOOK_ROW(sys_hooks, set_dialogs_loaded, HOOK_REQUIRED),
};
static_assert(sizeof(sys_hooks) == 17 * sizeof(void*), "a name row for every entry");

const hook_table sys_hook_table = {"g_sys_hooks", &g_sys_hooks, sizeof(sys_hooks), k_sys_hook_rows,
                                   (int)(sizeof k_sys_hook_rows / sizeof k_sys_hook_rows[0])};
