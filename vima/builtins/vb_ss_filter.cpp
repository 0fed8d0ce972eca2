// The square-root Kalman filter of the state-space estimators: one step in
// array form (a QR of the pre-array gives the factors of the innovation
// variance and of the next state covariance), the pass over the sample with
// de Jong's augmented treatment of diffuse initial elements, the collapse to
// an ordinary filter once the diffuse part is identified, and the finishing
// steps of the diffuse and the concentrated likelihoods. Built-ins
// _ss_evalfilter_u() (a whole pass) and _kf_update_u() (one step).
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_dense.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_statespace.h"
#include "vima/builtins/vb_vector.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { SSF_E_NONREAL = 3253, SSF_E_SCORE = 3498 };

const double SSF_TINY = 0x1p-1022;             // least normalised double
const double SSF_INFORMATIVE = 0x1p20 * 0x1p-52;  // 2^-32: a step that identifies the diffuse part
const double SSF_PIVOT_RELATIVE = 1e-13;

double* R_(const value_object* v) { return vm_reals(v); }

// An output element := x as a 1 x 1 real, whatever shape it held (its kind
// was checked before the pass). 0, or 1 with 3900 in the error slot.
int ssf_put_scalar(value_object* v, double x)
{
    if ((v->rows != 1 || v->cols != 1) && vm_reshape(v, VM_REAL, VM_REP_ARRAY, 1, 1)) return 1;
    R_(v)[0] = x;
    return 0;
}

// Work areas of one call, sized once.
struct ss_work {
    std::vector<double> y;      // observation of the step (n)
    std::vector<double> xt;     // covariates of this period (k)
    std::vector<double> xt1;    // covariates of the next period (k)
    std::vector<double> a;      // scratch (N x N)
    std::vector<double> b;      // scratch (N x N)
    std::vector<double> h;      // h of the step (w x w)
    std::vector<double> Q;      // accumulated h (w x w)
    std::vector<double> qr;     // Householder vector (N)
};

void ssf_size(ss_work* w, const ss_model& mod, int wcols)
{
    const int N = std::max(std::max(mod.m, mod.n), std::max(2, wcols)) + mod.n + mod.m;
    w->y.assign((size_t)std::max(mod.n, 1), MISSING_DOT);
    w->xt.assign((size_t)std::max(mod.k, 1), MISSING_DOT);
    w->xt1.assign((size_t)std::max(mod.k, 1), MISSING_DOT);
    w->a.assign((size_t)N * N, 0);
    w->b.assign((size_t)N * N, 0);
    w->h.assign((size_t)wcols * wcols, 0);
    w->Q.assign((size_t)wcols * wcols, 0);
    w->qr.assign((size_t)N, 0);
}

bool ssf_negligible(double x, double z) { return !std::isfinite(x) || !(std::fabs(x) > z); }

// Householder QR without column exchanges of the rows x cols matrix a (row
// stride s, rows >= cols), in place: R is left in the upper triangle and
// every element below the diagonal is set to 0. v holds rows doubles.
void ssf_qr(int rows, int cols, double* a, int s, double* v)
{
    for (int j = 0; j < cols && j < rows; ++j) {
        double norm = 0;
        for (int i = j; i < rows; ++i) norm = std::hypot(norm, a[(int64_t)i * s + j]);
        if (norm == 0) continue;
        const double ajj = a[(int64_t)j * s + j];
        const double alpha = ajj > 0 ? -norm : norm;
        for (int i = j; i < rows; ++i) v[i] = a[(int64_t)i * s + j];
        v[j] -= alpha;
        double vv = 0;
        for (int i = j; i < rows; ++i) vv += v[i] * v[i];
        if (vv == 0) continue;
        for (int c = j + 1; c < cols; ++c) {
            double dot = 0;
            for (int i = j; i < rows; ++i) dot += v[i] * a[(int64_t)i * s + c];
            const double f = 2 * dot / vv;
            for (int i = j; i < rows; ++i) a[(int64_t)i * s + c] -= f * v[i];
        }
        a[(int64_t)j * s + j] = alpha;
        for (int i = j + 1; i < rows; ++i) a[(int64_t)i * s + j] = 0;
    }
}

// X (n x q) solving U X = B for an upper-triangular U (row stride su), from
// the last row upward; the pivot tolerance and the rejection of small or
// missing pivots (their rows zero) are those of the lower-triangular solve.
int ss_solveupper_tol(int64_t n, int64_t q, const double* u, int64_t su, const double* b, int64_t sb,
                      double* x, int64_t sx, double t)
{
    if (n <= 0) return 0;
    double tau = -t;
    if (t >= 0) {
        double sum = 0;
        for (int64_t i = 0; i < n; ++i) sum += std::fabs(u[i * su + i]) * (SSF_PIVOT_RELATIVE / (double)n);
        tau = t == 0 ? sum : t * sum;
    }
    int count = 0;
    for (int64_t i = n - 1; i >= 0; --i) {
        const double d = u[i * su + i];
        double* xi = x + i * sx;
        if (!(std::fabs(d) > tau) || !(d < MISSING_DOT)) {
            for (int64_t j = 0; j < q; ++j) xi[j] = 0;
            continue;
        }
        ++count;
        for (int64_t j = 0; j < q; ++j) {
            double s = b[i * sb + j];
            for (int64_t k = i + 1; k < n; ++k) s -= u[i * su + k] * x[k * sx + j];
            xi[j] = s / d;
        }
    }
    return count;
}

