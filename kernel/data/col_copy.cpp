// The column copy of one integer variable: see col_copy.h.
#include "kernel/data/col_copy.h"

#include <limits>
#include <type_traits>

#include "kernel/base/alloc.h"
#include "kernel/base/changes.h"
#include "kernel/base/convert.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"

// Counting loops are hot: let the compiler use vector instructions for them.
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")

namespace {

enum {
    WIDTH_PER_CELL = 4  // a copy is made for records at least this many cells wide
};
constexpr uint64_t COPY_BYTES_MAX = 1ull << 30;  // the largest copy kept

struct col_copy {
    void* cells = nullptr;   // the copy, or none
    dataset* ds = nullptr;   // whose variable it is
    int var = 0;             // the variable
    int type = 0;            // its storage type
    int64_t n = 0;           // observations copied (N when taken)
    // The last request that found no copy: a second one at the same epoch
    // makes it.
    dataset* asked_ds = nullptr;
    int asked_var = 0;
    uint64_t asked_epoch = 0;
};
col_copy g_copy;

struct copy_walk {
    const dataset* ds;  // the dataset
    int var;            // the variable
    void* cells;        // the copy being made
};

// A run of the parallel walk that makes the copy: each part writes its own
// observations' cells.
void take_copy(void* arg, int, int64_t first, int n, const double*, const double*)
{
    const copy_walk* w = static_cast<const copy_walk*>(arg);
    ds_copy_int_cells(first, n, w->ds, w->var, w->cells);
}

// Cells of v[0..n-1] with lo <= v < lo + span (lo + span at most one past
// the type's greatest). The difference is taken in the cells' own width,
// unsigned: a cell below lo wraps to at least span, so one compare tests both
// ends, and the vectors hold as many cells as they can; each run of up to
// 65,535 cells is counted in a K before it is added up.
template <typename T, typename K>
[[gnu::always_inline]] inline int64_t inside(const T* v, int64_t n, int64_t lo, int64_t span)
{
    using U = std::make_unsigned_t<T>;
    if (span > (int64_t)std::numeric_limits<U>::max()) return n;  // every integer of the type
    const U l = (U)lo, s = (U)span;
    int64_t c = 0;
    for (int64_t i = 0; i < n;) {
        const int64_t end = n - i < 65535 ? n : i + 65535;
        K k = 0;
        for (; i < end; i++) k += (U)((U)v[i] - l) < s;
        c += k;
    }
    return c;
}

// The loop above for each type, in the widest vectors the processor has.
__attribute__((target_clones("avx2", "default"))) int64_t inside_bytes(const int8_t* v,
                                                                        int64_t n, int64_t lo,
                                                                        int64_t span)
{
    return inside<int8_t, uint16_t>(v, n, lo, span);
}
__attribute__((target_clones("avx2", "default"))) int64_t inside_ints(const int16_t* v,
                                                                       int64_t n, int64_t lo,
                                                                       int64_t span)
{
    return inside<int16_t, uint16_t>(v, n, lo, span);
}
__attribute__((target_clones("avx2", "default"))) int64_t inside_longs(const int32_t* v,
                                                                        int64_t n, int64_t lo,
                                                                        int64_t span)
{
    return inside<int32_t, uint32_t>(v, n, lo, span);
}

}  // namespace

uint64_t ds_col_copy_epoch = 0;  // the data's epoch when the copy was taken

void ds_col_copy_release()
{
    if (g_copy.cells) mem_free(g_copy.cells);
    g_copy.cells = nullptr;
    g_copy.ds = nullptr;
    ds_col_copy_epoch = 0;
}

int ds_col_copy_int(dataset* ds, int var, const void** cells)
{
    *cells = nullptr;
    const uint64_t epoch = chg_data_epoch;
    if (chg_data_writers != 0 || !ds || var < 1 || var > ds->k || ds->n <= 0) return 0;
    const int type = ds->types[var - 1];
    if (g_copy.cells && g_copy.ds == ds && g_copy.var == var && g_copy.type == type &&
        g_copy.n == ds->n && ds_col_copy_epoch == epoch) {
        *cells = g_copy.cells;
        return 0;
    }
    const int size = type == ST_BYTE ? 1 : type == ST_INT ? 2 : type == ST_LONG ? 4 : 0;
    if (!size || ds->width < (uint32_t)(WIDTH_PER_CELL * size)) return 0;
    if (g_copy.asked_ds != ds || g_copy.asked_var != var || g_copy.asked_epoch != epoch) {
        g_copy.asked_ds = ds;
        g_copy.asked_var = var;
        g_copy.asked_epoch = epoch;
        return 0;
    }
    const uint64_t bytes = (uint64_t)ds->n * (uint64_t)size;
    if (bytes > COPY_BYTES_MAX) return 0;
    ds_col_copy_release();
    copy_walk w = {ds, var, mem_alloc((size_t)bytes)};
    if (!w.cells) return 0;  // the records serve
    const int rc = expr_par_walk(1, ds->n, take_copy, &w);
    if (rc) {
        mem_free(w.cells);
        return rc;
    }
    g_copy.cells = w.cells;
    g_copy.ds = ds;
    g_copy.var = var;
    g_copy.type = type;
    g_copy.n = ds->n;
    ds_col_copy_epoch = epoch;
    *cells = w.cells;
    return 0;
}

int64_t ds_col_count_inside(const void* cells, int type, int64_t first, int64_t count, int64_t lo,
                            int64_t hi)
{
    if (count <= 0 || hi <= lo) return 0;
    const int64_t span = hi - lo;
    if (type == ST_BYTE) return inside_bytes((const int8_t*)cells + (first - 1), count, lo, span);
    if (type == ST_INT) return inside_ints((const int16_t*)cells + (first - 1), count, lo, span);
    return inside_longs((const int32_t*)cells + (first - 1), count, lo, span);
}
