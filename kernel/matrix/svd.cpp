// Singular value decomposition A = U diag(w) V' by the Golub-Reinsch
// algorithm: Householder reduction to bidiagonal form, accumulation of the
// right-hand and left-hand transformations, then implicit-shift QR sweeps on
// the bidiagonal form, at most 30 per singular value. Square roots of sums of
// squares are taken directly (no rescaling inside the iteration); a matrix
// whose elements lie so far from 1 that those squares would overflow or
// underflow is first scaled by a power of two, which changes no digit of U or
// V and is undone exactly on w.
//
// The arrays are stored by rows, while the algorithm works on columns. Every
// sum down a column is therefore formed for all columns at once, a row at a
// time (each column's sum still adds its terms from the top down), and the
// plane rotations of one QR sweep, which depend only on the bidiagonal form,
// are kept and applied to U and V a row at a time once the sweep is done
// (each element still sees them in the sweep's order). The results are those
// of the column-by-column algorithm to the last bit.
#include "kernel/matrix/linalg.h"

#include <cmath>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    SVD_MAX_ITER = 30,
    SVD_SAFE_EXP = 300,
    SVD_ROW_GROUP = 8   // rows rotated together, so that their chains overlap
};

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

// The element loops below are plain element-by-element arithmetic: the
// vectorizer may run them several elements at a time, which changes no
// result (no sum is reordered).
#pragma GCC push_options
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")

// y[j] += a * x[j] for j < n.
__attribute__((target_clones("avx2", "default"))) void svd_axpy(double* __restrict y, double a,
                                                                const double* __restrict x, int n)
{
    for (int j = 0; j < n; j++) y[j] += a * x[j];
}

// y[j] += x[j] for j < n.
__attribute__((target_clones("avx2", "default"))) void svd_add(double* __restrict y,
                                                               const double* __restrict x, int n)
{
    for (int j = 0; j < n; j++) y[j] += x[j];
}

#pragma GCC pop_options

// The plane rotations (c[q], s[q]), q < count, in that order, applied to
// columns (c0 + q, c0 + q + 1) of every row of a (rows rows): for each row
// and each rotation, with y and z the two elements, y c + z s and z c - y s.
// Consecutive rotations share a column, so a row is one chain of dependent
// steps: a group of rows is rotated together so that their chains overlap.
void svd_rotate_chain(double* a, int ld, int rows, int c0, const double* c, const double* s,
                      int count)
{
    static_assert(SVD_ROW_GROUP == 8, "the group's rows are named one by one");
    int r = 0;
    for (; r + SVD_ROW_GROUP <= rows; r += SVD_ROW_GROUP) {
        double* p[SVD_ROW_GROUP];
        for (int g = 0; g < SVD_ROW_GROUP; g++) p[g] = a + (size_t)(r + g) * ld + c0;
        double y0 = p[0][0], y1 = p[1][0], y2 = p[2][0], y3 = p[3][0];
        double y4 = p[4][0], y5 = p[5][0], y6 = p[6][0], y7 = p[7][0];
        for (int q = 0; q < count; q++) {
            const double cq = c[q], sq = s[q];
            const double z0 = p[0][q + 1], z1 = p[1][q + 1], z2 = p[2][q + 1], z3 = p[3][q + 1];
            const double z4 = p[4][q + 1], z5 = p[5][q + 1], z6 = p[6][q + 1], z7 = p[7][q + 1];
            p[0][q] = y0 * cq + z0 * sq;
            p[1][q] = y1 * cq + z1 * sq;
            p[2][q] = y2 * cq + z2 * sq;
            p[3][q] = y3 * cq + z3 * sq;
            p[4][q] = y4 * cq + z4 * sq;
            p[5][q] = y5 * cq + z5 * sq;
            p[6][q] = y6 * cq + z6 * sq;
            p[7][q] = y7 * cq + z7 * sq;
            y0 = z0 * cq - y0 * sq;
            y1 = z1 * cq - y1 * sq;
            y2 = z2 * cq - y2 * sq;
            y3 = z3 * cq - y3 * sq;
            y4 = z4 * cq - y4 * sq;
            y5 = z5 * cq - y5 * sq;
            y6 = z6 * cq - y6 * sq;
            y7 = z7 * cq - y7 * sq;
        }
        p[0][count] = y0;
        p[1][count] = y1;
        p[2][count] = y2;
        p[3][count] = y3;
        p[4][count] = y4;
        p[5][count] = y5;
        p[6][count] = y6;
        p[7][count] = y7;
    }
    for (; r < rows; r++) {
        double* p = a + (size_t)r * ld + c0;
        double y = p[0];
        for (int q = 0; q < count; q++) {
            const double z = p[q + 1];
            p[q] = y * c[q] + z * s[q];
            y = z * c[q] - y * s[q];
        }
        p[count] = y;
    }
}