// Sum of ln |x| over n diagonal elements (stride s + 1 from x), skipping
// elements whose magnitude does not exceed the least normalised double;
// missing when an element is missing.
double ssf_logdiag(int64_t n, const double* x, int64_t s)
{
    double sum = 0;
    for (int64_t i = 0; i < n; ++i) {
        const double v = std::fabs(x[i * s + i]);
        if (is_missing(v)) return MISSING_DOT;
        if (!(v > SSF_TINY)) continue;
        sum += std::log(v);
    }
    return sum;
}

// The semidefinite Cholesky factor of the p x p matrix a (row stride p) in
// place, lower triangular; columns of nonpositive pivots are zero. The rank.
int ss_chol_semidef(int p, double* a)
{
    if (p <= 0) return 0;
    int rank = p;
    auto A = [&](int i, int j) -> double& { return a[(int64_t)i * p + j]; };
    if (A(0, 0) > 0) {
        A(0, 0) = is_missing(A(0, 0)) ? MISSING_DOT : std::sqrt(A(0, 0));
        for (int j = 1; j < p; ++j) A(j, 0) /= A(0, 0);
    } else {
        for (int j = 0; j < p; ++j) A(j, 0) = 0;
        rank = p - 1;
    }
    for (int j = 1; j < p; ++j) A(0, j) = 0;
    for (int i = 1; i < p; ++i) {
        double lam = A(i, i);
        for (int k = 0; k < i; ++k) lam -= A(i, k) * A(i, k);
        if (lam > 0) {
            A(i, i) = std::sqrt(lam);
            for (int j = i + 1; j < p; ++j) {
                double s = A(j, i);
                for (int k = 0; k < i; ++k) s -= A(j, k) * A(i, k);
                A(j, i) = s / A(i, i);
            }
        } else {
            --rank;
            for (int j = i; j < p; ++j) A(j, i) = 0;
        }
        for (int j = i + 1; j < p; ++j) A(i, j) = 0;
    }
    return rank;
}

