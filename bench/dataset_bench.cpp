// Dataset store: 10 million observations of 10 double variables filled and
// read back by typed cell access (against a plain memcpy of the same bytes),
// observation growth, and adding one double variable to 10 million observations.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/ds_internal.h"
#include "kernel/base/alloc.h"

namespace {

constexpr int64_t kObs = 10000000;
constexpr int kVars = 10;

dataset* new_dataset()
{
    dataset* ds = ds_create(0);
    if (!ds || ds_init(ds) != 0) std::abort();
    return ds;
}

// 10 double variables, 10 million observations, every cell written.
dataset* filled_dataset()
{
    dataset* ds = new_dataset();
    for (int v = 0; v < kVars; v++)
        if (ds_add_var(ds, "x", ST_DOUBLE, nullptr)) std::abort();
    if (ds_add_obs(ds, kObs, 0)) std::abort();
    for (int64_t i = 1; i <= kObs; i++)
        for (int v = 1; v <= kVars; v++) ds_put_num((double)(i + v), i, ds, v);
    return ds;
}

dataset* shared_dataset()
{
    static dataset* ds = filled_dataset();
    return ds;
}

void BM_fill_10M_by_10_doubles(benchmark::State& state)
{
    for (auto _ : state) {
        dataset* ds = filled_dataset();
        benchmark::DoNotOptimize(ds->seg[0]);
        state.PauseTiming();
        ds_free(ds);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kObs * kVars * 8);
}
BENCHMARK(BM_fill_10M_by_10_doubles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Every cell read by ds_get_num, observation by observation, summed per
// variable (independent sums, so the adds do not serialise the reads).
void BM_read_every_cell_typed(benchmark::State& state)
{
    dataset* ds = shared_dataset();
    for (auto _ : state) {
        double sum[kVars] = {};
        for (int64_t i = 1; i <= kObs; i++)
            for (int v = 1; v <= kVars; v++) sum[v - 1] += ds_get_num(i, ds, v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kObs * kVars * 8);
}
BENCHMARK(BM_read_every_cell_typed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_memcpy_same_bytes(benchmark::State& state)
{
    const size_t bytes = (size_t)kObs * kVars * 8;
    static char* src = (char*)mem_alloc(bytes);
    static char* dst = (char*)mem_alloc(bytes);
    memset(src, 1, bytes);
    memset(dst, 2, bytes);
    for (auto _ : state) {
        memcpy(dst, src, bytes);
        benchmark::DoNotOptimize(dst[bytes / 2]);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)bytes);
}
BENCHMARK(BM_memcpy_same_bytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Grows a 10-double dataset one batch at a time to the argument's observations;
// the time per observation stays flat as the count grows tenfold.
void BM_grow_observations(benchmark::State& state)
{
    const int64_t target = state.range(0), batch = state.range(1);
    for (auto _ : state) {
        state.PauseTiming();
        dataset* ds = new_dataset();
        for (int v = 0; v < kVars; v++) ds_add_var(ds, "x", ST_DOUBLE, nullptr);
        state.ResumeTiming();
        for (int64_t n = 0; n < target; n += batch)
            if (ds_add_obs(ds, batch, 1)) std::abort();
        state.PauseTiming();
        ds_free(ds);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * target);
}
BENCHMARK(BM_grow_observations)
    ->Args({1000000, 1})
    ->Args({10000000, 1})
    ->Args({1000000, 1000})
    ->Args({10000000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Adds one double variable to 10 million observations and drops it again.
// With stride room left (argument 1) nothing moves; without it (argument 0)
// every record moves once to a wider stride.
void BM_add_double_var_to_10M(benchmark::State& state)
{
    dataset* ds = shared_dataset();
    const bool room = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (room) {
            // Two variables added and dropped again leave the stride wider.
            if (ds->width < ds->lrec + 8) {
                ds_add_var(ds, "r1", ST_DOUBLE, nullptr);
                ds_add_var(ds, "r2", ST_DOUBLE, nullptr);
                ds_drop_vars_from(ds, kVars, 0);
            }
        } else if (ds->width != ds->lrec) {
            ds_move_stride(ds, ds->lrec);
            ds_sync_segmap(ds);
        }
        state.ResumeTiming();
        if (ds_add_var(ds, "y", ST_DOUBLE, nullptr)) std::abort();
        state.PauseTiming();
        ds_drop_vars_from(ds, kVars, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_add_double_var_to_10M)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
