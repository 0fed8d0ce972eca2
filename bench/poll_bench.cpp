// The poll path alone: the poll_steps calls that `summarize x` makes over 10
// million observations (one per block of 4,096), with the default pollrate
// (100: every call reaches gui_poll) and the largest (32766), and nothing
// else. The difference per pass is what the default rate costs a summarize
// (bench/poll_path.py times the whole command).
#include <benchmark/benchmark.h>

#include "kernel/base/poll.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr int64_t N = 10'000'000;
constexpr int64_t BLOCK = 4096;

void BM_poll_steps_of_a_summarize(benchmark::State& state)
{
    const int saved = g_set.pollrate;
    g_set.pollrate = (int)state.range(0);
    int64_t sink = 0;
    for (auto _ : state) {
        for (int64_t j = 0; j < N; j += BLOCK) sink += poll_steps(BLOCK);
        benchmark::DoNotOptimize(sink);
    }
    g_set.pollrate = saved;
}
BENCHMARK(BM_poll_steps_of_a_summarize)->Arg(100)->Arg(32766)->Unit(benchmark::kMicrosecond);

}  // namespace
