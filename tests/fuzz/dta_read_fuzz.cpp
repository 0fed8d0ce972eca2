// Fuzz target of the dataset-file readers: every input is written to a file
// and loaded whole, loaded through the subset form of use, and described.
// Any input may be refused with a return code; none may crash or read out of
// bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/describe.h"
#include "kernel/data/dta.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/base/scratch.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "kernel/system/settings.h"

namespace {

std::string g_path;

// Runs a handler on an argument text as the dispatcher would.
int run(int (*handler)(), const std::string& args)
{
    snprintf(kern_line_buf, (size_t)kern_line_len, "%s", args.c_str());
    kern_point_tok_at_line();
    parse_ctx_reset_flags(&g_parse);
    ds_kept_vars = ds_nvars();
    return handler();
}

int use_cmd() { return ds_cmd_use(0); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    set_reset_defaults();
    g_set.maxvar = 2048;
    g_set.pollrate = 1 << 30;
    output_context* ctx = out_ctx_create(0);
    ctx->sink = nullptr;
    out_current_ctx = ctx;
    if (mem_scratch_init() || kern_review_init() || parse_ctx_init(&g_parse)) return 1;
    macro_reset();
    macro_level_enter();
    res_reset_all();
    dataset* ds = ds_create(1);
    // A file of 0 variables may declare any number of observations; the
    // limit keeps such inputs within the fuzzer's memory.
    ds->N_max = 1000000;
    if (ds_init(ds)) return 1;
    const char* tmp = getenv("TMPDIR");
    g_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvex_fuzz_" + std::to_string(getpid()) + ".dta";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(g_path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    dta_restore_guarded(g_path.c_str(), 1, 1, nullptr);
    run(use_cmd, "x* _* using " + g_path + " in 1/2, clear");
    run(describe_dataset, "using " + g_path + ", varlist detail");
    ds_clear(1);
    res_clear_r();
    return 0;
}
