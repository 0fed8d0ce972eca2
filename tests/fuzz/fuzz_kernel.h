// What every fuzz target does first: open the kernel without a front end (the
// output goes nowhere), never poll, and cap the observations an input may
// declare so that it stays within the fuzzer's memory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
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
    // Neither the step count nor the clock ever calls the front end, so no
    // walk depends on the machine's speed.
    g_set.pollrate = 1 << 30;
    g_set.pollrate_inner = 1 << 30;
    g_set.polltime_ms = 1 << 30;
    kern_open_options opts{2048, 0};
    if (kern_open(&opts)) return 1;
    macro_level_enter();
    ds_current->N_max = 1000000;
    return 0;
}

// A path of this process's own in the temporary directory:
// $TMPDIR/orvex_<name>_<pid><suffix>. The process number is written with 7
// digits (the most Linux gives), so the path has the same length in every
// run: messages that show it wrap alike and the walk does not change with
// the process number.
inline std::string fuzz_temp_path(const char* name, const char* suffix)
{
    const char* tmp = getenv("TMPDIR");
    char pid[16];
    snprintf(pid, sizeof pid, "%07d", (int)getpid());
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/orvex_" + name + "_" + pid + suffix;
}

// Makes $TMPDIR/orvex_<name>_<pid>/ and makes it the working directory, so
// that the files an input names and the files written for it stay there (the
// current directory is on the ado-path). The directory's path, or "" when it
// could not be made.
inline std::string fuzz_enter_temp_dir(const char* name)
{
    std::string dir = fuzz_temp_path(name, "");
    if (kern_dispatch_line(("mkdir \"" + dir + "\"").c_str()) && access(dir.c_str(), F_OK) != 0) return "";
    if (kern_dispatch_line(("cd \"" + dir + "\"").c_str())) return "";
    return dir;
}

// Writes an input's bytes to a file: true when the whole input was written.
inline bool fuzz_write_file(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}
