// Multivariate GARCH likelihood kernels: the univariate variance recursion
// of every series (_mgarch_loop_u) and the per-observation log likelihoods of
// the constant, dynamic and varying conditional-correlation models with
// normal or Student t errors (_mgarch_ll_ccc_u, _mgarch_ll_dcc_u,
// _mgarch_ll_vcc_u). Results go into arguments the caller supplies; each
// built-in pushes a real status. A row whose correlation matrix cannot be
// factored, or whose variances or residuals are not usable, gets the missing
// log likelihood, so that the caller's sum becomes missing instead of a huge
// negative number.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_cholesky.h"
#include "vima/builtins/vb_cross.h"
#include "vima/builtins/vb_crossdev.h"
#include "vima/builtins/vb_dense.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { MG_E_NONREAL = 3253, MG_E_NONPTR = 3257 };

const double mg_ln2pi = std::log(6.283185307179586);

int mg_fail(int code) { return vm_set_error(code), 1; }

// A real 1 x 1 argument (array or view), its value in *x.
int mg_scalar(value_object* v, double* x)
{
    if (vb_need_value(v)) return 1;
    if (v->eltype != VM_REAL) return mg_fail(MG_E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return mg_fail(VM_E_SCALAR);
    *x = vb_real_first(v);
    return g_vm.error ? 1 : 0;
}

// A real vector of n elements (n < 0: any length); views refused when
// array_only.
int mg_vector(value_object* v, int64_t n, bool array_only)
{
    if (vb_need_value(v)) return 1;
    if (v->eltype != VM_REAL) return mg_fail(MG_E_NONREAL);
    if (v->rows != 1 && v->cols != 1) return mg_fail(VM_E_VECTOR);
    if (array_only && vm_is_view(v)) return mg_fail(VM_E_VIEW);
    if (n >= 0 && (int64_t)v->rows * v->cols != n) return mg_fail(VM_E_CONFORM);
    return 0;
}

// A real r x c array.
int mg_matrix(value_object* v, int64_t r, int64_t c)
{
    if (vb_need_value(v)) return 1;
    if (v->eltype != VM_REAL) return mg_fail(MG_E_NONREAL);
    if (vm_is_view(v)) return mg_fail(VM_E_VIEW);
    if (v->rows != r || v->cols != c) return mg_fail(VM_E_CONFORM);
    return 0;
}

// A k x 1 column of pointers.
int mg_pointers(value_object* v, int64_t k)
{
    if (v->eltype != VM_POINTER) return mg_fail(MG_E_NONPTR);
    if (v->rows != k || v->cols != 1) return mg_fail(VM_E_CONFORM);
    return 0;
}

// Element i (storage order) of a real vector that may be a view.
double mg_vget(value_object* v, int64_t i)
{
    if (!vm_is_view(v)) return vm_reals(v)[i];
    return v->rows == 1 ? vm_view_get(v, 0, (int)i) : vm_view_get(v, (int)i, 0);
}

void mg_vput(value_object* v, int64_t i, double x)
{
    if (!vm_is_view(v)) {
        vm_reals(v)[i] = x;
    } else if (v->rows == 1) {
        vm_view_put(v, 0, (int)i, x);
    } else {
        vm_view_put(v, (int)i, 0, x);
    }
}

// A count or index argument: a whole number in [lo, hi] after truncation.
int mg_count(double x, double lo, double hi, int64_t* out)
{
    if (is_missing(x) || std::isnan(x)) return mg_fail(VM_E_RANGE);
    const double t = std::trunc(x);
    if (t < lo || t > hi) return mg_fail(VM_E_RANGE);
    *out = (int64_t)t;
    return 0;
}

// Lag numbers of one series: the row the pointer refers to (none for NULL),
// truncated; a lag below 0 would read rows after the current one.
int mg_lags(value_object* p, std::vector<int64_t>* lags)
{
    lags->clear();
    if (!p) return 0;
    if (vb_need_value(p)) return 1;
    if (p->eltype != VM_REAL) return mg_fail(MG_E_NONREAL);
    const int64_t n = (int64_t)p->rows * p->cols;
    for (int64_t j = 0; j < n; ++j) {
        const double x = vm_is_view(p) ? vm_view_get_linear(p, j) : vm_reals(p)[j];
        int64_t L;
        if (mg_count(x, 0, 2147483647.0, &L)) return 1;
        lags->push_back(L);
    }
    return 0;
}

}  // namespace

