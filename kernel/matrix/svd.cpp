// Singular value decomposition A = U diag(w) V' by the Golub-Reinsch
// algorithm: Householder reduction to bidiagonal form, accumulation of the
// right-hand and left-hand transformations, then implicit-shift QR sweeps on
// the bidiagonal form, at most 30 per singular value. Square roots of sums of
// squares are taken directly (no rescaling inside the iteration); a matrix
// whose elements lie so far from 1 that those squares would overflow or
// underflow is first scaled by a power of two, which changes no digit of U or
// V and is undone exactly on w.
#include "kernel/matrix/linalg.h"

#include <cmath>


#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings.h"

namespace {

enum { SVD_MAX_ITER = 30, SVD_SAFE_EXP = 300 };

// The root of a sum of squares; a negative radicand gives the missing value.
double svd_root(double x)
{
    return x < 0 ? MISSING_DOT : std::sqrt(x);
}

double svd_pythag(double a, double b)
{
    return svd_root(a * a + b * b);
}

// |a| with the sign of b (b >= 0 counts as positive).
double svd_sign(double a, double b)
{
    return b >= 0 ? std::fabs(a) : -std::fabs(a);
}

// Polls the window system at an outer step; the pending Break code.
int svd_poll()
{
    gui_poll();
    return g_break.pending;
}

}  // namespace

