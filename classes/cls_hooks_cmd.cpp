// The table of the class commands' upward hooks, and the names of its entries.
#include "classes/cls_hooks_cmd.h"

// Keeps the pointers by which the class commands reach the interpreter, null until wired, and
// describes them by name and kind in a second table.
cls_cmd_hooks g_cls_cmd_hooks;

static const hook_entry k_cls_cmd_hook_rows[] = {
    HOOK_ROW(cls_cmd_hooks, next_input_line, HOOK_REQUIRED),
    HOOK_ROW(cls_cmd_hooks, define_name_program, HOOK_REQUIRED),
    HOOK_ROW(cls_cmd_hooks, skipping, HOOK_REQUIRED),
    HOOK_ROW(cls_cmd_hooks, exit_cmd, HOOK_REQUIRED),
    HOOK_ROW(cls_cmd_hooks, pgmdir, HOOK_REQUIRED),
    HOOK_ROW(cls_cmd_hooks, run_command, HOOK_REQUIRED),
};
// Ties the struct to six pointers, so a hook added there must be counted here and given a row.
static_assert(sizeof(cls_cmd_hooks) == 6 * sizeof(void*), "a name row for every entry");

const hook_table cls_cmd_hook_table = {"g_cls_cmd_hooks", &g_cls_cmd_hooks, sizeof(cls_cmd_hooks), k_cls_cmd_hook_rows,
                                   (int)(sizeof k_cls_cmd_hook_rows / sizeof k_cls_cmd_hook_rows[0])};