void vb_mgarch_loop_u(int nargs)
{
    vb_enter("_mgarch_loop_u()");
    double kd, Td, s0d;
    if (mg_scalar(vb_arg(nargs, 0), &kd) || mg_scalar(vb_arg(nargs, 1), &Td) ||
        mg_scalar(vb_arg(nargs, 2), &s0d))
        return;
    int64_t k, T, s0;
    if (mg_count(kd, 0, 2147483647.0, &k) || mg_count(Td, 0, 2147483647.0, &T) ||
        mg_count(s0d, 0, (double)T, &s0))
        return;
    value_object* b = vb_arg(nargs, 3);
    value_object* idx = vb_arg(nargs, 4);
    value_object* H = vb_arg(nargs, 5);
    value_object* arch = vb_arg(nargs, 6);
    value_object* garch = vb_arg(nargs, 7);
    value_object* g = vb_arg(nargs, 8);
    value_object* xvar = vb_arg(nargs, 9);
    value_object* isexp = vb_arg(nargs, 10);
    value_object* D = vb_arg(nargs, 11);
    value_object* h0 = vb_arg(nargs, 12);
    value_object* E = vb_arg(nargs, 13);
    value_object* Z = vb_arg(nargs, 14);
    if (mg_vector(b, -1, true) || mg_matrix(idx, k, 2) || mg_matrix(H, T, k) ||
        mg_pointers(arch, k) || mg_pointers(garch, k) || mg_vector(g, T, true) ||
        mg_pointers(xvar, k) || mg_vector(isexp, k, true) || mg_vector(D, T, true) ||
        mg_vector(h0, k, true) || mg_matrix(E, T, k) || mg_matrix(Z, T, k))
        return;
    const int64_t nr = T - s0;
    const int64_t nb = (int64_t)b->rows * b->cols;
    const double* bd = vm_reals(b);
    const double* id = vm_reals(idx);

    // Every series is checked before any is computed, so that a refused call
    // leaves H and Z as they were.
    struct series {
        std::vector<int64_t> arch, garch;
        value_object* X;
        int64_t a, p;
    };
    std::vector<series> sv((size_t)k);
    for (int64_t i = 0; i < k; ++i) {
        series& s = sv[(size_t)i];
        if (mg_lags(vm_slots(arch)[i], &s.arch) || mg_lags(vm_slots(garch)[i], &s.garch)) return;
        s.X = vm_slots(xvar)[i];
        if (!s.X) return (void)mg_fail(VM_E_CONFORM);
        if (vb_need_value(s.X)) return;
        if (s.X->eltype != VM_REAL) return (void)mg_fail(MG_E_NONREAL);
        if (vm_is_view(s.X)) return (void)mg_fail(VM_E_VIEW);
        s.p = s.X->cols;
        const double f = id[2 * i], l = id[2 * i + 1];
        if (is_missing(f) || is_missing(l) || std::isnan(f) || std::isnan(l))
            return (void)mg_fail(VM_E_CONFORM);
        const int64_t first = (int64_t)std::trunc(f), last = (int64_t)std::trunc(l);
        const int64_t na = (int64_t)s.arch.size(), ng = (int64_t)s.garch.size();
        if (s.X->rows != nr || s.p < 1 || last - first + 1 != na + ng + s.p || first < 1 ||
            last > nb)
            return (void)mg_fail(VM_E_CONFORM);
        s.a = first - 1;
    }

    double* hd = vm_reals(H);
    double* gd = vm_reals(g);
    const double* ed = vm_reals(E);
    double* zd = vm_reals(Z);
    const double* dd = vm_reals(D);
    double status = 0;
    for (int64_t i = 0; i < k && status == 0; ++i) {
        const series& s = sv[(size_t)i];
        const int64_t na = (int64_t)s.arch.size(), ng = (int64_t)s.garch.size();
        if (nr > 0)
            vb_dense_axpy_mult(0, nr, s.p, vm_reals(s.X), s.p, 1, bd + s.a + na + ng, 1, gd + s0, 1);
        if (vm_reals(isexp)[i] != 0) {
            for (int64_t t = s0; t < T; ++t) {
                gd[t] = mathf_exp(gd[t]);
                if (gd[t] >= MISSING_DOT) {
                    status = 1;
                    break;
                }
            }
            if (status != 0) break;
        }
        const double pre = vm_reals(h0)[i];
        for (int64_t t = s0; t < T; ++t) {
            // A lag reaching before row 0 takes the presample value whatever D says.
            double u = 0;
            for (int64_t j = 0; j < na; ++j) {
                const int64_t L = s.arch[(size_t)j];
                const bool presample = (double)L < dd[t] || t - L < 0;
                u += bd[s.a + j] * (presample ? pre : mathf_pow(ed[(t - L) * k + i], 2));
            }
            double v = 0;
            for (int64_t j = 0; j < ng; ++j) {
                const int64_t M = s.garch[(size_t)j];
                const bool presample = (double)M < dd[t] || t - M < 0;
                v += bd[s.a + na + j] * (presample ? pre : hd[(t - M) * k + i]);
            }
            hd[t * k + i] = (u + v) + gd[t];
            zd[t * k + i] = ed[t * k + i] / mathf_sqrt(hd[t * k + i]);
        }
    }
    vb_return_real(nargs, status);
}

