// Inner-loop kernels of the mixed-model estimator: block copies into the
// augmented design matrices, the working quantities of one iteratively
// reweighted least-squares step, a group's penalized log likelihood, the
// random-effect contribution to the linear predictor and the
// back-substitution of one level's random effects through the levels above
// it. They update the caller's arguments in place. Every block a kernel
// reads or writes is checked against its matrix first (3200); observation
// ranges are 1-based and inclusive, a matrix indexed by observation t is
// read at row t - 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_xtgm.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

// The family text that selects the Bernoulli/binomial family with the logit
// link; any other text selects the Poisson family with the log link.
constexpr char XTGM_LOGISTIC[] = "logistic";
constexpr double XTGM_EXP_LIMIT = 709;

inline int64_t xtgm_len(const value_object* v) { return (int64_t)v->rows * v->cols; }

// The whole number x, truncated, when it is not missing and lies in lo .. hi.
bool xtgm_int(double x, int64_t lo, int64_t hi, int64_t* out)
{
    if (is_missing(x) || !(x >= -9.2e18 && x <= 9.2e18)) return false;
    const int64_t t = (int64_t)std::trunc(x);
    if (t < lo || t > hi) return false;
    *out = t;
    return true;
}

inline double xtgm_scalar(const value_object* v) { return vm_reals(v)[0]; }

// Element (i, j) of a real array or view.
inline double xtgm_at(value_object* v, int64_t i, int64_t j)
{
    return vm_is_view(v) ? vm_view_get(v, (int)i, (int)j) : vm_reals(v)[i * v->cols + j];
}

// Element k, row by row, of a real array or view.
inline double xtgm_lin(value_object* v, int64_t k)
{
    return vm_is_view(v) ? vm_view_get_linear(v, k) : vm_reals(v)[k];
}

// A value that is missing or not finite is stored as ".".
inline double xtgm_clean(double x) { return std::isfinite(x) && x < MISSING_DOT ? x : MISSING_DOT; }

// exp() with the overflow rule of the math library: missing above 709, 0 below -709.
inline double xtgm_exp(double x) { return is_missing(x) ? MISSING_DOT : mathf_exp(x); }

// A view with op.vars is brought up to date before it is read.
int xtgm_refresh(value_object* v) { return vm_is_view(v) ? vm_view_refresh(v) : 0; }

// A pointer column: 3102, 3103, 3257 unless pointers, 3203 unless one column.
int xtgm_need_ptrvec(const value_object* v)
{
    if (int rc = vb_need_array(v)) return rc;
    if (v->eltype != VM_POINTER) return vm_set_error(XTGM_E_NONPOINTER);
    return v->cols == 1 ? 0 : vm_set_error(VM_E_COLVEC);
}

// The real array of slot i of a pointer column; null with 3010 for a NULL
// slot (or the code of the failed check).
value_object* xtgm_slot(const value_object* p, int64_t i)
{
    value_object* t = vm_slots(p)[i];
    if (!t) return vm_set_error(VM_E_NULLPTR), nullptr;
    if (xtgm_need_real(t, 0)) return nullptr;
    return t;
}

// The family argument: a 1 x 1 string; true for "logistic".
int xtgm_family(const value_object* v, bool* logistic)
{
    if (int rc = vb_need_array(v)) return rc;
    if (v->eltype != VM_STRING) return vm_set_error(XTGM_E_NONSTRING);
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    const vm_string_block* b = vm_strings(v)[0];
    *logistic = vm_str_len(b) == (int)sizeof XTGM_LOGISTIC - 1 &&
                std::memcmp(vm_str_text(b), XTGM_LOGISTIC, sizeof XTGM_LOGISTIC - 1) == 0;
    return 0;
}

// Binomial counts: with the logistic family the first element decides
// Bernoulli (missing) or one count per observation, which then must reach
// observation last. 3200 when the counts are too few.
int xtgm_counts(value_object* nv, bool logistic, int64_t last, bool* bernoulli)
{
    *bernoulli = true;
    if (!logistic) return 0;
    if (xtgm_len(nv) < 1) return vm_set_error(VM_E_CONFORM);
    *bernoulli = is_missing(vm_reals(nv)[0]);
    if (!*bernoulli && xtgm_len(nv) < last) return vm_set_error(VM_E_CONFORM);
    return 0;
}

