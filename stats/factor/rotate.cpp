// Varimax and promax rotation of factor loadings.
#include "stats/factor/rotate.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "stats/factor/factor.h"
#include "stats/factor/factor_store.h"

namespace {

// Turns a loadings matrix into rotated loadings and the transformations behind them.
// rotate_compute works on plain row-major vectors: it can scale the rows to unit length, iterates
// the rotation M, fits an oblique transformation on top for promax, and undoes the row scaling
// before it returns. rotate_run wraps it for stored factor results: it reads "Ld", stores the
// outcome and updates the state. During the iterations L is recomputed from the unrotated ld after
// each change of M, so the two stay in step and rounding does not pile up in L.
constexpr int kMaxPasses = 1000;  // iterations of the varimax criterion
constexpr int RC_CANNOT_ROTATE = 8902;
constexpr double kPi = 3.14159265358979323846;

using mat = std::vector<double>;

// c (n x m) = a (n x k) * b (k x m), all row-major.
mat mul(const mat& a, const mat& b, int n, int k, int m)
{
    mat c((size_t)n * m, 0);
    for (int i = 0; i < n; i++)
        for (int l = 0; l < k; l++) {
            const double v = a[(size_t)i * k + l];
            for (int j = 0; j < m; j++) c[(size_t)i * m + j] += v * b[(size_t)l * m + j];
        }
    return c;
}

// a' b for a (n x k) and b (n x m).
mat tmul(const mat& a, const mat& b, int n, int k, int m)
{
    mat c((size_t)k * m, 0);
    for (int i = 0; i < n; i++)
        for (int l = 0; l < k; l++) {
            const double v = a[(size_t)i * k + l];
            for (int j = 0; j < m; j++) c[(size_t)l * m + j] += v * b[(size_t)i * m + j];
        }
    return c;
}

// Symmetric inverse of the f x f matrix a by sweeping.
int inverse(mat& a, int f)
{
    // mat_invsym is given no stride, so the block moves into rows of matsize doubles and back; f
    // must not exceed matsize. The copy back happens even when the code is nonzero.
    const int ms = g_set.matsize;
    std::vector<double> w((size_t)ms * f);
    for (int i = 0; i < f; i++)
        for (int j = 0; j < f; j++) w[(size_t)i * ms + j] = a[(size_t)i * f + j];
    const int rc = mat_invsym(w.data(), 0, f - 1, -1);
    for (int i = 0; i < f; i++)
        for (int j = 0; j < f; j++) a[(size_t)i * f + j] = w[(size_t)i * ms + j];
    return rc;
}

// Eigenvectors (columns, replacing a) and descending eigenvalues of the
// symmetric f x f matrix a.
int eigen(mat& a, int f, mat& values)
{
    const int ms = g_set.matsize;
    std::vector<double> w((size_t)ms * f);
    for (int i = 0; i < f; i++)
        for (int j = 0; j < f; j++) w[(size_t)i * ms + j] = a[(size_t)i * f + j];
    values.assign((size_t)f, 0);
    const int rc = mat_symeigen(w.data(), f, values.data());
    for (int i = 0; i < f; i++)
        for (int j = 0; j < f; j++) a[(size_t)i * f + j] = w[(size_t)i * ms + j];
    // A 1 from mat_symeigen becomes RC_NOT_CONVERGED; other codes pass through.
    return rc == 1 ? RC_NOT_CONVERGED : rc;
}

// The first f columns of ld (p x r) times M (f x f).
mat rotate_cols(const mat& ld, const mat& M, int p, int r, int f)
{
    // ld keeps its stride r, so once f has dropped the trailing columns are merely skipped.
    mat L((size_t)p * f, 0);
    for (int i = 0; i < p; i++)
        for (int l = 0; l < f; l++) {
            const double v = ld[(size_t)i * r + l];
            for (int j = 0; j < f; j++) L[(size_t)i * f + j] += v * M[(size_t)l * f + j];
        }
    return L;
}

// One sweep of planar rotations over the successive column pairs.
void planar(mat& M, mat& L, const mat& ld, int p, int r, int f)
{
    // Neighbouring pairs share a column, so L is refreshed after each turn; otherwise the next
    // angle would come from outdated loadings.
    for (int j = 0; j + 1 < f; j++) {
        double A = 0, Bv = 0, C = 0, D = 0;
        for (int i = 0; i < p; i++) {
            const double x = L[(size_t)i * f + j], y = L[(size_t)i * f + j + 1];
            const double u = x * x - y * y, v = 2 * x * y;
            A += u;
            Bv += v;
            C += u * u - v * v;
            D += u * v;
        }
        // Kaiser's pairwise solution: tan(4 phi) = num / den. Rows (1, 1) and (1, -1) give A = Bv
        // = D = 0 and C = -8, so t = -pi and phi = -pi/4; starting from M = I, the loadings become
        // (0, 1.414) and (1.414, 0).
        const double num = 2 * D - 2 * A * Bv / p;
        const double den = C - (A * A - Bv * Bv) / p;
        double t;
        if (den == 0) {
            t = num >= 0 ? kPi : -kPi;
        } else {
            const double q = num / den;
            // Values from MISSING_DOT upwards count as missing; such an angle is passed along and
            // kept away from atan and sin.
            t = q < MISSING_DOT ? std::atan(q) : MISSING_DOT;
            // atan cannot tell opposite quadrants apart. Without the half turn a negative den
            // would lead to the criterion's minimum instead of its maximum.
            if (den < 0 && t < MISSING_DOT) t -= kPi;
        }
        const double phi = t < MISSING_DOT ? t * 0.25 : MISSING_DOT;
        const double s = phi >= -1e18 && phi <= 1e18 ? std::sin(phi) : MISSING_DOT;
        // phi lies between -3 pi/8 and pi/4, where the cosine is positive, so the positive root is
        // the right one.
        const double c = 1 - s * s >= 0 ? std::sqrt(1 - s * s) : MISSING_DOT;
        for (int k = 0; k < f; k++) {
            const double a = M[(size_t)k * f + j], b = M[(size_t)k * f + j + 1];
            M[(size_t)k * f + j] = c * a + s * b;
            M[(size_t)k * f + j + 1] = c * b - s * a;
        }
        L = rotate_cols(ld, M, p, r, f);
    }
}

void note(const char* s, int cls)
{
    out_msg_class = cls;
    out_print_text(s);
}

}  // namespace

