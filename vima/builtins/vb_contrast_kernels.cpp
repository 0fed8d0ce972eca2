// The contrast kernels: adjacent, reverse adjacent, grand mean, Helmert,
// reverse Helmert, orthonormal polynomial, reference and identity contrasts
// over the levels of one factor, with omit and empty-level masks and level
// weights.
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_contrast.h"
#include "vima/builtins/vb_sum.h"
#include "vima/vm/rtobj.h"

namespace {

// Builds matrices with one column per level and one row per retained contrast. A kernel first gets
// its row count, where a negative value is a return code already reported, then allocates a zeroed
// matrix and writes the coefficients that are not zero. The two masks differ: an omitted level
// loses its row, while an empty level keeps its place in the row count but contributes no
// coefficients. Weights that cannot be used give a matrix full of missing values with return code
// 0, so callers must look at the elements as well as the code.
enum { CONTRAST_RC_INVALID = 322, CONTRAST_RC_NOMAT = 950, CONTRAST_RC_INTERNAL = 9999 };

int contrast_internal(const char* text)
{
    out_print_error(text);
    return CONTRAST_RC_INTERNAL;
}

int contrast_invalid()
{
    out_print_error("invalid contrast;\n");
    out_print_error("factor with only one level not allowed\n");
    return CONTRAST_RC_INVALID;
}

// A null mask marks no level, so callers pass nullptr when there is nothing to omit or no level is
// empty.
bool marked(const uint8_t* mask, int i) { return mask && mask[i]; }


// The checks of the kernels without a base: a negative n is an invalid
// dimension and no levels at all a base index beyond them.
int contrast_no_base_checks(int n)
{
    if (n < 0) return contrast_internal("internal coding error: invalid dimension\n");
    if (n == 0) return contrast_internal("internal coding error: base index too big\n");
    return 0;
}

// Rows of the kernels that contrast each level with earlier ones (reverse
// adjacent, reverse Helmert): every level but the first that is not omitted.
int contrast_backward_rows(int n, const uint8_t* omit)
{
    if (int rc = contrast_no_base_checks(n)) return -rc;
    int rows = n - 1;
    if (omit) {
        rows = n;
        for (int i = 0; i < n; ++i) rows -= omit[i] ? 1 : 0;
        if (!omit[0]) --rows;
    }
    return rows >= 1 ? rows : -contrast_invalid();
}

// Allocates after a row count: a negative count is a code already reported.
int contrast_start(value_object** out, int rows, int n)
{
    *out = nullptr;
    // Turns the negated code back into a positive return code. Nothing is printed here because the
    // row count has already reported it.
    if (rows < 0) return -rows;
    return contrast_zero_matrix(out, rows, n);
}

void contrast_fill_missing(value_object* v)
{
    double* r = vm_reals(v);
    for (int64_t k = 0, m = (int64_t)v->rows * v->cols; k < m; ++k) r[k] = MISSING_DOT;
}

double weight_of(const double* weights, int i) { return weights ? weights[i] : 1.0; }

}  // namespace

// The output pointer is set last, so a failed allocation leaves it null. The result starts at zero
// because the kernels skip rows they cannot form and rely on those rows being zero already.
int contrast_zero_matrix(value_object** out, int rows, int cols)
{
    *out = nullptr;
    value_object* v = vm_new_matrix(VM_REAL, rows, cols);
    if (!v) return CONTRAST_RC_NOMAT;
    if ((int64_t)rows * cols > 0) std::memset(vm_reals(v), 0, sizeof(double) * (size_t)rows * cols);
    *out = v;
    return 0;
}

// Accepts one or two characters in either case and returns 1 for anything else, leaving *code
// untouched. Only "ar" changes the code through its second letter. A trailing w is accepted after
// g, h, j, p and q but is not recorded, so "g" and "GW" both give CONTRAST_G and the caller has to
// supply the weights.
int contrast_code_parse(const char* text, int* code)
{
    const size_t len = std::strlen(text);
    if (len < 1 || len > 2) return 1;
    const int a = std::tolower((unsigned char)text[0]);
    const int b = len == 2 ? std::tolower((unsigned char)text[1]) : 0;
    int c = 0;
    switch (a) {
    case 'a': c = CONTRAST_A; break;
    case 'g': c = CONTRAST_G; break;
    case 'h': c = CONTRAST_H; break;
    case 'j': c = CONTRAST_J; break;
    case 'p': c = CONTRAST_P; break;
    case 'q': c = CONTRAST_Q; break;
    case 'r': c = CONTRAST_R; break;
    default: return 1;
    }
    if (b) {
        if (c == CONTRAST_A && b == 'r') c = CONTRAST_AR;
        else if (c == CONTRAST_R || c == CONTRAST_A || b != 'w') return 1;
    }
    *code = c;
    return 0;
}