// One filter step for the observation y (n) with covariates xt and xt1 (k
// each, read only when k > 0). 0, or 1 when the step failed.
int ss_filter_step(ss_state& st, const ss_model& mod, const double* y, const double* xt, const double* xt1,
                   ss_work& wk)
{
    const int m = mod.m, n = mod.n, k = mod.k, w = st.w, nm = n + m;
    const double z = st.z, tol = mod.tol;
    value_object** e = st.el;
    const double* Phi = R_(mod.el[18]);
    const double* Z = R_(mod.el[21]);
    R_(e[2])[0] = std::trunc(R_(e[2])[0]) + 1;

    double* At = R_(e[15]);
    double* A1 = R_(e[16]);
    std::memcpy(At, A1, sizeof(double) * (size_t)m * w);
    std::memcpy(R_(e[11]), R_(e[12]), sizeof(double) * (size_t)m * m);
    const double* S = R_(e[5]);

    // The pre-array: [(Z S)' (Phi S)'; Hc' 0; 0 Qc'].
    double* W = R_(e[7]);
    std::memset(W, 0, sizeof(double) * (size_t)(n + 2 * m) * nm);
    double* ZS = wk.a.data();
    double* PS = wk.b.data();
    vb_dense_axpy_mult(0, n, m, Z, m, m, S, m, ZS, m);
    vb_dense_axpy_mult(0, m, m, Phi, m, m, S, m, PS, m);
    for (int i = 0; i < m; ++i) {
        double* row = W + (int64_t)i * nm;
        for (int j = 0; j < n; ++j) {
            const double x = ZS[(int64_t)j * m + i];
            row[j] = ssf_negligible(x, z) ? 0 : x;
        }
        for (int j = 0; j < m; ++j) {
            const double x = PS[(int64_t)j * m + i];
            row[n + j] = ssf_negligible(x, z) ? 0 : x;
        }
    }
    const double* Hc = R_(mod.el[27]);
    const double* Qc = R_(mod.el[28]);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) W[(int64_t)(m + i) * nm + j] = Hc[(int64_t)j * n + i];
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) W[(int64_t)(m + n + i) * nm + n + j] = Qc[(int64_t)j * m + i];

    ssf_qr(n + 2 * m, nm, W, nm, wk.qr.data());

    // The post-array: the transpose of R, [Fc 0; Kbar S+].
    double* post = R_(e[8]);
    for (int i = 0; i < nm; ++i)
        for (int j = 0; j < nm; ++j) post[(int64_t)i * nm + j] = j <= i ? W[(int64_t)j * nm + i] : 0;
    double* Fc = R_(e[4]);
    double* Sp = R_(e[5]);
    double* Kt = R_(e[6]);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) Fc[(int64_t)i * n + j] = post[(int64_t)i * nm + j];
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) Sp[(int64_t)i * m + j] = post[(int64_t)(n + i) * nm + n + j];
        for (int j = 0; j < n; ++j) Kt[(int64_t)i * n + j] = post[(int64_t)(n + i) * nm + j];
    }
    vb_outer_product_cols(Fc, n, n, n, R_(e[10]), n);
    vb_outer_product_cols(Sp, m, m, m, R_(e[12]), m);

    const int r = vb_solvelower_tol(n, m, Fc, n, Z, m, R_(e[9]), m, tol);
    const double ld = ssf_logdiag(r, Fc, n);
    R_(e[3])[0] = is_missing(ld) ? MISSING_DOT : 2 * ld;

    // Predictions and innovations.
    double* pred = R_(e[14]);
    vb_dense_axpy_mult(0, n, m, Z, m, w, At, w, pred, w);
    const value_object* D = mod.el[22];
    if (k > 0 && D->rows > 0) {
        const double* Dd = R_(D);
        for (int i = 0; i < n; ++i) {
            double s = 0;
            for (int c = 0; c < k; ++c) s += Dd[(int64_t)i * k + c] * xt[c];
            pred[(int64_t)i * w] += s;
        }
    }
    double* V = R_(e[17]);
    for (int i = 0; i < n; ++i) {
        V[(int64_t)i * w] = y[i] - pred[(int64_t)i * w];
        for (int c = 1; c < w; ++c) V[(int64_t)i * w + c] = -pred[(int64_t)i * w + c];
    }
    double* FV = R_(e[13]);
    vb_solvelower_tol(n, w, Fc, n, V, w, FV, w, tol);

    // The next state, with the gain factor still Kbar.
    vb_dense_axpy_mult(0, m, m, Phi, m, w, At, w, A1, w);
    vb_dense_axpy_mult(VB_DENSE_ACCUMULATE, m, n, Kt, n, w, FV, w, A1, w);
    const value_object* B = mod.el[19];
    if (k > 0 && B && B->rows > 0) {
        const double* Bd = R_(B);
        for (int i = 0; i < m; ++i) {
            double s = 0;
            for (int c = 0; c < k; ++c) s += Bd[(int64_t)i * k + c] * xt1[c];
            A1[(int64_t)i * w] += s;
        }
    }

    // The gain K = Kbar Fc^-1: Fc' K' = Kbar' on the upper triangle of R.
    double* Kb = wk.a.data();
    double* X = wk.b.data();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) Kb[(int64_t)i * m + j] = Kt[(int64_t)j * n + i];
    ss_solveupper_tol(n, m, W, nm, Kb, m, X, m, tol);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = X[(int64_t)j * m + i];
            Kt[(int64_t)i * n + j] = ssf_negligible(x, z) ? 0 : x;
        }
    return 0;
}

// Replaces element 16 (when it has more than one column) and elements 15,
// 14, 13 and 17 of the state vector by named single columns; writes the
// collapse time t and ends the diffuse phase. 0 or 1.
int ss_store_current_columns(ss_state& st, ss_model& mod, int t)
{
    value_object** slots = vm_slots(st.vec);
    if (st.el[16]->cols > 1 && vb_vec_col_into_member(st.el[16], "__kf.zt1", slots, 15)) return 1;
    static const struct {
        int el;
        const char* name;
    } cols[] = {{15, "__kf.zt"}, {14, "__kf.yt"}, {13, "__kf.vt"}, {17, "__kf.et"}};
    for (const auto& c : cols)
        if (st.el[c.el]->cols > 1 && vb_vec_col_into_member(st.el[c.el], c.name, slots, c.el - 1)) return 1;
    for (int i = 1; i <= SS_STATE_SIZE; ++i) st.el[i] = slots[i - 1];
    // Each parameter's state derivative keeps its first column.
    for (int p = 0; p < mod.kd; ++p) {
        value_object* dA = vm_slots(mod.el[37])[p];
        if (dA->cols <= 1) continue;
        std::vector<double> first((size_t)dA->rows);
        for (int i = 0; i < dA->rows; ++i) first[(size_t)i] = R_(dA)[(int64_t)i * dA->cols];
        if (vm_reshape(dA, VM_REAL, 0, dA->rows, 1)) return 1;
        std::memcpy(R_(dA), first.data(), sizeof(double) * first.size());
    }
    st.w = 1;
    R_(mod.el[53])[0] = t;
    R_(st.el[1])[0] = 0;
    return 0;
}

