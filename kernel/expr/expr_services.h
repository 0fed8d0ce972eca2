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

// The value of _by(): 1 while a by prefix runs the command or the running
// program was called through `by`, else 0.
double expr_by_flag();

// Output engine: date parsers. A missing result means the text does not fit
// the mask. topyear: missing for none.
double date_parse_daily(const char* text, const char* mask, double topyear);
double date_parse_clock(const char* text, char kind, const char* mask, double topyear);
double date_parse_period(const char* text, char period, const char* mask, double topyear);

// The time-series operators' own entry points (kernel/lang/tsop.h), declared
// here as well for the modules that reach them through this header.
int tsop_load_settings();
double tsop_expr_value(const char* ops, int var, int64_t obs);

