// The expression engine's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/expr/expr_services.h"

struct expr_hooks {
    // Syntax parser: the context's compiled if-condition (which 0) or =exp
    // (which 1), or null. Set by the parser; null: a context has neither.
    compiled_expr* (*ctx_expr)(parse_ctx* ctx, int which);
    // Syntax parser: the sample range (first and last observation) of a context;
    // false when it has none. Set by the parser; null: no context has one, and
    // evaluation takes the range of the current sample.
    bool (*ctx_sample)(const parse_ctx* ctx, int64_t* first, int64_t* last);
    // Interpreter: the version of the program or do-file caller (times 100).
    // Set by the interpreter; null: the version in force (kern_version).
    int (*caller_version)();
    // Macros: the text of local macro name of the current program level, or
    // null. Set by the macro module; null: no local is defined.
    const char* (*local_macro)(const char* name);
    // By prefix: the state for _bylastcall() (0), _byindex() (1), _byn1() (2)
    // and _byn2() (3); 1 when no by prefix runs a byable program. Set by the by
    // prefix; null: 1, as when no by prefix runs.
    double (*by_state)(int which);
    // By prefix: 1 while the running program was called through `by` (either
    // mode), so that _by() is 1 inside it. Set by the by prefix; null: 0.
    int (*by_program)();
    // Time-series operators: reads the time settings for operated variables; 0
    // or a return code after its message. Set by the operators' module; null:
    // operated variables are refused (101, "time-series operators not allowed").
    int (*tsop_load)();
    // Time-series operators: the value of var under the operator text ops
    // ("L2D." ...) at obs. Set by the operators' module; null: missing.
    double (*tsop_value)(const char* ops, int var, int64_t obs);
    // Time-series operators: the display form of a possibly operated name cut
    // to width (abbrev()). Set by the operators' module; null: the text as given.
    const char* (*tsop_abbrev)(const char* name, int width);
    // Class system: an object reference (.obj.member ...) evaluated once where an
    // expression is compiled: 1 with *x for a number, 2 with the text in buf
    // (EXPR_STR_SLOT bytes) for a string. Null: a missing number.
    int (*cls_ref_value)(const char* ref, double* x, char* buf);  // set by the class system
    // Class system: the value of a dotted object reference, a number or a text
    // (into buf). Null: the number is missing and the text empty.
    double (*cls_ref_number)(const char* ref);
    void (*cls_ref_string)(const char* ref, char* buf);
    // Serset store: serset(v, i) and strserset(v, i), the value of variable v at
    // observation i (both 1-based, rounded) of the current serset; buf takes
    // EXPR_STR_SLOT bytes. Set by the serset store; null: "." and the empty text.
    double (*serset_value)(double v, double i);  // set by the serset store
    void (*serset_string)(double v, double i, char* buf);  // set by the serset store
};

extern expr_hooks g_expr_hooks;  // the entries, null until the wiring fills them
extern const hook_table expr_hook_table;  // their names and kinds, for the census
