// Time-series kernels behind the long-memory estimators written in Vima:
// filtering through the Durbin-Levinson recursion of a Toeplitz
// autocovariance sequence, the table of a hypergeometric-type series over
// integer parameter shifts, the fractional difference operator and the
// combination of precomputed complex pieces into ARFIMA autocovariances.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_complex.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

// Codes raised here beside the shared VM_E_ ones; the argument helpers below report the first test
// that fails, so the order of their tests decides which code a caller sees.
enum {
    TS_E_NONCOMPLEX = 3252,
    TS_E_NONREAL = 3253,
    TS_E_MISSING = 3351,
    TS_E_NUMERIC = 3498
};

const double TS_EPS = 0x1p-52;        // the double epsilon
const double TS_TINY = 0x1p-1022;     // the least normalised double
const double TS_TOL = 0x1p20 * 0x1p-52;  // default convergence tolerance 2^-32
const int TS_MAXITER = 50000;
const double TS_IMAG_LIMIT = 0x1p-20;    // largest imaginary part taken as rounding

bool ts_finite(double x) { return std::isfinite(x); }

// A real 1 x 1 argument, checked for realness first: 3253, then 3204.
int ts_real_scalar_rs(const value_object* v)
{
    if (vb_need_value(v)) return 1;
    if (v->eltype != VM_REAL) return vm_set_error(TS_E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    return 0;
}

// The same with the shape tested before the type: 3204, then 3253.
int ts_real_scalar_sr(const value_object* v)
{
    if (vb_need_value(v)) return 1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    if (v->eltype != VM_REAL) return vm_set_error(TS_E_NONREAL);
    return 0;
}

// A 1 x 0 or 0 x 1 matrix passes as a vector while 0 x 0 does not. That is how an empty R or M
// gets through the checks of vb_arfimaacf_u.
bool ts_is_vector(const value_object* v) { return v->rows == 1 || v->cols == 1; }

// Element (i, j) of a real matrix, plain or view. Plain storage is row by row, and the 64-bit i
// keeps the product i * cols from overflowing an int.
double ts_get(value_object* v, int64_t i, int j)
{
    return vm_is_view(v) ? vm_view_get(v, (int)i, j) : vm_reals(v)[i * v->cols + j];
}

void ts_print_error(const char* text)
{
    out_error_text(text);
}

// ---------------------------------------------------------------------------
// Durbin-Levinson

// Runs the recursion for autocovariances gamma (ng of them; later ones are
// 0) over the N x K series Y into E, with work of 3N doubles (variances,
// coefficients, scratch). Returns 0 on success, -1 on a breakdown without an
// error code, or a positive error code. *ldet receives the log determinant
// when ldet is not null and the recursion succeeds.
int vb_durbin_levinson(const double* gamma, int64_t ng, value_object* Y, value_object* E, int flag,
                       double* work, double* ldet)
{
    const int64_t N = Y->rows;
    const int K = Y->cols;
    double* v = work;
    double* phi = work + N;       // phi[1..t]
    double* nphi = work + 2 * N;  // the extended coefficients
    double* e = vm_reals(E);
    // Lags from ng on count as zero, so a short sequence stands for a process whose
    // autocovariances cut off, and gamma is not read past its end.
    auto gam = [&](int64_t k) { return k < ng ? gamma[k] : 0.0; };
    v[0] = gam(0);
    if (is_missing(v[0])) return -1;
    double L = 0;
    // Positivity is tested only when the log determinant is wanted. The negated comparison also
    // turns away a NaN.
    if (ldet) {
        if (!(v[0] > 0)) return -1;
        L = std::log(v[0]);
    }
    if (is_missing(gam(1))) return -1;
    // The coefficients are indexed from 1, phi[0] staying unused, so a one-row series has no slot
    // for phi[1]. With gamma = (1, 0.5) this gives phi[1] = 0.5.
    if (N > 1) phi[1] = gam(1) / v[0];
    for (int j = 0; j < K; ++j) {
        const double y = ts_get(Y, 0, j);
        if (is_missing(y)) return TS_E_MISSING;
        // Row 0 has no past: its prediction is 0 and its residual is the observation itself.
        e[j] = flag ? 0.0 : y;
    }
    for (int64_t t = 1; t < N; ++t) {
        // phi[t] is the partial autocorrelation at lag t. A magnitude of 1 or more would make the
        // next variance zero or flip its sign, and a NaN fails this test too.
        if (!(std::fabs(phi[t]) < 1)) return -1;
        // The one-step prediction variance shrinks by 1 - phi[t]^2. With v[0] = 1 and phi[1] =
        // 0.5, v[1] = 0.75.
        v[t] = (1 - mathf_pow(phi[t], 2)) * v[t - 1];
        if (!ts_finite(v[t])) return -1;
        if (ldet) {
            if (!(v[t] > 0)) return -1;
            L += std::log(v[t]);
            if (is_missing(L)) return -1;
        }
        for (int j = 0; j < K; ++j) {
            double p = 0;
            // phi[1] weights the latest observation and phi[t] the oldest. The sum reads Y, not E,
            // because the predictions rest on the raw series; for t = 1 and phi[1] = 0.5 the
            // residual is y1 - 0.5 y0.
            for (int64_t k = 0; k < t; ++k) p += ts_get(Y, k, j) * phi[t - k];
            const double y = ts_get(Y, t, j);
            if (!ts_finite(p) || is_missing(y)) return TS_E_MISSING;
            e[t * K + j] = flag ? p : y - p;
        }
        // After the last row no further coefficients are needed, and phi[N] would lie outside its
        // N slots.
        if (t < N - 1) {
            double s = 0;
            for (int64_t k = 1; k <= t; ++k) s += gam(k) * phi[t + 1 - k];
            if (!ts_finite(s)) return TS_E_NUMERIC;
            if (is_missing(gam(t + 1))) return -1;
            // The new last coefficient is the part of gamma(t + 1) that the present t coefficients
            // leave unexplained, over the present variance. For gamma = (1, 0.5, 0.25) at t = 1, s
            // = 0.25 and f = 0, as expected of a first-order autoregression.
            const double f = (gam(t + 1) - s) / v[t];
            if (!ts_finite(f)) return TS_E_NUMERIC;
            nphi[t + 1] = f;
            for (int64_t l = 1; l <= t; ++l) {
                // Each new coefficient needs phi[l] and its mirror phi[t + 1 - l] from the old
                // set, hence the separate nphi. Updating in place would mix old and new values.
                nphi[l] = phi[l] - f * phi[t + 1 - l];
                if (!ts_finite(nphi[l])) return -1;
            }
            std::memcpy(phi + 1, nphi + 1, (size_t)(t + 1) * sizeof(double));
        }
    }
    // The sum of log v[t] is the log determinant of the N x N Toeplitz matrix, whose determinant
    // is the product of the prediction variances. It is stored only on success, so a breakdown
    // leaves the caller's value alone.
    if (ldet) *ldet = L;
    return 0;
}

// ---------------------------------------------------------------------------
// Hypergeometric-type series W(A, C; z) = sum over k >= 1 of
// (A)_k / (C)_k z^(k-1)

// Sums row n of F (nz values, complex when im is not null) for the shifted
// parameters A and C. Returns 0 on success, 1 on a breakdown or when the
// iteration limit is reached (then with its message printed).
int vb_hypergeometric_sum(double A, double C, const double* zr, const double* zi, int64_t nz,
                          double* fr, double* fi, double tol, int maxiter, double* work)
{
    // C - A stays the same when both parameters move by one, so this test at the highest shift
    // also holds for the lower rows that the caller derives.
    if (C <= A || std::fabs(C) < TS_TINY) return 1;
    double* tr = work;           // running terms, real parts
    double* ti = work + nz;      // imaginary parts
    // The flags take nz bytes behind the two runs of nz doubles, so work must hold 17 * nz bytes.
    char* done = (char*)(work + 2 * nz);
    for (int64_t j = 0; j < nz; ++j) {
        // The k = 1 term is A / C with z to the power 0, so the sum starts there and not at 1.
        tr[j] = A / C;
        ti[j] = 0;
        fr[j] = A / C;
        if (fi) fi[j] = 0;
        done[j] = 0;
    }
    bool complete = false;
    for (int it = 0; it < maxiter && !complete; ++it) {
        A += 1;
        // A factor of zero wipes out this term and every later one, so the sum is already exact. A
        // = -2 keeps the terms for k = 1 and 2 and stops here when A reaches 0.
        if (std::fabs(A) < TS_EPS) {
            complete = true;
            break;
        }
        C += 1;
        // The next ratio would divide by zero. As C starts above A, negative integers for both
        // bring C to zero first: A = -5 and C = -2 fail on the second step.
        if (std::fabs(C) < TS_EPS) return 1;
        const double ratio = A / C;
        bool all = true;
        for (int64_t j = 0; j < nz; ++j) {
            // A converged element keeps its sum while the others go on, so its result does not
            // depend on which other z values share the call.
            if (done[j]) continue;
            if (fi) {
                double a, b;
                vb_complex_mul(tr[j], ti[j], zr[j], zi[j], &a, &b);
                vb_complex_mul(a, b, ratio, 0, &tr[j], &ti[j]);
                if (is_missing(tr[j])) return 1;
                // The new term is measured against the sum before it is added; TS_EPS keeps a zero
                // sum from dividing by zero. Real and imaginary parts must both pass, and the last
                // term is still added below.
                if (std::fabs(tr[j]) / (std::fabs(fr[j]) + TS_EPS) <= tol &&
                    std::fabs(ti[j]) / (std::fabs(fi[j]) + TS_EPS) <= tol)
                    done[j] = 1;
                fr[j] += tr[j];
                fi[j] += ti[j];
            } else {
                tr[j] = tr[j] * zr[j] * ratio;
                if (!ts_finite(tr[j])) return 1;
                if (std::fabs(tr[j]) / (std::fabs(fr[j]) + TS_EPS) <= tol) done[j] = 1;
                fr[j] += tr[j];
            }
            if (!done[j]) all = false;
        }
        if (all) complete = true;
    }
    // Only running out of iterations prints a message. The other failures return 1 silently, and
    // the caller treats both alike.
    if (!complete) {
        ts_print_error("Gaussian hypergeometric series did not converge\n");
        return 1;
    }
    // With real A and C, reversing the sign gives the series at the conjugate of z. The row
    // recursion in vb_hypergeometricseries_u relies on this and multiplies by -zi; the two must
    // change together.
    if (fi)
        for (int64_t j = 0; j < nz; ++j) fi[j] = -fi[j];
    return 0;
}

// ---------------------------------------------------------------------------
// ARFIMA autocovariances

struct ts_cplx {
    // One complex value with its parts side by side, unlike the matrices, which keep all real
    // parts ahead of all imaginary parts.
    double re, im;
};

bool ts_bad(const ts_cplx& x) { return is_missing(x.re) || is_missing(x.im) || !ts_finite(x.re) || !ts_finite(x.im); }

ts_cplx ts_cget(const value_object* v, int64_t k)
{
    // The imaginary part of element k sits n places after its real part. This reads storage
    // directly, so v must be a complex matrix and not a view.
    const int64_t n = (int64_t)v->rows * v->cols;
    return {vm_reals(v)[k], vm_reals(v)[n + k]};
}

// Operands come by value and the product goes to a local, so a caller may assign the result over
// one of its operands.
ts_cplx ts_mul(ts_cplx a, ts_cplx b)
{
    ts_cplx r;
    vb_complex_mul(a.re, a.im, b.re, b.im, &r.re, &r.im);
    return r;
}

// Fills out (N + 1 values) with the autocovariances of lags 0 .. N. T is a
// work area of (2q + 1) x max(c, 1) complex values, PQ one of 2c. Returns 0
// or an error code; a complex result sets every value to missing.
int vb_arfima_acv(int64_t N, const value_object* R, const value_object* M, const value_object* H,
                  const value_object* w, const value_object* Z, double s2, int64_t q, ts_cplx* T,
                  ts_cplx* PQ, double* out)
{
    const int64_t c = (int64_t)R->rows * R->cols;
    const int64_t D = (int64_t)w->rows * w->cols;
    // Without any R the work area still needs one column, which then carries just the weights.
    const int64_t cc = c > 0 ? c : 1;
    const int64_t nr = 2 * q + 1;
    const double* wd = vm_reals(w);
    ts_cplx* P = PQ;
    ts_cplx* Q = PQ + c;
    // The powers r^(2c-1) and r^(2c) do not depend on the lag, so they are formed once ahead of
    // the lag loop.
    for (int64_t j = 0; j < c; ++j) {
        const ts_cplx r = ts_cget(R, j);
        vb_complex_pow(r.re, r.im, (double)(2 * c - 1), 0, &P[j].re, &P[j].im);
        vb_complex_pow(r.re, r.im, (double)(2 * c), 0, &Q[j].re, &Q[j].im);
        if (is_missing(P[j].re) || is_missing(P[j].im) || is_missing(Q[j].re) || is_missing(Q[j].im))
            return TS_E_MISSING;
    }
    if (c > 0 && H->rows < nr) return VM_E_CONFORM;
    for (int64_t g = 0; g <= N; ++g) {
        for (int64_t i = 0; i < nr; ++i) {
            // The index into w, and for c > 0 the two rows of H, must lie
            // inside their matrices: refuse the call rather than read outside.
            const int64_t wi = D - nr - g + i;
            if (wi < 0 || wi >= D) return VM_E_CONFORM;
            for (int64_t j = 0; j < cc; ++j) {
                ts_cplx t;
                if (c > 0) {
                    // The two rows mirror each other: h1 + h2 is 2(N + q - c) for every g and i.
                    // With N = 4, q = 0 and c = 1, lag 0 uses rows 4 and 2, lag 1 rows 3 and 3. At
                    // g = 0 and i = 2q, h2 is N - 2c, so N below 2c ends in VM_E_CONFORM.
                    const int64_t h1 = N - g + i, h2 = N + 2 * (q - c) + g - i;
                    if (h1 < 0 || h1 >= H->rows || h2 < 0 || h2 >= H->rows) return VM_E_CONFORM;
                    t = ts_mul(ts_cget(H, h1 * c + j), Q[j]);
                    if (ts_bad(t)) return TS_E_MISSING;
                    const ts_cplx h = ts_cget(H, h2 * c + j);
                    t.re += h.re;
                    t.im += h.im;
                    if (ts_bad(t)) return TS_E_MISSING;
                    // The bracket is now r^(2c) h1 + h2 + r^(2c-1), with h1 and h2 the two
                    // elements of H. Multiplied by r it reads r^(2c) (1 + r h1) + r h2, which
                    // suits series whose leading power of r has been divided out.
                    t.re += P[j].re;
                    t.im += P[j].im;
                    if (ts_bad(t)) return TS_E_MISSING;
                    t = ts_mul(t, {wd[wi], 0});
                    if (ts_bad(t)) return TS_E_MISSING;
                    const ts_cplx z = ts_cget(Z, j);
                    vb_complex_div(t.re, t.im, z.re, z.im, &t.re, &t.im);
                    if (ts_bad(t)) return TS_E_MISSING;
                } else {
                    t = {wd[wi], 0};
                    if (ts_bad(t)) return TS_E_MISSING;
                }
                // With q = 0 the single row has an implied factor of 1 and M is not read, even
                // when it holds an element.
                if (q > 0) {
                    t = ts_mul(t, ts_cget(M, i));
                    if (ts_bad(t)) return TS_E_MISSING;
                }
                T[i * cc + j] = t;
            }
        }
        ts_cplx U = {0, 0};
        for (int64_t k = 0; k < nr * cc; ++k) {
            U.re += T[k].re;
            U.im += T[k].im;
        }
        if (ts_bad(U)) return TS_E_MISSING;
        const ts_cplx a = ts_mul(U, {s2, 0});
        // The imaginary parts should cancel in the sum; what is left below the limit is dropped as
        // rounding. The limit is absolute and applies after scaling by s2. Above it the lags
        // already stored are overwritten too, and the return is 0 because a missing result is not
        // an error here.
        if (std::fabs(a.im) > TS_IMAG_LIMIT) {
            for (int64_t k = 0; k <= N; ++k) out[k] = MISSING_DOT;
            return 0;
        }
        out[g] = a.re;
    }
    return 0;
}

// A complex vector array: 3252, 3201, 3103.
int ts_complex_vector(const value_object* v)
{
    if (vb_need_value(v)) return 1;
    if (v->eltype != VM_COMPLEX) return vm_set_error(TS_E_NONCOMPLEX);
    if (!ts_is_vector(v)) return vm_set_error(VM_E_VECTOR);
    // ts_cget reads matrix storage directly and cannot follow a view.
    if (vm_is_view(v)) return vm_set_error(VM_E_VIEW);
    return 0;
}

}  // namespace

