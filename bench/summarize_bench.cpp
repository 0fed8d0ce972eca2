// summarize and list on 10 million observations of two double variables
// (x uniform on [0,1), z normal): the plain table of x, the detail block of
// z (percentiles need an order of the sample), z with analytic weights x,
// and `list in 1/20`. Output goes to a context without a sink,
// so formatting is timed but nothing is shown. The counter "seconds" is the
// wall-clock time of one command.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "bench/bench_data.h"
#include "kernel/data/commands.h"

namespace {

constexpr int64_t N = 10'000'000;

void setup()
{
    static bool ready = false;
    if (ready) return;
    // z standard normal from two uniforms (Box-Muller).
    bench_two_doubles(N, [](bench_uniforms& u) {
        double a = u.next() + 0x1p-60, b = u.next();
        return std::sqrt(-2 * std::log(a)) * std::cos(6.283185307179586 * b);
    });
    ready = true;
}

void time_command(benchmark::State& state, cmd_handler handler, const char* args)
{
    setup();
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (bench_run(handler, args)) std::abort();
        total += bench_seconds_since(t0);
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