// An observation range first .. last (1-based, inclusive) of a matrix with
// rows rows: first >= 1, last <= rows, K = last - first + 1 >= 0.
bool xtgm_range(const value_object* fv, const value_object* lv, int64_t rows, int64_t* first, int64_t* last)
{
    if (!xtgm_int(xtgm_scalar(fv), 1, INT32_MAX, first) || !xtgm_int(xtgm_scalar(lv), 0, rows, last)) return false;
    return *last - *first + 1 >= 0;
}

// Puts the contents of a new real matrix into the argument target and frees
// the new one.
void xtgm_take(value_object* target, value_object* fresh)
{
    vm_swap_contents(target, fresh);
    vm_free_value(fresh);
}

}  // namespace

// ---------------------------------------------------------------------------
// Block copies

void vb_xtgm_cpyin(int nargs)
{
    vb_enter("i_xtgm_cpyin()");
    value_object* m = vb_arg(nargs, 0);
    value_object* a = vb_arg(nargs, 2);
    value_object* b = vb_arg(nargs, 3);
    if (xtgm_need_real(m, 0) || xtgm_need_real(vb_arg(nargs, 1), VM_E_SCALAR) || xtgm_need_real(a, 0) ||
        xtgm_need_real(b, 0))
        return;
    // A rows(A) x cols(A) block at row r - 1, column 0, and a cols(A) x
    // cols(B) block from B's first rows at row r - 1, column cols(A).
    const int64_t ra = a->rows, ca = a->cols, cb = b->cols;
    int64_t r0 = 0;
    if (!xtgm_int(xtgm_scalar(vb_arg(nargs, 1)) - 1, 0, INT32_MAX, &r0)) return (void)vm_set_error(VM_E_CONFORM);
    if (ra > 0 && ca > 0 && (r0 + ra > m->rows || ca > m->cols)) return (void)vm_set_error(VM_E_CONFORM);
    if (ca > 0 && cb > 0 && (r0 + ca > m->rows || ca + cb > m->cols || b->rows < ca))
        return (void)vm_set_error(VM_E_CONFORM);
    double* md = vm_reals(m);
    for (int64_t i = 0; i < ra && ca > 0; ++i)
        std::memcpy(md + (r0 + i) * m->cols, vm_reals(a) + i * ca, (size_t)ca * sizeof(double));
    for (int64_t i = 0; i < ca && cb > 0; ++i)
        std::memcpy(md + (r0 + i) * m->cols + ca, vm_reals(b) + i * cb, (size_t)cb * sizeof(double));
    vb_return_void(nargs);
}

void vb_xtgm_finishZaug(int nargs)
{
    vb_enter("i_xtgm_finishZaugid()");
    value_object* zout = vb_arg(nargs, 0);
    value_object* rout = vb_arg(nargs, 1);
    value_object* zaug = vb_arg(nargs, 2);
    value_object* x = vb_arg(nargs, 3);
    value_object* w = vb_arg(nargs, 4);
    if (xtgm_need_real(zout, 0) || xtgm_need_real(rout, 0) || xtgm_need_real(zaug, 0) || xtgm_need_real(x, 0) ||
        xtgm_need_real(w, VM_E_ROWVEC) || xtgm_need_real(vb_arg(nargs, 5), VM_E_SCALAR) ||
        xtgm_need_real(vb_arg(nargs, 6), VM_E_SCALAR))
        return;
    const int64_t rx = x->rows, cx = x->cols, rz = zaug->rows, cz = zaug->cols;
    int64_t r = 0, c = 0;
    if (cx > cz) return (void)vm_set_error(VM_E_CONFORM);
    if (rx > 0) {
        if (!xtgm_int(xtgm_scalar(vb_arg(nargs, 5)), 0, rz - rx, &r) ||
            !xtgm_int(xtgm_scalar(vb_arg(nargs, 6)) - 1, 0, cz - 1, &c) || w->cols != cx)
            return (void)vm_set_error(VM_E_CONFORM);
    }
    value_object* zn = vm_new_matrix(VM_REAL, (int)rz, (int)cx);
    if (!zn) return;
    value_object* rn = vm_new_matrix(VM_REAL, (int)rz, (int)(cz - cx));
    if (!rn) return vm_free_value(zn);
    double* zd = vm_reals(zaug);
    const double* wd = vm_reals(w);
    // Row i of X at row r + i with minus its product with w in column c.
    for (int64_t i = 0; i < rx; ++i) {
        double* row = zd + (r + i) * cz;
        const double* xr = vm_reals(x) + i * cx;
        double s = 0;
        for (int64_t j = 0; j < cx; ++j) {
            row[j] = xr[j];
            s += xr[j] * wd[j];
        }
        row[c] = xtgm_clean(-s);
    }
    for (int64_t i = 0; i < rz; ++i) {
        std::memcpy(vm_reals(zn) + i * cx, zd + i * cz, (size_t)cx * sizeof(double));
        std::memcpy(vm_reals(rn) + i * (cz - cx), zd + i * cz + cx, (size_t)(cz - cx) * sizeof(double));
    }
    xtgm_take(zout, zn);
    xtgm_take(rout, rn);
    vb_return_void(nargs);
}

