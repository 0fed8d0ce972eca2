// The table of the Graph Editor model's upward hooks, and the names of its entries.
#include "graphics/editor/ge_hooks.h"

ge_hooks g_ge_hooks;

static const hook_entry k_ge_hook_rows[] = {
    HOOK_ROW(ge_hooks, frame_changed, HOOK_OPEN),
    HOOK_ROW(ge_hooks, frame_window, HOOK_OPEN),
    HOOK_ROW(ge_hooks, dialog_launch, HOOK_REQUIRED),
};
static_assert(sizeof(ge_hooks) == 3 * sizeof(void*), "a name row for every entry");

const hook_table ge_hook_table = {"g_ge_hooks", &g_ge_hooks, sizeof(ge_hooks), k_ge_hook_rows,
                                  (int)(sizeof k_ge_hook_rows / sizeof k_ge_hook_rows[0])};