namespace {

// The arguments every correlation kernel shares.
struct mg_common {
    int64_t k = 0, T = 0, s0 = 0, nr = 0;
    const double* H = nullptr;
    const double* Z = nullptr;
    bool tdist = false;
    double df = 0;
    value_object* ll = nullptr;
};

int mg_read_common(value_object* kv, value_object* Tv, value_object* s0v, value_object* H,
                   value_object* Z, mg_common* c)
{
    double kd, Td, s0d;
    if (mg_scalar(kv, &kd) || mg_scalar(Tv, &Td) || mg_scalar(s0v, &s0d)) return 1;
    if (mg_count(kd, 0, 2147483647.0, &c->k) || mg_count(Td, 0, 2147483647.0, &c->T) ||
        mg_count(s0d, 0, (double)c->T, &c->s0))
        return 1;
    c->nr = c->T - c->s0;
    if (mg_matrix(H, c->T, c->k) || mg_matrix(Z, c->T, c->k)) return 1;
    c->H = vm_reals(H);
    c->Z = vm_reals(Z);
    return 0;
}

int mg_read_dist(value_object* dist, value_object* df, value_object* ll, mg_common* c)
{
    double d, f;
    if (mg_scalar(dist, &d) || mg_scalar(df, &f)) return 1;
    if (mg_vector(ll, c->nr, false)) return 1;
    c->tdist = std::trunc(d) == 2;
    c->df = f;
    c->ll = ll;
    return 0;
}

// Fills the off-diagonal of the k x k matrix r from b, from position j0 on,
// in the order (2,1), (3,1), ..., (k,1), (3,2), ..., mirrored.
int mg_fill_offdiag(value_object* b, double j0d, int64_t k, double* r)
{
    const int64_t nb = (int64_t)b->rows * b->cols;
    const int64_t need = k * (k - 1) / 2;
    int64_t j0;
    if (need == 0) return 0;
    if (mg_count(j0d, 0, 2147483647.0, &j0)) return 1;
    if (j0 + need > nb) return mg_fail(VM_E_CONFORM);
    int64_t p = j0;
    for (int64_t c = 0; c < k; ++c)
        for (int64_t row = c + 1; row < k; ++row) {
            const double x = mg_vget(b, p++);
            r[row * k + c] = x;
            r[c * k + row] = x;
        }
    return 0;
}

// The constant part of a row's contribution without ln|L|.
double mg_constant(const mg_common& c)
{
    const double k = (double)c.k;
    if (!c.tdist) return k * 0.5 * mg_ln2pi;
    return (mathf_lngamma(0.5 * c.df) + k * 0.5 * std::log((c.df - 2) * M_PI)) -
           mathf_lngamma((k + c.df) * 0.5);
}

// The contribution of row t given the lower factor L of its correlation
// matrix and ln of the product of L's diagonal; y is k doubles of work.
// Missing when the factor failed or a term is not a finite number.
double mg_row_ll(const mg_common& c, int64_t t, const double* L, double ell, bool failed,
                 double cst, double* y)
{
    if (failed || !std::isfinite(ell) || is_missing(ell)) return MISSING_DOT;
    const int64_t k = c.k;
    const double* z = c.Z + t * k;
    vb_solvelower_tol(k, 1, L, k, z, 1, y, 1, 1e-12);
    double q = 0;
    vb_outer_product(1, k, y, &q);
    const double lsum = vb_log_sum(k, 1, c.H + t * k);
    if (!std::isfinite(q) || is_missing(q) || !std::isfinite(lsum) || is_missing(lsum))
        return MISSING_DOT;
    double r;
    if (!c.tdist)
        r = (-0.5 * q - 0.5 * lsum - cst) - ell;
    else
        r = ((k + c.df) * (-0.5) * std::log(1 + q / (c.df - 2)) - 0.5 * lsum - cst) - ell;
    return std::isfinite(r) && !is_missing(r) ? r : MISSING_DOT;
}

// The univariate contribution every correlation model reduces to when k = 1.
void mg_univariate(const mg_common& c)
{
    const double cst = mg_constant(c);
    const double one = 1;
    double y;
    for (int64_t t = c.s0; t < c.T; ++t) mg_vput(c.ll, t - c.s0, mg_row_ll(c, t, &one, 0, false, cst, &y));
}

// Factors the k x k real array m in place; *failed as vb_cholesky_inplace
// leaves it. Nonzero when the factorisation raised an error (Break or a
// library fault), which the caller keeps.
int mg_factor(value_object* m, int* failed)
{
    vb_cholesky_inplace(m, failed);
    return g_vm.error ? 1 : 0;
}

// Work values for the correlation of a window of rows of Z.
struct mg_window {
    value_object* X = nullptr;     // the rows, n x k
    value_object* row = nullptr;   // sums and count, 1 x (k + 1)
    value_object* mean = nullptr;  // 1 x k
    value_object* one = nullptr;   // 1 x 1 holding 1
    std::vector<uint8_t> mask;

