// Fuzz target of the dataset-file readers: every input is written to a file
// and loaded whole, loaded through the subset form of use, and described.
// Any input may be refused with a return code; none may crash or read out of
// bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/unit/support/run_handler.h"
#include "fuzz_kernel.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/describe.h"
#include "kernel/data/dta.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/base/scratch.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

std::string g_path;

int describe_cmd(int) { return describe_dataset(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A file of 0 variables may declare any number of observations: the
    // kernel's cap keeps such inputs within the fuzzer's memory.
    if (fuzz_open_kernel()) return 1;
    g_path = fuzz_temp_path("fuzz", ".dta");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(g_path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    dta_restore_guarded(g_path.c_str(), 1, 1, nullptr);
    run_handler(ds_cmd_use, 0, ("x* _* using " + g_path + " in 1/2, clear").c_str());
    run_handler(describe_cmd, 0, ("using " + g_path + ", varlist detail").c_str());
    ds_clear(1);
    res_clear_r();
    return 0;
}
