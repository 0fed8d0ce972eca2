// What every fuzz target does first: open the kernel without a front end (the
// output goes nowhere), never poll, and cap the observations an input may
// declare so that it stays within the fuzzer's memory.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kernel/data/dataset.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/system/settings.h"

// 0, or 1 when the kernel could not be opened.
inline int fuzz_open_kernel()
{
    set_reset_defaults();
    g_set.pollrate = 1 << 30;
    kern_open_options opts{2048, 0};
    if (kern_open(&opts)) return 1;
    macro_level_enter();
    ds_current->N_max = 1000000;
    return 0;
}

// A path of this process's own in the temporary directory: $TMPDIR/orvex_<name>_<pid><suffix>.
inline std::string fuzz_temp_path(const char* name, const char* suffix)
{
    const char* tmp = getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/orvex_" + name + "_" + std::to_string(getpid()) + suffix;
}