    ~mg_window()
    {
        for (value_object* v : {X, row, mean, one})
            if (v) vm_free_value(v);
    }
    int init(int64_t n, int64_t k)
    {
        X = vm_new_matrix(VM_REAL, (int)n, (int)k);
        row = vm_new_matrix(VM_REAL, 1, (int)k + 1);
        mean = vm_new_matrix(VM_REAL, 1, (int)k);
        one = vm_new_real_scalar_val(1);
        if (!X || !row || !mean || !one) return mg_fail(VM_E_NOMEM);
        mask.assign((size_t)n, 1);
        return 0;
    }
    // The sample correlation of rows first ... first + n - 1 of the T x k z
    // into the k x k real array target, with a unit diagonal.
    int corr(const double* z, int64_t first, int64_t k, value_object* target)
    {
        const int64_t n = X->rows;
        if (n > 0) memcpy(vm_reals(X), z + first * k, (size_t)(n * k) * sizeof(double));
        if (vb_quadcross_colsum(X, row, mask.data(), one)) return 1;
        for (int64_t j = 0; j < k; ++j) vm_reals(mean)[j] = vm_reals(row)[j] / (double)n;
        if (vb_crossdev_into(X, mean, target, mask.data())) return 1;
        double* r = vm_reals(target);
        for (int64_t j = 0; j < k; ++j) {
            r[j * k + j] = mathf_sqrt(r[j * k + j]);
            for (int64_t c = 0; c < j; ++c) {
                r[j * k + c] = r[j * k + c] / (r[c * k + c] * r[j * k + j]);
                r[c * k + j] = r[j * k + c];
            }
        }
        for (int64_t j = 0; j < k; ++j) r[j * k + j] = 1;
        return 0;
    }
};

}  // namespace