// The collapse of the augmented filter at processed count t with the
// accumulated Q (w x w). 0, or 1 when the diffuse part cannot be collapsed;
// a diffuse column number outside the augmented state sets 3300.
int ss_collapse_diffuse(ss_state& st, ss_model& mod, int t, const double* Q, ss_work& wk, ss_score_work* sw)
{
    const int w = st.w, d = mod.d, m = mod.m;
    if (w <= 1 || t < d) return 1;
    if (d <= 0) return ss_store_current_columns(st, mod, t);
    const double* cidx = R_(mod.el[40]);
    std::vector<int> c((size_t)d);
    for (int i = 0; i < d; ++i) {
        const double x = std::trunc(cidx[i]);
        if (!(x >= 1 && x <= w)) return vm_set_error(VM_E_RANGE), 1;
        c[(size_t)i] = (int)x - 1;
    }
    std::vector<double> s((size_t)d), L((size_t)d * d), Ls((size_t)d);
    for (int i = 0; i < d; ++i) {
        s[(size_t)i] = Q[(int64_t)c[(size_t)i] * w];
        for (int j = 0; j < d; ++j) L[(size_t)i * d + j] = Q[(int64_t)c[(size_t)i] * w + c[(size_t)j]];
    }
    const int h = ss_chol_semidef(d, L.data());
    if (h == 0) return 1;
    if (h < d && mod.kd <= 0) return 1;
    vb_solvelower_tol(d, 1, L.data(), d, s.data(), 1, Ls.data(), 1, mod.tol);
    if (vm_reshape(mod.el[15], VM_REAL, 0, d, 1)) return 1;
    if (vm_reshape(mod.el[33], VM_REAL, 0, d, d)) return 1;
    std::memcpy(R_(mod.el[15]), Ls.data(), sizeof(double) * (size_t)d);
    std::memcpy(R_(mod.el[33]), L.data(), sizeof(double) * (size_t)d * d);

    if (mod.method >= 0 && mod.method <= 2 && mod.transformed == 0) {
        // a* = a - C'(L^-1 s) and P* = R'R from the QR of [S'; C], with
        // C = L^-1 Ad': the state given the diffuse part's estimate.
        const double* A1 = R_(st.el[16]);
        std::vector<double> Ad((size_t)d * m), C((size_t)d * m), U((size_t)(m + d) * m), v((size_t)(m + d));
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < m; ++j) Ad[(size_t)i * m + j] = A1[(int64_t)j * w + c[(size_t)i]];
        vb_solvelower_tol(d, m, L.data(), d, Ad.data(), m, C.data(), m, mod.tol);
        const double* S = R_(st.el[5]);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) U[(size_t)i * m + j] = S[(int64_t)j * m + i];
        std::memcpy(U.data() + (size_t)m * m, C.data(), sizeof(double) * (size_t)d * m);
        ssf_qr(m + d, m, U.data(), m, v.data());
        double* Sn = R_(st.el[5]);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) Sn[(int64_t)i * m + j] = j <= i ? U[(size_t)j * m + i] : 0;
        vb_outer_product_cols(Sn, m, m, m, R_(st.el[12]), m);
        value_object* a = vm_new_named_matrix(m, "__kf.zt1", VM_REAL, 1);
        if (!a) return 1;
        double* ad = R_(a);
        for (int j = 0; j < m; ++j) {
            double x = A1[(int64_t)j * w];
            for (int i = 0; i < d; ++i) x -= C[(size_t)i * m + j] * Ls[(size_t)i];
            ad[j] = x;
        }
        if (sw) {
            std::vector<double> Adm((size_t)m * d);
            for (int i = 0; i < m; ++i)
                for (int l = 0; l < d; ++l) Adm[(size_t)i * d + l] = Ad[(size_t)l * m + i];
            ss_collapse_scores(sw, w, Adm.data(), L.data(), s.data(), c.data());
        }
        vm_set_pointer_slot(st.vec, 15, a);
        st.el[16] = a;
    }
    (void)wk;
    if (ss_store_current_columns(st, mod, t)) return 1;
    double* cd = R_(mod.el[40]);
    for (int i = 0; i < d; ++i) cd[i] -= 1;
    return 0;
}

void ssf_all_missing(double* lnf, int T)
{
    for (int t = 0; t < T; ++t) lnf[t] = MISSING_DOT;
}

double ssf_get(value_object* v, int64_t i, int j)
{
    return vm_is_view(v) ? vm_view_get(v, (int)i, j) : R_(v)[i * v->cols + j];
}

