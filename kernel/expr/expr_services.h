// Services of other subsystems that the expression compiler and evaluator
// call and whose owners have not published them yet. Each has a weak stand-in
// in services_pending.cpp giving the owner's "nothing there" answer; the
// owning module's real definition overrides it at link time.
#pragma once

#include <cstdint>

// char_find was declared here before the dataset store published it; kept
// reachable for the files that still take it from this header.
#include "kernel/data/chars.h"

struct dataset;
struct parse_ctx;
struct compiled_expr;

// Interpreter (standard syntax parser): the context's compiled if-condition
// (which 0) or =exp (which 1), or null.
compiled_expr* parse_ctx_expr(parse_ctx* ctx, int which);
// Interpreter: the sample range (first and last observation) of a context;
// false when it has none.
bool parse_ctx_sample(const parse_ctx* ctx, int64_t* first, int64_t* last);

// Interpreter: the version of the program or do-file caller (times 100).
int kern_caller_version_value();
// Interpreter: the text of local macro name of the current program level, or null.
const char* macro_local_value(const char* name);
// Interpreter: by-prefix state for _bylastcall() (0), _byindex() (1),
// _byn1() (2) and _byn2() (3); 1 when no by prefix runs a byable program.
double by_state_value(int which);
// Interpreter: reads the time-series settings for operated variables; 0 or a
// return code after its message.
int tsop_load_settings();
// Interpreter: the value of var under the operator text ops ("L2D." ...) at obs.
double tsop_expr_value(const char* ops, int var, int64_t obs);

// Output engine: date parsers. A missing result means the text does not fit
// the mask. topyear: missing for none.
double date_parse_daily(const char* text, const char* mask, double topyear);
double date_parse_clock(const char* text, char kind, const char* mask, double topyear);
double date_parse_period(const char* text, char period, const char* mask, double topyear);

// Class system: the value of a dotted object reference.
double cls_ref_number(const char* ref);
void cls_ref_string(const char* ref, char* buf);