// Filters the columns of Y through vb_durbin_levinson. A nonzero flag returns one-step
// predictions. A zero flag returns residuals: raw when v is supplied, which then receives the
// variances, and otherwise divided by their standard deviations. The optional ld receives the log
// determinant.
void vb_toeplitzscale_u(int nargs)
{
    vb_enter("_toeplitzscale_u()");
    value_object* flag = vb_arg(nargs, 0);
    value_object* r = vb_arg(nargs, 1);
    value_object* Y = vb_arg(nargs, 2);
    value_object* v = nargs > 3 ? vb_arg(nargs, 3) : nullptr;
    value_object* ld = nargs > 4 ? vb_arg(nargs, 4) : nullptr;
    if (ts_real_scalar_rs(flag)) return;
    if (vb_need_value(r)) return;
    if (r->eltype != VM_REAL) return (void)vm_set_error(TS_E_NONREAL);
    if (r->rows < 1 || r->cols != 1) return (void)vm_set_error(VM_E_CONFORM);
    if (vb_need_value(Y)) return;
    if (Y->eltype != VM_REAL) return (void)vm_set_error(TS_E_NONREAL);
    const int64_t N = Y->rows;
    // r may hold up to N + 1 lags. A shorter r is extended with zeros by the recursion.
    if (N < r->rows - 1) return (void)vm_set_error(VM_E_CONFORM);
    if (v) {
        if (vb_need_value(v)) return;
        if (v->eltype != VM_REAL) return (void)vm_set_error(TS_E_NONREAL);
        // A v of the right shape is written in place, even as a view. Any other shape must be
        // resized, which is refused for a view.
        if (!(v->rows == N && v->cols == 1)) {
            if (vm_is_view(v)) return (void)vm_set_error(VM_E_VIEW);
            if (vm_reshape(v, VM_REAL, 0, (int)N, 1)) return;
        }
    }
    if (ld) {
        if (ts_real_scalar_sr(ld)) return;
        if (vm_is_view(ld)) return (void)vm_set_error(VM_E_VIEW);
        // Set ahead of the work, so a breakdown or an empty Y leaves a missing log determinant and
        // not the caller's old value.
        vm_reals(ld)[0] = MISSING_DOT;
    }
    if (vm_is_view(r) && vm_view_refresh(r)) return;
    if (vm_is_view(Y) && vm_view_refresh(Y)) return;
    const int K = Y->cols;
    value_object* E = vm_new_matrix(VM_REAL, (int)N, K);
    if (!E) return;
    // An empty series leaves here because the recursion writes v[0] and reads row 0 without
    // testing N.
    if (N == 0 || K == 0) return vb_return(nargs, E);
    double* work = (double*)mem_alloc_min((size_t)(3 * N) * sizeof(double));
    if (!work) {
        vm_free_value(E);
        return (void)vm_set_error(VM_E_NOMEM);
    }
    std::memset(work, 0, (size_t)(3 * N) * sizeof(double));
    double* e = vm_reals(E);
    // Rows that the recursion does not reach before a breakdown stay missing.
    for (int64_t i = 0; i < N * K; ++i) e[i] = MISSING_DOT;
    // The autocovariances, copied so that a view is read once.
    const int64_t ng = r->rows;
    double* gamma = (double*)mem_alloc_min((size_t)ng * sizeof(double));
    if (!gamma) {
        mem_free(work);
        vm_free_value(E);
        return (void)vm_set_error(VM_E_NOMEM);
    }
    for (int64_t k = 0; k < ng; ++k) gamma[k] = ts_get(r, k, 0);
    const int fl = vm_reals(flag)[0] != 0;
    double L = MISSING_DOT;
    // L is passed only when ld was given, since asking for the determinant also makes a variance
    // that is not positive count as a breakdown.
    const int rc = vb_durbin_levinson(gamma, ng, Y, E, fl, work, ld ? &L : nullptr);
    mem_free(gamma);
    if (rc > 0) {
        mem_free(work);
        vm_free_value(E);
        return (void)vm_set_error(rc);
    }
    // A breakdown is no runtime error: the matrix is returned with its first row missing. v is
    // left without new variances and ld stays missing.
    if (rc < 0) {
        for (int j = 0; j < K; ++j) e[j] = MISSING_DOT;
    } else {
        if (v) {
            for (int64_t t = 0; t < N; ++t) {
                if (vm_is_view(v)) vm_view_put(v, (int)t, 0, work[t]);
                else vm_reals(v)[t] = work[t];
            }
        } else if (!fl) {
            for (int64_t t = 0; t < N; ++t) {
                // The first N doubles of work are the prediction variances, so a variance of 0.75
                // divides its row by about 0.866.
                const double sd = mathf_sqrt(work[t]);
                for (int j = 0; j < K; ++j) e[t * K + j] /= sd;
            }
        }
        if (ld) vm_reals(ld)[0] = L;
    }
    mem_free(work);
    vb_return(nargs, E);
}

