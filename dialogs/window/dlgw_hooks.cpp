// The back-end table of the dialog window layer and the names of its entries.
#include "dialogs/window/dlgw_hooks.h"

dlgw_hooks g_dlgw_hooks;

static const hook_entry k_dlgw_hook_rows[] = {
    HOOK_ROW(dlgw_hooks, created, HOOK_OPEN),     HOOK_ROW(dlgw_hooks, destroyed, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, changed, HOOK_OPEN),     HOOK_ROW(dlgw_hooks, screen_dpi, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, work_area, HOOK_OPEN),   HOOK_ROW(dlgw_hooks, text_extent, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, beep, HOOK_OPEN),        HOOK_ROW(dlgw_hooks, timer_start, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, timer_stop, HOOK_OPEN),  HOOK_ROW(dlgw_hooks, main_window, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, item_changed, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, visual_styles, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, choose_color, HOOK_OPEN),  HOOK_ROW(dlgw_hooks, choose_files, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, modal_loop, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, foreground_owner, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, clipboard_has_text, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, command_queued, HOOK_OPEN),
    HOOK_ROW(dlgw_hooks, data_editor_open, HOOK_OPEN),
};
static_assert(sizeof(dlgw_hooks) == 19 * sizeof(void*), "a name row for every entry");

const hook_table dlgw_hook_table = {"g_dlgw_hooks", &g_dlgw_hooks, sizeof(dlgw_hooks),
                                    k_dlgw_hook_rows,
                                    (int)(sizeof k_dlgw_hook_rows / sizeof k_dlgw_hook_rows[0])};