void vb_xtgm_setZaugZb(int nargs)
{
    vb_enter("i_xtgm_setZaugZb()");
    value_object* zaug = vb_arg(nargs, 0);
    value_object* zb = vb_arg(nargs, 1);
    value_object* z = vb_arg(nargs, 6);
    value_object* b = vb_arg(nargs, 7);
    if (xtgm_need_real(zaug, 0) || xtgm_need_real(zb, 0)) return;
    for (int i = 2; i < 6; ++i)
        if (xtgm_need_real(vb_arg(nargs, i), VM_E_SCALAR)) return;
    if (xtgm_need_real_as(z, 0, true) || xtgm_need_real(b, 0)) return;
    int64_t n = 0, q = 0, first = 0, last = 0;
    if (!xtgm_int(xtgm_scalar(vb_arg(nargs, 2)), 0, INT32_MAX, &n) ||
        !xtgm_int(xtgm_scalar(vb_arg(nargs, 3)), 0, INT32_MAX - 1, &q) ||
        !xtgm_range(vb_arg(nargs, 4), vb_arg(nargs, 5), z->rows, &first, &last))
        return (void)vm_set_error(VM_E_CONFORM);
    const int64_t k = last - first + 1, cz = z->cols;
    if (cz > q + 1 || xtgm_len(b) != cz || n + k > INT32_MAX) return (void)vm_set_error(VM_E_CONFORM);
    if (xtgm_refresh(z)) return;
    value_object* an = vm_new_matrix(VM_REAL, (int)(n + k), (int)(q + 1));
    if (!an) return;
    value_object* bn = vm_new_matrix(VM_REAL, (int)k, 1);
    if (!bn) return vm_free_value(an);
    double* ad = vm_reals(an);
    std::fill(ad, ad + (n + k) * (q + 1), 0.0);
    const double* bd = vm_reals(b);
    for (int64_t i = 0; i < k; ++i) {
        double s = 0;
        for (int64_t j = 0; j < cz; ++j) {
            const double e = xtgm_at(z, first - 1 + i, j);
            ad[i * (q + 1) + j] = e;
            s = is_missing(e) || is_missing(bd[j]) ? MISSING_DOT : s + e * bd[j];
        }
        vm_reals(bn)[i] = xtgm_clean(s);
    }
    xtgm_take(zaug, an);
    xtgm_take(zb, bn);
    vb_return_void(nargs);
}

void vb_xtgm_bbsetup(int nargs)
{
    vb_enter("i_xtgm_bbsetup()");
    value_object* out = vb_arg(nargs, 0);
    value_object* sizes = vb_arg(nargs, 1);
    value_object* p = vb_arg(nargs, 2);
    value_object* jv = vb_arg(nargs, 3);
    if (xtgm_need_real(out, VM_E_ROWVEC) || xtgm_need_real(sizes, VM_E_ROWVEC) || xtgm_need_ptrvec(p) ||
        xtgm_need_real_as(jv, 0, true) || xtgm_need_real(vb_arg(nargs, 4), VM_E_SCALAR) ||
        xtgm_need_real(vb_arg(nargs, 5), VM_E_SCALAR))
        return;
    int64_t n = 0, r = 0;
    if (!xtgm_int(xtgm_scalar(vb_arg(nargs, 4)), 0, p->rows, &n) || n > sizes->cols || n > jv->cols ||
        (n > 0 && !xtgm_int(xtgm_scalar(vb_arg(nargs, 5)), 1, jv->rows, &r)))
        return (void)vm_set_error(VM_E_CONFORM);
    if (xtgm_refresh(jv)) return;
    // Every source row and the room in out are checked before the copy.
    std::vector<int64_t> rows(n), counts(n);
    int64_t placed = 0;
    for (int64_t i = 1; i <= n; ++i) {
        value_object* src = xtgm_slot(p, n - i);
        if (!src) return;
        if (!xtgm_int(xtgm_at(jv, r - 1, i - 1), 1, src->rows, &rows[i - 1]) ||
            !xtgm_int(vm_reals(sizes)[i - 1], 0, src->cols, &counts[i - 1]) || placed + counts[i - 1] > out->cols)
            return (void)vm_set_error(VM_E_CONFORM);
        placed += counts[i - 1];
    }
    double* o = vm_reals(out);
    for (int64_t i = 1; i <= n; ++i) {
        value_object* src = vm_slots(p)[n - i];
        std::memcpy(o, vm_reals(src) + (rows[i - 1] - 1) * src->cols, (size_t)counts[i - 1] * sizeof(double));
        o += counts[i - 1];
    }
    vb_return_void(nargs);
}