// Works on a copy of the loadings. A Break ends the iterations but not the function: the later
// steps still run, out is filled and the Break code is returned. After another error out->L is not
// set, so out must not be used.
int rotate_compute(const factor_state* st, const std::vector<double>& ld_in, int p, int r, rot_result* out,
                   int print)
{
    int f = st->f < r ? st->f : r;
    mat ld = ld_in;
    // Kaiser normalisation; a row without loadings stays as it is.
    std::vector<double> h((size_t)p, 1);
    if (st->normalise)
        for (int i = 0; i < p; i++) {
            double s = 0;
            for (int q = 0; q < r; q++) s += ld[(size_t)i * r + q] * ld[(size_t)i * r + q];
            if (s > 0) h[(size_t)i] = std::sqrt(s);
            for (int q = 0; q < r; q++) ld[(size_t)i * r + q] /= h[(size_t)i];
        }
    double prev = -1;
    mat M, L, B, A, V;
    int rc = 0;
    // Each restart begins at the identity with one factor fewer. ld and h are kept, because the
    // row lengths are taken over all r columns and do not depend on f.
    for (;;) {  // restart point
        M.assign((size_t)f * f, 0);
        for (int j = 0; j < f; j++) M[(size_t)j * f + j] = 1;
        B.assign((size_t)f * f, 0);
        L = rotate_cols(ld, M, p, r, f);
        V.assign((size_t)f, 0);
        double crit = 0;
        int iter = 0;
        bool restart = false;
        // A single factor has nothing to rotate against: M stays 1 and L is the first column of
        // ld.
        if (f > 1)
            for (;;) {
                // The tolerance is relative to the criterion and is first tested after three
                // passes, when crit and prev both come from real passes.
                if (iter > 2 && crit - prev < st->ltolerance * crit) break;
                if (iter >= kMaxPasses || g_break.pending) break;
                // RC_BREAK is let through so that this pass completes; the pending test above then
                // ends the loop.
                if ((rc = poll_step()) && rc != RC_BREAK) return rc;
                std::vector<double> d((size_t)f, 0);
                for (int i = 0; i < p; i++)
                    for (int j = 0; j < f; j++) d[(size_t)j] += L[(size_t)i * f + j] * L[(size_t)i * f + j];
                // B is ld' times (L cubed elementwise minus L diag(d) / p), which is the gradient
                // of the varimax criterion in M up to a constant factor.
                for (int j = 0; j < f; j++)
                    for (int k = 0; k < f; k++) {
                        double v = 0;
                        for (int i = 0; i < p; i++) {
                            const double l = L[(size_t)i * f + k];
                            v += ld[(size_t)i * r + j] * (l * l * l - l * d[(size_t)k] / p);
                        }
                        B[(size_t)j * f + k] = v;
                    }
                A = tmul(B, B, f, f, f);
                if ((rc = eigen(A, f, V))) return rc;
                if (f > 2 && V[0] > 0) {
                    // V held the eigenvalues of B'B; their roots are the singular values of B, and
                    // the sum of these is the criterion. The division by V below relies on the
                    // roots having been taken.
                    for (double& v : V) v = v > 0 ? std::sqrt(v) : 0;
                    prev = crit;
                    crit = 0;
                    for (double v : V) crit += v;
                    if (st->trace) {
                        note("criterion = ", OUT_TEXT);
                        out_msg_class = OUT_RESULT;
                        out_print_text(fmt_format_number("%12.7f", crit));
                        out_newline();
                    }
                    // With a zero singular value (B'B)^-1/2 does not exist and the division below
                    // would fail. One factor is given up; when three become two, the restarted
                    // round takes the planar branch.
                    if (!(V[(size_t)f - 1] > 0)) {
                        f--;
                        if (f == 0) {
                            if (print) note("cannot rotate\n", OUT_ERROR);
                            return RC_CANNOT_ROTATE;
                        }
                        if (print) note("cannot rotate; attempting fewer factors\n", OUT_TEXT);
                        restart = true;
                        break;
                    }
                    // M = B (B'B)^-1/2, the orthogonal polar factor of B.
                    mat S((size_t)f * f, 0);
                    for (int i = 0; i < f; i++)
                        for (int j = 0; j < f; j++)
                            for (int q = 0; q < f; q++)
                                S[(size_t)i * f + j] += A[(size_t)i * f + q] * A[(size_t)j * f + q] / V[(size_t)q];
                    A = S;
                    M = mul(B, A, f, f, f);
                    L = rotate_cols(ld, M, p, r, f);
                } else {
                    planar(M, L, ld, p, r, f);
                    // The planar sweeps compute no criterion. Equal values satisfy the tolerance
                    // test once iter reaches 3, so two factors get three sweeps when ltolerance is
                    // positive.
                    if (f == 2) crit = prev = 1;
                }
                iter++;
            }
        if (!restart) break;
    }

    out->f = f;
    out->M = M;
    out->B = B;
    out->V = V;
    out->M2.clear();
    if (st->rot_kind == FAC_ROT_PROMAX) {
        // Target from the normalised varimax loadings.
        const double pw = st->power;
        // The power keeps the sign: with 3, a loading of 0.8 becomes 0.512, -0.5 becomes -0.125
        // and 0.2 becomes 0.008, so small ones fade fastest. This must come before the next loop,
        // which takes the row scaling out of L.
        mat P((size_t)p * f);
        for (size_t i = 0; i < P.size(); i++) P[i] = L[i] * std::pow(std::fabs(L[i]), pw - 1);
        for (int i = 0; i < p; i++)
            for (int j = 0; j < f; j++) L[(size_t)i * f + j] *= h[(size_t)i];
        // U = (L'L)^-1 L'P, scaled so that the factor correlations have unit diagonal.
        mat LP = tmul(L, P, p, f, f);
        mat LL = tmul(L, L, p, f, f);
        if ((rc = inverse(LL, f))) return rc;
        mat U = mul(LL, LP, f, f, f);
        mat UU = tmul(U, U, f, f, f);
        if ((rc = inverse(UU, f))) return rc;
        // Multiplying column j of U by s divides the j-th diagonal element of (U'U)^-1 by s
        // squared: a 4 there gives s = 2 and becomes 1.
        mat M2 = U;
        for (int i = 0; i < f; i++)
            for (int j = 0; j < f; j++) M2[(size_t)i * f + j] *= std::sqrt(UU[(size_t)j * f + j]);
        out->B = U;
        out->M2 = M2;
        L = mul(L, M2, p, f, f);
    } else {
        for (int i = 0; i < p; i++)
            for (int j = 0; j < f; j++) L[(size_t)i * f + j] *= h[(size_t)i];
    }
    out->L = L;
    return g_break.pending;
}

