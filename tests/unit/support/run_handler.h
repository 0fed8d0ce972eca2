// A built-in command's handler run on an argument text as the dispatcher
// runs it after the command word, for tests, fuzz targets and benchmarks that
// call one handler without going through the command table.
#pragma once

#include <cstdio>

#include "kernel/data/dataset.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/scratch.h"
#include "kernel/lang/parse.h"

// Puts an argument text in the line buffer, points the tokenizer at it and
// resets the parse context's flags.
inline void set_args(const char* args)
{
    snprintf(kern_line_buf, (size_t)kern_line_len, "%s", args);
    kern_point_tok_at_line();
    parse_ctx_reset_flags(&g_parse);
}

// The handler's code, with the kept-variable mark at the current variables.
inline int run_handler(cmd_handler handler, int arg, const char* args)
{
    set_args(args);
    ds_kept_vars = ds_nvars();
    return handler(arg);
}