// ---------------------------------------------------------------------------
// IRLS working quantities and the penalized group log likelihood

// i_xtgm_get_mu_and_V(X, first, last, y, W, zg, family, n): for observation
// t of first ... last (row t - first of W and zg), eta = zg + X[t, 1]; the
// design part of W's row is scaled by the square root v of the variance
// function at the mean, its last column becomes (y - mu) / v.
void vb_xtgm_get_mu_and_V(int nargs)
{
    vb_enter("i_xtgm_get_mu_and_V()");
    value_object* x = vb_arg(nargs, 0);
    value_object* y = vb_arg(nargs, 3);
    value_object* w = vb_arg(nargs, 4);
    value_object* zg = vb_arg(nargs, 5);
    value_object* nv = vb_arg(nargs, 7);
    bool logistic = false, bernoulli = true;
    if (xtgm_need_real(x, 0) || xtgm_need_real(vb_arg(nargs, 1), VM_E_SCALAR) ||
        xtgm_need_real(vb_arg(nargs, 2), VM_E_SCALAR) || xtgm_need_real_as(y, 0, true) || xtgm_need_real(w, 0) ||
        xtgm_need_real(zg, VM_E_COLVEC) || xtgm_family(vb_arg(nargs, 6), &logistic) ||
        xtgm_need_real(nv, VM_E_COLVEC))
        return;
    int64_t first = 0, last = 0;
    if (!xtgm_range(vb_arg(nargs, 1), vb_arg(nargs, 2), x->rows, &first, &last))
        return (void)vm_set_error(VM_E_CONFORM);
    const int64_t k = last - first + 1;
    if (k > 0 && (x->cols < 1 || zg->rows < k || w->rows < k || w->cols < 1 || xtgm_len(y) < last))
        return (void)vm_set_error(VM_E_CONFORM);
    if (xtgm_counts(nv, logistic, last, &bernoulli) || xtgm_refresh(y)) return;
    const int64_t cw = w->cols;
    for (int64_t t = first; t <= last; ++t) {
        const int64_t i = t - first;
        const double e1 = vm_reals(zg)[i], e2 = vm_reals(x)[(t - 1) * x->cols];
        const double eta = is_missing(e1) || is_missing(e2) ? MISSING_DOT : e1 + e2;
        double mu = MISSING_DOT, var = MISSING_DOT;
        if (!is_missing(eta)) {
            if (logistic && bernoulli) {
                mu = mathf_invlogit(eta);
                var = mu * (1 - mu);
            } else if (logistic) {
                const double nt = vm_reals(nv)[t - 1];
                if (!is_missing(nt)) {
                    mu = nt * mathf_invlogit(eta);
                    var = mu * (1 - mu / nt);
                }
            } else {
                mu = xtgm_exp(eta);
                var = mu;
            }
        }
        const double v = is_missing(var) ? MISSING_DOT : mathf_sqrt(var);
        double* row = vm_reals(w) + i * cw;
        for (int64_t j = 0; j + 1 < cw; ++j)
            row[j] = is_missing(v) || is_missing(row[j]) ? MISSING_DOT : xtgm_clean(row[j] * v);
        const double yt = xtgm_lin(y, t - 1);
        row[cw - 1] = is_missing(v) || is_missing(yt) || is_missing(mu) ? MISSING_DOT : xtgm_clean((yt - mu) / v);
    }
    vb_return_void(nargs);
}

