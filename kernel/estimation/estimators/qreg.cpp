// Quantile regression: the simplex method and its results. The `_qreg`
// command is in qreg_cmd.cpp.
#include "kernel/estimation/estimators/qreg.h"

// The passes over the sample are the fit's hot loops: let the compiler use
// vector instructions for them (strict IEEE arithmetic is unchanged).
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/run_parts.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/est_services.h"
#include "kernel/estimation/ml.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/sample_rows.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "platform/sysinfo.h"

namespace {

const double BIG = 1e38;
const int64_t PASS_CHUNK = 4096;  // observations between polls in a pass
// The passes of an iteration are split over threads, each owning whole
// chunks of rows, once every thread has at least PART_ROWS rows. The
// threads start and meet in every iteration, and the search waits for each
// chunk it reads: on smaller samples an iteration's pass is too short to
// gain from them, and a helper thread that the system sets aside holds up
// the search for longer than the pass takes.
const int64_t PART_ROWS = 131072;
const int PARTS_MAX = 4;

}  // namespace

// The sample held in memory while the simplex runs: each pass of an
// iteration walks these arrays (one row per sample observation, in
// observation order) instead of the dataset's cells, so an iteration costs
// a fixed amount per observation. The temporary variables receive the
// residuals, signs and rates when the simplex ends.
struct qreg_rows {
    int64_t n = 0;            // sample observations
    int k = 0;                // design columns: the regressors, then the constant's 1
    int stored = 0;           // columns held in x: the regressors (the constant's 1s are not stored)
    int64_t* obs = nullptr;   // observation numbers, ascending
    double* y = nullptr;      // dependent variable
    double* x = nullptr;      // regressor columns: column j of the rows at x + j * n
    double* w = nullptr;      // weights (1 without weights)
    double* r = nullptr;      // residuals
    double* t = nullptr;      // rates of change along the current direction
    int8_t* s = nullptr;      // signs of the residuals, 0 in the basis
    int parts = 1;            // threads that share the passes over the rows
    bool objective_due = false;  // the residuals moved since the objective was summed
    bool move_due = false;    // the residuals have yet to move by step (the next rating pass moves them)
    double step = 0;          // the step of the last iteration
    // The rows that can leave the basis along the current direction, listed
    // chunk by chunk: a chunk's list starts at the index of its first row.
    double* c_ratio = nullptr;      // each one's step to zero
    int32_t* c_at = nullptr;        // its offset in the chunk
    int32_t* c_count = nullptr;     // per chunk: rows listed
    double* c_min = nullptr;        // per chunk: the least positive step listed, BIG when none
    int64_t* c_min_row = nullptr;   // per chunk: the first row with that step
    std::unique_ptr<std::atomic<uint32_t>[]> c_ready;  // per chunk: the pass whose list it holds
    uint32_t pass = 0;              // the rating passes run
};

