// Runs a built-in command's handler on an argument text as the dispatcher
// does after the command word (the argument text in the line buffer, the
// tokenizer and parse context reset, the kept-variable mark at the current
// variables); the handler's code. For tests, fuzz targets and benchmarks that
// call one handler without going through the command table.
#pragma once

#include "kernel/data/dataset.h"
#include "kernel/interp/kern_open.h"

inline int run_handler(cmd_handler handler, int arg, const char* args)
{
    kern_set_args(args);
    ds_kept_vars = ds_nvars();
    return handler(arg);
}