// i_xtgm_get_G(y, offset, C, gamma, first, last, d, c, F, family, n): over
// observations first ... last, the sum of y times piece d of the predictor
// (column d of C, plus the offset for d = 1), minus on the last piece (d = c)
// the family's cumulant at eta = the sum of pieces 1 ... c plus the offset;
// then minus half the sum of squares of F gamma.
void vb_xtgm_get_G(int nargs)
{
    vb_enter("i_xtgm_get_G()");
    value_object* y = vb_arg(nargs, 0);
    value_object* off = vb_arg(nargs, 1);
    value_object* c = vb_arg(nargs, 2);
    value_object* gam = vb_arg(nargs, 3);
    value_object* f = vb_arg(nargs, 8);
    value_object* nv = vb_arg(nargs, 10);
    bool logistic = false, bernoulli = true;
    if (xtgm_need_real_as(y, VM_E_COLVEC, true) || xtgm_need_real(off, VM_E_COLVEC) || xtgm_need_real(c, 0) ||
        xtgm_need_real(gam, VM_E_COLVEC))
        return;
    for (int i = 4; i < 8; ++i)
        if (xtgm_need_real(vb_arg(nargs, i), VM_E_SCALAR)) return;
    // The factor matrix is read row by row against gamma.
    if (vb_need_array(f)) return;
    if (f->eltype != VM_REAL) return (void)vm_set_error(XTGM_E_NONREAL);
    if (xtgm_family(vb_arg(nargs, 9), &logistic) || xtgm_need_real(nv, VM_E_COLVEC)) return;
    int64_t first = 0, last = 0, d = 0, np = 0;
    if (!xtgm_range(vb_arg(nargs, 4), vb_arg(nargs, 5), c->rows, &first, &last) ||
        !xtgm_int(xtgm_scalar(vb_arg(nargs, 7)), 1, c->cols, &np) ||
        !xtgm_int(xtgm_scalar(vb_arg(nargs, 6)), 1, np, &d) || y->rows < last || off->rows < last ||
        (f->rows > 0 && f->cols != gam->rows))
        return (void)vm_set_error(VM_E_CONFORM);
    if (xtgm_counts(nv, logistic, last, &bernoulli) || xtgm_refresh(y)) return;
    const double* cd = vm_reals(c);
    double g = 0;
    // y times piece d (with the offset on the first piece) and, on the last
    // piece, minus the family's cumulant at the whole predictor.
    for (int64_t t = first; t <= last && !is_missing(g); ++t) {
        const double* row = cd + (t - 1) * c->cols;
        const double o = vm_reals(off)[t - 1];
        const double yt = xtgm_lin(y, t - 1);
        double piece = row[d - 1] + (d == 1 ? o : 0);
        if (is_missing(yt) || is_missing(row[d - 1]) || (d == 1 && is_missing(o))) {
            g = MISSING_DOT;
            break;
        }
        g += yt * piece;
        if (d != np) continue;
        double eta = o;
        for (int64_t j = 0; j < np && !is_missing(eta); ++j)
            eta = is_missing(row[j]) ? MISSING_DOT : eta + row[j];
        double b = MISSING_DOT;
        if (!is_missing(eta)) {
            if (logistic) {
                const double n = bernoulli ? 1 : vm_reals(nv)[t - 1];
                const double e = xtgm_exp(eta);
                const double l = is_missing(e) ? MISSING_DOT : mathf_ln(1 + e);
                b = is_missing(l) || is_missing(n) ? MISSING_DOT : n * l;
            } else {
                b = xtgm_exp(eta);
            }
        }
        g = is_missing(b) ? MISSING_DOT : g - b;
    }
    // The penalty: half the squared length of F gamma.
    const double* gd = vm_reals(gam);
    for (int64_t i = 0; i < f->rows && !is_missing(g); ++i) {
        double s = 0;
        for (int64_t j = 0; j < f->cols; ++j) s += vm_reals(f)[i * f->cols + j] * gd[j];
        g -= 0.5 * s * s;
    }
    vb_return_real(nargs, xtgm_clean(g));
}

// ---------------------------------------------------------------------------
// Random effects