namespace {

void rows_free(qreg_rows* R)
{
    if (!R) return;
    mem_free(R->obs);
    mem_free(R->y);
    mem_free(R->x);
    mem_free(R->w);
    mem_free(R->r);
    mem_free(R->t);
    mem_free(R->s);
    mem_free(R->c_ratio);
    mem_free(R->c_at);
    mem_free(R->c_count);
    mem_free(R->c_min);
    mem_free(R->c_min_row);
    delete R;
}

// Reads the sample into memory: the observations whose marker is set, their
// dependent variable, design row and weight. 0 or 909.
int rows_load(qreg_fit* f)
{
    parse_ctx* ctx = f->opts->ctx;
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE && res_sample_weight > 0;
    std::vector<int> cols((size_t)ctx->nvars);
    for (int i = 0; i < ctx->nvars; i++) cols[(size_t)i] = i;
    srows_reader rd;
    // First count the sample, then fill the arrays.
    int64_t n = 0;
    srows_open(&rd, ctx, ctx->first_obs, ctx->last_obs, res_sample_marker, 0, nullptr, 0, false);
    while (srows_next(&rd)) n += rd.n;
    qreg_rows* R = new qreg_rows;
    f->rows = R;
    const int k = f->k;
    const size_t m = (size_t)(n > 0 ? n : 1);
    const int nreg = ctx->nvars - 1;
    R->n = n;
    R->k = k;
    R->stored = std::min(k, nreg);
    R->obs = (int64_t*)mem_alloc(sizeof(int64_t) * m);
    R->y = (double*)mem_alloc(sizeof(double) * m);
    R->x = (double*)mem_alloc(sizeof(double) * m * (size_t)(R->stored > 0 ? R->stored : 1));
    R->w = (double*)mem_alloc(sizeof(double) * m);
    R->r = (double*)mem_alloc(sizeof(double) * m);
    R->t = (double*)mem_alloc(sizeof(double) * m);
    R->s = (int8_t*)mem_alloc(m);
    const size_t chunks = (m + PASS_CHUNK - 1) / PASS_CHUNK;
    R->c_ratio = (double*)mem_alloc(sizeof(double) * m);
    R->c_at = (int32_t*)mem_alloc(sizeof(int32_t) * m);
    R->c_count = (int32_t*)mem_alloc(sizeof(int32_t) * chunks);
    R->c_min = (double*)mem_alloc(sizeof(double) * chunks);
    R->c_min_row = (int64_t*)mem_alloc(sizeof(int64_t) * chunks);
    R->c_ready.reset(new (std::nothrow) std::atomic<uint32_t>[chunks]());
    if (!R->obs || !R->y || !R->x || !R->w || !R->r || !R->t || !R->s || !R->c_ratio || !R->c_at ||
        !R->c_count || !R->c_min || !R->c_min_row || !R->c_ready)
        return rc_message(RC_OS_MEMORY);
    // Threads beyond the processors the job may run on would only take turns
    // on them and wait for each other in every pass.
    const int64_t hw = plat_usable_processor_count();
    R->parts = (int)std::max<int64_t>(1, std::min<int64_t>({n / PART_ROWS, PARTS_MAX, hw}));
    srows_open(&rd, ctx, ctx->first_obs, ctx->last_obs, res_sample_marker, weighted ? res_sample_weight : 0,
               cols.data(), ctx->nvars, false);
    int64_t i = 0;
    while (srows_next(&rd)) {
        if (g_break.pending) return g_break.pending;
        const double* y = srows_col(&rd, 0);
        for (int j = 0; j < rd.n && i < n; j++, i++) {
            R->obs[i] = rd.obs[(size_t)j];
            R->y[i] = y[j];
            R->w[i] = rd.w[(size_t)j];
            for (int c = 0; c < R->stored; c++) R->x[(size_t)c * m + i] = srows_col(&rd, c + 1)[j];
        }
    }
    return 0;
}

// The row of observation obs (which is in the sample).
int64_t row_of(const qreg_rows* R, int64_t obs)
{
    return std::lower_bound(R->obs, R->obs + R->n, obs) - R->obs;
}

// x_i . v for the rows from .. to - 1 into out: the terms of each row are
// added in the order of the columns, as one row at a time would add them,
// with the rows side by side. The constant's term 1 v_j is v_j exactly.
void rows_dot(const qreg_rows* R, int64_t from, int64_t to, const double* v, double* out)
{
    const size_t n = (size_t)(R->n > 0 ? R->n : 1);
    const int64_t len = to - from;
    for (int64_t i = 0; i < len; i++) out[i] = 0;
    for (int j = 0; j < R->k; j++) {
        const double vj = v[j];
        if (j >= R->stored) {
            for (int64_t i = 0; i < len; i++) out[i] += vj;
            continue;
        }
        const double* xj = R->x + (size_t)j * n + from;
        for (int64_t i = 0; i < len; i++) out[i] += xj[i] * vj;
    }
}

// Adds scale * x_i to D.
inline void row_to_gradient(qreg_fit* f, int64_t i, double scale)
{
    const qreg_rows* R = f->rows;
    const size_t n = (size_t)(R->n > 0 ? R->n : 1);
    for (int j = 0; j < f->k; j++) f->D[j] += j < R->stored ? scale * R->x[(size_t)j * n + i] : scale;
}

bool in_sample(int64_t obs)
{
    return res_sample_marker > 0 && ds_get_num(obs, ds_current, res_sample_marker) != 0;
}

double weight_at(const qreg_fit* f, int64_t obs)
{
    const parse_ctx* ctx = f->opts->ctx;
    if (!ctx->exp_given || ctx->weight_type == WGT_NONE || res_sample_weight <= 0) return 1;
    return ds_get_num(obs, ds_current, res_sample_weight);
}

double depvar_at(const qreg_fit* f, int64_t obs)
{
    return tsop_value(obs, 0, f->opts->ctx);
}

// Regressor j (0-based) of the design row: the varlist's regressors, then 1.
double x_at(const qreg_fit* f, int64_t obs, int j)
{
    if (j < f->opts->ctx->nvars - 1) return tsop_value(obs, j + 1, f->opts->ctx);
    return 1;
}

// Sign weight w(s).
double sign_weight(double q, int s)
{
    return s > 0 ? 2 * q : s < 0 ? 2 * (q - 1) : 0;
}

// Whether text of class cls is printed (the class is not below the output
// level).
bool shown(int cls)
{
    return cls >= out_threshold;
}

// Prints text in class cls unless the class lies below the output level.
void print_in(int cls, const char* s)
{
    if (!shown(cls)) return;
    out_msg_class = (uint8_t)cls;
    out_print_text(s);
}

// b = solve(w_E y_E): the fit through the current basis.
void basis_fit(qreg_fit* f, double* out)
{
    for (int c = 0; c < f->k; c++) f->rhs[c] = weight_at(f, f->E[c]) * depvar_at(f, f->E[c]);
    qreg_solve(f, f->rhs, out);
}

void print_coefs(const qreg_fit* f, const double* b)
{
    char buf[64];
    for (int j = 0; j < f->k; j++) {
        print_in(OUT_TEXT, j % 5 == 0 ? "            " : "  ");
        fmt_number_into(b[j], "%9.0g", buf);
        print_in(OUT_RESULT, buf);
        if (j % 5 == 4) print_in(OUT_TEXT, "\n");
    }
    print_in(OUT_TEXT, "\n");
}

}  // namespace

int64_t qreg_factor(qreg_fit* f, int select, double pivtol)
{
    const int k = f->k;
    const size_t ms = (size_t)g_set.matsize;
    int64_t obs = select ? f->opts->ctx->first_obs - 1 : 0;
    for (int c = 0; c < k; c++) {
        int64_t cand = select ? obs + 1 : f->E[c];
        double* col = f->M + (size_t)c * ms;
        bool found = false;
        for (; cand <= f->opts->ctx->last_obs; cand++) {
            if (!in_sample(cand)) continue;
            const double w = weight_at(f, cand);
            for (int r = 0; r < k; r++) col[r] = w * x_at(f, cand, r);
            // Forward elimination with the multipliers of the earlier columns.
            for (int j = 0; j < c; j++) {
                const double* lj = f->M + (size_t)j * ms;
                const double piv = col[f->F[j]];
                if (piv == 0) continue;
                for (int p = j + 1; p < k; p++) col[f->F[p]] -= lj[f->F[p]] * piv;
            }
            int best = -1;
            double bestv = pivtol;
            for (int p = c; p < k; p++) {
                const double a = std::fabs(col[f->F[p]]);
                if (a > bestv) {
                    bestv = a;
                    best = p;
                }
            }
            if (best < 0) continue;
            std::swap(f->F[c], f->F[best]);
            const double piv = col[f->F[c]];
            for (int p = c + 1; p < k; p++) col[f->F[p]] /= piv;
            if (select) f->E[c] = (int32_t)cand;
            found = true;
            break;
        }
        if (!found) return -1;
        obs = cand;
    }
    return obs;
}

