// The compile entry: one call turns one unit of Vima source (an interactive
// statement, a function, a struct or a class definition) into one function
// object. It opens the work area, resets the unit, dispatches on the kind of
// unit under the recovery point, checks for Break and hands the finished
// code to the function-object maker.
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/output/output.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"
#include "vima/compiler/vc_hooks.h"

// Set by the struct and class definitions (vc_class_wire_hooks).

namespace {

// While compiling, a pending Break abandons the unit ("--Break--" printed).
void break_check()
{
    if (vc_break_check()) vc_abandon();
}

// Resets the tables and the unit record for a new unit; the code buffer
// of the work area is kept (made again when an earlier escape freed it).
bool init_unit()
{
    vc_work_area& w = *vc_work;
    w.symbols.count = 0;
    w.fixups.count = 0;
    w.literals.nvalues = 0;
    w.literals.nstrings = 0;
    w.tags.count = 0;
    w.tags.cont = VC_TAG_UNDEFINED;
    w.tags.brk = VC_TAG_UNDEFINED;
    vc_type_table_reset(&w.types);
    uint32_t* code = w.unit.code;
    memset(&w.unit, 0, sizeof w.unit);
    w.unit.nrequired = -1;
    w.unit.capacity = vc_code_capacity();
    w.unit.code = code ? code
                       : static_cast<uint32_t*>(nobj_create("", NK_VIMA_WORK, 0,
                                                            w.unit.capacity * (int)sizeof(uint32_t)));
    if (!w.unit.code) {
        out_print_error("insufficient memory\n");
        return false;
    }
    vc_lexer.line = 1;
    vc_lexer.this_is_name = 0;
    w.unit.result_type = vc_type_find_or_add(&w.types, VT_TRANSMORPHIC, VO_MATRIX, 1);
    vc_free_statement_object();
    return true;
}

void free_temporaries()
{
    nobj_free_kind(NK_VIMA_WORK);
    vc_work->unit.code = nullptr;
    vc_lexer.s.string = nullptr;
}

// `struct name` or `class name [extends name]`, then the line's end or `{`.
bool definition_follows(int keyword)
{
    if (vc_lexer.s.tok != keyword) return false;
    void* saved = vc_lexer_save();
    bool yes = false;
    if (vc_next_token() == VCT_NAME) {
        int t = vc_next_token();
        if (keyword == VCT_KW_CLASS && t == VCT_NAME && strcmp(vc_lexer.s.text, "extends") == 0) {
            t = vc_next_token() == VCT_NAME ? vc_next_token() : -1;
        }
        yes = t == VCT_EOL || t == '{';
    }
    vc_lexer_restore(saved);
    return yes;
}

void definition(void (*hook)(), const char* what)
{
    if (!hook) vc_failf("%s definitions are not available in this build", what);
    hook();
}

// Steps after the recovery point is armed: the result is the unit's outcome.
struct unit_outcome {
    bool made;
};

void compile_guarded(void* arg)
{
    auto* out = static_cast<unit_outcome*>(arg);
    vc_next_token();
    kern_clear_break();
    g_vima.phase = VIMA_PHASE_COMPILE;
    if (vc_lexer.s.tok == VCT_EOL) {
        g_vima.phase = VIMA_PHASE_IDLE;
        free_temporaries();
        out->made = false;
        return;
    }
    if (definition_follows(VCT_KW_STRUCT)) {
        definition(g_vc_hooks.compile_struct, "struct");
    } else if (definition_follows(VCT_KW_CLASS)) {
        definition(g_vc_hooks.compile_class, "class");
    } else {
        vc_compile_body_unit();
        poll_step();
        break_check();
    }
    out_msg_class = OUT_RESULT;
    poll_step();
    break_check();
    g_vima.phase = VIMA_PHASE_IDLE;
    out->made = vc_finish_unit();
    free_temporaries();
}

}  // namespace

int vc_compile_unit(vc_work_area* work)
{
    vc_work = work;
    if (!init_unit()) return 1;
    unit_outcome outcome{false};
    int rc = vc_protect(compile_guarded, &outcome);
    if (rc) return rc;
    return outcome.made ? 0 : 1;
}

int vc_compile()
{
    if (vc_work_open()) return 1;
    int rc = vc_compile_unit(vc_work);
    vc_work_close();
    return rc;
}
