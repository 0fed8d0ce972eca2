// Block reading of the rows of an estimation sample: see sample_rows.h.
#include "kernel/estimation/sample_rows.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/fv/fv.h"

void srows_open(srows_reader* r, parse_ctx* ctx, int64_t first, int64_t last, int marker_var,
                int weight_var, const int* cols, int count, bool fv)
{
    r->ctx = ctx;
    r->next = std::max<int64_t>(first, 1);
    r->last = std::min<int64_t>(last, ds_current ? ds_nobs() : 0);
    r->marker_var = marker_var;
    r->weight_var = weight_var;
    r->cols.assign(cols, cols + count);
    r->fv = fv;
    r->raw = false;
    r->missing_marks = false;
    r->extra.clear();
    r->operated.assign((size_t)count, 0);
    for (int c = 0; c < count; c++) {
        const int pos = cols[c];
        r->operated[(size_t)c] = fv || (ctx->ts_slots && ctx->ts_slots[pos].rec) ? 1 : 0;
    }
    r->n = 0;
    r->obs.resize(SROWS_BLOCK);
    r->mark.resize(SROWS_BLOCK);
    r->w.resize(SROWS_BLOCK);
    r->x.resize((size_t)SROWS_BLOCK * (size_t)(count > 0 ? count : 1));
    r->scratch.resize(SROWS_BLOCK);
    r->pick.resize(SROWS_BLOCK);
}

void srows_set_raw(srows_reader* r)
{
    r->raw = true;
    if (!r->fv) std::fill(r->operated.begin(), r->operated.end(), 0);
}

int srows_add_var(srows_reader* r, int var)
{
    r->extra.push_back(var);
    const size_t cols = r->cols.size() + r->extra.size();
    r->x.resize((size_t)SROWS_BLOCK * cols);
    return (int)cols - 1;
}

namespace {

// The rows of a block straight from the records in one walk, marker and
// columns together, when rows are wanted, the marker is a byte and every
// column a plain double variable read as it is. False (nothing done) when
// the block does not qualify.
bool direct_layout(const srows_reader* r, const dataset* ds)
{
    const int ncols = (int)r->cols.size();
    if (!r->row_buf || r->fv || !r->extra.empty() || ncols == 0 || r->row_st < (size_t)ncols + 1 ||
        r->marker_var <= 0 || ds->types[r->marker_var - 1] != ST_BYTE)
        return false;
    for (int c = 0; c < ncols; c++)
        if (r->operated[(size_t)c] || ds->types[r->ctx->vars[r->cols[(size_t)c]] - 1] != ST_DOUBLE)
            return false;
    return true;
}

bool read_marked_rows(srows_reader* r, dataset* ds, int64_t o0, int len)
{
    const int ncols = (int)r->cols.size();
    if (!direct_layout(r, ds)) return false;
    std::vector<int>& vars = r->plain_vars;
    vars.clear();
    for (int c = 0; c < ncols; c++) vars.push_back(r->ctx->vars[r->cols[(size_t)c]]);
    std::vector<double>& rows = *r->row_buf;
    const size_t st = r->row_st;
    rows.resize(st * (size_t)len + SROWS_PAD, 0.0);
    const int n = ds_get_marked_double_rows(o0, len, ds, r->marker_var, r->missing_marks, vars.data(),
                                            ncols, rows.data() + 1, st, r->pick.data(), r->mark.data());
    if (n < 0) return false;
    for (int j = 0; j < n; j++) {
        r->obs[(size_t)j] = o0 + r->pick[(size_t)j];
        rows[(size_t)j * st] = 1.0;
    }
    if (r->weight_var > 0 && n > 0) {
        double* cell = r->scratch.data();
        ds_get_num_block(o0, len, ds, r->weight_var, cell);
        for (int j = 0; j < n; j++) r->w[(size_t)j] = cell[r->pick[(size_t)j]];
    } else {
        std::fill(r->w.begin(), r->w.begin() + n, 1.0);
    }
    r->rows_filled = true;
    r->n = n;
    return true;
}

}  // namespace

bool srows_rows_direct(const srows_reader* r)
{
    return ds_current && direct_layout(r, ds_current);
}

