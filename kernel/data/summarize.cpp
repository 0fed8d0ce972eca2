// The statistics of summarize over a command's sample: see summarize.h.
#include "kernel/data/summarize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/data/dataset.h"
#include "kernel/data/pctile.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/mathf.h"
#include "kernel/fv/fv.h"
#include "kernel/output/rc_message.h"

double sum_result[SUM_RESULT_SLOTS];

namespace {

enum {
    CHUNK = 4096             // observations evaluated per block of if and weights
};

const double PCT_POINTS[SUM_PCTILES] = {1, 5, 10, 25, 50, 75, 90, 95, 99};

// "." for a missing or non-finite value.
double clean(double x)
{
    return (is_missing(x) || !std::isfinite(x)) ? ds_missing_code(0) : x;
}

// The sum and its error stay in separate registers: packing the pair into
// one vector register puts shuffles on the loop-carried chain.
#define SUM_NO_SLP __attribute__((optimize("no-tree-slp-vectorize")))

// One step of a compensated sum kept in two scalars: the same error term as
// sum_accum_diff, whose exponent test orders the operands as a comparison
// of magnitudes does (with equal exponents either order is exact), written
// as a select so that long columns run without branches.
inline void cadd(double& s, double& c, double t)
{
    const double n = s + t;
    const bool s_big = std::fabs(s) >= std::fabs(t);
    const double big = s_big ? s : t;
    const double small = s_big ? t : s;
    c += (big - n) + small;
    s = n;
}

// A compensated sum.
struct csum {
    double s = 0;  // the rounded running sum
    double c = 0;  // the accumulated rounding error
    void add(double t) { cadd(s, c, t); }
    double value() const { return s + c; }
};

// ---- the sample: observations that pass if, and their weights ----

// Checks one weight by the shared weight rule; -1 left out (missing or
// zero), 0, 401 or 402 (no message).
int weight_rule(double w, int wtype)
{
    const int rule = wgt_rule(w, wtype);
    return rule < 0 ? -1 : rule;
}

bool weighted(const parse_ctx* ctx)
{
    return ctx->exp_given && ctx->weight_type != WGT_NONE && ctx->weight_prog;
}

// Values of var at the sample entries j0 .. j0 + len - 1 into out. A range
// is read by runs of records within a segment, which lie at a fixed stride.
void read_values(const sum_sample& s, int var, int64_t j0, int64_t len, double* out)
{
    const dataset* ds = ds_current;
    const int type = ds->types[var - 1];
    if (s.obs) {
        for (int64_t j = 0; j < len; j++) out[j] = ds_num_at(ds_cell_addr(ds, s.obs[j0 + j], var), type);
        return;
    }
    const uint32_t stride = ds->width;
    int64_t obs = s.first + j0;
    while (len > 0) {
        const int64_t seg_end = (obs / ds->n_per_S + 1) * (int64_t)ds->n_per_S;
        const int64_t run = std::min(len, seg_end - obs);
        const uint8_t* p = ds_cell_addr(ds, obs, var);
        if (type == ST_DOUBLE) {
            for (int64_t i = 0; i < run; i++) memcpy(&out[i], p + i * stride, 8);
        } else {
            for (int64_t i = 0; i < run; i++) out[i] = ds_num_at(p + i * stride, type);
        }
        out += run;
        obs += run;
        len -= run;
    }
}

// Calls f(x, j) for every sample entry j with its value x, in order, one
// poll step per entry. Doubles of a range are read in place, run by run.
template <typename F>
__attribute__((always_inline)) inline int for_values(const sum_sample& s, int var, F f)
{
    const dataset* ds = ds_current;
    const int type = ds->types[var - 1];
    if (s.obs || type != ST_DOUBLE) {
        double buf[CHUNK];
        for (int64_t j0 = 0; j0 < s.m; j0 += CHUNK) {
            const int64_t len = std::min<int64_t>(CHUNK, s.m - j0);
            read_values(s, var, j0, len, buf);
            for (int64_t j = 0; j < len; j++) f(buf[j], j0 + j);
            int rc = poll_steps(len);
            if (rc) return rc;
        }
        return 0;
    }
    const uint32_t stride = ds->width;
    for (int64_t j0 = 0; j0 < s.m;) {
        const int64_t obs = s.first + j0;
        const int64_t seg_end = (obs / ds->n_per_S + 1) * (int64_t)ds->n_per_S;
        const int64_t run = std::min<int64_t>({s.m - j0, seg_end - obs, (int64_t)CHUNK});
        const uint8_t* p = ds_cell_addr(ds, obs, var);
        for (int64_t i = 0; i < run; i++) {
            double x;
            memcpy(&x, p + i * stride, 8);
            f(x, j0 + i);
        }
        j0 += run;
        int rc = poll_steps(run);
        if (rc) return rc;
    }
    return 0;
}


template <bool W>
SUM_NO_SLP int column_pass1(const sum_sample& s, int var, int64_t* count, csum* sw, csum* sx, double* lo,
                 double* hi)
{
    int64_t cnt = 0;
    double mn = MISSING_DOT, mx = -MISSING_DOT;
    double as = 0, ac = 0, bs = 0, bc = 0;
    int rc = for_values(s, var, [&](double x, int64_t j) {
        if (is_missing(x)) return;
        if (W) {
            const double w = s.w[j];
            if (w == 0) return;
            cadd(bs, bc, w);
            cadd(as, ac, w * x);
        } else {
            cadd(as, ac, x);
        }
        cnt++;
        mn = x < mn ? x : mn;
        mx = x > mx ? x : mx;
    });
    if (rc) return rc;
    sx->s = as;
    sx->c = ac;
    sw->s = bs;
    sw->c = bc;
    *count = cnt;
    *lo = mn;
    *hi = mx;
    return 0;
}

template <bool W>
SUM_NO_SLP int column_pass2(const sum_sample& s, int var, double mean, csum* ss)
{
    double as = 0, ac = 0;
    int rc = for_values(s, var, [&](double x, int64_t j) {
        if (is_missing(x)) return;
        const double d = x - mean;
        if (W) {
            const double w = s.w[j];
            if (w == 0) return;
            cadd(as, ac, w * d * d);
        } else {
            cadd(as, ac, d * d);
        }
    });
    ss->s = as;
    ss->c = ac;
    return rc;
}

int pass1(const sum_sample& s, int var, int64_t* count, csum* sw, csum* sx, double* lo, double* hi)
{
    return s.w ? column_pass1<true>(s, var, count, sw, sx, lo, hi)
               : column_pass1<false>(s, var, count, sw, sx, lo, hi);
}

int pass2(const sum_sample& s, int var, double mean, csum* ss)
{
    return s.w ? column_pass2<true>(s, var, mean, ss) : column_pass2<false>(s, var, mean, ss);
}

// N from the count and the sum of weights: fweights count by their sum.
double sample_n(int wtype, int64_t count, const csum& sw)
{
    if (wtype == WGT_FWEIGHT) return mathf_round(sw.s + sw.c, 1);
    return (double)count;
}

// A block of the kernel allocator freed at the end of its scope (large
// blocks come as huge pages, which are quick to touch).
struct work_block {
    void* p = nullptr;
    ~work_block()
    {
        if (p) mem_free(p);
    }
};

// Values (and weights) of the column over the sample, missing left out;
// *n receives their number. 0, 909 or the Break code.
int detail_collect(const sum_sample& s, int var, work_block* xb, work_block* wb, int64_t* n)
{
    const size_t cap = (size_t)(s.m > 0 ? s.m : 1);
    xb->p = mem_alloc(sizeof(double) * cap);
    if (s.w) wb->p = mem_alloc(sizeof(double) * cap);
    if (!xb->p || (s.w && !wb->p)) return rc_message(RC_OS_MEMORY);
    double* x = (double*)xb->p;
    double* w = (double*)wb->p;
    int64_t k = 0;
    for (int64_t j0 = 0; j0 < s.m; j0 += CHUNK) {
        const int64_t len = std::min<int64_t>(CHUNK, s.m - j0);
        read_values(s, var, j0, len, x + k);
        int64_t out = k;
        for (int64_t j = 0; j < len; j++) {
            const double xv = x[k + j];
            if (is_missing(xv)) continue;
            if (s.w) {
                if (s.w[j0 + j] == 0) continue;
                w[out] = s.w[j0 + j];
            }
            x[out++] = xv;
        }
        k = out;
        int rc = poll_steps(len);
        if (rc) return rc;
    }
    *n = k;
    return 0;
}

// Compensated sums of the weights and of w*x over the collected values (w null: weights 1).
SUM_NO_SLP void detail_sums(const double* x, const double* w, int64_t n, csum* sw, csum* sx)
{
    double as = 0, ac = 0, bs = 0, bc = 0;
    if (w) {
        for (int64_t i = 0; i < n; i++) {
            cadd(bs, bc, w[i]);
            cadd(as, ac, w[i] * x[i]);
        }
    } else {
        for (int64_t i = 0; i < n; i++) cadd(as, ac, x[i]);
    }
    *sw = csum{bs, bc};
    *sx = csum{as, ac};
}

// The weighted second (compensated), third and fourth central sums.
SUM_NO_SLP void detail_moments(const double* x, const double* w, int64_t n, double mean, csum* m2,
                               double* m3, double* m4)
{
    double as = 0, ac = 0, t3 = 0, t4 = 0;
    for (int64_t i = 0; i < n; i++) {
        const double d = x[i] - mean;
        const double wi = w ? w[i] : 1;
        const double d2 = d * d;
        cadd(as, ac, wi * d2);
        t3 += wi * d2 * d;
        t4 += wi * d2 * d2;
    }
    *m2 = csum{as, ac};
    *m3 = t3;
    *m4 = t4;
}

// The statistics of the detail form, without the result record.
int detail_stats(const sum_sample& s, int var, bool presorted, sum_detail_stats* st)
{
    work_block xb, wb;
    int64_t n = 0;
    int rc = detail_collect(s, var, &xb, &wb, &n);
    if (rc) return rc;
    double* x = (double*)xb.p;
    double* w = (double*)wb.p;
    st->count = n;
    csum sw, sx;
    detail_sums(x, w, n, &sw, &sx);
    if (!s.w) sw.s = (double)n;
    const double W = sw.s + sw.c;
    st->n = sample_n(s.wtype, n, sw);
    st->sum_w = clean(W);
    st->sum = clean(sx.s + sx.c);
    st->mean = st->var = st->sd = st->skew = st->kurt = ds_missing_code(0);
    for (int k = 0; k < 4; k++) st->low[k] = st->high[k] = ds_missing_code(0);
    for (double& p : st->pct) p = ds_missing_code(0);
    if (n == 0) return 0;

    st->mean = clean((sx.s + sx.c) / W);
    csum m2;
    double m3 = 0, m4 = 0;
    detail_moments(x, w, n, st->mean, &m2, &m3, &m4);
    const double mu2 = (m2.s + m2.c) / W, mu3 = m3 / W, mu4 = m4 / W;
    if (st->n > 1) {
        st->var = clean(mu2 * st->n / (st->n - 1));
        st->sd = !is_missing(st->var) && st->var >= 0 ? std::sqrt(st->var) : ds_missing_code(0);
        if (mu2 > 0) {
            st->skew = clean(mu3 / std::sqrt(mu2 * mu2 * mu2));
            st->kurt = clean(mu4 / (mu2 * mu2));
        }
    }
    rc = poll_steps(n);
    if (rc) return rc;

    // Order: a selection of the positions read when unweighted, a sort of
    // the (value, weight) pairs when weighted; nothing when already in order.
    if (s.w) {
        if (!presorted) {
            work_block pb;
            pb.p = mem_alloc(sizeof(std::pair<double, double>) * (size_t)n);
            if (!pb.p) return rc_message(RC_OS_MEMORY);
            auto* xw = (std::pair<double, double>*)pb.p;
            for (int64_t i = 0; i < n; i++) xw[i] = {x[i], w[i]};
            std::stable_sort(xw, xw + n, [](const auto& a, const auto& b) { return a.first < b.first; });
            for (int64_t i = 0; i < n; i++) {
                x[i] = xw[i].first;
                w[i] = xw[i].second;
            }
        }
        std::copy(std::begin(PCT_POINTS), std::end(PCT_POINTS), st->pct);
        pctile_sorted(x, w, n, W, SUM_PCTILES, st->pct, 100);
    } else {
        int64_t ranks[8 + 2 * SUM_PCTILES];
        int nr = 0;
        for (int k = 1; k <= 4; k++) {
            if (k <= n) ranks[nr++] = k;
            if (n + 1 - k >= 1) ranks[nr++] = n + 1 - k;
        }
        int64_t lo[SUM_PCTILES], hi[SUM_PCTILES];
        for (int k = 0; k < SUM_PCTILES; k++) {
            pctile_ranks(n, PCT_POINTS[k], 100, &lo[k], &hi[k]);
            ranks[nr++] = lo[k];
            ranks[nr++] = hi[k];
        }
        std::sort(ranks, ranks + nr);
        nr = (int)(std::unique(ranks, ranks + nr) - ranks);
        double val[8 + 2 * SUM_PCTILES];
        if (presorted) {
            for (int i = 0; i < nr; i++) val[i] = x[ranks[i] - 1];
        } else {
            pctile_select(x, n, ranks, nr, val);
        }
        auto at = [&](int64_t r) { return val[std::lower_bound(ranks, ranks + nr, r) - ranks]; };
        for (int k = 0; k < SUM_PCTILES; k++)
            st->pct[k] = lo[k] == hi[k] ? at(lo[k]) : (at(lo[k]) + at(hi[k])) / 2;
        for (int k = 0; k < 4; k++) {
            if (k < n) st->low[k] = at(k + 1);
            if (n - 1 - k >= 0) st->high[k] = at(n - k);
        }
        return poll_steps(n);
    }
    for (int k = 0; k < 4; k++) {
        if (k < n) st->low[k] = x[k];
        if (n - 1 - k >= 0) st->high[k] = x[n - 1 - k];
    }
    return poll_steps(n);
}

// The observations passing the condition, gathered by each part of a
// parallel run in observation order.
struct sample_parts {
    std::vector<int32_t> obs[EXPR_PAR_MAX];  // one list per part
};

void take_sample(void* arg, int part, int64_t first, int n, const double* v, const double*)
{
    std::vector<int32_t>& list = static_cast<sample_parts*>(arg)->obs[part];
    for (int j = 0; j < n; j++)
        if (v[j] != 0) list.push_back((int32_t)(first + j));
}

// The sample of a condition without effects over the n observations from
// first, evaluated in parts at once; the parts' lists merged in order into
// obs (*k entries). 0 or the code of Break.
int sample_par(parse_ctx* ctx, int64_t first, int64_t n, int32_t* obs, int64_t* k)
{
    sample_parts parts;
    int rc = expr_eval_block_par(ctx, ctx->if_prog, nullptr, first, n, take_sample, &parts);
    if (rc) return rc;
    std::vector<int32_t> merged, next;
    for (std::vector<int32_t>& list : parts.obs) {
        next.resize(merged.size() + list.size());
        std::merge(merged.begin(), merged.end(), list.begin(), list.end(), next.begin());
        merged.swap(next);
    }
    std::copy(merged.begin(), merged.end(), obs);
    *k = (int64_t)merged.size();
    return 0;
}

}  // namespace

