// The table of the graph renderer's upward hooks, and the names of its entries.
#include "graphics/render/device/gr_hooks.h"

// Defines the single hook table, a zero-initialised global whose entries all start out null, and
// pairs it with rows naming each entry and its kind, which the descriptor at the end bundles with
// the table's address and size.
gr_hooks g_gr_hooks;

static const hook_entry k_gr_hook_rows[] = {
    HOOK_ROW(gr_hooks, export_options_for, HOOK_REQUIRED),
    HOOK_ROW(gr_hooks, user_move, HOOK_REQUIRED),
    HOOK_ROW(gr_hooks, user_lineto, HOOK_REQUIRED),
    HOOK_ROW(gr_hooks, user_line, HOOK_REQUIRED),
    HOOK_ROW(gr_hooks, clipboard_put, HOOK_OPEN),
    HOOK_ROW(gr_hooks, gui_sem_add_object, HOOK_OPEN),
    HOOK_ROW(gr_hooks, progress_blit, HOOK_OPEN),
    HOOK_ROW(gr_hooks, window_changed, HOOK_OPEN),
    HOOK_ROW(gr_hooks, gui_sem_text_dialog, HOOK_OPEN),
    HOOK_ROW(gr_hooks, gui_sem_frame_changed, HOOK_OPEN),
    HOOK_ROW(gr_hooks, gui_sem_open_window, HOOK_OPEN),
    HOOK_ROW(gr_hooks, gui_sem_window_closed, HOOK_OPEN),
    HOOK_ROW(gr_hooks, gui_sem_discard_all, HOOK_OPEN),
    HOOK_ROW(gr_hooks, gui_sem_frame_window, HOOK_OPEN),
};
// A hook added to the struct stops the build here, since a fifteenth pointer makes the size 15 *
// sizeof(void*). The check measures the struct and not the rows, so a new row has to go in
// together with the new number.
static_assert(sizeof(gr_hooks) == 14 * sizeof(void*), "a name row for every entry");

const hook_table gr_hook_table = {"g_gr_hooks", &g_gr_hooks, sizeof(gr_hooks), k_gr_hook_rows,
                                   (int)(sizeof k_gr_hook_rows / sizeof k_gr_hook_rows[0])};