bool srows_next(srows_reader* r)
{
    r->n = 0;
    if (r->next > r->last || r->marker_var <= 0) return false;
    dataset* ds = ds_current;
    const int64_t o0 = r->next;
    const int len = (int)std::min<int64_t>(SROWS_BLOCK, r->last - o0 + 1);
    r->next = o0 + len;
    if (!r->quiet) poll_steps(len);

    double* cell = r->scratch.data();
    if (read_marked_rows(r, ds, o0, len)) return true;
    ds_get_num_block(o0, len, ds, r->marker_var, cell);
    int n = 0;
    for (int i = 0; i < len; i++) {
        const double m = cell[i];
        if (m != 0 && (r->missing_marks || !is_missing(m))) {
            r->pick[(size_t)n] = i;
            r->obs[(size_t)n] = o0 + i;
            r->mark[(size_t)n] = m;
            n++;
        }
    }
    if (n == 0) return true;
    const int* pick = r->pick.data();
    if (r->weight_var > 0) {
        ds_get_num_block(o0, len, ds, r->weight_var, cell);
        for (int j = 0; j < n; j++) r->w[(size_t)j] = cell[pick[j]];
    } else {
        std::fill(r->w.begin(), r->w.begin() + n, 1.0);
    }
    parse_ctx* ctx = r->ctx;
    const int ncols = (int)r->cols.size();
    // The plain variables are read together, all the block's cells straight
    // into their columns, then the picked rows moved up (pick[j] >= j).
    std::vector<int>& vars = r->plain_vars;
    std::vector<double*>& outs = r->plain_outs;
    vars.clear();
    outs.clear();
    for (int c = 0; c < ncols; c++) {
        double* out = r->x.data() + (size_t)c * SROWS_BLOCK;
        const int pos = r->cols[(size_t)c];
        if (r->fv && r->raw) {
            for (int j = 0; j < n; j++) out[j] = fv_column_value(pos, ctx->fv, r->obs[(size_t)j]);
        } else if (r->fv) {
            for (int j = 0; j < n; j++) out[j] = fv_column_value_ts(pos, ctx->fv, r->obs[(size_t)j]);
        } else if (r->operated[(size_t)c]) {
            for (int j = 0; j < n; j++) out[j] = tsop_value(r->obs[(size_t)j], pos, ctx);
        } else {
            vars.push_back(ctx->vars[pos]);
            outs.push_back(out);
        }
    }
    for (size_t e = 0; e < r->extra.size(); e++) {
        vars.push_back(r->extra[e]);
        outs.push_back(r->x.data() + (size_t)(ncols + (int)e) * SROWS_BLOCK);
    }
    r->rows_filled = false;
    if (r->row_buf && r->extra.empty() && (int)vars.size() == ncols && ncols > 0 &&
        r->row_st >= (size_t)ncols + 1) {
        bool doubles = true;
        for (int v : vars) doubles = doubles && ds->types[v - 1] == ST_DOUBLE;
        if (doubles) {
            // Straight from the records into the rows: no operated column can drop a row.
            std::vector<double>& rows = *r->row_buf;
            const size_t st = r->row_st;
            rows.resize(st * (size_t)n + SROWS_PAD, 0.0);
            ds_get_double_rows(o0, pick, n, ds, vars.data(), ncols, rows.data() + 1, st);
            for (int j = 0; j < n; j++) rows[(size_t)j * st] = 1.0;
            r->rows_filled = true;
            r->n = n;
            return true;
        }
    }
    if (!vars.empty()) {
        ds_get_num_blocks(o0, len, ds, vars.data(), (int)vars.size(), outs.data());
        if (n < len)
            for (double* out : outs)
                for (int j = 0; j < n; j++) out[j] = out[pick[j]];
    }
    if (r->drop_operated_missing) {
        // Keep the rows whose operated values all exist, in order.
        int kept = 0;
        for (int j = 0; j < n; j++) {
            bool ok = true;
            for (int c = 0; c < ncols && ok; c++)
                if (r->operated[(size_t)c] && is_missing(r->x[(size_t)c * SROWS_BLOCK + j])) ok = false;
            if (!ok) continue;
            if (kept != j) {
                r->obs[(size_t)kept] = r->obs[(size_t)j];
                r->mark[(size_t)kept] = r->mark[(size_t)j];
                r->w[(size_t)kept] = r->w[(size_t)j];
                for (int c = 0; c < ncols; c++)
                    r->x[(size_t)c * SROWS_BLOCK + kept] = r->x[(size_t)c * SROWS_BLOCK + j];
            }
            kept++;
        }
        n = kept;
    }
    r->n = n;
    return true;
}