// Returns the row count, or a negated code when a check fails or no row is left. A base of -1
// stands for no base level.
int contrast_row_total(int n, int drop_one, const uint8_t* omit, int base)
{
    if (n < 0) return -contrast_internal("internal coding error: invalid dimension\n");
    if (base < -1) return -contrast_internal("internal coding error: base < -1\n");
    if (base >= n) return -contrast_internal("internal coding error: base index too big\n");
    int count;
    if (omit) {
        count = n;
        for (int i = 0; i < n; ++i) count -= omit[i] ? 1 : 0;
        if (drop_one) {
            // A base that is itself omitted has already left the count, so it is not subtracted
            // twice. With n = 4, omit = {0,1,0,0} and base 3 the count goes 4, 3, 2.
            if (base >= 0 && !omit[base]) --count;
            else if (base == -1 && n == 1) count = 0;
        }
    } else {
        count = drop_one ? n - 1 : n;
    }
    return count >= 1 ? count : -contrast_invalid();
}

// Null weights mean equal weighting and are usable. Weights fail when one of them is missing or
// when all are zero, since nothing could then be averaged.
bool contrast_weights_unusable(int n, const double* weights)
{
    if (!weights) return false;
    if (n <= 0) return true;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (is_missing(weights[i])) return true;
        any = any || weights[i] != 0.0;
    }
    return !any;
}

// The base is checked for range but does not affect the rows. With n = 3 and omit = {0,1,0} the
// rows are (1,0,0) and (0,0,1).
int contrast_identity(value_object** out, int n, const uint8_t* omit, int base)
{
    *out = nullptr;
    if (n < 0) return contrast_internal("internal coding error: invalid dimension\n");
    if (base < -1) return contrast_internal("internal coding error: base < -1\n");
    if (base >= n) return contrast_internal("internal coding error: base index too big\n");
    int rows = 0;
    for (int i = 0; i < n; ++i) rows += marked(omit, i) ? 0 : 1;
    if (rows == 0) return contrast_invalid();
    if (int rc = contrast_zero_matrix(out, rows, n)) return rc;
    double* r = vm_reals(*out);
    for (int i = 0, k = 0; i < n; ++i)
        if (!marked(omit, i)) r[(int64_t)k++ * n + i] = 1.0;
    return 0;
}

int contrast_adjacent(value_object** out, int n, const uint8_t* omit, const uint8_t* empty)
{
    // The last level has no later partner, so it is passed as the base to drop from the count.
    const int rows = contrast_row_total(n, 1, omit, n - 1);
    if (int rc = contrast_start(out, rows, n)) return rc;
    double* r = vm_reals(*out);
    int k = 0;
    for (int i = 0; i + 1 < n && k < rows; ++i) {
        if (marked(omit, i)) continue;
        // The row is claimed before the empty test, so an empty level leaves a zero row and later
        // rows keep their positions. With n = 4 and empty = {0,1,0,0} the rows are (1,0,-1,0),
        // (0,0,0,0) and (0,0,1,-1).
        double* row = r + (int64_t)k++ * n;
        if (marked(empty, i)) continue;
        int next = i + 1;
        while (next < n && marked(empty, next)) ++next;
        if (next == n) continue;
        row[i] = 1.0;
        row[next] = -1.0;
    }
    return 0;
}

int contrast_reverse_adjacent(value_object** out, int n, const uint8_t* omit, const uint8_t* empty)
{
    const int rows = contrast_backward_rows(n, omit);
    if (int rc = contrast_start(out, rows, n)) return rc;
    double* r = vm_reals(*out);
    int k = 0;
    for (int i = 1; i < n && k < rows; ++i) {
        if (marked(omit, i)) continue;
        double* row = r + (int64_t)k++ * n;
        if (marked(empty, i)) continue;
        // The partner is the nearest earlier level that is not empty. With n = 3 and empty =
        // {0,1,0} level 2 is compared with level 0, giving (-1,0,1). If no such level exists the
        // row stays zero.
        int prev = i - 1;
        while (prev >= 0 && marked(empty, prev)) --prev;
        if (prev < 0) continue;
        row[prev] = -1.0;
        row[i] = 1.0;
    }
    return 0;
}

