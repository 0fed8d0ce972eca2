// The count of a command's sample and the if-condition over a range of
// observations: see ds_sample.h.
#include "kernel/data/ds_sample.h"

#include <algorithm>
#include <cstring>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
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