void qreg_solve(const qreg_fit* f, const double* rhs, double* z)
{
    const int k = f->k;
    const size_t ms = (size_t)g_set.matsize;
    std::vector<double> v(k);
    // U' v = rhs, with U[j][c] = column c at row F[j].
    for (int c = 0; c < k; c++) {
        const double* col = f->M + (size_t)c * ms;
        double s = rhs[c];
        for (int j = 0; j < c; j++) s -= col[f->F[j]] * v[j];
        v[c] = s / col[f->F[c]];
    }
    // L' w = v, with L[p][j] = column j at row F[p]; z[F[p]] = w[p].
    for (int p = k - 1; p >= 0; p--) {
        const double* lp = f->M + (size_t)p * ms;
        double s = v[p];
        for (int i = p + 1; i < k; i++) s -= lp[f->F[i]] * v[i];
        v[p] = s;
    }
    for (int p = 0; p < k; p++) z[f->F[p]] = v[p];
}

void qreg_solve_transposed(const qreg_fit* f, const double* D, double* u)
{
    const int k = f->k;
    const size_t ms = (size_t)g_set.matsize;
    std::vector<double> y(k);
    for (int p = 0; p < k; p++) {
        double s = D[f->F[p]];
        for (int j = 0; j < p; j++) s -= f->M[(size_t)j * ms + f->F[p]] * y[j];
        y[p] = s;
    }
    for (int c = k - 1; c >= 0; c--) {
        double s = y[c];
        for (int j = c + 1; j < k; j++) s -= f->M[(size_t)j * ms + f->F[c]] * u[j];
        u[c] = s / f->M[(size_t)c * ms + f->F[c]];
    }
}

int qreg_setup(qreg_fit* f)
{
    const int k = f->k;
    if (k > g_set.matsize) {
        out_msg_class = OUT_ERROR;
        out_print_text("matsize too small\n");
        return RC_MATSIZE;
    }
    const int types[3] = {ST_DOUBLE, ST_LONG, ST_DOUBLE};
    int* vars[3] = {&f->var_r, &f->var_s, &f->var_t};
    for (int i = 0; i < 3; i++) {
        var_unchecked = 1;
        int rc = var_add("_delete", types[i]);
        var_unchecked = 0;
        if (rc) return rc;
        *vars[i] = ds_nvars();
    }
    f->opts->state = 0;
    for (int c = 0; c < k; c++) {
        f->E[c] = 0;
        f->F[c] = c;
        f->D[c] = 0;
    }
    if (qreg_factor(f, 1, f->accuracy) < 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("insufficient observations\n");
        return RC_FEW_OBS;
    }
    int rc = rows_load(f);
    if (rc) return rc;
    qreg_rows* R = f->rows;
    basis_fit(f, f->b);
    f->objective = 0;
    std::vector<double> fit(PASS_CHUNK);
    for (int64_t i0 = 0; i0 < R->n; i0 += PASS_CHUNK) {
        const int64_t i1 = std::min(R->n, i0 + PASS_CHUNK);
        if ((rc = poll_steps(i1 - i0))) return rc;
        rows_dot(R, i0, i1, f->b, fit.data());
        for (int64_t i = i0; i < i1; i++) {
            const double r = R->y[i] - fit[(size_t)(i - i0)];
            const int s = r < 0 ? -1 : 1;
            R->r[i] = r;
            R->s[i] = (int8_t)s;
            f->objective += sign_weight(f->q, s) * R->w[i] * r;
        }
    }
    for (int c = 0; c < k; c++) R->s[row_of(R, f->E[c])] = 0;
    for (int64_t i = 0; i < R->n; i++) row_to_gradient(f, i, sign_weight(f->q, R->s[i]) * R->w[i]);
    f->tol = f->accuracy * f->objective;
    return g_break.pending;
}

namespace {

// A standard allocator over the kernel allocator, whose large blocks are
// marked for huge pages: the step search's lists and the result sorts'
// arrays grow with the sample, and their first touches cost far less in
// huge pages than in small ones.
template <typename T>
struct kernel_allocator {
    using value_type = T;
    kernel_allocator() = default;
    template <typename U>
    kernel_allocator(const kernel_allocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        void* p = mem_alloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return (T*)p;
    }
    void deallocate(T* p, size_t) { mem_free(p); }
    template <typename U>
    bool operator==(const kernel_allocator<U>&) const
    {
        return true;
    }
};

template <typename T>
using big_vector = std::vector<T, kernel_allocator<T>>;

// An entry of the step search's candidate list.
struct cand {
    int64_t row;   // the observation's row
    double ratio;  // step at which its residual reaches zero
    double a;      // its sign times its rate, s * t, kept to spare a read of the row
};

// The candidate list of the step search. Entries keep their positions as in
// a plain array (a removed entry's place is taken by the last one), and the
// entry taken first is the one with the largest ratio, the earliest position
// among equal ratios. Only that entry is ever taken, and every ratio that
// joins lies below the last one taken, so a radix queue over the ratios'
// bits finds it: bucket b > 0 holds the entries whose keys first differ
// from the last key taken at bit b - 1, bucket 0 those equal to it. Only the
// lowest bucket in use is searched, and its entries move to lower buckets
// when its largest key is taken; the buckets are filled and read in order,
// instead of along the paths of a heap through memory that grows with the
// sample.
struct cand_list {
    struct entry {
        double ratio;  // the entry's ratio
        double a;      // its s t
        int64_t row;   // its row
        int32_t id;    // the entry, numbered as they join
        int32_t at;    // its position when it joined
    };
    struct place {
        int64_t row;  // the row of the entry at the position
        int32_t id;   // the entry
    };
    static constexpr int BUCKETS = 65;
    big_vector<place> L;           // the entries by position
    big_vector<int32_t> pos;       // position of each id, kept from its first move on
    big_vector<uint64_t> moved;    // bit per id: it has moved since it joined
    big_vector<entry> bucket[BUCKETS];
    uint64_t bucket_max[BUCKETS];  // the largest key of each bucket in use above 0
    uint64_t in_use = 0;           // bit b - 1 set: bucket b > 0 holds entries
    uint64_t last = ~(uint64_t)0;  // the last key taken; no key lies above it
    big_vector<entry> spread;      // the bucket being spread