// The rotations (c[q], s[q]), q < count, applied in order to the column pairs
// (piv, c0 + q) of every row of a, as in svd_rotate_chain; the pivot column
// is the chain.
void svd_rotate_pivot(double* a, int ld, int rows, int piv, int c0, const double* c,
                      const double* s, int count)
{
    for (int r = 0; r < rows; r++) {
        double* p = a + (size_t)r * ld;
        double y = p[piv];
        for (int q = 0; q < count; q++) {
            const double z = p[c0 + q];
            const double ny = y * c[q] + z * s[q];
            p[c0 + q] = z * c[q] - y * s[q];
            y = ny;
        }
        p[piv] = y;
    }
}

// dot[r] = the sum over k in [k0, n) of a(r, k) b[k], for the rows r0 .. r1 - 1
// of a, each sum from k0 upwards; rows are taken four at a time so that
// their sums overlap.
void svd_row_dots(const double* a, int ld, int r0, int r1, int k0, int n, const double* b,
                  double* dot)
{
    int r = r0;
    for (; r + 4 <= r1; r += 4) {
        const double* p0 = a + (size_t)r * ld;
        const double* p1 = p0 + ld;
        const double* p2 = p1 + ld;
        const double* p3 = p2 + ld;
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int k = k0; k < n; k++) {
            const double bk = b[k];
            s0 += p0[k] * bk;
            s1 += p1[k] * bk;
            s2 += p2[k] * bk;
            s3 += p3[k] * bk;
        }
        dot[r] = s0;
        dot[r + 1] = s1;
        dot[r + 2] = s2;
        dot[r + 3] = s3;
    }
    for (; r < r1; r++) {
        const double* p = a + (size_t)r * ld;
        double s = 0;
        for (int k = k0; k < n; k++) s += p[k] * b[k];
        dot[r] = s;
    }
}

}  // namespace

