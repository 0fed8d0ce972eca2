// Sorting 10 million observations of x (double, uniform), z (double, normal),
// g (int, 1 to 100) and s (str10 of random letters): `sort z`, `sort g x`,
// `sort s`, and `sort z` on data already in order. Before each run the records
// are put back into their unsorted order (not timed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/sort.h"
#include "kernel/base/alloc.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/parse.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr int64_t kObs = 10000000;
// Variable numbers count from 1 in the order of the ds_add_var calls in data(), so the two must
// change together.
enum { X = 1, Z = 2, G = 3, S = 4 };

struct sort_data {
    dataset* ds;       // the current dataset
    // Holds kObs records of lrec bytes back to back, and stays allocated until the process ends.
    uint8_t* saved;    // the records in their first order
};

sort_data& data()
{
    // A function-local static runs this set-up once, on the first call; every benchmark then
    // shares the same dataset and saved copy.
    static sort_data d = [] {
        set_reset_defaults();
        kern_open_options opts{2048, 0};
        if (kern_open(&opts)) std::abort();
        dataset* ds = ds_current;
        if (ds_add_var(ds, "x", ST_DOUBLE, nullptr) || ds_add_var(ds, "z", ST_DOUBLE, nullptr) ||
            ds_add_var(ds, "g", ST_INT, nullptr) || ds_add_var(ds, "s", 10, nullptr) ||
            ds_add_obs(ds, kObs, 0))
            std::abort();
        std::mt19937_64 rng(12345);
        std::uniform_real_distribution<double> unif(0.0, 1.0);
        std::normal_distribution<double> norm(0.0, 1.0);
        std::uniform_int_distribution<int> grp(1, 100), letter('a', 'z');
        // Ten letters and a final zero byte, which the loop below never overwrites.
        char s[11] = {};
        for (int64_t i = 1; i <= kObs; i++) {
            ds_put_num(unif(rng), i, ds, X);
            ds_put_num(norm(rng), i, ds, Z);
            ds_put_num(grp(rng), i, ds, G);
            for (int c = 0; c < 10; c++) s[c] = (char)letter(rng);
            ds_put_str(ds, i, S, s);
        }
        uint8_t* saved = (uint8_t*)mem_alloc((size_t)kObs * ds->lrec);
        if (!saved) std::abort();
        // Observations count from 1 but the buffer from 0: observation 1 goes to offset 0,
        // observation 3 to 2 * lrec.
        for (int64_t i = 1; i <= kObs; i++) obs_read(i, saved + (size_t)(i - 1) * ds->lrec, -1);
        return sort_data{ds, saved};
    }();
    return d;
}

void restore_records()
{
    sort_data& d = data();
    for (int64_t i = 1; i <= kObs; i++) obs_write(i, d.saved + (size_t)(i - 1) * d.ds->lrec, -1);
    // The order left by an earlier sort no longer describes the rewritten records, so the list of
    // sort keys is emptied.
    d.ds->sortlist[0] = 0;
}

void run_sort(benchmark::State& state, std::initializer_list<int> vars, bool presorted)
{
    // Forces the set-up to happen before the loop, outside any iteration.
    data();
    const std::vector<int32_t> keys(vars.begin(), vars.end());
    const int nkeys = (int)keys.size();
    for (auto _ : state) {
        state.PauseTiming();
        restore_records();
        // Sorts by the same keys while the clock is stopped, so the timed call below starts from
        // ordered records.
        if (presorted && sort_run(keys.data(), nkeys, 1, kObs, 0, SORT_METHOD_AUTO)) std::abort();
        state.ResumeTiming();
        if (sort_run(keys.data(), nkeys, 1, kObs, 0, SORT_METHOD_AUTO)) std::abort();
    }
    // Counts observations, not sorts: 5 iterations give 50,000,000 items.
    state.SetItemsProcessed(state.iterations() * kObs);
}

void BM_sort_z(benchmark::State& state) { run_sort(state, {Z}, false); }
// Key order matters: g has only 100 values, so x settles the order among roughly 100,000
// observations in each group.
void BM_sort_g_x(benchmark::State& state) { run_sort(state, {G, X}, false); }
void BM_sort_s(benchmark::State& state) { run_sort(state, {S}, false); }
void BM_sort_z_in_order(benchmark::State& state) { run_sort(state, {Z}, true); }

}  // namespace

// The fixed count also bounds the untimed work, as each iteration rewrites all the records first.
BENCHMARK(BM_sort_z)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_sort_g_x)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_sort_s)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_sort_z_in_order)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