namespace {

// Eight lanes of sums, kept in registers while a block of rows is added.
typedef double lanes_d __attribute__((vector_size(64)));
typedef long long lanes_i __attribute__((vector_size(64)));
constexpr int LANES = 8;

// Four lanes: a native vector of AVX2 (two of SSE2), whose comparisons the
// compiler emits as vector compares; the eight-lane vectors above are
// compared lane by lane through the stack where AVX-512 is missing.
typedef double quad_d __attribute__((vector_size(32)));
typedef long long quad_i __attribute__((vector_size(32)));
constexpr int QUAD = 4;

// The sums of Q four-lane groups of elements c .. c + 4Q - 1 (live where
// the lane is below hi), as products_kernel adds them.
template <int Q>
__attribute__((always_inline)) inline void products_quads(const double* v, size_t st, int n, const double* w, int i, int c,
                           int m, double* s, double* e)
{
    quad_d S[Q], E[Q];
    quad_i live[Q];
    for (int g = 0; g < Q; g++) {
        S[g] = quad_d{};
        E[g] = quad_d{};
        live[g] = quad_i{};
        for (int q = 0; q < QUAD && g * QUAD + q < m; q++) {
            S[g][q] = s[g * QUAD + q];
            E[g][q] = e[g * QUAD + q];
            live[g][q] = -1;
        }
    }
    for (int r = 0; r < n; r++) {
        const double* vr = v + (size_t)r * st;
        const double xi = vr[i];
        if (xi == 0) continue;
        const double a = w[r] * xi;
        for (int g = 0; g < Q; g++) {
            quad_d x;
            std::memcpy(&x, vr + c + g * QUAD, sizeof x);  // padded: may reach past the row
            // Lanes past hi and zero values add nothing: their products become +0.
            const quad_i keep = (x != 0) & live[g];
            quad_d p = a * x;
            p = (quad_d)((quad_i)p & keep);
            // Two-sum: the exact error of S + p, whichever is larger.
            const quad_d t = S[g] + p;
            const quad_d z = t - S[g];
            E[g] += (S[g] - (t - z)) + (p - z);
            S[g] = t;
        }
    }
    for (int g = 0; g < Q; g++)
        for (int q = 0; q < QUAD && g * QUAD + q < m; q++) {
            s[g * QUAD + q] = S[g][q];
            e[g * QUAD + q] = E[g][q];
        }
}

// The loop of srows_products, built for several instruction sets: the wider
// vectors do the same additions lane by lane, so the sums do not depend on
// the one chosen. Eight elements at a time (four when no more are left).
__attribute__((target_clones("avx512f", "avx2", "default")))
void products_kernel(const double* v, size_t st, int n, const double* w, int i, int lo, int hi,
                     double* s, double* e)
{
    for (int c = lo; c <= hi; c += LANES) {
        const int m = hi - c + 1;
        if (m <= QUAD)
            products_quads<1>(v, st, n, w, i, c, m, s + (c - lo), e + (c - lo));
        else
            products_quads<2>(v, st, n, w, i, c, m, s + (c - lo), e + (c - lo));
    }
}

__attribute__((target_clones("avx512f", "avx2", "default")))
void plain_kernel(const double* v, size_t st, int n, const double* f, int i, int lo, int hi, double* s)
{
    for (int c = lo; c <= hi; c += LANES) {
        const int m = hi - c + 1;
        lanes_d S = {};
        lanes_i live = {};
        for (int q = 0; q < LANES && q < m; q++) {
            S[q] = s[c - lo + q];
            live[q] = -1;
        }
        for (int r = 0; r < n; r++) {
            const double* vr = v + (size_t)r * st;
            const double a = f[r] * vr[i];
            lanes_d x;
            std::memcpy(&x, vr + c, sizeof x);  // padded: may reach past the row
            S += (lanes_d)((lanes_i)(a * x) & live);
        }
        for (int q = 0; q < LANES && q < m; q++) s[c - lo + q] = S[q];
    }
}

// ---- the lower triangle in packed vectors ----
//
// The elements (i, l) of the triangle are laid out eight to a vector; every
// lane takes its leading value v[i] and its other value v[l] out of the row
// by a two-register permutation, so rows of up to 16 columns are read with
// two loads. A lane does exactly what products_kernel does for its element:
// nothing when v[i] is 0, +0 added when v[l] is 0, else (w v[i]) v[l] added
// with the two-sum error. Rows without a zero skip the masks.

enum {
    TRI_MAX_ST = 16,  // widest row the permutation reaches
    TRI_BATCH = 6     // vectors of sums kept in registers during one walk
};

// One walk of NB vectors of sums over n rows; load(r, lo8, hi8) gives row r's
// values in the lanes of the two registers and the mask of its lanes that
// hold values; w null: every weight 1 (w v[i] is v[i] exactly, so the
// product is the same).
template <int NB, class Load>
__attribute__((target("avx512f"), always_inline)) inline void tri_walk(int n, Load load, const double* w,
                                                                      const int64_t* ia, const int64_t* ib,
                                                                      double* s, double* e)
{
    __m512d S[NB], E[NB];
    for (int g = 0; g < NB; g++) {
        S[g] = _mm512_loadu_pd(s + 8 * g);
        E[g] = _mm512_loadu_pd(e + 8 * g);
    }
    const __m512d zero = _mm512_setzero_pd();
    for (int r = 0; r < n; r++) {
        __m512d lo8, hi8;
        const __mmask8 zeros = load(r, lo8, hi8);
        if (!zeros) {
            for (int g = 0; g < NB; g++) {
                const __m512d A = _mm512_permutex2var_pd(lo8, _mm512_loadu_si512(ia + 8 * g), hi8);
                const __m512d B = _mm512_permutex2var_pd(lo8, _mm512_loadu_si512(ib + 8 * g), hi8);
                const __m512d p = w ? _mm512_mul_pd(_mm512_mul_pd(_mm512_set1_pd(w[r]), A), B) : _mm512_mul_pd(A, B);
                const __m512d t = _mm512_add_pd(S[g], p);
                const __m512d z = _mm512_sub_pd(t, S[g]);
                const __m512d err = _mm512_add_pd(_mm512_sub_pd(S[g], _mm512_sub_pd(t, z)),
                                                  _mm512_sub_pd(p, z));
                E[g] = _mm512_add_pd(E[g], err);
                S[g] = t;
            }
        } else {
            for (int g = 0; g < NB; g++) {
                const __m512d A = _mm512_permutex2var_pd(lo8, _mm512_loadu_si512(ia + 8 * g), hi8);
                const __m512d B = _mm512_permutex2var_pd(lo8, _mm512_loadu_si512(ib + 8 * g), hi8);
                const __mmask8 lead = _mm512_cmp_pd_mask(A, zero, _CMP_NEQ_UQ);
                const __mmask8 other = _mm512_cmp_pd_mask(B, zero, _CMP_NEQ_UQ);
                const __m512d wa = w ? _mm512_mul_pd(_mm512_set1_pd(w[r]), A) : A;
                const __m512d p = _mm512_maskz_mul_pd(other, wa, B);
                const __m512d t = _mm512_add_pd(S[g], p);
                const __m512d z = _mm512_sub_pd(t, S[g]);
                const __m512d err = _mm512_add_pd(_mm512_sub_pd(S[g], _mm512_sub_pd(t, z)),
                                                  _mm512_sub_pd(p, z));
                E[g] = _mm512_mask_add_pd(E[g], lead, E[g], err);
                S[g] = _mm512_mask_mov_pd(S[g], lead, t);
            }
        }
    }
    for (int g = 0; g < NB; g++) {
        _mm512_storeu_pd(s + 8 * g, S[g]);
        _mm512_storeu_pd(e + 8 * g, E[g]);
    }
}

// Row r of rows laid out one after another (stride st, padded: the loads
// may reach past the row, never past the block), and the mask of its zeros.
struct rows_load {
    const double* v;
    size_t st;
    bool two;           // the row reaches the second register
    __mmask8 valid_lo;  // lanes of each register that hold the row
    __mmask8 valid_hi;
    __attribute__((target("avx512f"), always_inline)) inline __mmask8 operator()(int r, __m512d& lo8,
                                                                               __m512d& hi8) const
    {
        const double* vr = v + (size_t)r * st;
        const __m512d zero = _mm512_setzero_pd();
        lo8 = _mm512_loadu_pd(vr);
        hi8 = two ? _mm512_loadu_pd(vr + 8) : lo8;
        return (__mmask8)(_mm512_mask_cmp_pd_mask(valid_lo, lo8, zero, _CMP_EQ_OQ) |
                          _mm512_mask_cmp_pd_mask(valid_hi, hi8, zero, _CMP_EQ_OQ));
    }
};

// Row r read in place from its record: recs[r] + off holds its k values one
// after another, lanes 0 .. k - 1; the constant 1 is lane k. Lanes past them
// are neither loaded nor looked at.
struct records_load {
    const uint8_t* const* recs;
    size_t off;
    int k;
    __mmask8 in_lo;   // lanes of each register loaded from the record
    __mmask8 in_hi;
    __mmask8 one_lo;  // the constant's lane
    __mmask8 one_hi;
    __attribute__((target("avx512f"), always_inline)) inline __mmask8 operator()(int r, __m512d& lo8,
                                                                               __m512d& hi8) const
    {
        const double* vr = reinterpret_cast<const double*>(recs[r] + off);
        const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
        lo8 = _mm512_mask_mov_pd(_mm512_maskz_loadu_pd(in_lo, vr), one_lo, one);
        hi8 = _mm512_mask_mov_pd(k > 8 ? _mm512_maskz_loadu_pd(in_hi, vr + 8) : zero, one_hi, one);
        return (__mmask8)(_mm512_mask_cmp_pd_mask(in_lo, lo8, zero, _CMP_EQ_OQ) |
                          _mm512_mask_cmp_pd_mask(in_hi, hi8, zero, _CMP_EQ_OQ));
    }
};

// tri_walk of NB vectors as a function of its own for each source of rows.
template <int NB, class Load>
__attribute__((target("avx512f"))) void tri_batch(int n, Load load, const double* w, const int64_t* ia,
                                                 const int64_t* ib, double* s, double* e)
{
    tri_walk<NB>(n, load, w, ia, ib, s, e);
}

// The rows added to nb (1 .. TRI_BATCH) vectors of sums.
template <class Load>
void tri_batches(int nb, int n, const Load& load, const double* w, const int64_t* ia, const int64_t* ib,
                 double* s, double* e)
{
    switch (nb) {
    case 1: tri_batch<1>(n, load, w, ia, ib, s, e); break;
    case 2: tri_batch<2>(n, load, w, ia, ib, s, e); break;
    case 3: tri_batch<3>(n, load, w, ia, ib, s, e); break;
    case 4: tri_batch<4>(n, load, w, ia, ib, s, e); break;
    case 5: tri_batch<5>(n, load, w, ia, ib, s, e); break;
    default: tri_batch<6>(n, load, w, ia, ib, s, e); break;
    }
}

bool tri_packed_available()
{
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    return avx512;
}

}  // namespace

