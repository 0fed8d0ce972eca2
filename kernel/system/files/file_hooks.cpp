// The table of the file services' upward hooks, and the names of its entries.
#include "kernel/system/files/file_hooks.h"

file_hooks g_file_hooks;

static const hook_entry k_file_hook_rows[] = {
    HOOK_ROW(file_hooks, http_head, HOOK_REQUIRED),
    HOOK_ROW(file_hooks, http_get, HOOK_REQUIRED),
    HOOK_ROW(file_hooks, http_error, HOOK_REQUIRED),
    HOOK_ROW(file_hooks, verify_checksum, HOOK_REQUIRED),
};
static_assert(sizeof(file_hooks) == 4 * sizeof(void*), "a name row for every entry");

const hook_table file_hook_table = {"g_file_hooks", &g_file_hooks, sizeof(file_hooks), k_file_hook_rows,
                                   (int)(sizeof k_file_hook_rows / sizeof k_file_hook_rows[0])};
