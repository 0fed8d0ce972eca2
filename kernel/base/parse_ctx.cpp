// The parser's state of the command being run: its by state and confidence
// level.
#include "kernel/base/parse_ctx.h"

parse_state g_parse_run;
double parse_cur_level = 95;
