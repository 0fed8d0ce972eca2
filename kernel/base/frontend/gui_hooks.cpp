// The table of the shell bridge's upward hooks, and the names of its entries.
#include "kernel/base/frontend/gui_hooks.h"

// Holds the function pointers through which kernel code calls up into the front end, and describes
// them by name and kind in a generic hook_table. Static storage makes every entry start null.
gui_hooks g_gui_hooks;

static const hook_entry k_gui_hook_rows[] = {
    HOOK_ROW(gui_hooks, read_line, HOOK_REQUIRED),
    HOOK_ROW(gui_hooks, set_prompt, HOOK_REQUIRED),
    HOOK_ROW(gui_hooks, sem_close_all, HOOK_OPEN),
    HOOK_ROW(gui_hooks, doedit_close_all, HOOK_OPEN),
    HOOK_ROW(gui_hooks, varmanage_open, HOOK_OPEN),
    HOOK_ROW(gui_hooks, vlabel_manager_open, HOOK_OPEN),
    HOOK_ROW(gui_hooks, notes_dialog_open, HOOK_OPEN),
    HOOK_ROW(gui_hooks, keyword_search_open, HOOK_OPEN),
    HOOK_ROW(gui_hooks, open_import_excel, HOOK_OPEN),
    HOOK_ROW(gui_hooks, open_import_haver, HOOK_OPEN),
    HOOK_ROW(gui_hooks, data_editor_open, HOOK_OPEN),
};
// Adding a hook stops the build here until the count is raised. The check measures the struct and
// not the rows, so add the row in the same edit.
static_assert(sizeof(gui_hooks) == 11 * sizeof(void*), "a name row for every entry");

const hook_table gui_hook_table = {"g_gui_hooks", &g_gui_hooks, sizeof(gui_hooks), k_gui_hook_rows,
                                   (int)(sizeof k_gui_hook_rows / sizeof k_gui_hook_rows[0])};