    // The ratio's bits in an order that compares as the doubles do: -0 as
    // 0, then the sign bit set for positive values and every bit inverted
    // for negative ones.
    static uint64_t key_of(double v)
    {
        if (v == 0) v = 0.0;
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        return u >> 63 ? ~u : u | (uint64_t)1 << 63;
    }
    void insert(const entry& e)
    {
        const uint64_t key = key_of(e.ratio);
        const int b = key == last ? 0 : 64 - __builtin_clzll(key ^ last);
        if (b > 0) {
            const uint64_t bit = (uint64_t)1 << (b - 1);
            if (!(in_use & bit) || key > bucket_max[b]) bucket_max[b] = key;
            in_use |= bit;
        }
        bucket[b].push_back(e);
    }
    place join(const cand& e, int32_t at)
    {
        const int32_t id = (int32_t)pos.size();
        pos.push_back(at);
        if ((id & 63) == 0) moved.push_back(0);
        insert({e.ratio, e.a, e.row, id, at});
        return {e.row, id};
    }
    int32_t position(const entry& e) const
    {
        return moved[(size_t)e.id >> 6] >> (e.id & 63) & 1 ? pos[(size_t)e.id] : e.at;
    }
    void push(const cand& e) { L.push_back(join(e, (int32_t)L.size())); }
    // The place in bucket 0 of the entry to take first when its ratio lies
    // above bound, or -1.
    int largest_above(double bound)
    {
        const uint64_t kb = key_of(bound);
        if (bucket[0].empty()) {
            if (!in_use) return -1;
            const int b = __builtin_ctzll(in_use) + 1;
            if (!(bucket_max[b] > kb)) return -1;
            last = bucket_max[b];
            in_use &= ~((uint64_t)1 << (b - 1));
            spread.swap(bucket[b]);
            for (const entry& e : spread) insert(e);
            spread.clear();
        } else if (!(last > kb)) {
            return -1;
        }
        const big_vector<entry>& z = bucket[0];
        int best = 0;
        if (z.size() > 1) {
            int32_t first = position(z[0]);
            for (int j = 1; j < (int)z.size(); j++) {
                const int32_t p = position(z[(size_t)j]);
                if (p < first) {
                    first = p;
                    best = j;
                }
            }
        }
        return best;
    }
    const entry& at_top(int z) const { return bucket[0][(size_t)z]; }
    // Takes the entry at place z of bucket 0 out of the queue; its position.
    int32_t take(int z)
    {
        big_vector<entry>& b0 = bucket[0];
        const int32_t p = position(b0[(size_t)z]);
        b0[(size_t)z] = b0.back();
        b0.pop_back();
        return p;
    }
    // The entry at place z of bucket 0 gives its position to e.
    void replace(int z, const cand& e)
    {
        const int32_t p = take(z);
        L[(size_t)p] = join(e, p);
    }
    // Removes the entry at place z of bucket 0; the last entry takes its position.
    void remove(int z)
    {
        const int32_t p = take(z);
        const place last_place = L.back();
        L.pop_back();
        if (p != (int32_t)L.size()) {
            L[(size_t)p] = last_place;
            pos[(size_t)last_place.id] = p;
            moved[(size_t)last_place.id >> 6] |= (uint64_t)1 << (last_place.id & 63);
        }
    }
    void clear()
    {
        pos.clear();
        moved.clear();
        L.clear();
        for (big_vector<entry>& b : bucket) b.clear();
        in_use = 0;
        last = ~(uint64_t)0;
    }
};

// Scratch of one chunk of the step search.
struct chunk_rates {
    double xd[PASS_CHUNK];     // x_i . d
    double a[PASS_CHUNK];      // s_i t_i
    double ratio[PASS_CHUNK];  // r_i / t_i w_i (meaningful where a_i > tol)
    int32_t cand[PASS_CHUNK];  // offsets of the rows with a_i > tol, in order
};

int64_t chunks_of(const qreg_rows* R)
{
    return (R->n + PASS_CHUNK - 1) / PASS_CHUNK;
}

int64_t rows_in_chunk(const qreg_rows* R, int64_t ch)
{
    return std::min(R->n, (ch + 1) * PASS_CHUNK) - ch * PASS_CHUNK;
}

// Runs job(chunk, part) over the chunks of the rows, split into R->parts
// runs of whole chunks on threads of their own. This thread polls between
// its chunks, and a Break stops the other parts at their next chunk. 0 or
// the Break code.
template <typename Job>
int rows_pass(const qreg_rows* R, Job job)
{
    const int64_t chunks = chunks_of(R);
    const int parts = (int)std::min<int64_t>(R->parts, chunks);
    if (parts <= 1) {
        for (int64_t c = 0; c < chunks; c++) {
            if (const int rc = poll_steps(rows_in_chunk(R, c))) return rc;
            job(c, 0);
        }
        return 0;
    }
    std::atomic<bool> stop{false};
    int rc = 0;
    run_parts(parts, [&](int part) {
        for (int64_t c = chunks * part / parts; c < chunks * (part + 1) / parts; c++) {
            if (part == 0) {
                if ((rc = poll_steps(rows_in_chunk(R, c)))) {
                    stop.store(true, std::memory_order_relaxed);
                    return;
                }
            } else if (stop.load(std::memory_order_relaxed)) {
                return;
            }
            job(c, part);
        }
    });
    return rc;
}

// The rating pass: the other parts' threads list the chunks in turn
// (list(chunk, part)) while this thread runs search(chunk) over the lists in
// the rows' order, listing a chunk itself whenever the next one it needs is
// not ready and one is still to be taken. This thread polls between its
// chunks, and a Break stops the other parts. 0 or the Break code.
template <typename List, typename Search>
int rate_and_search(qreg_rows* R, List list, Search search)
{
    const int64_t chunks = chunks_of(R);
    const int parts = (int)std::min<int64_t>(R->parts, chunks);
    const uint32_t pass = ++R->pass;
    std::atomic<int64_t> next{0};
    std::atomic<bool> stop{false};
    auto list_next = [&](int part) {
        const int64_t ch = next.fetch_add(1, std::memory_order_relaxed);
        if (ch >= chunks) return false;
        list(ch, part);
        R->c_ready[ch].store(pass, std::memory_order_release);
        return true;
    };
    int rc = 0;
    auto run = [&](int part) {
        if (part > 0) {
            while (!stop.load(std::memory_order_relaxed) && list_next(part)) {
            }
            return;
        }
        for (int64_t ch = 0; ch < chunks; ch++) {
            if ((rc = poll_steps(rows_in_chunk(R, ch)))) {
                stop.store(true, std::memory_order_relaxed);
                return;
            }
            while (R->c_ready[ch].load(std::memory_order_acquire) != pass) {
                if (next.load(std::memory_order_relaxed) >= chunks || !list_next(0)) std::this_thread::yield();
            }
            search(ch);
        }
    };
    if (parts <= 1) run(0);
    else run_parts(parts, run);
    return rc;
}

// The loops below compute both sides of their selects, so they are compiled
// as if no arithmetic trapped (the values are those of strict IEEE
// arithmetic; only the exception flags, which nothing reads, may differ).
#pragma GCC push_options
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic", "no-trapping-math")

// The rates of the rows from .. to - 1 along the direction (t, 0 in the
// basis), each row's s t and ratio, and the list of the rows that can
// leave: those with s t > tol. Returns the list's length.
__attribute__((target_clones("avx2", "default"))) int rate_chunk(qreg_rows* R, int64_t from,
                                                                 int64_t to, int dir, double tol,
                                                                 chunk_rates* c)
{
    const int len = (int)(to - from);
    double* __restrict t = R->t + from;
    const double* __restrict w = R->w + from;
    const double* __restrict r = R->r + from;
    const int8_t* __restrict s = R->s + from;
    const double* __restrict xd = c->xd;
    for (int i = 0; i < len; i++) {
        // dir w x.d, or +0 in the basis: the product's bits kept or cleared,
        // so that the loop has no branch.
        const double prod = dir * w[i] * xd[i];
        uint64_t bits;
        std::memcpy(&bits, &prod, sizeof bits);
        bits &= s[i] == 0 ? 0 : ~(uint64_t)0;
        double ti;
        std::memcpy(&ti, &bits, sizeof ti);
        t[i] = ti;
        c->a[i] = s[i] * ti;
        c->ratio[i] = r[i] / ti * w[i];
    }
    int m = 0;
    for (int i = 0; i < len; i++) {
        c->cand[m] = i;
        m += c->a[i] > tol;
    }
    return m;
}

// The least positive ratio of a chunk's list (BIG when none lies below it).
// No ratio is NaN or zero among those taken, so the least one is the same
// whichever way the comparisons are grouped: four running minima side by
// side, then the least of them.
__attribute__((target_clones("avx2", "default"))) double least_positive(const double* ratio, int n)
{
    double lo[4] = {BIG, BIG, BIG, BIG};
    int m = 0;
    for (; m + 4 <= n; m += 4) {
        for (int j = 0; j < 4; j++) {
            const double v = ratio[m + j] > 0 ? ratio[m + j] : BIG;
            lo[j] = v < lo[j] ? v : lo[j];
        }
    }
    for (; m < n; m++) {
        const double v = ratio[m] > 0 ? ratio[m] : BIG;
        lo[0] = v < lo[0] ? v : lo[0];
    }
    const double a = lo[0] < lo[1] ? lo[0] : lo[1], b = lo[2] < lo[3] ? lo[2] : lo[3];
    return a < b ? a : b;
}

// The residuals of the rows from .. to - 1 moved by the step.
__attribute__((target_clones("avx2", "default"))) void move_chunk(qreg_rows* R, int64_t from, int64_t to,
                                                                  double step)
{
    const int64_t len = to - from;
    double* __restrict r = R->r + from;
    const double* __restrict t = R->t + from;
    const double* __restrict w = R->w + from;
    for (int64_t i = 0; i < len; i++) r[i] = r[i] - step * t[i] / w[i];
}

#pragma GCC pop_options

// Moves the residuals of chunk ch by the last step when they have yet to
// move, then rates the chunk along the direction d and lists its rows that
// can leave, with their ratios and s t, and its least positive ratio.
void list_chunk(qreg_rows* R, int64_t ch, const double* d, int dir, double tol, chunk_rates* cr)
{
    const int64_t i0 = ch * PASS_CHUNK, i1 = std::min(R->n, i0 + PASS_CHUNK);
    if (R->move_due) move_chunk(R, i0, i1, R->step);
    rows_dot(R, i0, i1, d, cr->xd);
    const int n = rate_chunk(R, i0, i1, dir, tol, cr);
    double* ratio = R->c_ratio + i0;
    int32_t* at = R->c_at + i0;
    for (int m = 0; m < n; m++) {
        const int32_t o = cr->cand[m];
        ratio[m] = cr->ratio[o];
        at[m] = o;
    }
    R->c_count[ch] = n;
    const double lo = least_positive(ratio, n);
    R->c_min[ch] = lo;
    int m = 0;
    if (lo < BIG)
        while (ratio[m] != lo) m++;
    R->c_min_row[ch] = m < n ? i0 + at[m] : -1;
}

// Brings the residuals and the objective up to date: the residuals move by
// the last step if they have yet to, and the weighted asymmetric absolute
// deviations are summed over them in the rows' order. 0 or the Break code.
int rows_settle(qreg_fit* f)
{
    qreg_rows* R = f->rows;
    if (R->move_due) {
        const int rc = rows_pass(R, [&](int64_t ch, int) {
            move_chunk(R, ch * PASS_CHUNK, std::min(R->n, (ch + 1) * PASS_CHUNK), R->step);
        });
        if (rc) return rc;
        R->move_due = false;
    }
    if (R->objective_due) {
        const double q = f->q;
        const double sw[3] = {sign_weight(q, -1), sign_weight(q, 0), sign_weight(q, 1)};
        double sum = 0;
        for (int64_t i = 0; i < R->n; i++) sum += sw[R->s[i] + 1] * R->w[i] * R->r[i];
        f->objective = sum;
        R->objective_due = false;
    }
    return 0;
}

// One iteration after the log line: 0 to go on, 2 to stop, or a code.
int simplex_step(qreg_fit* f, cand_list& L, std::vector<chunk_rates>& rates)
{
    const int k = f->k;
    const double q = f->q;
    qreg_rows* R = f->rows;
    qreg_solve_transposed(f, f->D, f->u);
    int c = -1, dir = 0;
    double gain = -BIG;
    for (int p = 0; p < k; p++) {
        double g;
        int d;
        if (f->u[p] >= 0) {
            g = f->u[p] - 2 * (1 - q);
            d = 1;
        } else {
            g = -f->u[p] - 2 * q;
            d = -1;
        }
        if (g >= f->tol && g >= gain) {
            gain = g;
            c = p;
            dir = d;
        }
    }
    if (c < 0) {
        f->opts->state = 1;
        return 2;
    }
    std::vector<double> d(k), e(k, 0.0);
    e[c] = 1;
    qreg_solve(f, e.data(), d.data());
    // The rates along the direction and the lists of the rows that can
    // leave, chunk by chunk on the parts' threads, while this thread's step
    // search runs over the lists in the rows' order and finds the
    // weighted-median ratio.
    const double tol = f->tol;
    const double H = gain / 2;
    double cum = f->tol, share = 0, bound = BIG, minpos = BIG;
    int64_t leaving = -1, minrow = -1;
    L.clear();
    auto list = [&](int64_t ch, int part) { list_chunk(R, ch, d.data(), dir, tol, &rates[(size_t)part]); };
    auto search = [&](int64_t ch) {
        if (R->c_min[ch] < minpos) {
            minpos = R->c_min[ch];
            minrow = R->c_min_row[ch];
        }
        const int64_t i0 = ch * PASS_CHUNK;
        const double* ratios = R->c_ratio + i0;
        const int32_t* at = R->c_at + i0;
        const int ncand = R->c_count[ch];
        for (int m = 0; m < ncand; m++) {
            const double ratio = ratios[m];
            if (!(ratio < bound)) continue;
            // s t as the rating computed it.
            const int64_t i = i0 + at[m];
            const double a = R->s[i] * R->t[i];
            cum += a;
            if (cum - share < H) {
                L.push({i, ratio, a});
                continue;
            }
            cum -= share;
            bound = ratio;
            for (;;) {
                const int j = L.largest_above(bound);
                if (j < 0) {
                    leaving = i;
                    share = a;
                    break;
                }
                const cand_list::entry& top = L.at_top(j);
                bound = top.ratio;
                const int64_t oj = top.row;
                const double aj = top.a;
                share = aj;
                if (cum - aj < H) {
                    leaving = oj;
                    L.replace(j, {i, ratio, a});
                    break;
                }
                L.remove(j);
                cum -= aj;
                bound = ratio;
            }
        }
    };
    int rc = rate_and_search(R, list, search);
    if (rc) return rc;
    R->move_due = false;
    if (minrow < 0) return 2;
    if (leaving < 0) {
        leaving = minrow;
        L.clear();
        bound = minpos;
        print_in(out_msg_class, "(small step)\n");
    }
    const double t = bound;
    // The rows that pass zero change sign, in the list's order (the
    // gradient adds them in that order); their rows are fetched ahead.
    const size_t nl = L.L.size();
    const size_t stride = (size_t)(R->n > 0 ? R->n : 1);
    for (size_t p = 0; p < nl; p++) {
        if (p + 8 < nl) {
            const int64_t ahead = L.L[p + 8].row;
            __builtin_prefetch(R->s + ahead);
            __builtin_prefetch(R->w + ahead);
            for (int j = 0; j < R->stored; j++) __builtin_prefetch(R->x + (size_t)j * stride + ahead);
        }
        const int64_t row = L.L[p].row;
        const int s = R->s[row];
        row_to_gradient(f, row, -2.0 * s * R->w[row]);
        R->s[row] = (int8_t)-s;
    }
    const int64_t old = row_of(R, f->E[c]);
    f->E[c] = (int32_t)R->obs[leaving];
    R->t[old] = dir;
    row_to_gradient(f, old, R->w[old] * sign_weight(q, -dir));
    row_to_gradient(f, leaving, -R->w[leaving] * sign_weight(q, R->s[leaving]));
    R->s[old] = (int8_t)-dir;
    R->s[leaving] = 0;
    qreg_factor(f, 0, f->tol);
    // The residuals move along the step in the next rating pass, or when
    // the objective is next shown or at the end.
    R->step = t;
    R->move_due = true;
    R->objective_due = true;
    for (int j = 0; j < k; j++) f->b[j] += t * dir * d[j];
    if (cum - H < f->tol) print_in(OUT_TEXT, "note:  alternate solutions exist\n");
    return 0;
}

// Stores the residuals, signs and rates of the sample into the temporary
// variables.
void rows_store(const qreg_fit* f)
{
    const qreg_rows* R = f->rows;
    dataset* ds = ds_current;
    for (int64_t i = 0; i < R->n; i++) {
        ds_put_num(R->r[i], R->obs[i], ds, f->var_r);
        ds_put_num(R->s[i], R->obs[i], ds, f->var_s);
        ds_put_num(R->t[i], R->obs[i], ds, f->var_t);
    }
}

}  // namespace