int contrast_grand_mean(value_object** out, int n, const uint8_t* omit, const double* weights,
                        const uint8_t* empty, int base)
{
    // The base is only checked for range here. A caller that wants no row for the base must mark
    // it in omit, as drop_one is 0.
    const int rows = contrast_row_total(n, 0, omit, base);
    if (int rc = contrast_start(out, rows, n)) return rc;
    if (contrast_weights_unusable(n, weights)) {
        contrast_fill_missing(*out);
        return 0;
    }
    double* r = vm_reals(*out);
    // Share of each level in the mean (its weight, 0 when empty) and their total.
    std::vector<double> share(n);
    double total = 0;
    int d = 0;
    for (int j = 0; j < n; ++j) {
        share[j] = marked(empty, j) ? 0.0 : weight_of(weights, j);
        total += share[j];
        d += marked(empty, j) ? 0 : 1;
    }
    // A single non-empty level equals its own mean, so the rows stay zero.
    if (d <= 1) return 0;
    int k = 0;
    for (int i = 0; i < n && k < rows; ++i) {
        if (marked(omit, i)) continue;
        double* row = r + (int64_t)k++ * n;
        if (marked(empty, i)) continue;
        double others = 0;
        for (int j = 0; j < n; ++j) {
            // A zero share is written as plain 0.0, which avoids storing a negative zero.
            row[j] = share[j] != 0.0 ? -share[j] / total : 0.0;
            if (j != i) others += share[j];
        }
        // The level's own coefficient is one minus its share, computed from the other shares, so
        // the row sums to zero up to rounding. Weights 1, 1, 2 give a total of 4 and a first row
        // of (3/4, -1/4, -1/2).
        row[i] = others / total;
    }
    return 0;
}

namespace {

// Helmert rows in either direction: level i against the mean of the
// non-empty levels after it (forward) or before it.
void contrast_helmert_fill(value_object* out, int n, const uint8_t* omit, const double* weights,
                           const uint8_t* empty, bool forward)
{
    // Takes the row limit from the matrix, so the caller must have sized it with the row count for
    // the same direction and omit mask.
    double* r = vm_reals(out);
    const int rows = out->rows;
    int k = 0;
    const int lo = forward ? 0 : 1, hi = forward ? n - 1 : n;
    for (int i = lo; i < hi && k < rows; ++i) {
        if (marked(omit, i)) continue;
        double* row = r + (int64_t)k++ * n;
        if (marked(empty, i)) continue;
        // The partner range excludes level i itself. Going forward with three equally weighted
        // levels gives (1,-1/2,-1/2) and (0,1,-1); weights 1, 1, 3 change the first row to
        // (1,-1/4,-3/4).
        const int from = forward ? i + 1 : 0, to = forward ? n : i;
        double u = 0;
        int d = 0;
        for (int j = from; j < to; ++j)
            if (!marked(empty, j)) {
                u += weight_of(weights, j);
                ++d;
            }
        // Unweighted rows need a non-empty partner; weighted ones with an empty
        // mask a nonzero partner weight. Weighted rows without a mask are taken
        // as they come.
        if (!weights && d == 0) continue;
        if (weights && empty && u == 0.0) continue;
        for (int j = from; j < to; ++j)
            if (!marked(empty, j)) row[j] = -weight_of(weights, j) / u;
        row[i] = 1.0;
    }
}

}  // namespace

int contrast_helmert(value_object** out, int n, const uint8_t* omit, const double* weights,
                     const uint8_t* empty)
{
    const int rows = contrast_row_total(n, 1, omit, n - 1);
    if (int rc = contrast_start(out, rows, n)) return rc;
    if (contrast_weights_unusable(n, weights)) contrast_fill_missing(*out);
    else contrast_helmert_fill(*out, n, omit, weights, empty, true);
    return 0;
}

int contrast_reverse_helmert(value_object** out, int n, const uint8_t* omit, const double* weights,
                             const uint8_t* empty)
{
    const int rows = contrast_backward_rows(n, omit);
    if (int rc = contrast_start(out, rows, n)) return rc;
    if (contrast_weights_unusable(n, weights)) contrast_fill_missing(*out);
    else contrast_helmert_fill(*out, n, omit, weights, empty, false);
    return 0;
}

