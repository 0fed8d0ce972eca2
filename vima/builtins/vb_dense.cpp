// Dense kernels over raw row-major double arrays.
#include "vima/builtins/vb_dense.h"

#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/math/comp_sum.h"

namespace {

constexpr double PIVOT_RELATIVE = 1e-13;   // the default pivot tolerance per mean diagonal

// y += w x over q elements, four at a time.
inline void axpy(int64_t q, double w, const double* x, double* y)
{
    // j carries over into the tail loop: q = 10 handles 0 to 7 in two blocks and then 8 and 9
    // singly.
    int64_t j = 0;
    for (; j + 4 <= q; j += 4) {
        y[j] += w * x[j];
        y[j + 1] += w * x[j + 1];
        y[j + 2] += w * x[j + 2];
        y[j + 3] += w * x[j + 3];
    }
    for (; j < q; ++j) y[j] += w * x[j];
}

}  // namespace

// The product through row updates.
void vb_dense_axpy_mult(int flags, int64_t n, int64_t k, const double* a, int64_t sa, int64_t q,
                        const double* b, int64_t sb, double* r, int64_t sr)
{
    auto mult = [&](int64_t i, int64_t l) { return a[i * sa + l]; };
    // The sign goes into the row weight, so one update loop serves both adding and subtracting.
    const double sign = (flags & VB_DENSE_NEGATE) ? -1.0 : 1.0;
    for (int64_t i = 0; i < n; ++i) {
        // Rows are cleared in this first pass only, before any term is added, and also when k is
        // 0. A negative q counts as 0, since as a size_t it would become a huge length.
        if (!(flags & VB_DENSE_ACCUMULATE)) memset(r + i * sr, 0, (size_t)(q > 0 ? q : 0) * sizeof(double));
        if (k > 0) {
            const double w = mult(i, 0);
            // A zero weight skips the row of B altogether, so an infinity or NaN there does not
            // turn the result into NaN.
            if (w != 0.0) axpy(q, sign * w, b, r + i * sr);
        }
    }
    // Term 0 is already in. With l outside, one row of B serves all rows of R, and each row still
    // receives its terms in increasing l.
    for (int64_t l = 1; l < k; ++l)
        for (int64_t i = 0; i < n; ++i) {
            const double w = mult(i, l);
            if (w != 0.0) axpy(q, sign * w, b + l * sb, r + i * sr);
        }
}

namespace {

// Overwriting products built term by term: term l adds mult(i, l) vec(l, j)
// to row i; the first term overwrites.
template <typename Mult, typename Vec>
void term_product(int64_t rows, int64_t cols, int64_t terms, Mult mult, Vec vec, double* r, int64_t sr)
{
    // Term 0 is what initializes r, so at least one term is needed for r to be written.
    for (int64_t l = 0; l < terms; ++l)
        for (int64_t i = 0; i < rows; ++i) {
            const double w = mult(i, l);
            double* row = r + i * sr;
            if (w == 0.0) {
                // A zero weight in the first term must still clear the row, because later terms
                // add to it. Weights 0 and 2 give zeros, then 2 vec(1, j).
                if (l == 0) memset(row, 0, (size_t)cols * sizeof(double));
                continue;
            }
            for (int64_t j = 0; j < cols; ++j) row[j] = l == 0 ? vec(l, j) * w : row[j] + vec(l, j) * w;
        }
}

double pivot_tolerance(int64_t n, const double* l, int64_t stride, double t)
{
    if (t < 0) return -t;
    double sum = 0.0;
    // Dividing by n inside the sum makes it 1e-13 times the mean: diagonal 4 and -2 has mean
    // magnitude 3 and gives 3e-13.
    for (int64_t i = 0; i < n; ++i) sum += std::fabs(l[i * stride + i]) * (PIVOT_RELATIVE / (double)n);
    return t == 0 ? sum : t * sum;
}

}  // namespace

void vb_dense_mult_bt(int64_t n, int64_t q, int64_t k, const double* a, const double* b, double* r)
{
    // Indexing b as j * k + l walks row j of B, which is column j of B', so no transposed copy is
    // needed.
    term_product(
        n, q, k, [&](int64_t i, int64_t l) { return a[i * k + l]; },
        [&](int64_t l, int64_t j) { return b[j * k + l]; }, r, q);
}

void vb_outer_product(int64_t p, int64_t n, const double* x, double* r)
{
    // Term l takes both weight and vector from row l of X. The whole square is written, not just
    // one triangle.
    term_product(
        p, p, n, [&](int64_t i, int64_t l) { return x[l * p + i]; },
        [&](int64_t l, int64_t j) { return x[l * p + j]; }, r, p);
}