// The filter over the remaining time points. 0, or 1 on a failure.
int ss_filter_pass(ss_state& st, ss_model& mod, double* lnf, double* qsum, ss_work& wk, ss_score_work* sw,
                   double* g)
{
    const int n = mod.n, k = mod.k, T = mod.T, d = mod.d;
    value_object* Y = mod.el[34];
    value_object* X = k > 0 ? mod.el[35] : nullptr;
    if (mod.method == 2) lnf[0] = 0;
    double q = 0;
    int informative = 0;
    std::fill(wk.Q.begin(), wk.Q.end(), 0.0);
    for (;;) {
        const int done = (int)std::trunc(R_(st.el[2])[0]);
        if (done >= T) break;
        const int t = done + 1;
        for (int j = 0; j < n; ++j) wk.y[(size_t)j] = ssf_get(Y, done, j);
        if (k > 0) {
            if (done == 0)
                for (int c = 0; c < k; ++c) wk.xt[(size_t)c] = ssf_get(X, 0, c);
            else
                wk.xt = wk.xt1;
            for (int c = 0; c < k; ++c) wk.xt1[(size_t)c] = t < T ? ssf_get(X, t, c) : 0;
        }
        if (ss_filter_step(st, mod, wk.y.data(), wk.xt.data(), wk.xt1.data(), wk)) return 1;
        const int w = st.w;
        double* h = wk.h.data();
        vb_outer_product(w, n, R_(st.el[13]), h);
        const double ldet = R_(st.el[3])[0];
        if (mod.method == 2) {
            const double v = lnf[0] - 0.5 * ldet;
            if (is_missing(ldet) || is_missing(v)) return 1;
            lnf[0] = v;
        } else {
            const double v = -0.5 * (mod.c0 + ldet + h[0]);
            if (is_missing(ldet) || is_missing(h[0]) || is_missing(v)) return 1;
            lnf[t - 1] = v;
        }
        if (sw) {
            if (int rc = ss_score_step(sw, st, t, wk.xt.data(), wk.xt1.data(), g)) {
                vm_set_error(rc);
                return 1;
            }
        }
        if (w > 1) {
            double big = 0;
            for (int i = 1; i < w; ++i)
                for (int j = 1; j < w; ++j) big = std::max(big, std::fabs(h[(int64_t)i * w + j]));
            for (int i = 0; i < w * w; ++i) wk.Q[(size_t)i] += h[i];
            if (big > SSF_INFORMATIVE) ++informative;
            if (informative >= d) {
                q = wk.Q[0];
                if (ss_collapse_diffuse(st, mod, t, wk.Q.data(), wk, sw)) return 1;
            }
        } else if (mod.method == 2) {
            q += h[0];
        }
    }
    *qsum = q;
    const double due = vb_real_first(mod.el[53]);
    if (std::trunc(R_(st.el[2])[0]) >= due) return 0;
    if (mod.method == 2) lnf[0] = MISSING_DOT;
    else ssf_all_missing(lnf, T);
    return 1;
}

// |L^-1 s|^2 from element 15.
double ssf_sq_ls(const ss_model& mod)
{
    const value_object* v = mod.el[15];
    const int64_t n = (int64_t)v->rows * v->cols;
    double s = 0;
    for (int64_t i = 0; i < n && i < mod.d; ++i) s += R_(v)[i] * R_(v)[i];
    return s;
}

// The diffuse correction of the per-observation likelihood. 0 or 1.
int ss_finish_diffuse(ss_model& mod, double* lnf, ss_work& wk, ss_score_work* sw, double* g)
{
    const int T = mod.T, d = mod.d, m = mod.m;
    if (mod.method != 0 && mod.method != 1) return 1;
    if (mod.method == 0 && mod.transformed != 0) return 1;
    if (d <= 0) return 1;
    const value_object* Lv = mod.el[33];
    if (Lv->rows != d || Lv->cols != d || mod.el[15]->rows * (int64_t)mod.el[15]->cols < d) {
        ssf_all_missing(lnf, T);
        return 1;
    }
    const double* L = R_(Lv);
    double o;
    std::vector<double> inv;   // (I + M Sd)^-1 of the transformed correction
    std::vector<int> pos;      // its diffuse positions, 0-based
    if (mod.method == 1 && mod.transformed != 0) {
        // -1/2 ln |I + M Sd|, Sd = L L' scattered to the diffuse positions,
        // from the diagonal of the triangle of a QR.
        const value_object* Mv = mod.el[50];
        if (!Mv || vm_is_function(Mv) || Mv->eltype != VM_REAL || vm_is_view(Mv) || Mv->rows != m ||
            Mv->cols != m) {
            ssf_all_missing(lnf, T);
            return 1;
        }
        const double* cidx = R_(mod.el[40]);
        std::vector<double> Sd((size_t)m * m, 0.0), G((size_t)m * 2 * m, 0.0), v((size_t)m);
        pos.assign((size_t)d, 0);
        for (int i = 0; i < d; ++i) {
            const double ci = std::trunc(cidx[i]);
            if (!(ci >= 1 && ci <= m)) {
                ssf_all_missing(lnf, T);
                return 1;
            }
            for (int j = 0; j < d; ++j) {
                const double cj = std::trunc(cidx[j]);
                if (!(cj >= 1 && cj <= m)) {
                    ssf_all_missing(lnf, T);
                    return 1;
                }
                double s = 0;
                for (int l = 0; l < d; ++l) s += L[(int64_t)i * d + l] * L[(int64_t)j * d + l];
                Sd[(size_t)(ci - 1) * m + (size_t)(cj - 1)] = s;
            }
            pos[(size_t)i] = (int)ci - 1;
        }
        // [I + M Sd | I] reduced by the Householder transformations of the
        // QR of its left half: [R | Q'], and (I + M Sd)^-1 = R^-1 Q', kept
        // for the score.
        vb_dense_axpy_mult(0, m, m, R_(Mv), m, m, Sd.data(), m, G.data(), 2 * m);
        for (int i = 0; i < m; ++i) {
            G[(size_t)i * 2 * m + i] += 1;
            G[(size_t)i * 2 * m + m + i] = 1;
        }
        ssf_qr(m, 2 * m, G.data(), 2 * m, v.data());
        const double ls = ssf_logdiag(m, G.data(), 2 * m);
        o = is_missing(ls) ? MISSING_DOT : -0.5 * ls;
        if (sw) {
            inv.assign((size_t)m * m, 0.0);
            ss_solveupper_tol(m, m, G.data(), 2 * m, G.data() + m, 2 * m, inv.data(), m, mod.tol);
        }
    } else {
        const double ls = ssf_logdiag(d, L, d);
        o = is_missing(ls) ? MISSING_DOT : -ls;
    }
    (void)wk;
    if (is_missing(o)) {
        ssf_all_missing(lnf, T);
        return 1;
    }
    const double u = (0.5 * ssf_sq_ls(mod) + o) / T;
    for (int t = 0; t < T; ++t) lnf[t] += u;
    if (!sw) return 0;
    return inv.empty() ? ss_finish_score(sw, lnf, g, 0) : ss_finish_score(sw, lnf, g, 0, inv.data(), pos.data());
}

