// The Viewer's hook table and the names of its entries.
#include "net/viewer/viewer_hooks.h"

viewer_hooks g_viewer_hooks;

static const hook_entry k_viewer_hook_rows[] = {
    HOOK_ROW(viewer_hooks, request, HOOK_OPEN),
    HOOK_ROW(viewer_hooks, active, HOOK_OPEN),
    HOOK_ROW(viewer_hooks, exec_text, HOOK_REQUIRED),
};
static_assert(sizeof(viewer_hooks) == 3 * sizeof(void*), "a name row for every entry");

const hook_table viewer_hook_table = {"g_viewer_hooks", &g_viewer_hooks, sizeof(viewer_hooks),
                                      k_viewer_hook_rows,
                                      (int)(sizeof k_viewer_hook_rows / sizeof k_viewer_hook_rows[0])};
