// Symmetric eigen-decomposition: Householder reduction to tridiagonal form
// with the transformations accumulated (tred2), then implicit QL iterations
// (tql2), at most 30 per eigenvalue. The eigenvalues come out in descending
// order and every eigenvector with a nonnegative element sum. Also the
// symmetry test and the decomposition of named matrices.
#include "kernel/matrix/linalg.h"

#include <cmath>

#include "kernel/expr/mathf.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { QL_MAX_ITER = 30 };

const char kMat1[] = "<mat1>";
const char kMat2[] = "<mat2>";

// The scale of a diagonal element in the symmetry test: |d|, or 1 when missing.
double sym_diag_scale(double d)
{
    // Missing values compare at or above MISSING_DOT, so one used as a scale would make the
    // tolerance in sym_pair_ok enormous.
    return d >= MISSING_DOT ? 1.0 : std::fabs(d);
}

// Whether elements a = A(i, j) and b = A(j, i) pass, given the diagonal scales.
bool sym_pair_ok(double a, double b, double di, double dj)
{
    // Equality is tested first so that two identical missing codes pass; a missing value against
    // anything else fails on the next line.
    if (a == b) return true;
    if (a >= MISSING_DOT || b >= MISSING_DOT) return false;
    const double diff = a - b;
    // Relative test in squared form: with diagonal scales 4 and 9 the limit is 1e-16 * 36, so a
    // difference of up to 6e-8 passes.
    if (diff * diff <= 1e-16 * di * dj) return true;
    if (di != 0 && dj != 0) return false;
    // A zero on the diagonal makes the limit above 0, so this one is used instead; for a = 1 it
    // allows 2e-8.
    return std::fabs(diff) <= 1e-8 * std::fabs(a) + 1e-8;
}

// Copies every element of a user matrix into a new full matrix (names not copied).
int copy_values(const char* source, const char* result)
{
    matrix_handle hs, hr;
    mat_lookup(source, &hs);
    if (!mat_create(result, hs.rows, hs.cols, MAT_FULL, &hr)) return RC_NO_MEMORY;
    mat_lookup(source, &hs);
    for (int i = 0; i < hs.rows; i++)
        for (int j = 0; j < hs.cols; j++) hr.values[(size_t)i * hs.cols + j] = mat_get(&hs, i, j);
    return g_break.pending;
}

}  // namespace

// Reads only the lower triangle of in, which may be the same buffer as out; both have rows of
// g_set.matsize elements, not n. On return d holds the diagonal, e[1..n-1] the subdiagonal, and
// out the orthogonal matrix that mat_tql turns into eigenvectors.
void mat_tridiagonalize(const double* in, double* out, int n, double* d, double* e)
{
    const size_t ms = (size_t)g_set.matsize;
    auto V = [out, ms](int i, int j) -> double& { return out[i * ms + j]; };
    if (n <= 0) return;
    if (in != out)
        for (int i = 0; i < n; i++)
            for (int j = 0; j <= i; j++) V(i, j) = in[i * ms + j];
    for (int j = 0; j < n; j++) d[j] = V(n - 1, j);
    if (n == 1) {
        d[0] = V(0, 0);
        V(0, 0) = 1;
        e[0] = 0;
        return;
    }

    for (int i = n - 1; i > 0; i--) {
        // At the top of each pass d[0..i-1] holds row i of the matrix reduced so far; the pass
        // leaves e[i] as its only element beside the diagonal.
        double scale = 0, h = 0;
        for (int k = 0; k < i; k++) scale += std::fabs(d[k]);
        if (scale == 0) {
            e[i] = d[i - 1];
            for (int j = 0; j < i; j++) {
                d[j] = V(i - 1, j);
                V(i, j) = 0;
                V(j, i) = 0;
            }
        } else {
            for (int k = 0; k < i; k++) {
                // Dividing by the absolute sum guards the squares in h against overflow and
                // underflow; e[i] is scaled back below.
                d[k] /= scale;
                h += d[k] * d[k];
            }
            double f = d[i - 1];
            double g = std::sqrt(h);
            // g takes the sign opposite to f so that f - g cannot cancel. For the row part (3, 4)
            // the scale is 7, g is -5/7, e[i] is -5, the vector becomes (3/7, 9/7) and h 45/49,
            // half its squared length.
            if (f >= 0) g = -g;
            e[i] = scale * g;
            h = h - f * g;
            d[i - 1] = f - g;
            for (int j = 0; j < i; j++) e[j] = 0;
            for (int j = 0; j < i; j++) {
                f = d[j];
                // The Householder vector is kept in column i above the diagonal, where the
                // accumulation loop reads it again.
                V(j, i) = f;
                g = e[j] + V(j, j) * f;
                for (int k = j + 1; k <= i - 1; k++) {
                    g += V(k, j) * d[k];
                    e[k] += V(k, j) * f;
                }
                e[j] = g;
            }
            f = 0;
            for (int j = 0; j < i; j++) {
                e[j] /= h;
                f += e[j] * d[j];
            }
            const double hh = f / (h + h);
            for (int j = 0; j < i; j++) e[j] -= hh * d[j];
            for (int j = 0; j < i; j++) {
                f = d[j];
                g = e[j];
                for (int k = j; k <= i - 1; k++) V(k, j) -= (f * e[k] + g * d[k]);
                // Loads row i - 1 for the next pass, after column j has had its update; the
                // columns still to come no longer read d[j].
                d[j] = V(i - 1, j);
                V(i, j) = 0;
            }
        }
        // h is 0 for a row that needed no reflection, and the accumulation skips the step on that
        // value.
        d[i] = h;
    }

    // Accumulate the transformations.
    for (int i = 0; i < n - 1; i++) {
        // Row n - 1 holds the tridiagonal's diagonal for the time being, because V(i, i) is about
        // to become 1; the last loop moves it into d.
        V(n - 1, i) = V(i, i);
        V(i, i) = 1;
        const double h = d[i + 1];
        if (h != 0) {
            for (int k = 0; k <= i; k++) d[k] = V(k, i + 1) / h;
            for (int j = 0; j <= i; j++) {
                double g = 0;
                for (int k = 0; k <= i; k++) g += V(k, i + 1) * V(k, j);
                for (int k = 0; k <= i; k++) V(k, j) -= g * d[k];
            }
        }
        for (int k = 0; k <= i; k++) V(k, i + 1) = 0;
    }
    for (int j = 0; j < n; j++) {
        d[j] = V(n - 1, j);
        V(n - 1, j) = 0;
    }
    V(n - 1, n - 1) = 1;
    e[0] = 0;
}