sum_sample::~sum_sample()
{
    if (obs) mem_free(obs);
    if (w) mem_free(w);
}

void sum_result_reset()
{
    for (double& r : sum_result) r = ds_missing_code(0);
}

int sum_sample_build(parse_ctx* ctx, sum_sample* s)
{
    int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    s->first = ctx->first_obs;
    int64_t n = last - s->first + 1;
    if (n < 0) n = 0;
    s->m = n;
    s->wtype = weighted(ctx) ? (int)ctx->weight_type : (int)WGT_NONE;
    std::vector<double> buf(CHUNK);
    if (ctx->if_given && ctx->if_prog && n > 0) {
        s->obs = (int32_t*)mem_alloc(sizeof(int32_t) * (size_t)n);
        if (!s->obs) return rc_message(RC_OS_MEMORY);
        int64_t k = 0;
        // A condition without effects may be evaluated in parts at once.
        const bool par = expr_block_pure(ctx->if_prog) && expr_par_parts(n) > 1;
        if (par) {
            int rc = sample_par(ctx, s->first, n, s->obs, &k);
            if (rc) return rc;
        }
        for (int64_t b = 0; b < n && !par; b += CHUNK) {
            int64_t len = std::min<int64_t>(CHUNK, n - b);
            expr_eval_block(ctx, ctx->if_prog, s->first + b, len, buf.data());
            for (int64_t j = 0; j < len; j++)
                if (buf[(size_t)j] != 0) s->obs[k++] = (int32_t)(s->first + b + j);
            int rc = poll_steps(len);
            if (rc) return rc;
        }
        if (k == n) {
            mem_free(s->obs);  // every observation passes: the range serves
            s->obs = nullptr;
        }
        s->m = k;
    }
    if (s->wtype == WGT_NONE) return 0;
    s->w = (double*)mem_alloc(sizeof(double) * (size_t)(s->m > 0 ? s->m : 1));
    if (!s->w) return rc_message(RC_OS_MEMORY);
    for (int64_t b = 0; b < s->m; b += CHUNK) {
        int64_t len = std::min<int64_t>(CHUNK, s->m - b);
        if (s->obs) {
            for (int64_t j = 0; j < len; j++)
                s->w[b + j] = expr_eval(ctx, ctx->weight_prog, s->obs[b + j]);
        } else {
            expr_eval_block(ctx, ctx->weight_prog, s->first + b, len, s->w + b);
        }
        for (int64_t j = 0; j < len; j++) {
            int rc = weight_rule(s->w[b + j], s->wtype);
            if (rc > 0) return rc_message(rc);
            if (rc < 0) s->w[b + j] = 0;
        }
        int rc = poll_steps(len);
        if (rc) return rc;
    }
    return 0;
}

