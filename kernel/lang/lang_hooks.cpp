// The table of the macro module's and the syntax parser's upward hooks, and the names of its entries.
#include "kernel/lang/lang_hooks.h"

lang_hooks g_lang_hooks;

static const hook_entry k_lang_hook_rows[] = {
    HOOK_ROW(lang_hooks, macro_display_run, HOOK_REQUIRED),
    HOOK_ROW(lang_hooks, macro_program_properties, HOOK_REQUIRED),
    HOOK_ROW(lang_hooks, macro_class_value, HOOK_REQUIRED),
    HOOK_ROW(lang_hooks, macro_gdi_value, HOOK_REQUIRED),
    HOOK_ROW(lang_hooks, macro_gedi_value, HOOK_REQUIRED),
    HOOK_ROW(lang_hooks, macro_sedi_value, HOOK_REQUIRED),
    HOOK_ROW(lang_hooks, macro_serset, HOOK_REQUIRED),
    HOOK_ROW(lang_hooks, parse_by_prog_called, HOOK_REQUIRED),
};
static_assert(sizeof(lang_hooks) == 8 * sizeof(void*), "a name row for every entry");

const hook_table lang_hook_table = {"g_lang_hooks", &g_lang_hooks, sizeof(lang_hooks), k_lang_hook_rows,
                                   (int)(sizeof k_lang_hook_rows / sizeof k_lang_hook_rows[0])};
