// Counts of the stored integers of a byte, int or long variable inside a
// range, read straight from the records: see dataset.h.
#include <cstring>

#include "kernel/base/convert.h"
#include "kernel/data/dataset.h"

namespace {

// How far ahead of the walk the records' cells are asked for, in bytes: the
// walk reads one cell of every record, and the processor's own prefetcher
// does not keep up with it (twice as fast over records out of cache).
constexpr size_t AHEAD_BYTES = 8192;

// The cells of a run of n records from p, stride bytes apart, whose integers
// v have lo <= v < lo + span. Four counters, so that the records' loads and
// tests of four cells go on at once instead of each waiting for the last sum.
// The cells AHEAD_BYTES on are asked for two records in four: every cache
// line of records of up to 32 bytes, half of the records' lines beyond.
template <typename T>
int64_t inside_run(const uint8_t* p, size_t stride, int64_t n, int64_t lo, uint64_t span)
{
    const size_t ahead = AHEAD_BYTES / stride * stride;
    auto in = [&](const uint8_t* q) -> int64_t {
        T v;
        memcpy(&v, q, sizeof v);
        return (uint64_t)((int64_t)v - lo) < span;
    };
    int64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0, i = 0;
    for (; i + 4 <= n; i += 4, p += 4 * stride) {
        __builtin_prefetch(p + ahead);
        __builtin_prefetch(p + 2 * stride + ahead);
        c0 += in(p);
        c1 += in(p + stride);
        c2 += in(p + 2 * stride);
        c3 += in(p + 3 * stride);
    }
    for (; i < n; i++, p += stride) c0 += in(p);
    return c0 + c1 + c2 + c3;
}

// Calls fn(p, obs, run) for each run of observations first..first+count-1
// that lies in one segment: p the cell of var at its first observation obs,
// the run's cells ds->width bytes apart.
template <typename Fn>
void segment_runs(const dataset* ds, int var, int64_t first, int64_t count, Fn fn)
{
    const uint64_t per = ds->n_per_S;
    uint64_t obs = (uint64_t)first;
    while (count > 0) {
        // Slots of segment s are s * n_per_S .. (s + 1) * n_per_S - 1.
        const uint32_t s = ds->map[obs >> DS_MAP_SHIFT][obs & DS_MAP_MASK];
        const uint64_t end = per * (s + 1);
        const int64_t run = (int64_t)(end - obs) < count ? (int64_t)(end - obs) : count;
        fn(ds_cell_addr(ds, (int64_t)obs, var), obs, run);
        obs += (uint64_t)run;
        count -= run;
    }
}

template <typename T>
void copy_run(const uint8_t* p, size_t stride, int64_t n, T* out)
{
    for (int64_t i = 0; i < n; i++, p += stride) memcpy(&out[i], p, sizeof(T));
}

}  // namespace

int64_t ds_count_int_inside(int64_t first, int64_t count, dataset* ds, int var, int64_t lo,
                            int64_t hi)
{
    const int type = ds->types[var - 1];
    const uint64_t span = lo < hi ? (uint64_t)(hi - lo) : 0;
    int64_t c = 0;
    segment_runs(ds, var, first, count, [&](const uint8_t* p, uint64_t, int64_t run) {
        if (type == ST_INT) c += inside_run<int16_t>(p, ds->width, run, lo, span);
        else if (type == ST_BYTE) c += inside_run<int8_t>(p, ds->width, run, lo, span);
        else c += inside_run<int32_t>(p, ds->width, run, lo, span);
    });
    return c;
}

void ds_copy_int_cells(int64_t first, int64_t count, const dataset* ds, int var, void* out)
{
    const int type = ds->types[var - 1];
    segment_runs(ds, var, first, count, [&](const uint8_t* p, uint64_t obs, int64_t run) {
        if (type == ST_INT) copy_run(p, ds->width, run, (int16_t*)out + (obs - 1));
        else if (type == ST_BYTE) copy_run(p, ds->width, run, (int8_t*)out + (obs - 1));
        else copy_run(p, ds->width, run, (int32_t*)out + (obs - 1));
    });
}
