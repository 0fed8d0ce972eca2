// The table of the SEM Builder model's hooks, and the names of its entries.
#include "gui/models/sem/sem_hooks.h"

sem_hooks g_sem_hooks;

static const hook_entry k_sem_hook_rows[] = {
    HOOK_ROW(sem_hooks, signal_sink, HOOK_TEST_ONLY),
    HOOK_ROW(sem_hooks, signal_alert, HOOK_TEST_ONLY),
    HOOK_ROW(sem_hooks, signal_notice, HOOK_TEST_ONLY),
    HOOK_ROW(sem_hooks, open_text_dialog, HOOK_OPEN),
};
static_assert(sizeof(sem_hooks) == 4 * sizeof(void*), "a name row for every entry");

const hook_table sem_hook_table = {"g_sem_hooks", &g_sem_hooks, sizeof(sem_hooks), k_sem_hook_rows,
                                   (int)(sizeof k_sem_hook_rows / sizeof k_sem_hook_rows[0])};