// The likelihood concentrated with respect to the common scale. 0 or 1.
int ss_finish_concentrated(ss_model& mod, double* lnf, double q, ss_score_work* sw, double* g)
{
    const int T = mod.T, d = mod.d;
    const double nu = (double)mod.n * T - d;
    if (ssf_put_scalar(mod.el[55], q) || ssf_put_scalar(mod.el[54], MISSING_DOT)) return 1;
    if (d > 0) q -= ssf_sq_ls(mod);
    double s2 = q / nu;
    if (!std::isfinite(s2)) {
        lnf[0] = MISSING_DOT;
        return 1;
    }
    R_(mod.el[54])[0] = s2;  // 1 x 1 since the first store
    const double l = s2 > 0 ? std::log(s2) : MISSING_DOT;
    if (is_missing(l) || is_missing(lnf[0])) {
        lnf[0] = MISSING_DOT;
        return 1;
    }
    lnf[0] -= 0.5 * (nu + nu * l + T * mod.c0);
    if (d > 0) {
        const value_object* Lv = mod.el[33];
        const double ls = Lv->rows == d && Lv->cols == d ? ssf_logdiag(d, R_(Lv), d) : MISSING_DOT;
        if (is_missing(ls)) {
            lnf[0] = MISSING_DOT;
            return 1;
        }
        lnf[0] -= ls;
    }
    if (is_missing(lnf[0])) return 1;
    return sw ? ss_finish_score(sw, lnf, g, s2) : 0;
}

// A real array element of the model vector that the kernels write: elements
// 54 and 55 are outputs only and may hold any shape on entry; element 53 is
// also read, so it needs a value.
int ssf_output_element(const value_object* v)
{
    if (!v) return VM_E_NULLPTR;
    if (vm_is_function(v)) return VM_E_MAT_REQ;
    if (v->eltype != VM_REAL) return SSF_E_NONREAL;
    if (vm_is_view(v)) return VM_E_VIEW;
    return 0;
}

int ssf_output_scalar(const value_object* v)
{
    const int rc = ssf_output_element(v);
    if (rc) return rc;
    return (int64_t)v->rows * v->cols >= 1 ? 0 : VM_E_CONFORM;
}

// The outputs sigma^2 and q of the concentrated likelihood, checked by
// ssf_output_element().
int ssf_concentrated_outputs(const ss_model& mod)
{
    if (mod.method != 2) return 0;
    const int rc = ssf_output_element(mod.el[54]);
    return rc ? rc : ssf_output_element(mod.el[55]);
}

// Elements 15 and 33 := fresh copies of the template, element 36.
int ssf_refresh_template(ss_model& mod)
{
    value_object* tpl = mod.el[36];
    if (!tpl) return VM_E_NULLPTR;
    if (vm_is_function(tpl)) return VM_E_MAT_REQ;
    for (int el : {15, 33}) {
        value_object* c = vm_copy_value(tpl);
        if (!c) return VM_E_NOMEM;
        vm_set_pointer_slot(mod.vec, el - 1, c);
        mod.el[el] = c;
    }
    return 0;
}

bool ssf_uses_finish(const ss_model& mod)
{
    return mod.method == 1 || mod.method == 2 || (mod.method == 0 && mod.transformed == 0);
}

}  // namespace