void vb_mgarch_ll_ccc_u(int nargs)
{
    vb_enter("_mgarch_ll_ccc_u()");
    double est, j0;
    mg_common c;
    value_object* b = vb_arg(nargs, 1);
    value_object* R = vb_arg(nargs, 8);
    if (mg_scalar(vb_arg(nargs, 0), &est) || mg_vector(b, -1, false) ||
        mg_scalar(vb_arg(nargs, 2), &j0) ||
        mg_read_common(vb_arg(nargs, 3), vb_arg(nargs, 4), vb_arg(nargs, 5), vb_arg(nargs, 6),
                       vb_arg(nargs, 7), &c) ||
        mg_matrix(R, c.k, c.k) || mg_read_dist(vb_arg(nargs, 9), vb_arg(nargs, 10), vb_arg(nargs, 11), &c))
        return;
    const int64_t k = c.k;
    if (est != 0 && k > 1) {
        if (c.nr > 0) {
            mg_window w;
            if (w.init(c.nr, k) || w.corr(c.Z, c.s0, k, R)) return;
        }
    } else if (mg_fill_offdiag(b, j0, k, vm_reals(R))) {
        return;
    }
    int failed = 0;
    if (k > 0 && mg_factor(R, &failed)) return;
    const double* L = vm_reals(R);
    const double ell = k > 0 ? vb_log_sum(k, k + 1, L) : 0;
    const double cst = mg_constant(c);
    std::vector<double> y((size_t)k + 1);
    for (int64_t t = c.s0; t < c.T; ++t) mg_vput(c.ll, t - c.s0, mg_row_ll(c, t, L, ell, failed != 0, cst, y.data()));
    vb_return_real(nargs, 0);
}

void vb_mgarch_ll_dcc_u(int nargs)
{
    vb_enter("_mgarch_ll_dcc_u()");
    double j0, l1, l2, dist, df, scaled;
    mg_common c;
    value_object* b = vb_arg(nargs, 0);
    value_object* Rbar = vb_arg(nargs, 7);
    value_object* Rt = vb_arg(nargs, 8);
    value_object* Q = vb_arg(nargs, 9);
    if (mg_vector(b, -1, false) || mg_scalar(vb_arg(nargs, 1), &j0) ||
        mg_read_common(vb_arg(nargs, 2), vb_arg(nargs, 3), vb_arg(nargs, 4), vb_arg(nargs, 5),
                       vb_arg(nargs, 6), &c) ||
        mg_matrix(Rbar, c.k, c.k) || mg_matrix(Rt, c.k, c.k) || mg_matrix(Q, c.k, c.k) ||
        mg_scalar(vb_arg(nargs, 10), &l1) || mg_scalar(vb_arg(nargs, 11), &l2) ||
        mg_scalar(vb_arg(nargs, 12), &dist) || mg_scalar(vb_arg(nargs, 13), &df) ||
        mg_scalar(vb_arg(nargs, 14), &scaled) || mg_vector(vb_arg(nargs, 15), c.nr, false))
        return;
    // The first estimation row needs the residuals of the row before it.
    if (c.s0 < 1) return (void)mg_fail(VM_E_RANGE);
    c.tdist = std::trunc(dist) == 2;
    c.df = df;
    c.ll = vb_arg(nargs, 15);
    const int64_t k = c.k;
    if (k <= 1) {
        mg_univariate(c);
        return vb_return_real(nargs, 0);
    }
    double* rb = vm_reals(Rbar);
    if (mg_fill_offdiag(b, j0, k, rb)) return;
    const int64_t kk = k * k;
    std::vector<double> C((size_t)kk), W((size_t)kk), x((size_t)k), d((size_t)k), y((size_t)k);
    double* q = vm_reals(Q);
    double* rt = vm_reals(Rt);
    // Initial state: a weighted mix of the sample second moments of the
    // standardized residuals and the target correlation.
    vb_outer_product(k, c.nr, c.Z + c.s0 * k, W.data());
    vb_dense_scale(k, k, l1 / (1 - l2), W.data(), k, W.data(), k);
    vb_dense_scale(k, k, (1 - l1 - l2) / (1 - l2), rb, k, q, k);
    vb_dense_add(k, k, W.data(), k, q, k, q, k);
    vb_dense_scale(k, k, 1 - l1 - l2, rb, k, C.data(), k);
    const double cst = mg_constant(c);
    for (int64_t t = c.s0; t < c.T; ++t) {
        memcpy(x.data(), c.Z + (t - 1) * k, (size_t)k * sizeof(double));
        if (scaled != 0)
            for (int64_t i = 0; i < k; ++i) x[(size_t)i] = mathf_sqrt(q[i * k + i]) * x[(size_t)i];
        vb_dense_scale(k, k, l2, q, k, W.data(), k);
        vb_dense_add(k, k, C.data(), k, W.data(), k, q, k);
        vb_outer_product(k, 1, x.data(), W.data());
        vb_dense_scale(k, k, l1, W.data(), k, W.data(), k);
        vb_dense_add(k, k, W.data(), k, q, k, q, k);
        for (int64_t i = 0; i < k; ++i) d[(size_t)i] = mathf_sqrt(q[i * k + i]);
        vb_outer_product_cols(d.data(), 1, k, 1, W.data(), k);
        for (int64_t e = 0; e < kk; ++e) rt[e] = q[e] / W[(size_t)e];
        int failed = 0;
        if (mg_factor(Rt, &failed)) return;
        const double ell = vb_log_sum(k, k + 1, rt);
        mg_vput(c.ll, t - c.s0, mg_row_ll(c, t, rt, ell, failed != 0, cst, y.data()));
    }
    vb_return_real(nargs, 0);
}

