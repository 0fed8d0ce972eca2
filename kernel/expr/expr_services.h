// Services of other subsystems that the expression compiler and evaluator
// call. Those of higher floors are hooks that their owners set in
// kern_wire_hooks(); each says what happens while it is null.
#pragma once

#include <cstdint>

// char_find was declared here before the dataset store published it; kept
// reachable for the files that still take it from this header.
#include "kernel/data/chars.h"

struct dataset;
struct parse_ctx;
struct compiled_expr;

// Syntax parser: the context's compiled if-condition (which 0) or =exp
// (which 1), or null. Set by the parser; null: a context has neither.
extern compiled_expr* (*expr_ctx_expr)(parse_ctx* ctx, int which);
// Syntax parser: the sample range (first and last observation) of a context;
// false when it has none. Set by the parser; null: no context has one, and
// evaluation takes the range of the current sample.
extern bool (*expr_ctx_sample)(const parse_ctx* ctx, int64_t* first, int64_t* last);

// Interpreter: the version of the program or do-file caller (times 100).
// Set by the interpreter; null: the version in force (kern_version).
extern int (*expr_caller_version)();
// Macros: the text of local macro name of the current program level, or
// null. Set by the macro module; null: no local is defined.
extern const char* (*expr_local_macro)(const char* name);
// By prefix: the state for _bylastcall() (0), _byindex() (1), _byn1() (2)
// and _byn2() (3); 1 when no by prefix runs a byable program. Set by the by
// prefix; null: 1, as when no by prefix runs.
extern double (*expr_by_state)(int which);
// By prefix: 1 while the running program was called through `by` (either
// mode), so that _by() is 1 inside it. Set by the by prefix; null: 0.
extern int (*expr_by_program)();
// The value of _by(): 1 while a by prefix runs the command or the running
// program was called through `by`, else 0.
double expr_by_flag();
// Time-series operators: reads the time settings for operated variables; 0
// or a return code after its message. Set by the operators' module; null:
// operated variables are refused (101, "time-series operators not allowed").
extern int (*expr_tsop_load)();
// Time-series operators: the value of var under the operator text ops
// ("L2D." ...) at obs. Set by the operators' module; null: missing.
extern double (*expr_tsop_value)(const char* ops, int var, int64_t obs);
// Time-series operators: the display form of a possibly operated name cut
// to width (abbrev()). Set by the operators' module; null: the text as given.
extern const char* (*expr_tsop_abbrev)(const char* name, int width);

// Output engine: date parsers. A missing result means the text does not fit
// the mask. topyear: missing for none.
double date_parse_daily(const char* text, const char* mask, double topyear);
double date_parse_clock(const char* text, char kind, const char* mask, double topyear);
double date_parse_period(const char* text, char period, const char* mask, double topyear);

// The time-series operators' own entry points (kernel/lang/tsop.h), declared
// here as well for the modules that reach them through this header.
int tsop_load_settings();
double tsop_expr_value(const char* ops, int var, int64_t obs);

// Class system: an object reference (.obj.member ...) evaluated once where an
// expression is compiled: 1 with *x for a number, 2 with the text in buf
// (EXPR_STR_SLOT bytes) for a string. Null: a missing number.
extern int (*expr_cls_ref_value)(const char* ref, double* x, char* buf);  // set by the class system
// Class system: the value of a dotted object reference, a number or a text
// (into buf). Null: the number is missing and the text empty.
extern double (*expr_cls_ref_number)(const char* ref);
extern void (*expr_cls_ref_string)(const char* ref, char* buf);

// Serset store: serset(v, i) and strserset(v, i), the value of variable v at
// observation i (both 1-based, rounded) of the current serset; buf takes
// EXPR_STR_SLOT bytes. Set by the serset store; null: "." and the empty text.
extern double (*expr_serset_value)(double v, double i);  // set by the serset store
extern void (*expr_serset_string)(double v, double i, char* buf);  // set by the serset store
