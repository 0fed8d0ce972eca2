// The table of the Vima compiler's upward hooks, and the names of its entries.
#include "vima/compiler/vc_hooks.h"

namespace {

// What the compiler does while nobody gives it more: no further input line,
// no class, no global class matrix, no ado-file context.
int no_input_line(int, int) { return 1; }
int no_class_facts(const char*, vc_class_facts*) { return 1; }
const char* no_global_class(const char*, int*, int*) { return nullptr; }
const char* no_program_context() { return ""; }

}  // namespace

vc_hooks g_vc_hooks = {.input_line = no_input_line, .class_facts = no_class_facts, .global_class = no_global_class, .program_context = no_program_context};

static const hook_entry k_vc_hook_rows[] = {
    HOOK_ROW(vc_hooks, input_line, HOOK_REQUIRED),
    HOOK_ROW(vc_hooks, class_facts, HOOK_REQUIRED),
    HOOK_ROW(vc_hooks, global_class, HOOK_REQUIRED),
    HOOK_ROW(vc_hooks, exit_vima, HOOK_REQUIRED),
    HOOK_ROW(vc_hooks, struct_member, HOOK_REQUIRED),
    HOOK_ROW(vc_hooks, class_member, HOOK_REQUIRED),
    HOOK_ROW(vc_hooks, compile_struct, HOOK_REQUIRED),
    HOOK_ROW(vc_hooks, compile_class, HOOK_REQUIRED),
    HOOK_ROW(vc_hooks, program_context, HOOK_REQUIRED),
};
static_assert(sizeof(vc_hooks) == 9 * sizeof(void*), "a name row for every entry");

const hook_table vc_hook_table = {"g_vc_hooks", &g_vc_hooks, sizeof(vc_hooks), k_vc_hook_rows,
                                   (int)(sizeof k_vc_hook_rows / sizeof k_vc_hook_rows[0])};