void vb_mgarch_ll_vcc_u(int nargs)
{
    vb_enter("_mgarch_ll_vcc_u()");
    double j0, l1, l2;
    mg_common c;
    value_object* Rbar = vb_arg(nargs, 7);
    value_object* Rt = vb_arg(nargs, 8);
    value_object* Psi = vb_arg(nargs, 9);
    if (mg_vector(vb_arg(nargs, 0), -1, false) || mg_scalar(vb_arg(nargs, 1), &j0) ||
        mg_read_common(vb_arg(nargs, 2), vb_arg(nargs, 3), vb_arg(nargs, 4), vb_arg(nargs, 5),
                       vb_arg(nargs, 6), &c) ||
        mg_matrix(Rbar, c.k, c.k) || mg_matrix(Rt, c.k, c.k) || mg_matrix(Psi, c.k, c.k) ||
        mg_scalar(vb_arg(nargs, 10), &l1) || mg_scalar(vb_arg(nargs, 11), &l2) ||
        mg_read_dist(vb_arg(nargs, 12), vb_arg(nargs, 13), vb_arg(nargs, 14), &c))
        return;
    const int64_t k = c.k;
    if (k <= 1) {
        mg_univariate(c);
        return vb_return_real(nargs, 0);
    }
    const int64_t kk = k * k;
    std::vector<double> C((size_t)kk), keep((size_t)kk), W((size_t)kk), y((size_t)k);
    double* rt = vm_reals(Rt);
    const double* psi = vm_reals(Psi);
    vb_dense_scale(k, k, 1 - l1 - l2, vm_reals(Rbar), k, C.data(), k);
    // The correlation window is the s0 rows ending at the current one; with
    // s0 = 0 there is no window and Psi keeps what the caller passed.
    mg_window win;
    if (c.s0 > 0 && win.init(c.s0, k)) return;
    const double cst = mg_constant(c);
    for (int64_t t = c.s0; t < c.T; ++t) {
        vb_dense_scale(k, k, l2, rt, k, W.data(), k);
        vb_dense_add(k, k, W.data(), k, C.data(), k, rt, k);
        vb_dense_scale(k, k, l1, psi, k, W.data(), k);
        vb_dense_add(k, k, rt, k, W.data(), k, rt, k);
        memcpy(keep.data(), rt, (size_t)kk * sizeof(double));
        int failed = 0;
        if (mg_factor(Rt, &failed)) return;
        const double ell = vb_log_sum(k, k + 1, rt);
        mg_vput(c.ll, t - c.s0, mg_row_ll(c, t, rt, ell, failed != 0, cst, y.data()));
        memcpy(rt, keep.data(), (size_t)kk * sizeof(double));
        if (c.s0 > 0 && t >= 2 * c.s0 && win.corr(c.Z, t - c.s0 + 1, k, Psi)) return;
    }
    vb_return_real(nargs, 0);
}