int sum_column_var(parse_ctx* ctx, int i, int* var, bool* temp)
{
    *temp = false;
    *var = ctx->vars[i];
    const tsop_rec* rec = ctx->ts_slots ? ctx->ts_slots[i].rec : nullptr;
    if (!rec || (rec->lag == 0 && rec->diff == 0 && rec->nseas == 0)) return 0;
    char ops[TSOP_TEXT_BYTES];
    snprintf(ops, sizeof ops, "%s", tsop_text(rec, 1));
    int rc = tsop_load_settings();
    if (rc) return rc;
    var_unchecked = 1;
    rc = var_add("_delete", ST_DOUBLE);
    var_unchecked = 0;
    if (rc) return rc;
    int tv = ds_nvars();
    int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    for (int64_t obs = 1; obs <= ds_nobs(); obs++)
        ds_put_num(obs >= ctx->first_obs && obs <= last ? tsop_expr_value(ops, *var, obs)
                                                         : ds_missing_code(0),
                   obs, ds_current, tv);
    *var = tv;
    *temp = true;
    return poll_steps(ds_nobs());
}

int sum_fv_column_var(parse_ctx* ctx, int col, int* var, bool* temp)
{
    *temp = false;
    *var = 0;
    var_unchecked = 1;
    int rc = var_add("_delete", ST_DOUBLE);
    var_unchecked = 0;
    if (rc) return rc;
    const int tv = ds_nvars();
    *temp = true;
    *var = tv;
    const int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    for (int64_t obs = 1; obs <= ds_nobs(); obs++)
        ds_put_num(obs >= ctx->first_obs && obs <= last ? fv_column_value_ts(col, ctx->fv, obs)
                                                         : ds_missing_code(0),
                   obs, ds_current, tv);
    return poll_steps(ds_nobs());
}

