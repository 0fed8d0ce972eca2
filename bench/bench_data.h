// Set-up shared by the benchmarks that drive data commands through their
// handlers as the interpreter calls them: the interpreter state the handlers
// need, a dataset of two double variables x and z, and a timer.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/unit/support/run_handler.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/parse.h"
#include "kernel/base/scratch.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

// A fixed xorshift stream of uniforms on [0, 1), the same on every run.
struct bench_uniforms {
    uint64_t s = 88172645463325252ULL;  // generator state
    double next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return (double)(s >> 11) * 0x1p-53;
    }
};

// Opens the kernel as the program does (no front end is installed, so the
// output goes nowhere), then fills the current dataset with a dataset of doubles x and z over n observations: observation by
// observation, x is the next uniform and z is z_of(uniforms). Aborts on a
// failure.
template <typename ZOf>
void bench_two_doubles(int64_t n, ZOf&& z_of)
{
    set_reset_defaults();
    kern_open_options opts{2048, 0};
    if (kern_open(&opts)) std::abort();
    dataset* ds = ds_current;
    if (var_add("x", ST_DOUBLE) || var_add("z", ST_DOUBLE)) std::abort();
    ds_note_vars_added(2);
    if (ds_add_obs(ds, n, 0)) std::abort();
    bench_uniforms u;
    for (int64_t i = 1; i <= n; i++) {
        ds_put_num(u.next(), i, ds, 1);
        ds_put_num(z_of(u), i, ds, 2);
    }
}

// Runs a command handler on an argument text as the dispatcher would after
// the command word; the handler's code.
inline int bench_run(cmd_handler handler, const char* args)
{
    return run_handler(handler, 0, args);
}

// Wall-clock seconds since t0.
inline double bench_seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
