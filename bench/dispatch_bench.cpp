// Dispatch-table lookups: the per-line cost of matching a command word.
#include <benchmark/benchmark.h>

#include "kernel/interp/dispatch.h"

static void BM_builtin_lookup(benchmark::State& state)
{
    static const char* words[] = {"display", "qui", "generate", "xshell", "frobnicate",
                                  "_ms_extract_varlist", "summarize", "v"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cmd_builtin_name(words[i++ & 7]));
    }
}
BENCHMARK(BM_builtin_lookup);