// "Ld" must have exactly p rows and at least r columns. A result cut short by Break is stored like
// a finished one, and the Break code is handed on at the end.
int rotate_run(factor_state* st, int print)
{
    const int p = st->p;
    const int r = st->r;
    const int ms = g_set.matsize;
    std::vector<double> buf((size_t)p * ms);
    int rows = 0, cols = 0;
    if (fac_read_matrix("Ld", buf.data(), ms, ms, ms, &rows, &cols) || rows != p || cols < r) return RC_NO_MEMORY;
    std::vector<double> ld((size_t)p * r);
    for (int i = 0; i < p; i++)
        for (int j = 0; j < r; j++) ld[(size_t)i * r + j] = buf[(size_t)i * ms + j];
    rot_result res;
    int rc = rotate_compute(st, ld, p, r, &res, print);
    if (rc && rc != RC_BREAK) return rc;
    const int f = res.f;
    // src keeps the first failure and skips the remaining stores. st changes only after all of
    // them succeeded, so it does not announce a rotation that is not there.
    int src = fac_store_matrix("L", res.L.data(), f, p, f);
    if (!src) src = fac_store_matrix("M", res.M.data(), f, f, f);
    if (!src) src = fac_store_matrix("B", res.B.data(), f, f, f);
    if (!src) src = fac_store_row("V", res.V.data(), f);
    if (!src && !res.M2.empty()) src = fac_store_matrix("M2", res.M2.data(), f, f, f);
    if (src) return src;
    st->f = f;
    st->rotated = 1;
    if (print) {
        // Saved before printing, because the table can be interrupted. The table reads "L" and
        // st->f, so both must be set by now.
        if ((src = factor_state_save(st))) return src;
        out_newline();
        note("            (", OUT_TEXT);
        note(st->rot_kind == FAC_ROT_PROMAX ? "promax" : "varimax", OUT_TEXT);
        note(" rotation)", OUT_TEXT);
        out_newline();
        if ((src = factor_loading_table(st, 1))) return src;
    }
    return rc ? rc : g_break.pending;
}