// Fills F with the series for every integer shift between the two values in Kv, one row per shift
// and one column per z. Only the highest shift is summed; the rows above it follow by recursion.
// The returned scalar is 0 on success and 1 on failure, so numerical trouble does not stop the
// calling program.
void vb_hypergeometricseries_u(int nargs)
{
    vb_enter("_hypergeometricseries_u()");
    value_object* Kv = vb_arg(nargs, 0);
    value_object* a = vb_arg(nargs, 1);
    value_object* c = vb_arg(nargs, 2);
    value_object* z = vb_arg(nargs, 3);
    value_object* F = vb_arg(nargs, 4);
    if (vb_need_value(Kv)) return;
    if (Kv->eltype != VM_REAL) return (void)vm_set_error(TS_E_NONREAL);
    if (!ts_is_vector(Kv)) return (void)vm_set_error(VM_E_VECTOR);
    if ((int64_t)Kv->rows * Kv->cols != 2) return (void)vm_set_error(VM_E_CONFORM);
    if (ts_real_scalar_rs(a) || ts_real_scalar_rs(c)) return;
    if (vb_need_numeric(z)) return;
    if (!ts_is_vector(z)) return (void)vm_set_error(VM_E_VECTOR);
    if (vb_need_numeric(F)) return;
    if (vm_is_view(F)) return (void)vm_set_error(VM_E_VIEW);
    double tol = TS_TOL;
    int maxiter = TS_MAXITER;
    if (nargs > 5) {
        value_object* tv = vb_arg(nargs, 5);
        if (ts_real_scalar_rs(tv)) return;
        tol = vb_real_first(tv);
        // Written as a negated range so that a NaN is refused as well.
        if (!(tol > 0 && tol < 1)) return (void)vm_set_error(VM_E_RANGE);
    }
    if (nargs > 6) {
        value_object* mv = vb_arg(nargs, 6);
        if (ts_real_scalar_rs(mv)) return;
        const double m = std::floor(vb_real_first(mv) + 0.5);
        if (!(m >= 1)) return (void)vm_set_error(VM_E_RANGE);
        // The bound is tested before the cast, because converting a double beyond the int range is
        // undefined.
        maxiter = m > 2147483647.0 ? 2147483647 : (int)m;
    }
    if (vm_is_view(z) && vm_view_refresh(z)) return;
    const double k0 = ts_get(Kv, 0, 0), k1 = Kv->rows == 1 ? ts_get(Kv, 0, 1) : ts_get(Kv, 1, 0);
    // The two shifts may come in either order and are rounded to the nearest integer, halves
    // upward: 2.6 becomes 3 and -1.5 becomes -1.
    const double hi = std::floor((k0 > k1 ? k0 : k1) + 0.5);
    const double lo = std::floor((k0 < k1 ? k0 : k1) + 0.5);
    const double nd = hi - lo;
    // Keeps n + 1 within an int for the reshape, and refuses a NaN difference.
    if (!(nd >= 0 && nd < 2147483647.0)) return (void)vm_set_error(VM_E_RANGE);
    const int n = (int)nd;
    const int64_t nz = (int64_t)z->rows * z->cols;
    const bool cplx = z->eltype == VM_COMPLEX;
    value_object* rcv = vm_new_real_scalar_val(0);
    if (!rcv) return;
    if (vm_reshape(F, cplx ? VM_COMPLEX : VM_REAL, 0, n + 1, (int)nz)) {
        vm_free_value(rcv);
        return;
    }
    if (nz == 0) return vb_return(nargs, rcv);
    // Failure is assumed from here on and cleared only once the whole table is filled. An empty z
    // has already returned 0 with a table of no columns.
    vm_reals(rcv)[0] = 1;
    double* zbuf = (double*)mem_alloc_min((size_t)(16 * nz));
    double* work = (double*)mem_alloc_min((size_t)(8 * nz) * 2 + (size_t)nz);
    if (!zbuf || !work) {
        if (zbuf) mem_free(zbuf);
        if (work) mem_free(work);
        vm_free_value(rcv);
        return (void)vm_set_error(VM_E_NOMEM);
    }
    double* zr = zbuf;
    double* zi = zbuf + nz;
    for (int64_t j = 0; j < nz; ++j) {
        if (cplx) {
            zr[j] = vm_reals(z)[j];
            zi[j] = vm_reals(z)[nz + j];
        } else {
            zr[j] = vm_is_view(z) ? vm_view_get_linear(z, j) : vm_reals(z)[j];
            zi[j] = 0;
        }
    }
    const int64_t cells = (int64_t)(n + 1) * nz;
    double* fr = vm_reals(F);
    double* fi = cplx ? fr + cells : nullptr;
    // If the sum or the recursion stops early, the cells not yet computed read as missing.
    for (int64_t i = 0; i < cells * (cplx ? 2 : 1); ++i) fr[i] = MISSING_DOT;
    // Row i belongs to shift lo + i. For shifts -2 and 3 the table has six rows: the sum fills row
    // 5 with a + 3 and c + 3, and the recursion climbs to row 0 with a - 2 and c - 2.
    double A = vb_real_first(a) + hi, C = vb_real_first(c) + hi;
    int rc = vb_hypergeometric_sum(A, C, zr, cplx ? zi : nullptr, nz, fr + (int64_t)n * nz,
                                   cplx ? fi + (int64_t)n * nz : nullptr, tol, maxiter, work);
    if (rc == 0) {
        // The lower rows by W(A, C) = (A / C) (1 + z W(A + 1, C + 1)).
        bool ok = true;
        for (int row = n - 1; row >= 0 && ok; --row) {
            A -= 1;
            C -= 1;
            // A / C has no value here, and the rows further up all build on this one, so the
            // recursion ends with them missing.
            if (std::fabs(C) < TS_TINY) {
                ok = false;
                break;
            }
            const double ratio = A / C;
            double* cur = fr + (int64_t)row * nz;
            const double* nxt = cur + nz;
            for (int64_t j = 0; j < nz && ok; ++j) {
                if (cplx) {
                    double* ci = fi + (int64_t)row * nz;
                    const double* ni = ci + nz;
                    double re, im;
                    // The row below holds the series at the conjugate of z, so the recursion has
                    // to use the conjugate too.
                    vb_complex_mul(nxt[j], ni[j], zr[j], -zi[j], &re, &im);
                    vb_complex_mul(re + 1, im, ratio, 0, &cur[j], &ci[j]);
                    if (is_missing(cur[j])) ok = false;
                } else {
                    cur[j] = (zr[j] * nxt[j] + 1) * ratio;
                    if (!ts_finite(cur[j])) {
                        cur[j] = MISSING_DOT;
                        ok = false;
                    }
                }
            }
        }
        if (ok) vm_reals(rcv)[0] = 0;
    }
    mem_free(zbuf);
    mem_free(work);
    vb_return(nargs, rcv);
}