// Expects v, d and e as mat_tridiagonalize left them and destroys e. Returns 1 when an eigenvalue
// does not converge, with d and v only partly transformed and unsorted.
int mat_tql(double* v, int n, double* d, double* e)
{
    const size_t ms = (size_t)g_set.matsize;
    auto V = [v, ms](int i, int j) -> double& { return v[i * ms + j]; };
    if (n <= 1) return 0;

    for (int i = 1; i < n; i++) e[i - 1] = e[i];
    e[n - 1] = 0;
    double f = 0, tst1 = 0;
    for (int l = 0; l < n; l++) {
        const double t1 = std::fabs(d[l]) + std::fabs(e[l]);
        // tst1 never shrinks; an off-diagonal element counts as zero when adding it to tst1 leaves
        // the sum unchanged in floating point.
        if (t1 > tst1) tst1 = t1;
        int m = l;
        while (m < n - 1 && tst1 + std::fabs(e[m]) != tst1) m++;
        if (m > l) {
            int iter = 0;
            do {
                if (iter == QL_MAX_ITER) return 1;
                iter++;
                double g = d[l];
                // The shift comes from the 2 by 2 block at l, where e[l] is not negligible. For d
                // = (2, 2) and e[0] = 1, p is 0, r is 1 and the shift h is 1; one sweep leaves d =
                // (0, 2), and adding f = 1 back gives 1 and 3.
                double p = (d[l + 1] - g) / (2.0 * e[l]);
                double r = mathf_hypot(p, 1.0);
                if (p < 0) r = -r;
                d[l] = e[l] / (p + r);
                d[l + 1] = e[l] * (p + r);
                const double dl1 = d[l + 1];
                double h = g - d[l];
                for (int i = l + 2; i < n; i++) d[i] -= h;
                f += h;

                p = d[m];
                double c = 1, c2 = 1, c3 = 1;
                const double el1 = e[l + 1];
                double s = 0, s2 = 0;
                for (int i = m - 1; i >= l; i--) {
                    c3 = c2;
                    c2 = c;
                    s2 = s;
                    g = c * e[i];
                    h = c * p;
                    r = mathf_hypot(p, e[i]);
                    e[i + 1] = s * r;
                    s = e[i] / r;
                    c = p / r;
                    p = c * d[i] - s * g;
                    d[i + 1] = h + s * (c * g + s * d[i]);
                    for (int k = 0; k < n; k++) {
                        h = V(k, i + 1);
                        V(k, i + 1) = s * V(k, i) + c * h;
                        V(k, i) = c * V(k, i) - s * h;
                    }
                }
                p = -s * s2 * c3 * el1 * e[l] / dl1;
                e[l] = s * p;
                d[l] = c * p;
            } while (tst1 + std::fabs(e[l]) > tst1);
        }
        // f is the sum of the shifts so far, which were also taken off the later diagonal
        // elements, so each eigenvalue gets it back here.
        d[l] = d[l] + f;
    }

    // Descending order by selection: the first of equal maxima is taken.
    for (int i = 0; i < n - 1; i++) {
        int k = i;
        double p = d[i];
        for (int j = i + 1; j < n; j++)
            if (d[j] > p) {
                k = j;
                p = d[j];
            }
        if (k != i) {
            d[k] = d[i];
            d[i] = p;
            for (int j = 0; j < n; j++) {
                const double t = V(j, i);
                V(j, i) = V(j, k);
                V(j, k) = t;
            }
        }
    }
    // Every eigenvector with a nonnegative element sum.
    for (int j = 0; j < n; j++) {
        // An eigenvector is determined only up to its sign. A sum of exactly 0 keeps the sign the
        // iterations produced.
        double sum = 0;
        for (int k = 0; k < n; k++) sum += V(k, j);
        if (sum < 0)
            for (int k = 0; k < n; k++) V(k, j) = -V(k, j);
    }
    return 0;
}

