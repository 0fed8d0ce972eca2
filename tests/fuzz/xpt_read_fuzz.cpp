// Fuzz target of the SAS transport reader: every input is written to a file
// and loaded with fdause (with and without its value-label file, which is the
// same input) and described with fdadescribe. Any input may be refused with a
// return code; none may crash or read out of bounds.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/unit/support/run_handler.h"
#include "foreign/sas/commands.h"
#include "fuzz_kernel.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/results.h"

namespace {

std::string g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_dir = fuzz_temp_path("xpt_fuzz", "");
    mkdir(g_dir.c_str(), 0700);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is both the transport file and its formats.xpf.
    for (const char* name : {"/t.xpt", "/formats.xpf"}) {
        FILE* f = fopen((g_dir + name).c_str(), "wb");
        if (!f) return 0;
        fwrite(data, 1, size, f);
        fclose(f);
    }
    const std::string path = g_dir + "/t.xpt";
    run_handler(sas_cmd_fdause, 0, (path + ", clear").c_str());
    run_handler(sas_cmd_fdause, 0, (path + ", clear novallabels").c_str());
    run_handler(sas_cmd_fdadescribe, 0, path.c_str());
    ds_clear(1);
    res_clear_r();
    return 0;
}