void vb_ss_evalfilter_u(int nargs)
{
    vb_enter("_ss_evalfilter_u()");
    vm_set_error(0);
    value_object* M = vb_arg(nargs, 0);
    value_object* F = vb_arg(nargs, 1);
    value_object* todo_v = vb_arg(nargs, 2);
    value_object* lnf = vb_arg(nargs, 3);
    value_object* g = nargs > 4 ? vb_arg(nargs, 4) : nullptr;
    ss_model mod;
    ss_state st;
    int rc = ss_read_model(M, true, &mod);
    if (rc) return (void)vm_set_error(rc);
    if (mod.K <= 0 || mod.m <= 0 || mod.n <= 0) return (void)vm_set_error(VM_E_CONFORM);
    if ((rc = ss_read_state(F, mod.m, mod.n, &st))) return (void)vm_set_error(rc);
    if (vb_need_value(todo_v)) return;
    if (todo_v->rows != 1 || todo_v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (todo_v->eltype != VM_REAL) return (void)vm_set_error(SSF_E_NONREAL);
    const double todo = vb_real_first(todo_v);
    if (todo > 0 && !g) {
        out_msg_class = OUT_ERROR;
        out_printf("todo = %d, but the score matrix is missing\n", (int)todo);
        out_flush_if_visible();
        return (void)vm_set_error(SSF_E_SCORE);
    }
    if (vb_need_value(lnf)) return;
    if (lnf->cols != 1) return (void)vm_set_error(VM_E_COLVEC);
    if (lnf->eltype != VM_REAL) return (void)vm_set_error(SSF_E_NONREAL);
    if (vm_is_view(lnf)) return (void)vm_set_error(VM_E_VIEW);
    if (lnf->rows != (mod.method == 2 ? 1 : mod.T)) return (void)vm_set_error(VM_E_CONFORM);
    if (todo > 0) {
        if (vb_need_value(g)) return;
        if (g->eltype != VM_REAL) return (void)vm_set_error(SSF_E_NONREAL);
        if (vm_is_view(g)) return (void)vm_set_error(VM_E_VIEW);
        if (g->rows != (mod.method == 2 ? 1 : mod.T) || g->cols != mod.K) return (void)vm_set_error(VM_E_CONFORM);
        if ((rc = ss_score_check(mod, st.w))) return (void)vm_set_error(rc);
    }
    if ((rc = ssf_output_scalar(mod.el[53]))) return (void)vm_set_error(rc);
    if ((rc = ssf_concentrated_outputs(mod))) return (void)vm_set_error(rc);
    if (vm_is_view(mod.el[34]) && vm_view_refresh(mod.el[34])) return;
    if (mod.k > 0 && vm_is_view(mod.el[35]) && vm_view_refresh(mod.el[35])) return;
    if (!(todo > 0)) mod.kd = 0;

    ss_work wk;
    ssf_size(&wk, mod, st.w);
    if (ssf_uses_finish(mod) && (rc = ssf_refresh_template(mod))) return (void)vm_set_error(rc);
    double* ld = R_(lnf);
    double q = 0;
    double* gd = todo > 0 ? R_(g) : nullptr;
    if (gd)
        for (int64_t i = 0; i < (int64_t)g->rows * g->cols; ++i) gd[i] = 0;
    ss_score_work* sw = todo > 0 && mod.kd > 0 ? ss_score_begin(mod, st.w) : nullptr;
    int result = ss_filter_pass(st, mod, ld, &q, wk, sw, gd);
    if (!g_vm.error && result == 0 && ssf_uses_finish(mod))
        result = mod.method == 2 ? ss_finish_concentrated(mod, ld, q, sw, gd) : ss_finish_diffuse(mod, ld, wk, sw, gd);
    if (sw) ss_score_end(sw);
    if (g_vm.error) return;
    vb_return_real(nargs, result);
}

void vb_kf_update_u(int nargs)
{
    vb_enter("_kf_update_u()");
    vm_set_error(0);
    value_object* M = vb_arg(nargs, 0);
    value_object* F = vb_arg(nargs, 1);
    value_object* y = vb_arg(nargs, 2);
    value_object* x = nargs > 3 ? vb_arg(nargs, 3) : nullptr;
    ss_model mod;
    ss_state st;
    int rc = ss_read_model(M, false, &mod);
    if (rc) return (void)vm_set_error(rc);
    if ((rc = ss_read_state(F, mod.m, mod.n, &st))) return (void)vm_set_error(rc);
    if (vb_need_value(y)) return;
    if (y->eltype != VM_REAL) return (void)vm_set_error(SSF_E_NONREAL);
    if (y->rows != mod.n || y->cols != 1) return (void)vm_set_error(VM_E_CONFORM);
    if (mod.k > 0) {
        // The covariates are needed whenever the model has some.
        if (!x) return (void)vm_set_error(VM_E_ARGS);
        if (vb_need_value(x)) return;
        if (x->eltype != VM_REAL) return (void)vm_set_error(SSF_E_NONREAL);
        if (x->rows != mod.k || x->cols != 2) return (void)vm_set_error(VM_E_CONFORM);
    }
    ss_work wk;
    ssf_size(&wk, mod, st.w);
    for (int i = 0; i < mod.n; ++i) wk.y[(size_t)i] = ssf_get(y, i, 0);
    for (int c = 0; c < mod.k; ++c) {
        wk.xt[(size_t)c] = ssf_get(x, c, 0);
        wk.xt1[(size_t)c] = ssf_get(x, c, 1);
    }
    const int result = ss_filter_step(st, mod, wk.y.data(), wk.xt.data(), wk.xt1.data(), wk);
    vb_return_real(nargs, result);
}

namespace {

// One evaluation set of _ss_hessian_u(): (model, state, lnf, g) checked and
// read. 0 or a Vima error code.
struct ssh_set {
    ss_model mod;       // the model view
    ss_state st;        // the filter-state view
    value_object* lnf;  // log-likelihood contributions
    value_object* g;    // score
};

int ssh_read_set(value_object* P, int64_t i, int h, int want_w, ssh_set* s)
{
    value_object* v = vm_slots(P)[i];
    if (!v || vm_is_function(v) || v->eltype != VM_POINTER || vm_is_view(v)) return 3257;
    if (v->rows != 4 || v->cols != 1) return VM_E_CONFORM;
    for (int r = 0; r < 4; ++r)
        if (!vm_slots(v)[r]) return VM_E_NULLPTR;
    int rc;
    if ((rc = ss_read_model(vm_slots(v)[0], true, &s->mod))) return rc;
    ss_model& mod = s->mod;
    if (mod.K <= 0 || mod.m <= 0 || mod.n <= 0) return VM_E_CONFORM;
    if (h != mod.K) return VM_E_CONFORM;
    if ((rc = ss_read_state(vm_slots(v)[1], mod.m, mod.n, &s->st))) return rc;
    if (want_w >= 0 && s->st.w != want_w) return VM_E_CONFORM;
    if ((rc = ss_score_check(mod, s->st.w))) return rc;
    if ((rc = ssf_output_scalar(mod.el[53]))) return rc;
    if ((rc = ssf_concentrated_outputs(mod))) return rc;
    s->lnf = vm_slots(v)[2];
    s->g = vm_slots(v)[3];
    for (value_object* o : {s->lnf, s->g}) {
        if (vm_is_function(o)) return VM_E_MAT_REQ;
        if (o->eltype != VM_REAL) return SSF_E_NONREAL;
        if (vm_is_view(o)) return VM_E_VIEW;
    }
    const int rows = mod.method == 2 ? 1 : mod.T;
    if (s->lnf->rows != rows || s->lnf->cols != 1 || s->g->rows != rows || s->g->cols != h)
        return VM_E_CONFORM;
    if (vm_is_view(mod.el[34]) && vm_view_refresh(mod.el[34])) return g_vm.error;
    if (mod.k > 0 && vm_is_view(mod.el[35]) && vm_view_refresh(mod.el[35])) return g_vm.error;
    if (ssf_uses_finish(mod) && (rc = ssf_refresh_template(mod))) return rc;
    return 0;
}

}  // namespace

void vb_ss_hessian_u(int nargs)
{
    vb_enter("_ss_hessian_u()");
    vm_set_error(0);
    value_object* P = vb_arg(nargs, 0);
    value_object* hv = vb_arg(nargs, 1);
    if (vb_need_value(P)) return;
    if (P->eltype != VM_POINTER || vm_is_view(P) || (int64_t)P->rows * P->cols < 1)
        return (void)vm_set_error(3257);
    if (vb_need_value(hv)) return;
    if (hv->rows != 1 || hv->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (hv->eltype != VM_REAL) return (void)vm_set_error(SSF_E_NONREAL);
    const double hd = std::trunc(vb_real_first(hv));
    if (!(hd >= 0 && hd < 1e6)) return (void)vm_set_error(VM_E_CONFORM);
    const int h = (int)hd;
    const int64_t N = 2 * (int64_t)h;
    if (N > (int64_t)P->rows * P->cols) return (void)vm_set_error(VM_E_CONFORM);
    std::vector<ssh_set> sets((size_t)std::max<int64_t>(N, 1));
    int rc = ssh_read_set(P, 0, h, -1, &sets[0]);
    if (rc) return (void)vm_set_error(rc);
    for (int64_t i = 1; i < N; ++i)
        if ((rc = ssh_read_set(P, i, h, sets[0].st.w, &sets[(size_t)i]))) return (void)vm_set_error(rc);
    int any = 0;
    for (int64_t i = 0; i < N && !g_vm.error; ++i) {
        ssh_set& s = sets[(size_t)i];
        ss_model& mod = s.mod;
        ss_work wk;
        ssf_size(&wk, mod, s.st.w);
        double* gd = R_(s.g);
        for (int64_t e = 0; e < (int64_t)s.g->rows * s.g->cols; ++e) gd[e] = 0;
        ss_score_work* sw = mod.kd > 0 ? ss_score_begin(mod, s.st.w) : nullptr;
        double q = 0;
        int res = ss_filter_pass(s.st, mod, R_(s.lnf), &q, wk, sw, gd);
        if (!g_vm.error && res == 0 && ssf_uses_finish(mod))
            res = mod.method == 2 ? ss_finish_concentrated(mod, R_(s.lnf), q, sw, gd)
                                  : ss_finish_diffuse(mod, R_(s.lnf), wk, sw, gd);
        if (sw) ss_score_end(sw);
        if (res > 0) any = 1;
    }
    if (g_vm.error) return;
    vb_return_real(nargs, any);
}