int mat_svd_decompose(double* u, int m, int n, int ldu, double* w, double* v, int ldv,
                      double* rv1)
{
    if (n <= 0 || m <= 0) return 0;
    auto A = [u, ldu](int i, int j) -> double& { return u[(size_t)i * ldu + j]; };
    auto V = [v, ldv](int i, int j) -> double& { return v[(size_t)i * ldv + j]; };

    // Work space: sums and factors of one step (the larger of m and n), and
    // the cosines and sines of the rotations of one sweep for V and for U.
    const int mx = m > n ? m : n;
    double* work =
        (double*)mem_alloc(sizeof(double) * ((size_t)mx + 4 * (size_t)n));
    if (!work) return RC_OS_MEMORY;
    double* sum = work;
    double* cv = sum + mx;
    double* sv = cv + n;
    double* cu = sv + n;
    double* su = cu + n;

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
        if ((rc = svd_poll())) goto done;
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
                // For every later column j: the sum down rows i.. of
                // A(k, i) A(k, j), over h, times column i added to column j.
                if (l < n) {
                    memset(sum + l, 0, sizeof(double) * (size_t)(n - l));
                    for (int k = i; k < m; k++) svd_axpy(sum + l, A(k, i), &A(k, l), n - l);
                    for (int j = l; j < n; j++) sum[j] /= h;
                    for (int k = i; k < m; k++) svd_axpy(&A(k, l), A(k, i), sum + l, n - l);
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
                // Every later row j takes rv1 times its sum of A(j, k) A(i, k).
                svd_row_dots(u, ldu, l, m, l, n, &A(i, 0), sum);
                for (int j = l; j < m; j++) svd_axpy(&A(j, l), sum[j], rv1 + l, n - l);
                for (int k = l; k < n; k++) A(i, k) *= scale;
            }
        }
        anorm = std::fmax(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
    }
    // Accumulation of the right-hand transformations.
    for (int i = n - 1; i >= 0; i--) {
        if ((rc = svd_poll())) goto done;
        if (i < n - 1) {
            if (g != 0) {
                // Double division to avoid a possible underflow.
                for (int j = l; j < n; j++) V(j, i) = (A(i, j) / A(i, l)) / g;
                // Column j of V takes column i times the sum down rows l..
                // of A(i, k) V(k, j).
                memset(sum + l, 0, sizeof(double) * (size_t)(n - l));
                for (int k = l; k < n; k++) svd_axpy(sum + l, A(i, k), &V(k, l), n - l);
                for (int k = l; k < n; k++) svd_axpy(&V(k, l), V(k, i), sum + l, n - l);
            }
            for (int j = l; j < n; j++) V(i, j) = V(j, i) = 0;
        }
        V(i, i) = 1;
        g = rv1[i];
        l = i;
    }
    // Accumulation of the left-hand transformations.
    for (int i = (m < n ? m : n) - 1; i >= 0; i--) {
        if ((rc = svd_poll())) goto done;
        l = i + 1;
        g = w[i];
        for (int j = l; j < n; j++) A(i, j) = 0;
        if (g != 0) {
            g = 1.0 / g;
            if (l < n) {
                memset(sum + l, 0, sizeof(double) * (size_t)(n - l));
                for (int k = l; k < m; k++) svd_axpy(sum + l, A(k, i), &A(k, l), n - l);
                for (int j = l; j < n; j++) sum[j] = (sum[j] / A(i, i)) * g;
                for (int k = i; k < m; k++) svd_axpy(&A(k, l), A(k, i), sum + l, n - l);
            }
            for (int j = i; j < m; j++) A(j, i) *= g;
        } else {
            for (int j = i; j < m; j++) A(j, i) = 0;
        }
        ++A(i, i);
    }
    // Diagonalization of the bidiagonal form.
    for (int k = n - 1; k >= 0; k--) {
        if ((rc = svd_poll())) goto done;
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
                // Cancellation of rv1[l], l > 0: rotations of U's column nm
                // against columns l, l + 1 ...
                c = 0;
                s = 1;
                int count = 0;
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
                    cu[count] = c;
                    su[count] = s;
                    count++;
                }
                svd_rotate_pivot(u, ldu, m, nm, l, cu, su, count);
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
            if (its == SVD_MAX_ITER) {
                rc = 430;
                goto done;
            }
            // Shift from the bottom 2 x 2 minor.
            x = w[l];
            nm = k - 1;
            y = w[nm];
            g = rv1[nm];
            h = rv1[k];
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = svd_pythag(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + svd_sign(g, f))) - h)) / x;
            // Next QR transformation: the rotations of columns (j, j + 1) of
            // V and of U are kept and applied after the sweep.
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
                cv[j - l] = c;
                sv[j - l] = s;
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
                cu[j - l] = c;
                su[j - l] = s;
            }
            svd_rotate_chain(v, ldv, n, l, cv, sv, nm - l + 1);
            svd_rotate_chain(u, ldu, m, l, cu, su, nm - l + 1);
            rv1[l] = 0;
            rv1[k] = f;
            w[k] = x;
        }
    }

    // Every column of U with a nonnegative sum; V's column follows.
    memset(sum, 0, sizeof(double) * (size_t)n);
    for (int i = 0; i < m; i++) svd_add(sum, &A(i, 0), n);
    for (int i = 0; i < m; i++)
        for (int j = 0; j < n; j++)
            if (sum[j] < 0) A(i, j) = -A(i, j);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            if (sum[j] < 0) V(i, j) = -V(i, j);
    if (shift)
        for (int j = 0; j < n; j++) w[j] = std::ldexp(w[j], shift);
done:
    mem_free(work);
    return rc;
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
        if (rc == RC_OS_MEMORY) rc_message(909);
    }
    mem_free(rv1);
    if (rc) return rc;
    mat_replace(uname, "<mat1>");
    mat_replace(wname, "<mat2>");
    mat_replace(vname, "<mat3>");
    return 0;
}