void vb_outer_product_cols(const double* x, int64_t sx, int64_t q, int64_t n, double* r, int64_t sr)
{
    // Here the terms are the columns of X, so l moves along a row and sx steps between rows.
    term_product(
        q, q, n, [&](int64_t i, int64_t l) { return x[i * sx + l]; },
        [&](int64_t l, int64_t j) { return x[j * sx + l]; }, r, sr);
}

void vb_dense_add(int64_t n, int64_t q, const double* a, int64_t sa, const double* b, int64_t sb,
                  double* r, int64_t sr)
{
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < q; ++j) r[i * sr + j] = a[i * sa + j] + b[i * sb + j];
}

void vb_dense_scale(int64_t n, int64_t q, double c, const double* a, int64_t sa, double* r, int64_t sr)
{
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < q; ++j) r[i * sr + j] = c * a[i * sa + j];
}

int vb_invlower_abs(int64_t n, double* a, double tol, double diag)
{
    int count = 0;
    for (int64_t i = 0; i < n; ++i) {
        double* row = a + i * n;
        // A diag of "." or above means that L's own diagonal is used.
        const double p = diag < MISSING_DOT ? diag : row[i];
        if (i == 0) {
            if (std::fabs(p) > tol) {
                row[0] = 1.0 / p;
                count = 1;
            }
            continue;
        }
        // With the pivot negated, the entries left of the diagonal are a plain sum over u. For
        // rows (2, 0) and (4, 5), row 1 has u = -5 and s = 4 * 0.5 = 2, giving -0.4 and then 0.2
        // on the diagonal.
        const double u = -p;
        // Written as a negated "greater than" so that a NaN pivot is rejected as well.
        if (!(std::fabs(u) > tol)) {
            for (int64_t j = 0; j < i; ++j) row[j] = 0.0;
            continue;
        }
        ++count;
        // Row i left of the diagonal, in increasing j: row[k] for k >= j still
        // holds L's own entries; the rows above are already inverted.
        for (int64_t j = 0; j < i; ++j) {
            double s = 0.0;
            // The sum starts at j because the inverse is lower triangular: its column j has
            // nothing above row j.
            int64_t k = j;
            for (; k + 4 <= i; k += 4)
                s = s + row[k] * a[k * n + j] + row[k + 1] * a[(k + 1) * n + j] +
                    row[k + 2] * a[(k + 2) * n + j] + row[k + 3] * a[(k + 3) * n + j];
            for (; k < i; ++k) s += row[k] * a[k * n + j];
            row[j] = s / u;
        }
        row[i] = -1.0 / u;
    }
    return count;
}

int vb_invlower_tol(int64_t n, double* l, double t)
{
    if (n <= 0) return 0;
    // The tolerance is computed before the call, while the diagonal still holds L's values; the
    // "." selects L's own pivots.
    return vb_invlower_abs(n, l, pivot_tolerance(n, l, n, t), MISSING_DOT);
}

int vb_solvelower_tol(int64_t n, int64_t q, const double* l, int64_t sl, const double* b, int64_t sb,
                      double* x, int64_t sx, double t)
{
    if (n <= 0) return 0;
    const double tau = pivot_tolerance(n, l, sl, t);
    int count = 0;
    for (int64_t i = 0; i < n; ++i) {
        const double d = l[i * sl + i];
        double* xi = x + i * sx;
        // A missing pivot is a very large number and would pass the magnitude test, so it needs
        // the second one.
        if (!(std::fabs(d) > tau) || !(d < MISSING_DOT)) {
            // Later rows read this row of X, and zeros make it contribute nothing to them.
            if (q > 0) memset(xi, 0, (size_t)q * sizeof(double));
            continue;
        }
        ++count;
        for (int64_t j = 0; j < q; ++j) {
            double s = b[i * sb + j];
            // Forward substitution over the rows of X already solved: L rows (2, 0) and (4, 5)
            // with B = (2, 14) give 1, then (14 - 4) / 5 = 2.
            for (int64_t k = 0; k < i; ++k) s -= l[i * sl + k] * x[k * sx + j];
            xi[j] = s / d;
        }
    }
    return count;
}

double vb_log_sum(int64_t n, int64_t s, const double* x)
{
    comp_sum sum;
    for (int64_t i = 0; i < n; ++i) {
        // The step s lets the sum run down one column of a row-major array when s is its column
        // count.
        const double v = x[i * s];
        sum.add(v > 0.0 ? std::log(v) : MISSING_DOT);
    }
    const double r = sum.value();
    return std::isfinite(r) ? r : MISSING_DOT;
}