void srows_products_tri(const double* v, size_t st, int n, const double* w, int lo, int hi,
                        double* s, double* e, size_t stride)
{
    srows_products_tri_part(v, st, n, w, lo, hi, s, e, stride, 0, 1);
}

namespace {

// The elements (i, l), lo <= l <= i <= hi, of the triangle in row order,
// eight to a vector: lane(c) is the register lane of column c; spare lanes
// of the last vector read lane(lo) and are not stored. batch(g0, nb, a, b,
// sums, errs) adds the rows to nb vectors from g0 on; this part's vectors
// alone are read and written.
template <class Lane, class Batch>
void tri_part(int lo, int hi, double* s, double* e, size_t stride, int part, int parts, Lane lane, Batch batch)
{
    enum { MAX_PAIRS = TRI_MAX_ST * (TRI_MAX_ST + 1) / 2, MAX_LANES = (MAX_PAIRS + 7) / 8 * 8 };
    alignas(64) int64_t ia[MAX_LANES], ib[MAX_LANES];
    alignas(64) double ss[MAX_LANES], ee[MAX_LANES];
    size_t at[MAX_LANES];
    int np = 0;
    for (int i = lo; i <= hi; i++)
        for (int l = lo; l <= i; l++) {
            ia[np] = lane(i);
            ib[np] = lane(l);
            at[np] = (size_t)i * stride + (size_t)l;
            np++;
        }
    const int groups = (np + 7) / 8;
    for (int q = np; q < groups * 8; q++) {
        ia[q] = ib[q] = lane(lo);
        ss[q] = ee[q] = 0;
    }
    const int g_from = groups * part / parts, g_to = groups * (part + 1) / parts;
    for (int q = 8 * g_from; q < std::min(np, 8 * g_to); q++) {
        ss[q] = s[at[q]];
        ee[q] = e[at[q]];
    }
    for (int g0 = g_from; g0 < g_to; g0 += TRI_BATCH)
        batch(std::min<int>(TRI_BATCH, g_to - g0), ia + 8 * g0, ib + 8 * g0, ss + 8 * g0, ee + 8 * g0);
    for (int q = 8 * g_from; q < std::min(np, 8 * g_to); q++) {
        s[at[q]] = ss[q];
        e[at[q]] = ee[q];
    }
}

}  // namespace

