// summarize and list on 10 million observations of two double variables
// (x uniform on [0,1), z normal): the plain table of x, the detail block of
// z (percentiles need an order of the sample), z with analytic weights x,
// and `list in 1/20`. Output goes to a context without a sink,
// so formatting is timed but nothing is shown. The counter "seconds" is the
// wall-clock time of one command.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/parse.h"
#include "kernel/interp/scratch.h"
#include "kernel/output/output.h"
#include "kernel/system/settings.h"

namespace {

constexpr int64_t N = 10'000'000;

void setup()
{
    static bool ready = false;
    if (ready) return;
    set_reset_defaults();
    g_set.maxvar = 2048;
    if (mem_scratch_init() || kern_review_init() || parse_ctx_init(&g_parse)) std::abort();
    out_current_ctx = out_ctx_create(0);  // no sink: lines go nowhere
    dataset* ds = ds_create(1);
    if (!ds || ds_init(ds)) std::abort();
    if (var_add("x", ST_DOUBLE) || var_add("z", ST_DOUBLE)) std::abort();
    ds_note_vars_added(2);
    if (ds_add_obs(ds, N, 0)) std::abort();
    uint64_t s = 88172645463325252ULL;
    auto next = [&s]() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return (double)(s >> 11) * 0x1p-53;
    };
    for (int64_t i = 1; i <= N; i++) {
        ds_put_num(next(), i, ds, 1);
        double u = next() + 0x1p-60, v = next();
        ds_put_num(std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v), i, ds, 2);
    }
    ready = true;
}

int run(cmd_handler handler, const char* args)
{
    snprintf(kern_line_buf, (size_t)kern_line_len, "%s", args);
    kern_point_tok_at_line();
    parse_ctx_reset_flags(&g_parse);
    cmd_kept_vars = ds_nvars();
    return handler(0);
}

void time_command(benchmark::State& state, cmd_handler handler, const char* args)
{
    setup();
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (run(handler, args)) std::abort();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["seconds"] = total / (double)state.iterations();
}

void BM_summarize_x(benchmark::State& state)
{
    time_command(state, ds_cmd_summarize, "x");
}
BENCHMARK(BM_summarize_x)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_summarize_z_detail(benchmark::State& state)
{
    time_command(state, ds_cmd_summarize, "z, detail");
}
BENCHMARK(BM_summarize_z_detail)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_summarize_z_aweighted(benchmark::State& state)
{
    time_command(state, ds_cmd_summarize, "z [aw=x]");
}
BENCHMARK(BM_summarize_z_aweighted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_list_in_1_20(benchmark::State& state)
{
    time_command(state, ds_cmd_list, "in 1/20");
}
BENCHMARK(BM_list_in_1_20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
