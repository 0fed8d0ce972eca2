// generate and replace on 10 million observations of two double variables
// (x and z uniform on [0,1)), through the command handlers as the
// interpreter calls them: generate of a double from y = 2*x + z/3 - 1 (block
// evaluation), the same with an if-condition (observation by observation),
// replace y = y + 1 (every value changes) and a replace that changes nothing.
// The one-time move of the records to a wider stride when the first new
// column arrives is timed on its own. A hand-written loop over the same cells with the typed cell access is the
// yardstick. The counter "seconds" is the wall-clock time of one command.
#include <benchmark/benchmark.h>

#include <chrono>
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
        ds_put_num(next(), i, ds, 2);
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

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Drops every variable after x and z.
void drop_extra()
{
    ds_drop_vars_from(ds_current, 2, 0);
    cmd_kept_vars = 2;
}

// The first new column after the data were filled: the records are moved
// once to a wider stride (later additions find room). Run first, once, so
// that the generate figures below do not include this move.
void BM_add_variable_only(benchmark::State& state)
{
    setup();
    double total = 0;
    for (auto _ : state) {
        drop_extra();
        auto t0 = std::chrono::steady_clock::now();
        if (var_add("y", ST_DOUBLE)) std::abort();
        total += seconds_since(t0);
    }
    drop_extra();
    state.counters["seconds"] = total / (double)state.iterations();
}
BENCHMARK(BM_add_variable_only)->Unit(benchmark::kMillisecond)->Iterations(1);

void time_generate(benchmark::State& state, const char* args)
{
    setup();
    double total = 0;
    for (auto _ : state) {
        drop_extra();
        auto t0 = std::chrono::steady_clock::now();
        if (run(ds_cmd_generate, args)) std::abort();
        total += seconds_since(t0);
    }
    drop_extra();
    state.counters["seconds"] = total / (double)state.iterations();
}

void BM_generate_block(benchmark::State& state)
{
    time_generate(state, "double y = 2*x + z/3 - 1");
}
BENCHMARK(BM_generate_block)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_generate_if(benchmark::State& state)
{
    time_generate(state, "double y = 2*x + z/3 - 1 if x > 0.5");
}
BENCHMARK(BM_generate_if)->Unit(benchmark::kMillisecond)->Iterations(3);

void time_replace(benchmark::State& state, const char* args)
{
    setup();
    drop_extra();
    if (run(ds_cmd_generate, "double y = 2*x + z/3 - 1")) std::abort();
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (run(ds_cmd_replace, args)) std::abort();
        total += seconds_since(t0);
    }
    drop_extra();
    state.counters["seconds"] = total / (double)state.iterations();
}

void BM_replace_all_change(benchmark::State& state)
{
    time_replace(state, "y = y + 1");
}
BENCHMARK(BM_replace_all_change)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_replace_no_change(benchmark::State& state)
{
    time_replace(state, "y = y");
}
BENCHMARK(BM_replace_no_change)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick: the same arithmetic written by hand over the typed cells.
void BM_generate_hand_loop(benchmark::State& state)
{
    setup();
    drop_extra();
    if (var_add("y", ST_DOUBLE)) std::abort();
    dataset* ds = ds_current;
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int64_t i = 1; i <= N; i++)
            ds_put_num(2 * ds_get_num(i, ds, 1) + ds_get_num(i, ds, 2) / 3 - 1, i, ds, 3);
        total += seconds_since(t0);
    }
    benchmark::DoNotOptimize(ds_get_num(N / 2, ds, 3));
    drop_extra();
    state.counters["seconds"] = total / (double)state.iterations();
}
BENCHMARK(BM_generate_hand_loop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