int contrast_polynomial(value_object** out, int n, const int* levels, const uint8_t* omit,
                        const double* weights, const uint8_t* empty)
{
    const int rows = contrast_row_total(n, 1, omit, n - 1);
    if (int rc = contrast_start(out, rows, n)) return rc;
    if (contrast_weights_unusable(n, weights)) {
        contrast_fill_missing(*out);
        return 0;
    }
    // The non-empty levels, indexed c = 0 ... m-1, with their values and weights.
    std::vector<int> col;
    std::vector<double> x, w;
    for (int j = 0; j < n; ++j) {
        if (marked(empty, j)) continue;
        // Without level values the non-empty levels are numbered 1 to m with no gaps. If the
        // second of four levels is empty, columns 0, 2 and 3 get the values 1, 2 and 3.
        x.push_back(levels ? (double)levels[j] : (double)(col.size() + 1));
        w.push_back(weight_of(weights, j));
        col.push_back(j);
    }
    const int m = (int)col.size();
    if (m < 2) return 0;
    // Three-term recurrence for polynomials orthonormal under the weights
    // w/W: p(k) from p(k-1) (in r) and p(k-2) (in q); row k-1 of p holds p(k).
    std::vector<double> p((size_t)(n - 1) * n, 0.0), q(n, 0.0), rr(n, 1.0);
    for (int k = 1; k < m; ++k) {
        vb_quad_sum sw{0, 0}, s1{0, 0}, s2{0, 0}, s3{0, 0};
        for (int c = 0; c < m; ++c) {
            vb_quad_add(&sw, w[c]);
            vb_quad_add(&s1, w[c] * x[c] * rr[c] * rr[c]);
            vb_quad_add(&s2, w[c] * x[c] * x[c] * rr[c] * rr[c]);
            // At k = 1 there is no polynomial two degrees back, so s3 and b stay zero.
            if (k >= 2) vb_quad_add(&s3, w[c] * x[c] * rr[c] * q[c]);
        }
        const double wsum = sw.hi + sw.lo;
        const double mean = (s1.hi + s1.lo) / wsum, b = (s3.hi + s3.lo) / wsum;
        // This is the weighted mean square of the new polynomial before scaling. For x = 1, 2, 3
        // with equal weights the mean is 2 and v = 14/3 - 4 = 2/3, so degree 1 becomes about
        // (-1.225, 0, 1.225).
        const double v = (s2.hi + s2.lo) / wsum - mean * mean - b * b;
        // Rounding can push v below zero; the scale is then missing instead of the root of a
        // negative number.
        const double inv = v >= 0 ? 1.0 / std::sqrt(v) : MISSING_DOT;
        for (int c = 0; c < m; ++c) {
            // Reads the old q before overwriting it, so the new polynomial can reuse the storage
            // of the one two degrees back. The swap below then puts it in rr for the next degree.
            q[c] = ((x[c] - mean) * rr[c] - b * q[c]) * inv;
            p[(size_t)(k - 1) * n + c] = q[c];
        }
        q.swap(rr);
    }
    // Sum of squares of all polynomials at each level (W over its weight),
    // which scales the rows into contrasts of the level means.
    std::vector<double> t(m);
    for (int c = 0; c < m; ++c) {
        // The sum starts at 1 for the constant polynomial, which has no row in p. For three equal
        // levels the first gives 1 + 1.5 + 0.5 = 3, so its linear coefficient becomes -1.225 / 3,
        // about -0.408.
        vb_quad_sum s{1.0, 0};
        for (int k = 0; k + 1 < m; ++k) vb_quad_add(&s, p[(size_t)k * n + c] * p[(size_t)k * n + c]);
        t[c] = s.hi + s.lo;
    }
    double* r = vm_reals(*out);
    int row = 0, prow = 0;
    for (int it = 0; it + 1 < n; ++it) {
        // The omit mask selects degrees here: an omitted non-empty level skips one polynomial by
        // advancing prow alone. An empty level advances neither index, so the rows it leaves
        // unused gather at the bottom as zeros.
        if (!marked(omit, it) && !marked(empty, it)) {
            if (row < rows && prow < n - 1)
                for (int c = 0; c < m; ++c) r[(int64_t)row * n + col[c]] = p[(size_t)prow * n + c] / t[c];
            ++row;
        }
        if (!marked(empty, it)) ++prow;
    }
    return 0;
}

int contrast_polynomial_qw(value_object** out, int n, const uint8_t* omit, const double* weights,
                           const uint8_t* empty)
{
    return contrast_polynomial(out, n, nullptr, omit, weights, empty);
}

int contrast_reference(value_object** out, int n, const uint8_t* omit, const uint8_t* empty, int base)
{
    const int rows = contrast_row_total(n, 1, omit, base);
    if (int rc = contrast_start(out, rows, n)) return rc;
    // Without a usable base there is nothing to compare with, so the correctly sized matrix is
    // returned as zeros.
    if (base < 0 || marked(empty, base)) return 0;
    double* r = vm_reals(*out);
    int k = 0;
    for (int i = 0; i < n && k < rows; ++i) {
        if (i == base || marked(omit, i)) continue;
        double* row = r + (int64_t)k++ * n;
        if (marked(empty, i)) continue;
        // With n = 3 and base 0 the rows are (-1,1,0) and (-1,0,1).
        row[i] = 1.0;
        row[base] = -1.0;
    }
    return 0;
}
