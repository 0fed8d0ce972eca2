// Haplotype kernels over unphased genotypes at L loci (1 <= L <= 31), with
// haplotypes coded 1 ... 2^L (1 + the sum of 2^(L-1-j) over the loci j that
// carry the counted allele, the first locus most significant):
//   _geno2haplo_u()     the haplotype pairs compatible with one genotype;
//   _em_haplotype_u()   haplotype frequencies by EM over every individual's
//                       pair rows, optionally with a within-individual
//                       identity parameter, with a dots or iteration log;
//   _haplo_d2_work_u()  per individual, the log likelihood of a log-linear
//                       haplotype-pair model with its scores and second
//                       derivatives.
// The pair table has one row per compatible pair (h1, h2), the rows of one
// individual consecutive; the index table gives each individual's first and
// last pair row (1-based, inclusive).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

extern "C" {
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
void daxpy_(const int* n, const double* alpha, const double* x, const int* incx, double* y, const int* incy);
void dger_(const int* m, const int* n, const double* alpha, const double* x, const int* incx, const double* y,
           const int* incy, double* a, const int* lda);
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
}

namespace {

enum { HAPLO_E_NONREAL = 3253, HAPLO_MAX_LOCI = 31 };

// Log modes of the EM options vector.
constexpr int HAPLO_LOG_DOTS = 1, HAPLO_LOG_ITER = 2;
// The dots log closes a line with the iteration count this often.
constexpr long HAPLO_DOTS_PER_LINE = 50;
// Relative changes are measured for frequencies (and theta) above this.
constexpr double HAPLO_REL_CHANGE_FROM = 0.01;
// Arguments of exp() beyond this overflow (missing) or vanish (0).
constexpr double HAPLO_EXP_LIMIT = 709;

const int ONE = 1;

int haplo_need_vector(const value_object* v)
{
    if (int rc = vb_need_value(v)) return rc;
    return v->rows == 1 || v->cols == 1 ? 0 : vm_set_error(VM_E_VECTOR);
}

int haplo_need_real(const value_object* v) { return v->eltype == VM_REAL ? 0 : vm_set_error(HAPLO_E_NONREAL); }

inline int64_t haplo_len(const value_object* v) { return (int64_t)v->rows * v->cols; }

// Element k (row by row) of a real array or view.
inline double haplo_get(value_object* v, int64_t k)
{
    return vm_is_view(v) ? vm_view_get_linear(v, k) : vm_reals(v)[k];
}

inline double haplo_get2(value_object* v, int i, int j)
{
    return vm_is_view(v) ? vm_view_get(v, i, j) : vm_reals(v)[(int64_t)i * v->cols + j];
}

// Writes element (i, j) of an array or, for a view, the dataset cell it
// stands for (cells outside the dataset are skipped).
inline void haplo_put2(value_object* v, int i, int j, double x)
{
    if (vm_is_view(v))
        vm_view_put(v, i, j, x);
    else
        vm_reals(v)[(int64_t)i * v->cols + j] = x;
}

inline void haplo_put(value_object* v, int64_t k, double x)
{
    if (vm_is_view(v))
        vm_view_put_linear(v, k, x);
    else
        vm_reals(v)[k] = x;
}

double* haplo_work(size_t doubles)
{
    double* p = (double*)mem_alloc(doubles * sizeof(double));
    if (!p) vm_error_msg(VM_E_NOMEM, "unable to allocate working space");
    return p;
}

// A view argument with op.vars is brought up to date before it is read.
int haplo_refresh(value_object* v) { return vm_is_view(v) ? vm_view_refresh(v) : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// _geno2haplo_u(L, g, a, b, id1, id2)

void vb_geno2haplo_u(int nargs)
{
    vb_enter("_geno2haplo_u()");
    value_object* lv = vb_arg(nargs, 0);
    value_object* gv = vb_arg(nargs, 1);
    if (vb_need_real_scalar(lv)) return;
    const double ld = vm_reals(lv)[0];
    if (!(ld > 0 && ld < HAPLO_MAX_LOCI + 1)) return (void)vm_set_error(VM_E_RANGE);
    const int L = (int)ld;
    if (vb_need_array(gv)) return;
    if (gv->rows != 1) return (void)vm_set_error(VM_E_ROWVEC);
    if (haplo_need_real(gv)) return;
    if (gv->cols != L) return (void)vm_set_error(VM_E_CONFORM);
    // The flags and both identifiers are 1 x 1 reals; the identifiers are
    // copied into every row.
    for (int i = 2; i < 6; ++i)
        if (vb_need_real_scalar(vb_arg(nargs, i))) return;
    const double a = vm_reals(vb_arg(nargs, 2))[0];
    const double b = vm_reals(vb_arg(nargs, 3))[0];
    const double id1 = vm_reals(vb_arg(nargs, 4))[0];
    const double id2 = vm_reals(vb_arg(nargs, 5))[0];

    const double* g = vm_reals(gv);
    int hloc[HAPLO_MAX_LOCI];
    int nh = 0;
    double base = 1;
    if (a == 1) {
        const double gmax = *std::max_element(g, g + L);
        const double gmin = *std::min_element(g, g + L);
        for (int j = 0; j < L; ++j) {
            if (g[j] == gmax) hloc[nh++] = j;
            // The loci at the least value carry the allele on both haplotypes.
            if (b == 1 && g[j] == gmin) base += std::ldexp(1.0, L - 1 - j);
        }
    }
    const int64_t npairs = nh == 0 ? 0 : (int64_t)1 << (nh - 1);
    if (npairs > 2147483647) return (void)vm_set_error(VM_E_RANGE);
    value_object* out = vm_new_matrix(VM_REAL, (int)npairs, 4);
    if (!out) return;
    double* o = vm_reals(out);
    // Pair d: its nh binary digits, most significant first, send locus
    // hloc[i] to h1 on a 1 and to h2 on a 0 (the first digit is always 0).
    for (int64_t d = 0; d < npairs; ++d) {
        double h1 = base, h2 = base;
        for (int i = 0; i < nh; ++i) {
            const double bit = std::ldexp(1.0, L - 1 - hloc[i]);
            if ((d >> (nh - 1 - i)) & 1)
                h1 += bit;
            else
                h2 += bit;
        }
        double* row = o + d * 4;
        row[0] = id1;
        row[1] = id2;
        row[2] = h1;
        row[3] = h2;
    }
    vb_return(nargs, out);
}

// ---------------------------------------------------------------------------
// _em_haplotype_u(w, P, p, theta, L, I, opt)

namespace {

// One EM run: the tables, the frequencies updated in place and the options.
struct em_run {
    const double* pairs;  // pair table, 2 columns
    const double* index;  // index table, 2 columns
    int64_t n;            // individuals
    int64_t k;            // haplotypes, 2^L
    double* p;            // frequencies (the caller's vector)
    double* old;          // frequencies of the previous iteration
    double* q;            // one individual's expected haplotype shares
    bool identity;        // pairs with the identity parameter
};

// C (and D) of one individual at frequencies f and identity parameter a,
// with its shares in q when q is given.
void em_individual(const em_run& r, int64_t i, const double* f, double a, double* q, double* c, double* d)
{
    *c = 0;
    *d = 0;
    const int64_t first = (int64_t)r.index[2 * i] - 1;
    const int64_t last = (int64_t)r.index[2 * i + 1] - 1;
    for (int64_t row = first; row <= last; ++row) {
        const int64_t h1 = (int64_t)r.pairs[2 * row] - 1;
        const int64_t h2 = (int64_t)r.pairs[2 * row + 1] - 1;
        const double p1 = f[h1], p2 = f[h2];
        if (p1 == 0 || p2 == 0) continue;
        if (!r.identity) {
            const double e = p1 * p2;
            if (h1 == h2) {
                *c += e;
                if (q) q[h1] += e;
            } else {
                *c += 2 * e;
                if (q) q[h1] += e, q[h2] += e;
            }
        } else {
            const double e = p1 * p2 * (1 - a);
            if (h1 == h2) {
                *c += e + a * p1;
                *d += a * p1;
                if (q) q[h1] += 2 * e + a * p1;
            } else {
                *c += 2 * e;
                if (q) q[h1] += 2 * e, q[h2] += 2 * e;
            }
        }
    }
}

// ln of the likelihood at the current frequencies: the sum of ln C over the
// individuals; missing when some C is not above the least positive double.
// Returns nonzero on Break.
int em_loglik(const em_run& r, double theta, double* ll)
{
    double s = 0;
    for (int64_t i = 0; i < r.n; ++i) {
        if (vb_poll()) return 1;
        double c, d;
        em_individual(r, i, r.p, theta, nullptr, &c, &d);
        if (!(c > DBL_MIN) || is_missing(c)) {
            *ll = MISSING_DOT;
            return 0;
        }
        s += std::log(c);
    }
    *ll = is_missing(s) ? MISSING_DOT : s;
    return 0;
}

void em_log_iteration(long j, double ll)
{
    out_qmrkf("{txt}Iteration %ld:{col 16}Sample ", j);
    if (is_missing(ll))
        out_qmrkf("log-likelihood = {res}.\n");
    else
        out_qmrkf("log-likelihood = {res}%10.9g\n", ll);
    out_flush_if_visible();
}

}  // namespace

void vb_em_haplotype_u(int nargs)
{
    vb_enter("_em_haplotype_u()");
    value_object* wv = vb_arg(nargs, 0);
    value_object* pt = vb_arg(nargs, 1);
    value_object* pv = vb_arg(nargs, 2);
    value_object* tv = vb_arg(nargs, 3);
    value_object* lv = vb_arg(nargs, 4);
    value_object* iv = vb_arg(nargs, 5);
    value_object* ov = vb_arg(nargs, 6);
    if (haplo_need_vector(wv) || haplo_need_vector(pv) || haplo_need_vector(ov)) return;
    if (vb_need_value(pt) || vb_need_value(iv)) return;
    for (value_object* v : {tv, lv}) {
        if (vb_need_value(v)) return;
        if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    }
    for (value_object* v : {wv, pt, pv, iv, ov})
        if (vm_is_view(v)) return (void)vm_set_error(VM_E_VIEW);
    for (int i = 0; i < 7; ++i)
        if (haplo_need_real(vb_arg(nargs, i))) return;
    const double ld = vb_real_first(lv);
    if (g_vm.error) return;
    if (!(ld > 0 && ld < HAPLO_MAX_LOCI + 1)) return (void)vm_set_error(VM_E_RANGE);
    const int L = (int)ld;
    const int64_t K = (int64_t)1 << L;
    // The index table's two columns are read for every individual.
    if (haplo_len(ov) != 4 || pt->cols != 2 || haplo_len(wv) != pt->rows || iv->cols != 2)
        return (void)vm_set_error(VM_E_CONFORM);
    if (haplo_len(pv) != K) return (void)vm_set_error(VM_E_CONFORM);
    double* work = haplo_work((size_t)K * 2);
    if (!work) return;

    em_run r;
    r.pairs = vm_reals(pt);
    r.index = vm_reals(iv);
    r.n = iv->rows;
    r.k = K;
    r.p = vm_reals(pv);
    r.old = work;
    r.q = work + K;
    double* opt = vm_reals(ov);
    r.identity = opt[0] != 0;
    // Every individual's rows and codes are checked before any iteration.
    const double kd = (double)K;
    for (int64_t i = 0; i < r.n; ++i) {
        const double f = r.index[2 * i], l = r.index[2 * i + 1];
        if (!(f - 1 >= 0 && f <= pt->rows && l >= 1 && l <= pt->rows)) {
            mem_free(work);
            return (void)vm_set_error(VM_E_RANGE);
        }
        for (int64_t row = (int64_t)f - 1; row <= (int64_t)l - 1; ++row)
            for (int c = 0; c < 2; ++c) {
                const double h = r.pairs[2 * row + c];
                if (!(h >= 1 && h <= kd)) {
                    mem_free(work);
                    return (void)vm_set_error(VM_E_RANGE);
                }
            }
    }

    const double maxiter = opt[1];
    const double tol = opt[2];
    const int mode = opt[3] == HAPLO_LOG_DOTS ? HAPLO_LOG_DOTS : opt[3] == HAPLO_LOG_ITER ? HAPLO_LOG_ITER : 0;
    double theta = vb_real_first(tv);
    double ll = 0, u = MISSING_DOT;
    long j = 0;
    for (j = 0; j < maxiter - 1; ++j) {
        if (mode == HAPLO_LOG_DOTS) {
            out_qmrkf("{txt}.");
            if (j > 0 && j % HAPLO_DOTS_PER_LINE == 0) out_qmrkf("  %ld\n", j);
        } else if (mode == HAPLO_LOG_ITER) {
            if (j == 0) out_qmrkf("\n");
            ll = 0;
        }
        const double a = theta;
        double tsum = 0;
        std::memcpy(r.old, r.p, (size_t)K * sizeof(double));
        std::fill(r.p, r.p + K, 0.0);
        for (int64_t i = 0; i < r.n; ++i) {
            if (vb_poll()) return mem_free(work);
            std::fill(r.q, r.q + K, 0.0);
            double c, d;
            em_individual(r, i, r.old, a, r.q, &c, &d);
            if (!(c > DBL_MIN)) continue;
            if (mode == HAPLO_LOG_ITER && !is_missing(ll)) {
                const double lc = mathf_ln(c);
                ll = is_missing(lc) ? MISSING_DOT : ll + lc;
            }
            // The running mean over the individuals counted so far.
            const double pos = (double)i;
            for (int64_t h = 0; h < K; ++h) r.p[h] = (r.p[h] * pos + r.q[h] / c) / (pos + 1);
            if (r.identity) tsum += d / c;
        }
        if (r.identity) {
            double t = 0;
            const double nd = (double)r.n;
            for (int64_t h = 0; h < K; ++h)
                if (r.p[h] != 0) r.p[h] *= nd, t += r.p[h];
            theta = tsum / nd;
            if (t > DBL_MIN && !is_missing(t)) {
                for (int64_t h = 0; h < K; ++h)
                    if (r.p[h] != 0) r.p[h] /= t;
            } else {
                std::fill(r.p, r.p + K, MISSING_DOT);
            }
        }
        // The largest change, relative for frequencies above 0.01.
        u = 0;
        bool missing = false;
        for (int64_t h = 0; h < K; ++h) {
            const double nw = r.p[h], od = r.old[h];
            if (is_missing(nw)) {
                r.p[h] = MISSING_DOT;
                missing = true;
                continue;
            }
            double ch = std::fabs(nw - od);
            if (od > HAPLO_REL_CHANGE_FROM) ch /= od;
            if (ch > u) u = ch;
            if (nw < DBL_EPSILON) r.p[h] = 0;
        }
        if (r.identity) {
            if (is_missing(theta)) {
                theta = MISSING_DOT;
                missing = true;
            } else {
                double ch = std::fabs(theta - a);
                if (a > HAPLO_REL_CHANGE_FROM) ch /= a;
                if (ch > u) u = ch;
            }
        }
        if (missing) ll = MISSING_DOT;
        if (mode == HAPLO_LOG_ITER) em_log_iteration(j, ll);
        if (is_missing(ll) || u < tol) break;
    }
    if (!is_missing(ll) && em_loglik(r, theta, &ll)) return mem_free(work);
    mem_free(work);
    opt[1] = (double)(j + 1);
    opt[2] = u;
    if (r.identity) {
        if (vm_is_view(tv))
            vm_view_put(tv, 0, 0, theta);
        else
            vm_reals(tv)[0] = theta;
    }
    if (mode == HAPLO_LOG_ITER) em_log_iteration(j + 1, ll);
    if (mode == HAPLO_LOG_DOTS && (j + 1) % HAPLO_DOTS_PER_LINE != 0) out_qmrkf("\n");
    vb_return_real(nargs, ll);
}

// ---------------------------------------------------------------------------
// _haplo_d2_work_u(I, P, z, u, O, gamma, beta, opt, ll, S, H)
//
// The model: for an individual whose last pair row is r, the pair (j, k) of
// haplotypes 1 ... a (a = cols(O) = the length of beta) has the weight
// mult * exp(eta), mult 1 for j = k and 2 otherwise, and
//     eta = x'theta + O[r, j] + O[r, k],
// the offsets O[r, .] per copy of each haplotype. The design row x and the
// parameter vector theta (k entries) are, in this order:
//   m effect columns z_r * code_e(i)(j, k), i = 1 ... m, with the effect
//     coefficients gamma (argument 6, m elements);
//   when u (argument 4) has v elements, one more column u_r * [j = k] (a
//     within-individual identity effect) with the coefficient opt[4];
//   a haplotype columns code_h(i)(j, k), i = 1 ... a, with coefficients beta.
// code_h and code_e are the haplotype codings of types opt[2] and opt[3].
// The log likelihood is ln(sum over the individual's pairs) minus ln(sum
// over all pairs j <= k); the scores are its first derivatives in theta and
// the second derivatives are stored by columns of the lower triangle (vech).

namespace {

// The coding of haplotype e (1-based) against the pair (h1, h2).
inline double haplo_code(int type, int64_t e, int64_t h1, int64_t h2)
{
    const int c1 = h1 == e, c2 = h2 == e;
    switch (type) {
    case 1: return c1 + c2;
    case 2: return c1 * c2;
    case 3: return c1 || c2 ? 1 : 0;
    default: return c1 + c2 == 1 ? 1 : 0;
    }
}

// The sums of one side (the numerator's pairs or all pairs): the weight,
// the weighted x and, for second derivatives, the weighted x x'.
struct d2_side {
    double s;    // sum of weights
    double* sx;  // k: sum of weight * x
    double* sxx; // k x k: sum of weight * x x' (second derivatives only)
};

struct d2_model {
    int k, m, a;             // parameters, effect columns, haplotypes
    bool extra;              // the identity column is present
    int type_h, type_e;      // codings of the haplotype and effect columns
    int deriv;               // 0, 1 or 2
    const double* theta;     // k parameters
    double* x;               // k: the design row being built
};

// Adds the pair (h1, h2) with the individual's z, u and offsets to a side.
void d2_add_pair(const d2_model& md, int64_t h1, int64_t h2, double z, double uval, value_object* ov, int row,
                 d2_side& side)
{
    double* x = md.x;
    int p = 0;
    for (int i = 0; i < md.m; ++i) x[p++] = z != 0 ? z * haplo_code(md.type_e, i + 1, h1, h2) : 0;
    if (md.extra) x[p++] = h1 == h2 ? uval : 0;
    for (int i = 0; i < md.a; ++i) x[p++] = haplo_code(md.type_h, i + 1, h1, h2);
    const double eta = ddot_(&md.k, x, &ONE, md.theta, &ONE) + haplo_get2(ov, row, (int)h1 - 1) +
                       haplo_get2(ov, row, (int)h2 - 1);
    double w = is_missing(eta) || eta > HAPLO_EXP_LIMIT ? MISSING_DOT : eta < -HAPLO_EXP_LIMIT ? 0 : std::exp(eta);
    if (is_missing(w)) {
        side.s = MISSING_DOT;
        return;
    }
    if (is_missing(side.s)) return;
    if (h1 != h2) w *= 2;
    side.s += w;
    if (md.deriv >= 1) daxpy_(&md.k, &w, x, &ONE, side.sx, &ONE);
    if (md.deriv == 2) dger_(&md.k, &md.k, &w, x, &ONE, x, &ONE, side.sxx, &md.k);
}

void d2_clear(const d2_model& md, d2_side& side)
{
    side.s = 0;
    if (md.deriv >= 1) std::fill(side.sx, side.sx + md.k, 0.0);
    if (md.deriv == 2) std::fill(side.sxx, side.sxx + (size_t)md.k * md.k, 0.0);
}

// Turns the sums into the means and the centred second moments.
void d2_moments(const d2_model& md, d2_side& side)
{
    const double inv = 1 / side.s;
    if (md.deriv >= 1) dscal_(&md.k, &inv, side.sx, &ONE);
    if (md.deriv == 2) {
        const int kk = md.k * md.k;
        const double minus = -1;
        dscal_(&kk, &inv, side.sxx, &ONE);
        dger_(&md.k, &md.k, &minus, side.sx, &ONE, side.sx, &ONE, side.sxx, &md.k);
    }
}

}  // namespace

void vb_haplo_d2_work_u(int nargs)
{
    vb_enter("_haplo_d2_work_u()");
    value_object* av[11];
    for (int i = 0; i < 11; ++i) av[i] = vb_arg(nargs, i);
    value_object *iv = av[0], *pt = av[1], *zv = av[2], *uv = av[3], *ov = av[4], *gv = av[5], *bv = av[6],
                 *optv = av[7], *llv = av[8], *sv = av[9], *hv = av[10];
    for (int i : {0, 1, 4, 9, 10})
        if (vb_need_value(av[i])) return;
    for (int i : {2, 3, 5, 6, 7, 8}) {
        if (vb_need_value(av[i])) return;
        // The optional vectors may also be empty.
        const bool may_be_empty = i == 3 || i == 5;
        if (!(av[i]->rows == 1 || av[i]->cols == 1 || (may_be_empty && haplo_len(av[i]) == 0)))
            return (void)vm_set_error(VM_E_VECTOR);
    }
    for (value_object* v : av)
        if (haplo_need_real(v)) return;
    for (value_object* v : {iv, bv, optv})
        if (vm_is_view(v)) return (void)vm_set_error(VM_E_VIEW);
    const int64_t v = pt->rows;
    if (iv->cols != 2 || iv->rows < 1 || pt->cols != 3 || v < 1 || haplo_len(zv) != v ||
        (haplo_len(uv) != 0 && haplo_len(uv) != v) || ov->rows != v || ov->cols < 1 || haplo_len(bv) != ov->cols ||
        haplo_len(optv) != 4 || haplo_len(llv) != v)
        return (void)vm_set_error(VM_E_CONFORM);
    const double* opt = vm_reals(optv);
    if (!(opt[0] == 0 || opt[0] == 1 || opt[0] == 2)) return (void)vm_set_error(VM_E_RANGE);
    d2_model md;
    md.deriv = (int)opt[0];
    md.a = ov->cols;
    md.m = (int)haplo_len(gv);
    md.extra = haplo_len(uv) != 0;
    md.k = md.a + md.m + (md.extra ? 1 : 0);
    md.type_h = is_missing(opt[1]) ? 0 : (int)opt[1];
    md.type_e = is_missing(opt[2]) ? 0 : (int)opt[2];
    const int64_t k = md.k;
    if (md.deriv >= 1 && (sv->rows != v || sv->cols != k)) return (void)vm_set_error(VM_E_CONFORM);
    if (md.deriv == 2 && (hv->rows != v || hv->cols != k * (k + 1) / 2)) return (void)vm_set_error(VM_E_CONFORM);
    // Index rows, and the codes of the rows they cover (they index the offsets).
    const double* ix = vm_reals(iv);
    for (int64_t i = 0; i < iv->rows; ++i) {
        const double f = ix[2 * i], l = ix[2 * i + 1];
        if (!(f >= 1 && f <= l && l <= (double)v)) return (void)vm_set_error(VM_E_RANGE);
    }
    for (value_object* x : {zv, uv, ov, gv, llv, sv, hv})
        if (haplo_refresh(x)) return;
    for (int64_t i = 0; i < iv->rows; ++i)
        for (int64_t row = (int64_t)ix[2 * i] - 1; row < (int64_t)ix[2 * i + 1]; ++row)
            for (int c = 1; c < 3; ++c) {
                const double h = haplo_get2(pt, (int)row, c);
                if (!(h >= 1 && h <= md.a)) return (void)vm_set_error(VM_E_RANGE);
            }

    const size_t nwork = 2 * (size_t)k + (md.deriv >= 1 ? 2 * (size_t)k : 0) + (md.deriv == 2 ? 2 * (size_t)k * k : 0);
    double* work = haplo_work(nwork);
    if (!work) return;
    double* theta = work;
    md.x = work + k;
    md.theta = theta;
    d2_side num = {0, nullptr, nullptr}, den = {0, nullptr, nullptr};
    if (md.deriv >= 1) num.sx = work + 2 * k, den.sx = work + 3 * k;
    if (md.deriv == 2) num.sxx = work + 4 * k, den.sxx = work + 4 * k + k * k;
    {
        int p = 0;
        for (int i = 0; i < md.m; ++i) theta[p++] = haplo_get(gv, i);
        if (md.extra) theta[p++] = opt[3];
        for (int i = 0; i < md.a; ++i) theta[p++] = vm_reals(bv)[i];
    }

    for (int64_t i = 0; i < iv->rows; ++i) {
        if (vb_poll()) return mem_free(work);
        const int64_t first = (int64_t)ix[2 * i] - 1, last = (int64_t)ix[2 * i + 1] - 1;
        const int row = (int)last;
        const double z = haplo_get(zv, last);
        const double uval = md.extra ? haplo_get(uv, last) : 0;
        d2_clear(md, num);
        d2_clear(md, den);
        for (int64_t r = first; r <= last; ++r)
            d2_add_pair(md, (int64_t)haplo_get2(pt, (int)r, 1), (int64_t)haplo_get2(pt, (int)r, 2), z, uval, ov, row,
                        num);
        for (int64_t h1 = 1; h1 <= md.a; ++h1)
            for (int64_t h2 = h1; h2 <= md.a; ++h2) d2_add_pair(md, h1, h2, z, uval, ov, row, den);
        const bool ok = num.s > 0 && den.s > 0 && !is_missing(num.s) && !is_missing(den.s);
        haplo_put(llv, last, ok ? std::log(num.s) - std::log(den.s) : MISSING_DOT);
        if (md.deriv >= 1) {
            if (ok) d2_moments(md, num), d2_moments(md, den);
            for (int c = 0; c < md.k; ++c) haplo_put2(sv, row, c, ok ? num.sx[c] - den.sx[c] : MISSING_DOT);
        }
        if (md.deriv == 2) {
            int e = 0;
            for (int c = 0; c < md.k; ++c)
                for (int rr = c; rr < md.k; ++rr, ++e) {
                    const size_t at = (size_t)c * md.k + rr;
                    haplo_put2(hv, row, e, ok ? num.sxx[at] - den.sxx[at] : MISSING_DOT);
                }
        }
    }
    mem_free(work);
    vb_return_void(nargs);
}
