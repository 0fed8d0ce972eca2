// Dataset files: save and use of 10 million observations of x, z, y (double),
// g (int) and s (str10), 360 MB of records, to and from the page cache, and
// the peak memory that use adds, measured in a child process.
//
// The file goes to $ORVEX_BENCH_DIR (default /tmp). Run with
//   build/bench/orvex_bench --benchmark_filter=dta
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "kernel/data/dataset.h"
#include "kernel/data/dta.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr int64_t kObs = 10000000;
constexpr int64_t kWidth = 3 * 8 + 2 + 10;

std::string bench_path(const char* name)
{
    const char* d = getenv("ORVEX_BENCH_DIR");
    return std::string(d && *d ? d : "/tmp") + "/" + name;
}

// The current dataset, made once.
dataset* current()
{
    if (!ds_current) {
        dataset* ds = ds_create(1);
        if (!ds || ds_init(ds) != 0) std::abort();
        g_set.maxvar = 5000;
        g_set.pollrate = 1 << 30;
        out_threshold = 255;  // the benchmarks print nothing
    }
    return ds_current;
}

void fill()
{
    dataset* ds = current();
    ds_clear(1);
    for (auto [name, type] : {std::pair{"x", (int)ST_DOUBLE}, {"z", ST_DOUBLE}, {"y", ST_DOUBLE},
                              {"g", ST_INT}, {"s", 10}})
        if (ds_add_var(ds, name, type, nullptr)) std::abort();
    if (ds_add_obs(ds, kObs, 0)) std::abort();
    for (int64_t i = 1; i <= kObs; i++) {
        ds_put_num((double)i, i, ds, 1);
        ds_put_num(0.5 * (double)i, i, ds, 2);
        ds_put_num(-(double)i, i, ds, 3);
        ds_put_num((double)(i % 1000), i, ds, 4);
        ds_put_str(ds, i, 5, "abcdefghij");
    }
}

const std::string& data_file()
{
    static std::string path = [] {
        std::string p = bench_path("orvex_dta_bench.dta");
        fill();
        if (write_dta(p.c_str(), 1, 1, 0, 0, 1)) std::abort();
        ds_clear(1);
        ds_shrink(ds_current);
        return p;
    }();
    return path;
}

long status_kb(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.compare(0, strlen(key), key) == 0) return atol(line.c_str() + strlen(key));
    return -1;
}

// In a child whose dataset is empty: the peak resident memory reached by
// use above what the child held before it, and the time of that use into
// memory not touched before (every page faulted in afresh).
void BM_dta_use_peak_memory(benchmark::State& state)
{
    const std::string& p = data_file();
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds)) std::abort();
        pid_t pid = fork();
        if (pid == 0) {
            ds_clear(1);
            ds_shrink(ds_current);
            // Resets the high-water mark to the present resident size.
            std::ofstream("/proc/self/clear_refs") << "5";
            long before = status_kb("VmRSS:");
            auto t0 = std::chrono::steady_clock::now();
            int rc = dta_restore_guarded(p.c_str(), 1, 1, nullptr);
            auto t1 = std::chrono::steady_clock::now();
            long peak = status_kb("VmHWM:");
            long us = (long)std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count();
            long rec[4] = {rc, before, peak, us};
            if (write(fds[1], rec, sizeof rec) != (ssize_t)sizeof rec) _exit(1);
            _exit(0);
        }
        long rec[4] = {-1, 0, 0, 0};
        if (read(fds[0], rec, sizeof rec) != (ssize_t)sizeof rec) rec[0] = -1;
        waitpid(pid, nullptr, 0);
        close(fds[0]);
        close(fds[1]);
        if (rec[0] != 0) state.SkipWithError("use failed in the child");
        double added = (double)(rec[2] - rec[1]) * 1024.0;
        state.counters["peak_added_MB"] = added / 1e6;
        state.counters["dataset_MB"] = (double)(kObs * kWidth) / 1e6;
        state.counters["ratio"] = added / (double)(kObs * kWidth);
        state.counters["fresh_use_s"] = (double)rec[3] / 1e6;
    }
}
BENCHMARK(BM_dta_use_peak_memory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_dta_use_10M(benchmark::State& state)
{
    const std::string& p = data_file();
    for (auto _ : state)
        if (dta_restore_guarded(p.c_str(), 1, 1, nullptr)) state.SkipWithError("use failed");
    state.SetBytesProcessed(state.iterations() * kObs * kWidth);
}
BENCHMARK(BM_dta_use_10M)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_dta_save_10M(benchmark::State& state)
{
    const std::string& p = data_file();
    if (ds_current->n != kObs && dta_restore_guarded(p.c_str(), 1, 1, nullptr)) std::abort();
    std::string out = bench_path("orvex_dta_bench_out.dta");
    for (auto _ : state)
        if (write_dta(out.c_str(), 1, 1, 0, 0, 1)) state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * kObs * kWidth);
    unlink(out.c_str());
}
BENCHMARK(BM_dta_save_10M)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