int qreg_simplex(qreg_fit* f)
{
    int it = 1;
    cand_list L;
    std::vector<chunk_rates> rates((size_t)f->rows->parts);
    char buf[64];
    for (; it <= f->opts->maxiter; it++) {
        std::snprintf(buf, sizeof buf, "Iteration %2d: sum of abs. weighted deviations = ", it);
        print_in(OUT_TEXT, buf);
        if (f->rows->objective_due && shown(OUT_RESULT)) {
            const int rc = rows_settle(f);
            if (rc) return rc;
        }
        fmt_number_into(f->objective, "%10.0g", buf);
        print_in(OUT_RESULT, buf);
        print_in(OUT_RESULT, "\n");
        if (f->opts->trace) {
            std::vector<double> cur(f->k);
            basis_fit(f, cur.data());
            print_coefs(f, cur.data());
        }
        if (g_break.pending) return g_break.pending;
        out_flush_if_visible();
        const int rc = simplex_step(f, L, rates);
        if (rc == 2) break;
        if (rc) return rc;
    }
    if (const int rc = rows_settle(f)) return rc;
    rows_store(f);
    if (it > f->opts->maxiter) f->opts->state = 3;
    f->iter = it;
    basis_fit(f, f->b);
    std::string basis;
    for (int c = 0; c < f->k; c++) {
        if (c) basis += ' ';
        basis += std::to_string(f->E[c]);
    }
    res_set_r_macro("basis", basis.c_str(), RES_VISIBLE);
    return g_break.pending;
}

