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
#include <cstdlib>

#include "bench/bench_data.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"

namespace {

constexpr int64_t N = 10'000'000;

void setup()
{
    static bool ready = false;
    if (ready) return;
    bench_two_doubles(N, [](bench_uniforms& u) { return u.next(); });
    ready = true;
}

// Drops every variable after x and z.
void drop_extra()
{
    ds_drop_vars_from(ds_current, 2, 0);
    ds_kept_vars = 2;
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
        total += bench_seconds_since(t0);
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
        if (bench_run(ds_cmd_generate, args)) std::abort();
        total += bench_seconds_since(t0);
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
    if (bench_run(ds_cmd_generate, "double y = 2*x + z/3 - 1")) std::abort();
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (bench_run(ds_cmd_replace, args)) std::abort();
        total += bench_seconds_since(t0);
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
        total += bench_seconds_since(t0);
    }
    benchmark::DoNotOptimize(ds_get_num(N / 2, ds, 3));
    drop_extra();
    state.counters["seconds"] = total / (double)state.iterations();
}
BENCHMARK(BM_generate_hand_loop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
