// The table of the dialog engine's upward hooks, and the names of its entries.
#include "dialogs/dlg_hooks.h"

// Holds the pointers through which dialog code calls upward, all null at first, and pairs them
// with rows giving each entry's name and kind.
dlg_hooks g_dlg_hooks;

static const hook_entry k_dlg_hook_rows[] = {
    HOOK_ROW(dlg_hooks, file_open, HOOK_REQUIRED),
    HOOK_ROW(dlg_hooks, file_read, HOOK_REQUIRED),
    HOOK_ROW(dlg_hooks, file_close, HOOK_REQUIRED),
    HOOK_ROW(dlg_hooks, view_request, HOOK_OPEN),
    HOOK_ROW(dlg_hooks, run_command_now, HOOK_REQUIRED),
    HOOK_ROW(dlg_hooks, exec_text, HOOK_REQUIRED),
    HOOK_ROW(dlg_hooks, main_command, HOOK_OPEN),
};
// Adding a hook changes the struct's size and stops the build here; add its row as well as raising
// the 7.
static_assert(sizeof(dlg_hooks) == 7 * sizeof(void*), "a name row for every entry");

const hook_table dlg_hook_table = {"g_dlg_hooks", &g_dlg_hooks, sizeof(dlg_hooks), k_dlg_hook_rows,
                                   (int)(sizeof k_dlg_hook_rows / sizeof k_dlg_hook_rows[0])};