int mat_svd_decompose(double* u, int m, int n, int ldu, double* w, double* v, int ldv,
                      double* rv1)
{
    if (n <= 0 || m <= 0) return 0;
    auto A = [u, ldu](int i, int j) -> double& { return u[(size_t)i * ldu + j]; };
    auto V = [v, ldv](int i, int j) -> double& { return v[(size_t)i * ldv + j]; };

    // Exact power-of-two scaling of a matrix far from unit size.
    double amax = 0;
    for (int i = 0; i < m; i++)
        for (int j = 0; j < n; j++) amax = std::fmax(amax, std::fabs(A(i, j)));
    int shift = 0;
    if (amax > 0 && std::isfinite(amax) &&
        (std::ilogb(amax) > SVD_SAFE_EXP || std::ilogb(amax) < -SVD_SAFE_EXP)) {
        shift = std::ilogb(amax);
        for (int i = 0; i < m; i++)
            for (int j = 0; j < n; j++) A(i, j) = std::ldexp(A(i, j), -shift);
    }

    int rc = 0;
    double g = 0, scale = 0, anorm = 0, s, f, h, c, x, y, z;
    int l = 0, nm = 0;
    // Householder reduction to bidiagonal form.
    for (int i = 0; i < n; i++) {
        if ((rc = svd_poll())) return rc;
        l = i + 1;
        rv1[i] = scale * g;
        g = s = scale = 0;
        if (i < m) {
            for (int k = i; k < m; k++) scale += std::fabs(A(k, i));
            if (scale != 0) {
                for (int k = i; k < m; k++) {
                    A(k, i) /= scale;
                    s += A(k, i) * A(k, i);
                }
                f = A(i, i);
                g = -svd_sign(svd_root(s), f);
                h = f * g - s;
                A(i, i) = f - g;
                for (int j = l; j < n; j++) {
                    s = 0;
                    for (int k = i; k < m; k++) s += A(k, i) * A(k, j);
                    f = s / h;
                    for (int k = i; k < m; k++) A(k, j) += f * A(k, i);
                }
                for (int k = i; k < m; k++) A(k, i) *= scale;
            }
        }
        w[i] = scale * g;
        g = s = scale = 0;
        if (i < m && i != n - 1) {
            for (int k = l; k < n; k++) scale += std::fabs(A(i, k));
            if (scale != 0) {
                for (int k = l; k < n; k++) {
                    A(i, k) /= scale;
                    s += A(i, k) * A(i, k);
                }
                f = A(i, l);
                g = -svd_sign(svd_root(s), f);
                h = f * g - s;
                A(i, l) = f - g;
                for (int k = l; k < n; k++) rv1[k] = A(i, k) / h;
                for (int j = l; j < m; j++) {
                    s = 0;
                    for (int k = l; k < n; k++) s += A(j, k) * A(i, k);
                    for (int k = l; k < n; k++) A(j, k) += s * rv1[k];
                }
                for (int k = l; k < n; k++) A(i, k) *= scale;
            }
        }
        anorm = std::fmax(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
    }
    // Accumulation of the right-hand transformations.
    for (int i = n - 1; i >= 0; i--) {
        if ((rc = svd_poll())) return rc;
        if (i < n - 1) {
            if (g != 0) {
                // Double division to avoid a possible underflow.
                for (int j = l; j < n; j++) V(j, i) = (A(i, j) / A(i, l)) / g;
                for (int j = l; j < n; j++) {
                    s = 0;
                    for (int k = l; k < n; k++) s += A(i, k) * V(k, j);
                    for (int k = l; k < n; k++) V(k, j) += s * V(k, i);
                }
            }
            for (int j = l; j < n; j++) V(i, j) = V(j, i) = 0;
        }
        V(i, i) = 1;
        g = rv1[i];
        l = i;
    }
    // Accumulation of the left-hand transformations.
    for (int i = (m < n ? m : n) - 1; i >= 0; i--) {
        if ((rc = svd_poll())) return rc;
        l = i + 1;
        g = w[i];
        for (int j = l; j < n; j++) A(i, j) = 0;
        if (g != 0) {
            g = 1.0 / g;
            for (int j = l; j < n; j++) {
                s = 0;
                for (int k = l; k < m; k++) s += A(k, i) * A(k, j);
                f = (s / A(i, i)) * g;
                for (int k = i; k < m; k++) A(k, j) += f * A(k, i);
            }
            for (int j = i; j < m; j++) A(j, i) *= g;
        } else {
            for (int j = i; j < m; j++) A(j, i) = 0;
        }
        ++A(i, i);
    }
    // Diagonalization of the bidiagonal form.
    for (int k = n - 1; k >= 0; k--) {
        if ((rc = svd_poll())) return rc;
        for (int its = 1; its <= SVD_MAX_ITER; its++) {
            int flag = 1;
            for (l = k; l >= 0; l--) {
                nm = l - 1;
                // rv1[0] is always 0, so the search ends at l = 0 at the latest.
                if (l == 0 || std::fabs(rv1[l]) + anorm == anorm) {
                    flag = 0;
                    break;
                }
                if (std::fabs(w[nm]) + anorm == anorm) break;
            }
            if (flag) {
                // Cancellation of rv1[l], l > 0.
                c = 0;
                s = 1;
                for (int i = l; i <= k; i++) {
                    f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm) break;
                    g = w[i];
                    h = svd_pythag(f, g);
                    w[i] = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    for (int j = 0; j < m; j++) {
                        y = A(j, nm);
                        z = A(j, i);
                        A(j, nm) = y * c + z * s;
                        A(j, i) = z * c - y * s;
                    }
                }
            }
            z = w[k];
            if (l == k) {
                // Convergence: the singular value is made nonnegative.
                if (z < 0) {
                    w[k] = -z;
                    for (int j = 0; j < n; j++) V(j, k) = -V(j, k);
                }
                break;
            }
            if (its == SVD_MAX_ITER) return 430;
            // Shift from the bottom 2 x 2 minor.
            x = w[l];
            nm = k - 1;
            y = w[nm];
            g = rv1[nm];
            h = rv1[k];
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = svd_pythag(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + svd_sign(g, f))) - h)) / x;
            // Next QR transformation.
            c = s = 1;
            for (int j = l; j <= nm; j++) {
                const int i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = svd_pythag(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (int jj = 0; jj < n; jj++) {
                    x = V(jj, j);
                    z = V(jj, i);
                    V(jj, j) = x * c + z * s;
                    V(jj, i) = z * c - x * s;
                }
                z = svd_pythag(f, h);
                w[j] = z;
                // The rotation can be arbitrary when z = 0.
                if (z != 0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int jj = 0; jj < m; jj++) {
                    y = A(jj, j);
                    z = A(jj, i);
                    A(jj, j) = y * c + z * s;
                    A(jj, i) = z * c - y * s;
                }
            }
            rv1[l] = 0;
            rv1[k] = f;
            w[k] = x;
        }
    }

    // Every column of U with a nonnegative sum; V's column follows.
    for (int j = 0; j < n; j++) {
        double sum = 0;
        for (int i = 0; i < m; i++) sum += A(i, j);
        if (sum < 0) {
            for (int i = 0; i < m; i++) A(i, j) = -A(i, j);
            for (int i = 0; i < n; i++) V(i, j) = -V(i, j);
        }
    }
    if (shift)
        for (int j = 0; j < n; j++) w[j] = std::ldexp(w[j], shift);
    return 0;
}