// i_xtgm_update_Zgamma(M, col, Z, first, last, c, -, L, reset, gamma): adds
// to M[t, col] over observations first ... last, for each random-effect term
// j with L[j] levels (its effects after those of the earlier terms), either
// Z[t, c + j] times the term's one effect (fewer than two levels) or the
// effect of the level Z[t, c + j].
void vb_xtgm_update_Zgamma(int nargs)
{
    vb_enter("i_xtgm_update_Zgamma()");
    value_object* m = vb_arg(nargs, 0);
    value_object* z = vb_arg(nargs, 2);
    value_object* lv = vb_arg(nargs, 7);
    value_object* gam = vb_arg(nargs, 9);
    if (xtgm_need_real(m, 0) || xtgm_need_real(vb_arg(nargs, 1), VM_E_SCALAR) || xtgm_need_real_as(z, 0, true))
        return;
    for (int i = 3; i < 7; ++i)
        if (xtgm_need_real(vb_arg(nargs, i), VM_E_SCALAR)) return;
    if (xtgm_need_real(lv, VM_E_ROWVEC) || xtgm_need_real(vb_arg(nargs, 8), VM_E_SCALAR) ||
        xtgm_need_real(gam, VM_E_COLVEC))
        return;
    int64_t col = 0, first = 0, last = 0, c = 0;
    const int64_t nterms = lv->cols;
    if (!xtgm_int(xtgm_scalar(vb_arg(nargs, 1)), 1, m->cols, &col) ||
        !xtgm_range(vb_arg(nargs, 3), vb_arg(nargs, 4), std::min<int64_t>(m->rows, z->rows), &first, &last) ||
        !xtgm_int(xtgm_scalar(vb_arg(nargs, 5)), 1, INT32_MAX, &c) || c - 1 + nterms > z->cols)
        return (void)vm_set_error(VM_E_CONFORM);
    // Term j's effects start after those of the terms before it; each term
    // reads at least one effect.
    std::vector<int64_t> levels(nterms), start(nterms);
    int64_t o = 0;
    for (int64_t j = 0; j < nterms; ++j) {
        if (!xtgm_int(vm_reals(lv)[j], 0, INT32_MAX, &levels[j]) || o + std::max<int64_t>(levels[j], 1) > gam->rows)
            return (void)vm_set_error(VM_E_CONFORM);
        start[j] = o;
        o += levels[j];
    }
    if (xtgm_refresh(z)) return;
    double* md = vm_reals(m);
    const double* gd = vm_reals(gam);
    if (xtgm_scalar(vb_arg(nargs, 8)) != 0)
        for (int64_t t = first; t <= last; ++t) md[(t - 1) * m->cols + col - 1] = 0;
    for (int64_t t = first; t <= last; ++t) {
        double& e = md[(t - 1) * m->cols + col - 1];
        for (int64_t j = 0; j < nterms; ++j) {
            const double zt = xtgm_at(z, t - 1, c - 1 + j);
            double add;
            if (levels[j] < 2) {
                add = is_missing(zt) || is_missing(gd[start[j]]) ? MISSING_DOT : zt * gd[start[j]];
            } else if (is_missing(zt)) {
                add = MISSING_DOT;
            } else {
                // Z holds the 1-based level; a level the term does not have
                // stops the update (the entries done so far stay).
                int64_t lev = 0;
                if (!xtgm_int(zt, 1, levels[j], &lev)) return (void)vm_set_error(VM_E_RANGE);
                add = gd[start[j] + lev - 1];
            }
            e = is_missing(e) || is_missing(add) ? MISSING_DOT : xtgm_clean(e + add);
        }
    }
    vb_return_void(nargs);
}