int mat_symeigen(double* a, int n, double* eigenvalues)
{
    const int ms = g_set.matsize;
    double* e = (double*)mem_alloc(sizeof(double) * (size_t)(ms > n ? ms : n));
    if (!e) return rc_message(909);
    mat_tridiagonalize(a, a, n, eigenvalues, e);
    const int rc = mat_tql(a, n, eigenvalues, e);
    mem_free(e);
    return rc;
}

// ---- the symmetry test and named matrices ----

bool mat_is_symmetric(int kind, const char* name)
{
    // Stays set on return, so a caller that passes another kind finds its current kind changed.
    mat_cur_kind = kind;
    matrix_handle h;
    mat_lookup(name, &h);
    if (!h.block) return true;
    if (h.storage == MAT_PACKED) return true;
    if (h.rows != h.cols) return false;
    for (int i = 0; i < h.rows; i++) {
        const double di = sym_diag_scale(mat_get(&h, i, i));
        for (int j = 0; j < i; j++)
            if (!sym_pair_ok(mat_get(&h, i, j), mat_get(&h, j, i), di,
                             sym_diag_scale(mat_get(&h, j, j))))
                return false;
    }
    return true;
}

int mat_symeigen_named(const char* name, const char* eigen_name)
{
    const int ms = g_set.matsize;
    matrix_handle h;
    mat_lookup(name, &h);
    const int n = h.rows;
    if (n > ms || h.cols > ms) return rc_message(RC_MATSIZE);
    double* work = (double*)mem_alloc(sizeof(double) * ((size_t)ms * ms + (size_t)ms));
    if (!work) return rc_message(RC_OS_MEMORY);
    double* values = work + (size_t)ms * ms;
    int rc = 0;
    // Each step runs only if the ones before it succeeded, so the matrix under name is overwritten
    // only after the iterations have converged.
    if (mat_get_work(name, work)) {
        rc = rc_message(RC_MATSIZE);
    } else if (mat_symeigen(work, n, values)) {
        rc = RC_INTERNAL_EIGEN_FAILED;
    } else if (!mat_store_part(name, MAT_FULL, work, 0, 0, n - 1, n - 1) ||
               !mat_store_full(eigen_name, values, 1, n)) {
        rc = RC_NO_MEMORY;
    }
    mem_free(work);
    return rc ? rc : g_break.pending;
}

int mat_symeigen_replace(const char* aname, const char* xname, const char* vname)
{
    matrix_handle h;
    int rc;
    const int user = mat_cur_kind;
    if (!mat_is_symmetric(user, aname)) return rc_message(RC_NOT_SYMMETRIC);
    mat_lookup(aname, &h);
    if ((rc = mat_check_missing(&h, 1, "matrix symeigen"))) return rc;
    const int n = h.rows;

    if ((rc = copy_values(aname, kMat1))) return rc;
    if ((rc = mat_symeigen_named(kMat1, kMat2))) return rc;
    if (mat_names_copy(aname, user, MAT_ROWS, 0, -1, kMat1, user, MAT_ROWS) ||
        mat_names_default(kMat1, user, MAT_COLS, n, "e") ||
        mat_names_default(kMat2, user, MAT_ROWS, 1, "r") ||
        mat_names_default(kMat2, user, MAT_COLS, n, "e"))
        return RC_NO_MEMORY;
    // The caller's names are replaced last, once the row names have been read from aname, so a
    // result may carry the name of the source.
    mat_replace(xname, kMat1);
    mat_replace(vname, kMat2);
    return 0;
}