namespace {

// Rows of the sample sorted (stably) by the dependent variable or by the
// residual: ascending keys, and equal keys (0 and -0 among them) in the
// rows' order. A least-significant-digit radix sort over the keys' bits
// gives that order in time linear in the sample.
struct keyed {
    uint64_t key;  // the key's bits, in an order that compares as the doubles do
    int64_t row;   // the row
};

// The sorts' work arrays, made once for both sorts of the results.
struct sort_space {
    big_vector<keyed> a, b;  // the keyed rows, and the other half of each pass
    big_vector<int64_t> rows;  // the sorted rows
};

const big_vector<int64_t>& sorted_sample(const qreg_fit* f, bool by_residual, sort_space& sp)
{
    const qreg_rows* R = f->rows;
    const double* key = by_residual ? R->r : R->y;
    const size_t n = (size_t)R->n;
    big_vector<keyed>& a = sp.a;
    big_vector<keyed>& b = sp.b;
    a.resize(n);
    b.resize(n);
    constexpr int DIGIT = 11, DIGITS = 6;
    constexpr size_t BUCKETS = (size_t)1 << DIGIT;
    // Each part of the rows counts and moves its own run of the array, and
    // its keys go to the places after those of the parts before it within
    // every bucket: the order of one pass over the whole array. The counts
    // of every digit are taken with the keys; a part's counts of a later
    // digit are taken again over its run once the keys have moved (one
    // part's run is the whole array, whose counts stay as they are).
    const int parts = std::max(1, R->parts);
    auto lo = [&](int part) { return n * (size_t)part / (size_t)parts; };
    std::vector<size_t> count(BUCKETS * DIGITS * (size_t)parts, 0);
    run_parts(parts, [&](int part) {
        size_t* c = count.data() + (size_t)part * BUCKETS * DIGITS;
        for (size_t i = lo(part); i < lo(part + 1); i++) {
            // -0 as 0; then the sign bit set for positive keys and every bit
            // inverted for negative ones.
            const double v = key[i] == 0 ? 0.0 : key[i];
            uint64_t u;
            std::memcpy(&u, &v, sizeof u);
            u = u >> 63 ? ~u : u | (uint64_t)1 << 63;
            a[i] = {u, (int64_t)i};
            for (int d = 0; d < DIGITS; d++) c[(size_t)d * BUCKETS + ((u >> (d * DIGIT)) & (BUCKETS - 1))]++;
        }
    });
    bool moved = false;
    for (int d = 0; d < DIGITS; d++) {
        const int shift = d * DIGIT;
        auto counts = [&](int part) { return count.data() + ((size_t)part * DIGITS + (size_t)d) * BUCKETS; };
        // A digit that every key shares leaves the order as it is.
        if (n == 0) break;
        const size_t v0 = (a[0].key >> shift) & (BUCKETS - 1);
        size_t with_v0 = 0;
        for (int part = 0; part < parts; part++) with_v0 += counts(part)[v0];
        if (with_v0 == n) continue;
        if (moved && parts > 1) {
            run_parts(parts, [&](int part) {
                size_t* c = counts(part);
                std::fill(c, c + BUCKETS, 0);
                for (size_t i = lo(part); i < lo(part + 1); i++) c[(a[i].key >> shift) & (BUCKETS - 1)]++;
            });
        }
        size_t at = 0;
        for (size_t v = 0; v < BUCKETS; v++) {
            for (int part = 0; part < parts; part++) {
                const size_t m = counts(part)[v];
                counts(part)[v] = at;
                at += m;
            }
        }
        run_parts(parts, [&](int part) {
            size_t* c = counts(part);
            for (size_t i = lo(part); i < lo(part + 1); i++) b[c[(a[i].key >> shift) & (BUCKETS - 1)]++] = a[i];
        });
        a.swap(b);
        moved = true;
    }
    sp.rows.resize(n);
    for (size_t i = 0; i < n; i++) sp.rows[i] = a[i].row;
    return sp.rows;
}

int store_internal(const char* name, const double* a, int cols)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    mat_drop_kind(NK_EST_RESULT, name);
    mat_cur_kind = NK_EST_RESULT;
    matrix_block* blk = mat_store(name, MAT_FULL, a, g_set.matsize, 0, 0, 0, cols - 1);
    mat_cur_kind = saved;
    return blk ? 0 : RC_NO_MEMORY;
}