// i_xtgm_get_gamma(c, f, g, k, P, sizes, Q): the effects of level k,
//     c + Q[k][f[k] .. g[k], 1 .. s_k] w,
//     w = P[k] - sum over j = k-1 ... 1 of (Q[j][R_j, 1 .. s_j]' Q[k][R_j, 1 .. s_k])' P[j],
// R_j = rows f[j] .. g[j], s_l = sizes[l]; w starts from the first elements
// of P[k] that fit a vector of the largest size.
void vb_xtgm_get_gamma(int nargs)
{
    vb_enter("i_xtgm_get_gamma()");
    value_object* cv = vb_arg(nargs, 0);
    value_object* fv = vb_arg(nargs, 1);
    value_object* gv = vb_arg(nargs, 2);
    value_object* pv = vb_arg(nargs, 4);
    value_object* sv = vb_arg(nargs, 5);
    value_object* qv = vb_arg(nargs, 6);
    if (xtgm_need_real(cv, VM_E_COLVEC) || xtgm_need_real(fv, VM_E_ROWVEC) || xtgm_need_real(gv, VM_E_ROWVEC) ||
        xtgm_need_real(vb_arg(nargs, 3), VM_E_SCALAR) || xtgm_need_ptrvec(pv) || xtgm_need_real(sv, VM_E_ROWVEC) ||
        xtgm_need_ptrvec(qv))
        return;
    // Level l (1-based) has the vector P[l], the matrix Q[l], the size
    // sizes[l] and the row range f[l] .. g[l] of its matrices.
    int64_t k = 0;
    if (!xtgm_int(xtgm_scalar(vb_arg(nargs, 3)), 1, std::min<int64_t>(pv->rows, qv->rows), &k) || fv->cols < k ||
        gv->cols < k || sv->cols < k)
        return (void)vm_set_error(VM_E_CONFORM);
    int64_t kmax = 0;
    std::vector<int64_t> size(sv->cols);
    for (int64_t l = 0; l < sv->cols; ++l) {
        if (!xtgm_int(vm_reals(sv)[l], 0, INT32_MAX, &size[l])) return (void)vm_set_error(VM_E_CONFORM);
        kmax = std::max(kmax, size[l]);
    }
    auto rows_of = [&](int64_t l, value_object* mat, int64_t* r0, int64_t* nr) {
        int64_t a = 0, b = 0;
        if (!xtgm_int(vm_reals(fv)[l - 1], 1, INT32_MAX, &a) || !xtgm_int(vm_reals(gv)[l - 1], a - 1, mat->rows, &b))
            return false;
        *r0 = a - 1;
        *nr = b - a + 1;
        return true;
    };
    value_object* pk = xtgm_slot(pv, k - 1);
    if (!pk) return;
    value_object* qk = xtgm_slot(qv, k - 1);
    if (!qk) return;
    const int64_t sk = size[k - 1];
    int64_t r0 = 0, nr = 0;
    if (sk > qk->cols || !rows_of(k, qk, &r0, &nr) || nr != cv->rows) return (void)vm_set_error(VM_E_CONFORM);
    std::vector<double> wv(kmax, 0.0), tv(kmax, 0.0), blk((size_t)kmax * kmax, 0.0);
    const int64_t share = std::min<int64_t>(xtgm_len(pk), kmax);
    for (int64_t i = 0; i < share; ++i) wv[i] = vm_reals(pk)[i];
    // Each level above k: its cross block with level k over level j's rows,
    // Q[j][rows, 1..s_j]' Q[k][rows, 1..s_k], times P[j], comes off w.
    for (int64_t j = k - 1; j >= 1; --j) {
        if (vb_poll()) return;
        value_object* pj = xtgm_slot(pv, j - 1);
        if (!pj) return;
        value_object* qj = xtgm_slot(qv, j - 1);
        if (!qj) return;
        const int64_t sj = size[j - 1];
        int64_t j0 = 0, jn = 0;
        if (sj > qj->cols || xtgm_len(pj) < sj || !rows_of(j, qj, &j0, &jn) || j0 + jn > qk->rows)
            return (void)vm_set_error(VM_E_CONFORM);
        std::fill(blk.begin(), blk.end(), 0.0);
        for (int64_t r = j0; r < j0 + jn; ++r)
            for (int64_t a = 0; a < sj; ++a) {
                const double x = vm_reals(qj)[r * qj->cols + a];
                for (int64_t b = 0; b < sk; ++b) blk[a * kmax + b] += x * vm_reals(qk)[r * qk->cols + b];
            }
        for (int64_t b = 0; b < sk; ++b) {
            double s = 0;
            for (int64_t a = 0; a < sj; ++a) s += blk[a * kmax + b] * vm_reals(pj)[a];
            tv[b] = s;
        }
        for (int64_t b = 0; b < sk; ++b) wv[b] -= tv[b];
    }
    value_object* out = vm_new_matrix(VM_REAL, (int)cv->rows, 1);
    if (!out) return;
    for (int64_t i = 0; i < cv->rows; ++i) {
        double s = vm_reals(cv)[i];
        for (int64_t b = 0; b < sk; ++b) s += vm_reals(qk)[(r0 + i) * qk->cols + b] * wv[b];
        vm_reals(out)[i] = xtgm_clean(s);
    }
    vb_return(nargs, out);
}