// Applies (1 - L)^d to a column: y[t] is the sum over i of pi(i) x[t - i], with values before the
// sample taken as zero. The work grows with the square of the length.
void vb_fracdiff(int nargs)
{
    vb_enter("fracdiff()");
    value_object* x = vb_arg(nargs, 0);
    value_object* dv = vb_arg(nargs, 1);
    if (vb_need_value(x)) return;
    if (x->eltype != VM_REAL) return (void)vm_set_error(TS_E_NONREAL);
    // An empty matrix of any shape is let through and gives a 0 x 1 result.
    if (x->cols != 1 && (int64_t)x->rows * x->cols != 0) return (void)vm_set_error(VM_E_COLVEC);
    if (ts_real_scalar_rs(dv)) return;
    const double d = vb_real_first(dv);
    // Tested ahead of the range so that a missing d gets its own message and code.
    if (is_missing(d)) {
        ts_print_error("fractional difference parameter is missing\n");
        return (void)vm_set_error(TS_E_MISSING);
    }
    if (d <= -1 || d >= 1) {
        ts_print_error("fractional difference parameter is out of range\n");
        return (void)vm_set_error(VM_E_RANGE);
    }
    if (vm_is_view(x) && vm_view_refresh(x)) return;
    const int64_t n = x->cols == 1 ? x->rows : 0;
    value_object* y = vm_new_matrix(VM_REAL, (int)n, 1);
    if (!y) return;
    double* yd = vm_reals(y);
    double* xd = n ? (double*)mem_alloc_min((size_t)n * sizeof(double)) : nullptr;
    if (n && !xd) {
        vm_free_value(y);
        return (void)vm_set_error(VM_E_NOMEM);
    }
    // y starts as a copy of x, which is the lag 0 term with weight 1. xd keeps the input apart
    // because y changes while later lags still need the original values.
    for (int64_t i = 0; i < n; ++i) yd[i] = xd[i] = ts_get(x, i, 0);
    // For d of practically zero the operator is the identity, and the copy is already the answer.
    if (std::fabs(d) > TS_EPS && n > 1) {
        // pi(i) = pi(i-1) (i - 1 - d) / i: the weights of (1 - L)^d.
        double pi = 1;
        for (int64_t i = 1; i < n; ++i) {
            // For d = 0.4 the weights run 1, -0.4, -0.12, -0.064, so x = (1, 1, 1) becomes (1,
            // 0.6, 0.48).
            pi = pi * ((double)(i - 1) - d) / (double)i;
            if (!ts_finite(pi)) {
                mem_free(xd);
                vm_free_value(y);
                ts_print_error("series is too long\n");
                return (void)vm_set_error(VM_E_RANGE);
            }
            for (int64_t j = 0; j + i < n; ++j) yd[i + j] += pi * xd[j];
        }
    }
    if (xd) mem_free(xd);
    vb_return(nargs, y);
}