void sum_column_release(bool temp, int k_before)
{
    if (temp && ds_nvars() > k_before) ds_drop_vars_from(ds_current, k_before, 1);
}

int sum_plain(const sum_sample& s, int var, int meanonly, sum_plain_stats* st)
{
    sum_result_reset();
    int64_t count = 0;
    csum sw, sx;
    double lo, hi;
    int rc = pass1(s, var, &count, &sw, &sx, &lo, &hi);
    if (rc) return rc;
    if (!s.w) sw.s = (double)count;
    const double W = sw.s + sw.c;
    st->count = count;
    st->n = sample_n(s.wtype, count, sw);
    st->sum_w = clean(W);
    st->sum = clean(sx.s + sx.c);
    st->min = count ? lo : ds_missing_code(0);
    st->max = count ? hi : ds_missing_code(0);
    st->mean = ds_missing_code(0);
    if (count > 0 && !is_missing(sx.s)) st->mean = clean((sx.s + sx.c) / W);
    st->var = st->sd = ds_missing_code(0);
    sum_result[SUMR_N] = st->n;
    sum_result[SUMR_SUM_W] = st->sum_w;
    sum_result[SUMR_SUM] = st->sum;
    if (meanonly || count == 0) {
        if (count) {
            sum_result[SUMR_MEAN] = st->mean;
            sum_result[SUMR_MIN] = st->min;
            sum_result[SUMR_MAX] = st->max;
        }
        return 0;
    }
    if (!is_missing(st->mean)) {
        csum ss;
        rc = pass2(s, var, st->mean, &ss);
        if (rc) return rc;
        const double SS = ss.s + ss.c, N = st->n;
        double v = ds_missing_code(0);
        if (N > 1) {
            if (s.wtype == WGT_AWEIGHT) v = (SS / W) * N / (N - 1);
            else if (s.wtype == WGT_FWEIGHT || s.wtype == WGT_IWEIGHT) v = W == 1 ? v : SS / (W - 1);
            else v = SS / (N - 1);
        }
        st->var = clean(v);
        if (!is_missing(st->var)) st->sd = st->var >= 0 ? std::sqrt(st->var) : ds_missing_code(0);
    }
    sum_result[SUMR_MEAN] = st->mean;
    sum_result[SUMR_VAR] = st->var;
    sum_result[SUMR_MIN] = st->min;
    sum_result[SUMR_MAX] = st->max;
    return 0;
}

int sum_detail(const sum_sample& s, int var, bool presorted, sum_detail_stats* st)
{
    sum_result_reset();
    int rc = detail_stats(s, var, presorted, st);
    if (rc) return rc;
    sum_result[SUMR_N] = st->n;
    sum_result[SUMR_SUM_W] = st->sum_w;
    sum_result[SUMR_SUM] = st->sum;
    if (st->count == 0) return 0;
    sum_result[SUMR_MEAN] = st->mean;
    sum_result[SUMR_VAR] = st->var;
    sum_result[SUMR_MIN] = st->low[0];
    sum_result[SUMR_MAX] = st->high[0];
    sum_result[SUMR_SKEWNESS] = st->skew;
    sum_result[SUMR_KURTOSIS] = st->kurt;
    for (int k = 0; k < SUM_PCTILES; k++) sum_result[SUMR_P1 + k] = st->pct[k];
    return 0;
}

int wgt_value_check(int64_t obs, parse_ctx* ctx, double* w)
{
    *w = expr_eval(ctx, ctx->weight_prog, obs);
    int rc = weight_rule(*w, ctx->weight_type);
    if (rc > 0) return rc_message(rc);
    return rc;
}