void srows_products_tri_part(const double* v, size_t st, int n, const double* w, int lo, int hi,
                             double* s, double* e, size_t stride, int part, int parts)
{
    if (hi < lo || n <= 0) return;
    if (st > TRI_MAX_ST || (size_t)hi >= st || !tri_packed_available()) {
        // One leading column at a time, the columns shared out between the parts.
        for (int i = lo + part; i <= hi; i += parts)
            products_kernel(v, st, n, w, i, lo, i, s + (size_t)i * stride + lo,
                            e + (size_t)i * stride + lo);
        return;
    }
    const rows_load load{v, st, st > 8, (__mmask8)(st >= 8 ? 0xFF : (1u << st) - 1),
                         (__mmask8)(st > 8 ? (1u << (st - 8)) - 1 : 0)};
    tri_part(lo, hi, s, e, stride, part, parts, [](int c) { return (int64_t)c; },
             [&](int nb, const int64_t* a, const int64_t* b, double* ps, double* pe) {
                 tri_batches(nb, n, load, w, a, b, ps, pe);
             });
}

bool srows_products_tri_records_ok(int k)
{
    return k >= 1 && k + 1 <= TRI_MAX_ST && tri_packed_available();
}

void srows_products_tri_records(const uint8_t* const* recs, size_t off, int k, int n, double* s, double* e,
                                size_t stride, int part, int parts)
{
    if (n <= 0) return;
    const records_load load{recs, off, k, (__mmask8)(k >= 8 ? 0xFF : (1u << k) - 1),
                            (__mmask8)(k > 8 ? (1u << (k - 8)) - 1 : 0), (__mmask8)(k < 8 ? 1u << k : 0),
                            (__mmask8)(k >= 8 ? 1u << (k - 8) : 0)};
    // Column 0, the constant, is lane k; column c the c-th value; no weights.
    tri_part(0, k, s, e, stride, part, parts, [k](int c) { return (int64_t)(c == 0 ? k : c - 1); },
             [&](int nb, const int64_t* a, const int64_t* b, double* ps, double* pe) {
                 tri_batches(nb, n, load, nullptr, a, b, ps, pe);
             });
}

void srows_products_plain(const double* v, size_t st, int n, const double* f, int i, int lo, int hi,
                          double* s)
{
    plain_kernel(v, st, n, f, i, lo, hi, s);
}

void srows_products(const double* v, size_t st, int n, const double* w, int i, int lo, int hi,
                    double* s, double* e)
{
    products_kernel(v, st, n, w, i, lo, hi, s, e);
}