// Checks the precomputed pieces, sizes the work area and lets vb_arfima_acv combine them into a
// column of autocovariances for lags 0 to N. The shape checks here are partial: whether H and w
// are long enough for N and q is settled there, index by index.
void vb_arfimaacf_u(int nargs)
{
    vb_enter("arfimaacf_u()");
    vm_set_error(0);
    value_object* Nv = vb_arg(nargs, 0);
    value_object* R = vb_arg(nargs, 1);
    value_object* M = vb_arg(nargs, 2);
    value_object* H = vb_arg(nargs, 3);
    value_object* w = vb_arg(nargs, 4);
    value_object* Z = vb_arg(nargs, 5);
    value_object* s2v = vb_arg(nargs, 6);
    if (ts_real_scalar_rs(Nv)) return;
    const double Nd = std::trunc(vb_real_first(Nv));
    if (ts_complex_vector(R)) return;
    const int64_t c = (int64_t)R->rows * R->cols;
    if (ts_complex_vector(M)) return;
    const int64_t L = (int64_t)M->rows * M->cols;
    if (vb_need_value(H)) return;
    if (H->eltype != VM_COMPLEX) return (void)vm_set_error(TS_E_NONCOMPLEX);
    if (vm_is_view(H)) return (void)vm_set_error(VM_E_VIEW);
    // With an empty R neither H nor Z enters the result, so their sizes are not checked.
    if (c > 0 && (H->rows < 1 || H->cols != c)) return (void)vm_set_error(VM_E_CONFORM);
    if (vb_need_value(w)) return;
    if (w->eltype != VM_REAL) return (void)vm_set_error(TS_E_NONREAL);
    if (!ts_is_vector(w)) return (void)vm_set_error(VM_E_VECTOR);
    if (vm_is_view(w)) return (void)vm_set_error(VM_E_VIEW);
    if ((int64_t)w->rows * w->cols == 0) return (void)vm_set_error(VM_E_CONFORM);
    if (ts_complex_vector(Z)) return;
    if (c > 0 && (int64_t)Z->rows * Z->cols != c) return (void)vm_set_error(VM_E_CONFORM);
    if (ts_real_scalar_rs(s2v)) return;
    const double s2 = vb_real_first(s2v);
    // Lags 0 .. N; N = -1 asks for none, and a negative count below that
    // would size a matrix negatively.
    if (!(Nd >= -1 && Nd < 2147483646.0)) return (void)vm_set_error(VM_E_RANGE);
    const int64_t N = (int64_t)Nd;
    value_object* out = vm_new_matrix(VM_REAL, (int)(N + 1), 1);
    if (!out) return;
    double* od = vm_reals(out);
    for (int64_t g = 0; g <= N; ++g) od[g] = 0;
    // A zero variance makes every autocovariance zero, so the zero fill is the answer and the
    // lengths of H and w are not tested.
    if (s2 == 0 || N < 0) return vb_return(nargs, out);
    // M holds 2q + 1 values, so lengths 1 and 3 give q = 0 and 1. For an even length the division
    // rounds down and the last element goes unused.
    const int64_t q = L > 0 ? (L - 1) / 2 : 0;
    const int64_t cc = c > 0 ? c : 1;
    const size_t cells = (size_t)((2 * q + 1) * cc + 2 * c);
    ts_cplx* work = (ts_cplx*)mem_alloc_min(cells * sizeof(ts_cplx));
    if (!work) {
        vm_free_value(out);
        return (void)vm_set_error(VM_E_NOMEM);
    }
    // One block serves both areas: the 2c powers lie at the front and the table of terms follows
    // them.
    const int rc = vb_arfima_acv(N, R, M, H, w, Z, s2, q, work + 2 * c, work, od);
    mem_free(work);
    if (rc) {
        vm_free_value(out);
        return (void)vm_set_error(rc);
    }
    vb_return(nargs, out);
}
