// The count of a command's sample and the if-condition over a range of
// observations: see ds_sample.h.
#include "kernel/data/ds_sample.h"

#include <algorithm>
#include <cstring>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/convert.h"
#include "kernel/base/rc.h"
#include "kernel/data/col_copy.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"

// Counting loops are hot: let the compiler use vector instructions for them.
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")

namespace {

enum { BLOCK = 4096 };  // observations of the condition evaluated at once

// One counter per part of a parallel run, each on its own cache line.
struct alignas(64) part_count {
    int64_t n;
};

// The values that are not zero (NaN and missing values count): a value is
// zero, +0 or -0, exactly when its bits other than the sign are all zero,
// which lets the loop run on whole vectors of values.
__attribute__((target_clones("avx2", "default"))) int64_t count_nonzero(const double* v, int n)
{
    int64_t c = 0;
    for (int j = 0; j < n; j++) {
        uint64_t b;
        memcpy(&b, &v[j], sizeof b);
        c += (b & 0x7FFFFFFFFFFFFFFFull) != 0;
    }
    return c;
}

void take_count(void* arg, int part, int64_t, int n, const double* v, const double*)
{
    static_cast<part_count*>(arg)[part].n += count_nonzero(v, n);
}

bool has_condition(const parse_ctx* ctx)
{
    return ctx->if_given && ctx->if_prog && ctx->if_elem != ELEM_FORM_ONLY;
}

// A comparison of an integer variable with a constant, counted from the
// stored integers: each part's count of the cells inside one range.
struct int_walk {
    int var;                         // the variable
    int type;                        // its storage type
    const void* cells;               // its column copy (col_copy.h), or none: the records
    int64_t lo, hi;                  // the range: lo <= v < hi
    part_count inside[EXPR_PAR_MAX];  // cells inside, per part
};

void take_int_run(void* arg, int part, int64_t first, int n, const double*, const double*)
{
    int_walk* w = static_cast<int_walk*>(arg);
    w->inside[part].n += w->cells
                             ? ds_col_count_inside(w->cells, w->type, first, n, w->lo, w->hi)
                             : ds_count_int_inside(first, n, ds_current, w->var, w->lo, w->hi);
}

// The least and one past the greatest integer a cell of type stores.
int64_t type_least(int type)
{
    return type == ST_BYTE ? INT8_MIN : type == ST_INT ? INT16_MIN : INT32_MIN;
}
int64_t type_end(int type)
{
    return (type == ST_BYTE ? INT8_MAX : type == ST_INT ? INT16_MAX : INT32_MAX) + (int64_t)1;
}

// The smallest stored integer of type (up to one past its greatest) whose
// value read ranks at least at_least against form's constant. The values
// read rise with the stored integers (the missing codes lie above every
// number, in order), so the ranks never fall.
int64_t first_ranking(const expr_cmp_form* form, int type, int at_least)
{
    int64_t lo = type_least(type), hi = type_end(type);
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        uint8_t cell[8] = {};
        if (type == ST_BYTE) {
            cell[0] = (uint8_t)(int8_t)mid;
        } else if (type == ST_INT) {
            const int16_t v = (int16_t)mid;
            memcpy(cell, &v, 2);
        } else {
            const int32_t v = (int32_t)mid;
            memcpy(cell, &v, 4);
        }
        if (expr_cmp_rank(form, ds_num_at(cell, type)) >= at_least) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

// ds_count_if for such a comparison at first..last (first < last): the
// first observation as the parallel run evaluates it, the others from the
// records. 0, or the poll's code.
int count_int_compare(parse_ctx* ctx, const expr_cmp_form* form, int type, int64_t first,
                      int64_t last, int64_t* n)
{
    // The stored integers ranking below, equal to and above the constant
    // fill the ranges edge[r] <= v < edge[r + 1], r = 0, 1, 2; the
    // comparison holds on one range or two next to each other, or on all but
    // the middle one (not equal).
    const int64_t edge[4] = {type_least(type), first_ranking(form, type, 0),
                             first_ranking(form, type, 1), type_end(type)};
    const bool outside = form->holds == 5;
    const int ranks = outside ? 2 : form->holds;
    int r0 = 0, r1 = 2;
    while (r0 < 2 && !(ranks & (1 << r0))) r0++;
    while (r1 > 0 && !(ranks & (1 << r1))) r1--;
    int_walk w = {};
    w.var = form->var;
    w.type = type;
    w.lo = edge[r0];
    w.hi = ranks ? edge[r1 + 1] : edge[r0];
    const double a = expr_eval(ctx, ctx->if_prog, first);
    int64_t c = count_nonzero(&a, 1);
    int rc = poll_step();
    if (!rc) rc = ds_col_copy_int(ds_current, form->var, &w.cells);
    if (!rc) rc = expr_par_walk(first + 1, last - first, take_int_run, &w);
    int64_t inside = 0;
    for (const part_count& p : w.inside) inside += p.n;
    *n = c + (outside ? last - first - inside : inside);
    return rc;
}

bool int_type(int type)
{
    return type == ST_BYTE || type == ST_INT || type == ST_LONG;
}

}  // namespace

int ds_count_if(parse_ctx* ctx, int64_t first, int64_t last, int64_t* n)
{
    *n = 0;
    if (last < first) return 0;
    if (!has_condition(ctx)) {
        *n = last - first + 1;
        return poll_steps(*n) ? RC_BREAK : 0;
    }
    // A condition without effects may be evaluated in parts at once.
    if (expr_block_pure(ctx->if_prog)) {
        expr_cmp_form form;
        if (last > first && expr_block_cmp_form(ctx->if_prog, &form) &&
            int_type(ds_current->types[form.var - 1])) {
            const int rc = count_int_compare(ctx, &form, ds_current->types[form.var - 1], first,
                                             last, n);
            return rc ? RC_BREAK : 0;
        }
        part_count counts[EXPR_PAR_MAX] = {};
        const int rc = expr_eval_block_par(ctx, ctx->if_prog, nullptr, first, last - first + 1,
                                           take_count, counts);
        for (const part_count& c : counts) *n += c.n;
        return rc ? RC_BREAK : 0;
    }
    double cv[BLOCK];
    for (int64_t i = first; i <= last;) {
        const int64_t m = std::min<int64_t>(BLOCK, last - i + 1);
        if (poll_steps(m)) return RC_BREAK;
        expr_eval_block(ctx, ctx->if_prog, i, m, cv);
        *n += count_nonzero(cv, (int)m);
        i += m;
    }
    return 0;
}

void ds_if_block(parse_ctx* ctx, int64_t first, int64_t n, uint8_t* out)
{
    if (!has_condition(ctx)) {
        std::fill(out, out + n, (uint8_t)1);
        return;
    }
    double cv[BLOCK];
    for (int64_t i = 0; i < n;) {
        const int64_t m = std::min<int64_t>(BLOCK, n - i);
        expr_eval_block(ctx, ctx->if_prog, first + i, m, cv);
        for (int64_t j = 0; j < m; j++) out[i + j] = cv[j] != 0.0;
        i += m;
    }
}