// ---- U w V = A on named matrices ----

namespace {

// The three temporaries: "<mat1>" a full copy of A with A's names (becomes U),
// "<mat2>" 1 x n named r1 by A's columns (w), "<mat3>" n x n with A's column
// names on both sides (V).
int svd_make_temporaries(const char* a, int m, int n)
{
    const int k = mat_cur_kind;
    matrix_handle ha, h1, h2, h3;
    if (!mat_create("<mat1>", m, n, MAT_FULL, &h1) || !mat_create("<mat2>", 1, n, MAT_FULL, &h2) ||
        !mat_create("<mat3>", n, n, MAT_FULL, &h3))
        return RC_NO_MEMORY;
    mat_lookup(a, &ha);
    mat_lookup("<mat1>", &h1);
    for (int i = 0; i < m; i++)
        for (int j = 0; j < n; j++) h1.values[(size_t)i * n + j] = mat_get(&ha, i, j);
    if (mat_names_copy(a, k, MAT_ROWS, 0, -1, "<mat1>", k, MAT_ROWS) ||
        mat_names_copy(a, k, MAT_COLS, 0, -1, "<mat1>", k, MAT_COLS) ||
        mat_names_default("<mat2>", k, MAT_ROWS, 1, "r") ||
        mat_names_copy(a, k, MAT_COLS, 0, -1, "<mat2>", k, MAT_COLS) ||
        mat_names_copy(a, k, MAT_COLS, 0, -1, "<mat3>", k, MAT_ROWS) ||
        mat_names_copy(a, k, MAT_COLS, 0, -1, "<mat3>", k, MAT_COLS))
        return RC_NO_MEMORY;
    return 0;
}

}  // namespace

int mat_svd_named(const char* aname, const char* uname, const char* wname, const char* vname)
{
    matrix_handle h;
    mat_lookup(aname, &h);
    const int m = h.rows, n = h.cols;
    if (n > m || m == 0) return rc_message(503);
    if (n >= g_set.matsize) return rc_message(908);
    int rc = mat_check_missing(&h, 0, "matrix svd");
    if (rc) return rc;
    double* rv1 = (double*)mem_alloc(sizeof(double) * (size_t)g_set.matsize);
    if (!rv1) return rc_message(909);
    rc = svd_make_temporaries(aname, m, n);
    if (!rc) {
        matrix_handle h1, h2, h3;
        mat_lookup("<mat1>", &h1);
        mat_lookup("<mat2>", &h2);
        mat_lookup("<mat3>", &h3);
        rc = mat_svd_decompose(h1.values, m, n, n, h2.values, h3.values, n, rv1);
        if (rc == 430) rc_message(430);
    }
    mem_free(rv1);
    if (rc) return rc;
    mat_replace(uname, "<mat1>");
    mat_replace(wname, "<mat2>");
    mat_replace(vname, "<mat3>");
    return 0;
}