int store_failed()
{
    est_clear_all(0);
    return g_break.pending ? g_break.pending : RC_NO_MEMORY;
}

}  // namespace

int qreg_results(qreg_fit* f)
{
    const int k = f->k;
    const double q = f->q;
    res_clear_e();
    const qreg_rows* R = f->rows;
    sort_space space;
    // The rows by the dependent variable; the second sort below refills the
    // same list by the residual.
    const big_vector<int64_t>& list = sorted_sample(f, false, space);
    const int64_t n = (int64_t)list.size();
    const bool weighted = f->opts->ctx->exp_given && f->opts->ctx->weight_type != WGT_NONE;
    double sumw = 0;
    for (int64_t o : list) sumw += R->w[o];
    int64_t p = 0;
    if (weighted) {
        double cw = 0;
        for (p = 0; p < n - 1; p++) {
            cw += R->w[list[p]];
            if (cw / sumw >= q) break;
        }
    } else {
        p = (int64_t)((double)(n + 1) * q) - 1;
        p = std::max<int64_t>(0, std::min<int64_t>(p, n - 1));
    }
    const double q_v = R->y[list[p]];
    double sum_rdev = 0;
    for (int64_t o : list) {
        const double dv = R->y[o] - q_v;
        sum_rdev += R->w[o] * dv * (dv <= 0 ? 2 * (q - 1) : 2 * q);
    }

    // Sparsity pieces around the quantile of the residuals (1-based positions).
    sorted_sample(f, true, space);
    auto r_at = [&](int64_t pos) { return R->r[list[pos - 1]]; };
    auto w_at = [&](int64_t pos) { return R->w[list[pos - 1]]; };
    int64_t j = n;
    double cw = 0;
    for (int64_t pos = 1; pos <= n; pos++) {
        cw += w_at(pos);
        if (cw / sumw >= q) {
            j = pos;
            break;
        }
    }
    double above = cw - q * sumw;
    double below = w_at(j) - above;
    const double hw = sumw < 0 ? MISSING_DOT : std::sqrt(sumw);
    int64_t j1 = j;
    while (j1 < n && !(r_at(j1) > 0 && hw <= above)) {
        j1++;
        above += w_at(j1);
    }
    above = std::min(above, hw);
    int64_t j2 = j;
    while (j2 > 1 && !(r_at(j2) < 0 && hw <= below)) {
        j2--;
        below += w_at(j2);
    }
    below = std::min(below, hw);
    const double diff = r_at(j1) - r_at(j2);
    const double f_r = diff > 0 ? ((below + above - k) / sumw) / diff : diff;

    // Internal results for prediction.
    if (store_internal("mns", f->D, k) || store_internal("_b", f->b, k)) return store_failed();
    stripe_delete(STRIPE_EST, "colnames");
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, k);
    if (!s || stripe_fill_from_varlist(s, 1, f->opts->ctx->nvars, f->opts->ctx, "", f->opts->cons))
        return store_failed();
    regress_record rec;
    std::memset(&rec, 0, sizeof rec);
    rec.sum_y = q_v;
    rec.mse = 1;
    rec.N = f->opts->N;
    rec.df_r = f->opts->N - k;
    rec.rank = k;
    rec.stepwise = -1;
    std::snprintf(rec.depvar, sizeof rec.depvar, "%s", f->opts->depname);
    rec.constant = f->opts->cons;
    rec.hascons = 1;
    rec.added_constant = 0;
    if (est_regress_store(&rec, k)) return store_failed();
    est_kind_code = QREG_ML_KIND;
    est_sample_flag = 1;  // "(e)" now marks the estimation sample
    est_op_labels = 0;

    const double N = f->opts->N;
    res_set_r_scalar(f_r, "f_r", RES_VISIBLE);
    res_set_r_scalar((double)j1, "j1_r", RES_HIDDEN);
    res_set_r_scalar((double)j2, "j2_r", RES_HIDDEN);
    res_set_r_scalar(std::min(std::max(N, -2147483647.0), 2147483647.0), "N", RES_VISIBLE);
    res_set_r_scalar(sumw, "sum_w", RES_VISIBLE);
    res_set_r_scalar(k - 1, "df_m", RES_VISIBLE);
    res_set_r_scalar(f->objective, "sum_adev", RES_VISIBLE);
    res_set_r_scalar(q, "q", RES_VISIBLE);
    res_set_r_scalar(q_v, "q_v", RES_VISIBLE);
    res_set_r_scalar(sum_rdev, "sum_rdev", RES_VISIBLE);
    res_set_r_scalar(f->opts->state, "convcode", RES_VISIBLE);
    res_set_r_scalar(f->iter, "ic", RES_VISIBLE);
    res_legacy[0] = N;
    res_legacy[1] = sumw;
    res_legacy[2] = k - 1;
    res_legacy[6] = f->iter;
    res_legacy[8] = f->objective;
    res_legacy[9] = f_r;
    res_legacy[10] = q;
    res_legacy[11] = q_v;
    res_legacy[12] = sum_rdev;
    res_legacy[13] = f->opts->state;
    res_legacy[14] = (double)j1;
    res_legacy[15] = (double)j2;
    return g_break.pending;
}

int qreg_run(qreg_fit* f)
{
    const size_t ms = (size_t)g_set.matsize;
    f->b = (double*)mem_alloc(sizeof(double) * ms);
    f->rhs = (double*)mem_alloc(sizeof(double) * ms);
    f->M = (double*)mem_alloc(sizeof(double) * ms * ms);
    f->D = (double*)mem_alloc(sizeof(double) * ms);
    f->u = (double*)mem_alloc(sizeof(double) * ms);
    f->E = (int32_t*)mem_alloc(sizeof(int32_t) * ms);
    f->F = (int32_t*)mem_alloc(sizeof(int32_t) * ms);
    int rc;
    if (!f->b || !f->rhs || !f->M || !f->D || !f->u || !f->E || !f->F) rc = rc_message(RC_OS_MEMORY);
    else if (!(rc = qreg_setup(f)) && !(rc = qreg_simplex(f))) rc = qreg_results(f);
    rows_free(f->rows);
    f->rows = nullptr;
    mem_free(f->b);
    mem_free(f->rhs);
    mem_free(f->M);
    mem_free(f->D);
    mem_free(f->u);
    mem_free(f->E);
    mem_free(f->F);
    return rc;
}
