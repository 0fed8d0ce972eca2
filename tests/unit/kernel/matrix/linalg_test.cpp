// Matrix numerics: LU inverse, sweep inverse, symmetric eigen-decomposition
// and SVD on work arrays, checked against figures computed independently with
// mpmath (linalg_table.inc), and the symmetry test on stored matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/matrix_fixture.h"
#include "kernel/base/breakctl.h"

namespace {

using Vec = std::vector<double>;

// A case for both inverse tests: the LU test runs every row, the sweep test skips those with
// symmetric 0. Matrices are compact, so element (i, j) is at i * n + j. The allowed error grows in
// proportion to cond.
struct inv_row {
    const char* name;
    int n;
    int symmetric;  // also a case for the sweep
    double cond;    // 2-norm condition number
    Vec a, inv;
};
// The sweep must leave exactly deficiency rows and columns of zeros for such a matrix. A 2 x 2
// matrix of rank 1, for example, has deficiency 1.
struct sing_row {
    const char* name;
    int n;
    int deficiency;  // n - rank
    Vec a;
};
// The norm scales the tolerances of the eigenvalue test. An entry of check belongs to the column
// of the same index and must be 0 for a repeated eigenvalue, whose vectors may be rotated freely
// within their eigenspace.
struct eig_row {
    const char* name;
    int n;
    double norm;          // 2-norm of the matrix
    Vec a, values, vecs;  // values descending; eigenvectors as columns
    std::vector<int> check;  // 1: the eigenvector is well determined
};
// The SVD test takes values[0] as the largest singular value and scales its tolerances by it, so
// the descending order is a requirement. Both u and v have row stride n.
struct svd_row {
    const char* name;
    int m, n;
    Vec a, values, u, v;  // values descending; U (m x n), V (n x n) columns in that order
    std::vector<int> check;
};

#include "tests/unit/kernel/matrix/linalg_table.inc"

constexpr double kEps = std::numeric_limits<double>::epsilon();
// Being larger than the small orders used here, the stride separates it from the order: element
// (1, 0) of a work array is at index 40, so a routine that stepped by n would read the fill
// instead.
constexpr int kMatsize = 40;  // row stride of the work arrays in these tests

class LinalgTest : public MatrixTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the matsize set here is the one in force when
        // linalg_reset runs and the test starts. Tests that lower matsize to 10 therefore do not
        // affect the next one.
        MatrixTest::SetUp();
        g_set.matsize = kMatsize;
        linalg_reset();
    }
};

// A matsize x matsize work array filled with a value.
Vec work(double fill = 0.0)
{
    return Vec((size_t)kMatsize * kMatsize, fill);
}

// Returns a reference, so it serves for loading as well as reading. The stride is the constant
// kMatsize and not g_set.matsize, so the addressing stays the same in tests that lower the
// setting.
double& at(Vec& w, int i, int j)
{
    return w[(size_t)i * kMatsize + j];
}

// Frobenius norm, scaled so that entries near the ends of the range do not
// overflow or underflow when squared.
double frob(const Vec& a)
{
    double big = 0;
    for (double x : a) big = std::max(big, std::fabs(x));
    // An empty or all-zero array ends here, before the division by big. Otherwise, for {3, 4}, big
    // is 4, the scaled squares add up to 0.5625 + 1 = 1.5625, and the result is 4 * 1.25 = 5.
    if (big == 0) return 0;
    double s = 0;
    for (double x : a) s += (x / big) * (x / big);
    return big * std::sqrt(s);
}

// ---- LU ----

// Inverse by decomposition and one solve per unit vector (compact, stride n).
int lu_inverse(const Vec& a, int n, Vec& inv)
{
    // The decomposition overwrites its array with the factors, so it works on a copy and the table
    // row stays intact for the comparison.
    Vec lu = a;
    std::vector<int> piv(n);
    Vec scale(n);
    int parity = 0;
    int rc = mat_lu_decompose(lu.data(), n, n, piv.data(), scale.data(), &parity);
    // A failed decomposition returns before inv is assigned, so the caller's vector keeps its
    // former contents.
    if (rc) return rc;
    inv.assign((size_t)n * n, 0);
    for (int j = 0; j < n; j++) {
        // The solve replaces the right-hand side by the solution. With unit vector j as input, b
        // comes back as column j of the inverse, which is why it is stored down a column. The
        // factors and pivots are reused for each solve.
        Vec b(n, 0.0);
        b[j] = 1;
        mat_lu_solve(lu.data(), n, n, piv.data(), b.data());
        for (int i = 0; i < n; i++) inv[(size_t)i * n + j] = b[i];
    }
    return 0;
}

TEST_F(LinalgTest, LuInverseMatchesReferenceWithinConditionBound)
{
    for (const inv_row& r : INV_ROWS) {
        SCOPED_TRACE(r.name);
        Vec inv;
        // A nonzero code ends the whole test, since the comparison below needs an inverse of full
        // size.
        ASSERT_EQ(lu_inverse(r.a, r.n, inv), 0);
        Vec diff(inv.size());
        for (size_t k = 0; k < inv.size(); k++) diff[k] = inv[k] - r.inv[k];
        // Backward-stable elimination: relative error of order n * cond * eps.
        EXPECT_LE(frob(diff) / frob(r.inv), 4.0 * r.n * r.cond * kEps);
    }
}

TEST_F(LinalgTest, LuSingularMatricesGive504)
{
    // Dependent rows: found at the second pivot.
    Vec dep = {1, 2, 2, 4}, inv;
    // The multiplier is 2 or 0.5, whichever row pivots, and both are exact in binary. The second
    // pivot is therefore exactly 0 (4 - 2 * 2 or 2 - 0.5 * 4), and the code does not depend on
    // rounding.
    EXPECT_EQ(lu_inverse(dep, 2, inv), 504);
    // A zero row is refused before any elimination: the array is untouched.
    Vec zero_row = {0, 0, 0, 1, 2, 3, 4, 5, 7};
    // The original stays in zero_row, so the comparison after the call shows whether any element
    // was changed.
    Vec lu = zero_row;
    std::vector<int> piv(3);
    Vec scale(3);
    // The parity argument is null here, so the routine has to accept a caller that does not want
    // the sign of the permutation.
    EXPECT_EQ(mat_lu_decompose(lu.data(), 3, 3, piv.data(), scale.data(), nullptr), 504);
    EXPECT_EQ(lu, zero_row);
}

TEST_F(LinalgTest, LuPivotTiesGoToTheLaterRow)
{
    // Both rows have scale 1 and scaled column value 1: the later row pivots.
    Vec a = {1, 0, 1, 0.5};
    std::vector<int> piv(2);
    Vec scale(2);
    // Starting from 0, a routine that only flipped the sign of the caller's value would leave 0.
    // The expected -1 shows that parity is set by the call, one row exchange giving -1.
    int parity = 0;
    ASSERT_EQ(mat_lu_decompose(a.data(), 2, 2, piv.data(), scale.data(), &parity), 0);
    EXPECT_EQ(piv[0], 1);
    EXPECT_EQ(parity, -1);
}

// ---- sweep ----

// Loads a compact n x n matrix into rows and columns first..first+n-1 of a
// work array, the lower triangle replaced by junk (the sweep reads only the
// upper triangle).
Vec load_upper(const Vec& a, int n, int first = 0)
{
    // The fill marks cells outside the block. Because -7.25 is exact in binary, a test can later
    // compare such a cell with EXPECT_EQ to see that it was not written.
    Vec w = work(-7.25);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            at(w, first + i, first + j) = j >= i ? a[(size_t)i * n + j] : 1e300;
    return w;
}

// Copies both triangles, so the caller also sees whether the sweep has filled the lower one, which
// load_upper had set to 1e300.
Vec block(Vec& w, int n, int first = 0)
{
    Vec out((size_t)n * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) out[(size_t)i * n + j] = at(w, first + i, first + j);
    return out;
}

TEST_F(LinalgTest, SweepInverseMatchesReferenceWithinConditionBound)
{
    for (const inv_row& r : INV_ROWS) {
        if (!r.symmetric) continue;
        SCOPED_TRACE(r.name);
        // A block that does not start at 0 shows that the sweep honours its bounds, which are
        // inclusive: for n = 2 it covers indices 3 and 4. The -1 in the call names no index to be
        // swept last.
        const int first = 3;
        Vec w = load_upper(r.a, r.n, first);
        ASSERT_EQ(mat_invsym(w.data(), first, first + r.n - 1, -1), 0);
        Vec inv = block(w, r.n, first);
        Vec diff(inv.size());
        for (size_t k = 0; k < inv.size(); k++) diff[k] = inv[k] - r.inv[k];
        // A 1e300 left in the lower triangle would make this error enormous, so the bound also
        // proves that the result was mirrored.
        EXPECT_LE(frob(diff) / frob(r.inv), 4.0 * r.n * r.cond * kEps);
        // Outside the block nothing changed.
        EXPECT_EQ(at(w, first - 1, first), -7.25);
        EXPECT_EQ(at(w, first + r.n, first + r.n), -7.25);
    }
}

// For a singular matrix the sweep still returns 0. It signals the dependence by zeroing the
// dropped rows and columns, which the test counts before checking that the rest acts as an
// inverse.
TEST_F(LinalgTest, SweepDropsDependentRowsAndGivesAGeneralizedInverse)
{
    for (const sing_row& r : SING_ROWS) {
        SCOPED_TRACE(r.name);
        const int n = r.n;
        Vec w = load_upper(r.a, n);
        ASSERT_EQ(mat_invsym(w.data(), 0, n - 1, -1), 0);
        Vec g = block(w, n);
        int zero_rows = 0;
        for (int i = 0; i < n; i++) {
            bool zero = true;
            for (int j = 0; j < n; j++) {
                // An index counts as dropped if both its row and its column are exactly 0; a
                // merely small element does not qualify.
                zero = zero && g[(size_t)i * n + j] == 0 && g[(size_t)j * n + i] == 0;
                // Exact equality is intended: the two triangles must hold the same bits, not just
                // close values.
                EXPECT_EQ(g[(size_t)i * n + j], g[(size_t)j * n + i]);
            }
            zero_rows += zero;
        }
        EXPECT_EQ(zero_rows, r.deficiency);
        // A G A = A; with G zero outside the kept rows this pins G down to the
        // inverse of the kept block.
        double worst = 0, scale = 0;
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) {
                double s = 0;
                for (int k = 0; k < n; k++)
                    for (int l = 0; l < n; l++)
                        s += r.a[(size_t)i * n + k] * g[(size_t)k * n + l] * r.a[(size_t)l * n + j];
                worst = std::max(worst, std::fabs(s - r.a[(size_t)i * n + j]));
                scale = std::max(scale, std::fabs(r.a[(size_t)i * n + j]));
            }
        // The bound is much looser than rounding. A pivot below 1e-9 of its diagonal is dropped as
        // if it were 0, and the product then lacks what that pivot held.
        EXPECT_LE(worst, 1e-9 * scale);
    }
}

TEST_F(LinalgTest, SweepPivotChoice)
{
    struct pivot_case {
        const char* name;
        Vec a;
        std::vector<int> first_list;  // indices within the block, ended by -1
        int last_index;
        // Copied into g_set.tol_r, which the sweep reads as an on/off switch for pivoting by size
        // and not as a tolerance.
        int ordered;  // the pivot-ordering switch
        Vec expect;
    };
    // A rank-one matrix keeps exactly the pivot swept first.
    const Vec r1 = {4, 2, 2, 1};
    const Vec r1b = {1, 2, 2, 4};
    const pivot_case cases[] = {
        {"largest diagonal first", r1, {-1}, -1, 1, {0.25, 0, 0, 0}},
        {"largest diagonal first, second index", r1b, {-1}, -1, 1, {0, 0, 0, 0.25}},
        {"equal diagonals: the lower index first", {1, 1, 1, 1}, {-1}, -1, 1, {1, 0, 0, 0}},
        {"last index swept last although largest", r1, {-1}, 0, 1, {0, 0, 0, 1}},
        {"natural order with the switch off", r1b, {-1}, -1, 0, {1, 0, 0, 0}},
        {"first list taken first", r1b, {0, -1}, -1, 1, {1, 0, 0, 0}},
        // After the larger diagonal is swept the other pivot is about 1e-12,
        // below 1e-9 times its diagonal: collinear for the sweep.
        {"near-collinear pivot dropped", {1, 1, 1, 1 + 1e-12}, {-1}, -1, 1,
         {0, 0, 0, 1.0 / (1 + 1e-12)}},
        {"negative diagonal dropped", {4, 1, 1, -2}, {-1}, -1, 1, {0.25, 0, 0, 0}},
        {"diagonal below the absolute floor dropped", {1e-20, 0, 0, 2}, {-1}, -1, 1,
         {0, 0, 0, 0.5}},
        {"identity", {1, 0, 0, 1}, {-1}, -1, 1, {1, 0, 0, 1}},
    };
    for (const pivot_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so the one with the switch off does not carry over to those
        // after it.
        g_set.tol_r = c.ordered;
        // The block sits at indices 1 and 2 of the work array, so the indices of the case have to
        // be shifted by 1 before the call.
        Vec w = load_upper(c.a, 2, 1);
        std::vector<int> absolute = c.first_list;  // the routine takes array indices
        // The -1 that ends the list must not be shifted: it would become 0, a valid index, and the
        // list would have no end.
        for (int& k : absolute)
            if (k >= 0) k += 1;
        // A last_index of -1 means that no index is held back and is passed on as it is; 0 becomes
        // array index 1.
        ASSERT_EQ(mat_invsym_sweep(w.data(), 1, 2, absolute.data(),
                                   c.last_index < 0 ? -1 : c.last_index + 1),
                  0);
        EXPECT_EQ(block(w, 2, 1), c.expect);
    }
}

TEST_F(LinalgTest, SweepStopsAtAPendingBreak)
{
    // The matrix is regular, so the return value 1 can come only from the pending break and not
    // from the numbers.
    Vec w = load_upper({2, 1, 1, 2}, 2);
    g_break.pending = 1;
    EXPECT_EQ(mat_invsym(w.data(), 0, 1, -1), 1);
}

TEST_F(LinalgTest, SweepDebugTrace)
{
    g_set.debug = 1;
    // The second diagonal is far too small to be swept, so the trace shows one accepted and one
    // dropped pivot.
    Vec w = load_upper({2, 0, 0, 1e-30}, 2);
    ASSERT_EQ(mat_invsym(w.data(), 0, 1, -1), 0);
    // Each pivot line gives the index counted from 1, the pivot and its threshold: 1e-9 * 2 = 2e-9
    // for the first, the absolute floor 1e-19 for the second, and a closing star for the dropped
    // one. The input lines show 0 off the diagonal although the lower cell holds 1e300, so the
    // trace must take it from the upper triangle.
    EXPECT_EQ(out(),
              "matrin input|  2.00000e+00 |  0.00000e+00   1.00000e-30 |"
              "* 1  2.00000e+00  2.00000e-09|* 2  1.00000e-30  1.00000e-19*|"
              "matrin output|  5.00000e-01 |  0.00000e+00   0.00000e+00 ");
}

// ---- symmetric eigen-decomposition ----

TEST_F(LinalgTest, SymeigenMatchesReference)
{
    for (const eig_row& r : EIG_ROWS) {
        SCOPED_TRACE(r.name);
        const int n = r.n;
        Vec w = work(std::nan(""));  // the upper triangle must not be read
        for (int i = 0; i < n; i++)
            for (int j = 0; j <= i; j++) at(w, i, j) = r.a[(size_t)i * n + j];
        Vec vals(n);
        ASSERT_EQ(mat_symeigen(w.data(), n, vals.data()), 0);
        // One bound serves eigenvalues and residuals. For n = 3 and norm 4 it is 16 * 3 * 2.2e-16
        // * 4, about 4.3e-14.
        const double tol = 16.0 * n * kEps * r.norm;
        for (int k = 0; k < n; k++) {
            EXPECT_NEAR(vals[k], r.values[k], tol) << "eigenvalue " << k;
            if (k) {
                EXPECT_GE(vals[k - 1], vals[k]);
            }
        }
        for (int j = 0; j < n; j++) {
            double sum = 0;
            for (int i = 0; i < n; i++) sum += at(w, i, j);
            // An eigenvector is determined only up to its sign, and the routine picks the sign
            // with a nonnegative column sum. The small slack admits vectors whose true sum is 0
            // and whose computed sum is rounding noise.
            EXPECT_GE(sum, -1e-12) << "column " << j;
            // A v = lambda v and unit length for every vector.
            double resid = 0, len = 0;
            for (int i = 0; i < n; i++) {
                double s = 0;
                for (int k = 0; k < n; k++) s += r.a[(size_t)i * n + k] * at(w, k, j);
                resid = std::max(resid, std::fabs(s - vals[j] * at(w, i, j)));
                len += at(w, i, j) * at(w, i, j);
            }
            EXPECT_LE(resid, tol) << "column " << j;
            EXPECT_NEAR(len, 1.0, 16.0 * n * kEps);
            // Pairs with k < j suffice, since the dot product is symmetric and the length was
            // checked just above.
            for (int k = 0; k < j; k++) {
                double dot = 0;
                for (int i = 0; i < n; i++) dot += at(w, i, j) * at(w, i, k);
                EXPECT_NEAR(dot, 0.0, 16.0 * n * kEps);
            }
            if (!r.check[j]) continue;
            // A well-determined vector agrees with the reference, sign included.
            double gap = r.norm;
            for (int k = 0; k < n; k++)
                if (k != j) gap = std::min(gap, std::fabs(r.values[j] - r.values[k]));
            for (int i = 0; i < n; i++)
                EXPECT_NEAR(at(w, i, j), r.vecs[(size_t)i * n + j], 4.0 * tol / gap)
                    << "element " << i << " of vector " << j;
        }
    }
}

TEST_F(LinalgTest, EigenOrderIsASelectionNotAStableSort)
{
    // Diagonal tridiagonal form (2, 1, 2, 3) with V = I: the QL step leaves it
    // as it is, and the ordering yields 3, the 2 that stood third, the 2 that
    // stood first, then 1.
    Vec v = work();
    for (int i = 0; i < 4; i++) at(v, i, i) = 1;
    Vec d = {2, 1, 2, 3}, e = {0, 0, 0, 0};
    ASSERT_EQ(mat_tql(v.data(), 4, d.data(), e.data()), 0);
    EXPECT_EQ(d, (Vec{3, 2, 2, 1}));
    // Selection by swapping, traced on the source rows 0 1 2 3: the 3 changes places with the
    // first column (3 1 2 0), the first 2 found with the second (3 2 1 0), and the remaining 2
    // with the 1 (3 2 0 1). A stable sort would give 3 0 2 1.
    const int source_row[4] = {3, 2, 0, 1};  // where each column's 1 stands
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) EXPECT_EQ(at(v, i, j), i == source_row[j] ? 1.0 : 0.0);
}

TEST_F(LinalgTest, TridiagonalizeIntoASeparateArrayLeavesTheInputAlone)
{
    const eig_row& r = EIG_ROWS[3];
    const int n = r.n;
    Vec in = work(), out = work();
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) at(in, i, j) = r.a[(size_t)i * n + j];
    // The copy covers the whole work array, so the comparison also catches a write to the upper
    // triangle or outside the n x n block.
    const Vec saved = in;
    Vec d(n), e(n);
    mat_tridiagonalize(in.data(), out.data(), n, d.data(), e.data());
    EXPECT_EQ(in, saved);
    // The output array and both vectors go straight into the QL step. Correct eigenvalues from it
    // show that the separate target received a usable tridiagonal form.
    ASSERT_EQ(mat_tql(out.data(), n, d.data(), e.data()), 0);
    for (int k = 0; k < n; k++) EXPECT_NEAR(d[k], r.values[k], 16.0 * n * kEps * r.norm);
}

// ---- singular value decomposition ----

TEST_F(LinalgTest, SvdMatchesReference)
{
    for (const svd_row& r : SVD_ROWS) {
        SCOPED_TRACE(r.name);
        const int m = r.m, n = r.n;
        // u starts as a copy of A and is overwritten with the left vectors, so the product is
        // compared with r.a. rv1 is an array of n elements that the routine requires but the test
        // does not inspect.
        Vec u = r.a, w(n), v((size_t)n * n), rv1(n);
        ASSERT_EQ(mat_svd_decompose(u.data(), m, n, n, w.data(), v.data(), n, rv1.data()), 0);
        const double big = r.values[0];
        const double tol = 16.0 * std::max(m, n) * kEps * big;
        // U diag(w) V' = A.
        for (int i = 0; i < m; i++)
            for (int j = 0; j < n; j++) {
                double s = 0;
                for (int k = 0; k < n; k++)
                    s += u[(size_t)i * n + k] * w[k] * v[(size_t)j * n + k];
                EXPECT_NEAR(s, r.a[(size_t)i * n + j], tol) << i << "," << j;
            }
        // Orthonormal columns of U and V; nonnegative w and column sums of U.
        for (int j = 0; j < n; j++) {
            EXPECT_GE(w[j], 0.0);
            double sum = 0;
            for (int i = 0; i < m; i++) sum += u[(size_t)i * n + j];
            EXPECT_GE(sum, 0.0);
            for (int k = 0; k <= j; k++) {
                double du = 0, dv = 0;
                for (int i = 0; i < m; i++) du += u[(size_t)i * n + j] * u[(size_t)i * n + k];
                for (int i = 0; i < n; i++) dv += v[(size_t)i * n + j] * v[(size_t)i * n + k];
                // Only the length of such a column of U is exempt. Its dot products with the
                // earlier columns must still be near 0, which holds for a zero column as well, and
                // the matching column of V must have unit length in any case.
                const bool zero_sv = w[j] <= 1e-12 * big;  // U's column of a zero value may be 0
                if (!zero_sv || k != j) {
                    EXPECT_NEAR(du, k == j ? 1.0 : 0.0, 64.0 * m * kEps);
                }
                EXPECT_NEAR(dv, k == j ? 1.0 : 0.0, 64.0 * n * kEps);
            }
        }
        // The values, sorted, against the reference; well-determined vectors
        // against the reference vectors, signs included.
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        // The routine is not required to return the values in order, so the indices are sorted and
        // not the values. For w = {0.5, 9.5} order becomes {1, 0}: k then counts in the reference
        // and j = order[k] is the computed column.
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return w[x] > w[y]; });
        for (int k = 0; k < n; k++) {
            const int j = order[k];
            EXPECT_NEAR(w[j], r.values[k], tol) << "value " << k;
            if (!r.check[k]) continue;
            double gap = big;
            for (int q = 0; q < n; q++)
                if (q != k) gap = std::min(gap, std::fabs(r.values[k] - r.values[q]));
            // Besides the gap to the neighbouring values, the size of the value itself matters: a
            // left vector is A v divided by it, which magnifies errors when it is small. Rows must
            // therefore have check 0 for zero or repeated values.
            const double vtol = 4.0 * tol / std::min(gap, r.values[k]);
            for (int i = 0; i < m; i++)
                EXPECT_NEAR(u[(size_t)i * n + j], r.u[(size_t)i * n + k], vtol) << "U " << i;
            for (int i = 0; i < n; i++)
                EXPECT_NEAR(v[(size_t)i * n + j], r.v[(size_t)i * n + k], vtol) << "V " << i;
        }
    }
}

TEST_F(LinalgTest, SvdStopsAtAPendingBreak)
{
    Vec u = {1, 2, 3, 4, 5, 6}, w(2), v(4), rv1(2);
    // As in the sweep, the return value 1 reports the break; the contents of u, w and v are not
    // examined afterwards.
    g_break.pending = 1;
    EXPECT_EQ(mat_svd_decompose(u.data(), 3, 2, 2, w.data(), v.data(), 2, rv1.data()), 1);
}

// ---- the symmetry tolerance ----

TEST_F(LinalgTest, SymmetryTolerance)
{
    // The missing value is an ordinary finite double, 2 to the power 1023, and not a NaN. It
    // equals itself, and as a scale it would swamp any difference.
    const double dot = 0x1p1023;
    struct sym_case {
        const char* name;
        Vec a;  // 2 x 2
        bool symmetric;
    };
    // The difference is measured against 1e-8 times a scale taken from the diagonal. With 1e-12 on
    // the diagonal that allows about 1e-20, so 1e-9 fails. In the last case 1e-7 exceeds 1e-8 once
    // the missing diagonal counts as 1.
    const sym_case cases[] = {
        {"within 1e-8 relative to the diagonal", {1, 1, 1 + 1e-12, 1}, true},
        {"1.001 against 1", {1, 1, 1.001, 1}, false},
        {"small nonzero diagonal scales the tolerance down", {1e-12, 1, 1 + 1e-9, 1e-12}, false},
        {"zero diagonal, 5 and 5 + 1e-9", {0, 5, 5 + 1e-9, 0}, true},
        {"zero diagonal, 5 and 5.1", {0, 5, 5.1, 0}, false},
        {"missing facing a number", {1, dot, 2, 1}, false},
        {"two equal missing values", {1, dot, dot, 1}, true},
        {"missing diagonal counts as 1, not as a large scale", {dot, 1, 1 + 1e-7, 1}, false},
    };
    for (const sym_case& c : cases) {
        SCOPED_TRACE(c.name);
        store("S", 2, 2, c.a);
        EXPECT_EQ(mat_is_symmetric(NK_MATRIX, "S"), c.symmetric);
    }
}

// ---- routines on stored matrices ----

TEST_F(LinalgTest, SymmetryOfStoredMatrices)
{
    const double dot = 0x1p1023;
    struct stored_case {
        const char* name;
        int rows, cols;
        Vec v;
        int storage;
        bool symmetric;
    };
    // The values are given as a full matrix, row by row, whatever the storage, so a packed or
    // sparse case is written like the others.
    const stored_case cases[] = {
        {"nearly equal mirror, unit diagonal", 2, 2, {1, 1 + 1e-12, 1, 1}, MAT_FULL, true},
        {"mirror 1.001 against 1", 2, 2, {1, 1.001, 1, 1}, MAT_FULL, false},
        {"one element", 1, 1, {-3}, MAT_FULL, true},
        {"not square", 2, 3, {1, 0, 0, 0, 1, 0}, MAT_FULL, false},
        {"packed", 2, 2, {1, 2, 2, 1}, MAT_PACKED, true},
        {"sparse, symmetric", 3, 3, {0, 2, 0, 2, 0, 0, 0, 0, 0}, MAT_SPARSE, true},
        {"sparse, one-sided", 3, 3, {0, 0, 0, 0, 0, 0, 4, 0, 0}, MAT_SPARSE, false},
        {"missing on both sides", 2, 2, {1, dot, dot, 1}, MAT_FULL, true},
    };
    for (const stored_case& c : cases) {
        SCOPED_TRACE(c.name);
        store("S", c.rows, c.cols, c.v, c.storage);
        // Starting from another kind shows that the call itself switches to the kind it was given;
        // the check after it depends on this.
        mat_cur_kind = NK_EST_RESULT;
        EXPECT_EQ(mat_is_symmetric(NK_MATRIX, "S"), c.symmetric);
        EXPECT_EQ(mat_cur_kind, NK_MATRIX);
    }
    // A name that does not exist counts as symmetric, so callers must detect a missing matrix by
    // other means.
    EXPECT_TRUE(mat_is_symmetric(NK_MATRIX, "absent"));
    // The namespace is the one asked for: an e() matrix of the same name.
    store("S", 2, 2, {1, 2, 3, 1}, MAT_FULL, 27);
    store("S", 2, 2, {1, 2, 2, 1}, MAT_FULL, NK_MATRIX);
    // The two matrices share a name but differ in one element, 3 against 2, so a lookup in the
    // wrong namespace would reverse both answers.
    EXPECT_FALSE(mat_is_symmetric(27, "S"));
    EXPECT_TRUE(mat_is_symmetric(NK_MATRIX, "S"));
}

TEST_F(LinalgTest, LuInverseIntoTheScratchMatrix)
{
    Vec w = work();
    matrix_handle h;
    // Full target: the textbook 2 x 2.
    store("A", 2, 2, {4, 7, 2, 6});
    mat_cur_kind = NK_MATRIX;
    // The target has to exist with the right order before mat_inv_lu is called: the routine fills
    // "1<>2" and takes only the source as an argument.
    ASSERT_NE(mat_create("1<>2", 2, 2, MAT_FULL, &h), nullptr);
    ASSERT_EQ(mat_inv_lu(NK_MATRIX, "A", NK_MATRIX, w.data()), 0);
    mat_lookup("1<>2", &h);
    const Vec want = {0.6, -0.7, -0.2, 0.4};
    for (int k = 0; k < 4; k++) EXPECT_NEAR(mat_get(&h, k / 2, k % 2), want[k], 1e-15);
    // Source and target in different namespaces; packed target.
    const inv_row& r = INV_ROWS[9];
    // The case is picked by position, so this check stops the test if the table is reordered and
    // another matrix would be used.
    ASSERT_STREQ(r.name, "spd_5");
    store("B", r.n, r.n, r.a, MAT_PACKED, 27);
    mat_cur_kind = NK_MATRIX;
    ASSERT_NE(mat_create("1<>2", r.n, r.n, MAT_PACKED, &h), nullptr);
    ASSERT_EQ(mat_inv_lu(NK_MATRIX, "B", 27, w.data()), 0);
    // Selects the namespace of the target again, since the call before it worked with a source of
    // kind 27.
    mat_cur_kind = NK_MATRIX;
    mat_lookup("1<>2", &h);
    for (int i = 0; i < r.n; i++)
        for (int j = 0; j < r.n; j++)
            EXPECT_NEAR(mat_get(&h, i, j), r.inv[(size_t)i * r.n + j], 1e-14);
    // A permutation inverts to its transpose.
    store("P", 3, 3, {0, 1, 0, 0, 0, 1, 1, 0, 0});
    ASSERT_NE(mat_create("1<>2", 3, 3, MAT_FULL, &h), nullptr);
    ASSERT_EQ(mat_inv_lu(NK_MATRIX, "P", NK_MATRIX, w.data()), 0);
    EXPECT_EQ(values("1<>2"), "0 0 1 / 1 0 0 / 0 1 0");
}

TEST_F(LinalgTest, LuInverseErrors)
{
    Vec w = work();
    matrix_handle h;
    struct err_case {
        const char* name;
        int rows, cols;
        Vec v;
        int rc;
        const char* message;
    };
    // A singular matrix gives the code and text of missing values although none are present, and a
    // zero row is treated in the same way as dependent rows.
    const err_case cases[] = {
        {"dependent rows", 2, 2, {1, 2, 2, 4}, 504, "matrix has missing values"},
        {"zero first row", 2, 2, {0, 0, 1, 2}, 504, "matrix has missing values"},
        {"not square", 2, 3, {1, 2, 3, 4, 5, 6}, 503, "conformability error"},
    };
    for (const err_case& c : cases) {
        SCOPED_TRACE(c.name);
        store("A", c.rows, c.cols, c.v);
        ASSERT_NE(mat_create("1<>2", c.rows, c.rows, MAT_FULL, &h), nullptr);
        EXPECT_EQ(mat_inv_lu(NK_MATRIX, "A", NK_MATRIX, w.data()), c.rc);
        EXPECT_EQ(out(), c.message);
    }
    // Larger than matsize.
    g_set.matsize = 10;
    // A matrix of ones is also singular, which would give 504. Getting 908 shows that the size is
    // tested before any elimination.
    store("A", 11, 11, Vec(121, 1.0));
    EXPECT_EQ(mat_inv_lu(NK_MATRIX, "A", NK_MATRIX, w.data()), 908);
}

TEST_F(LinalgTest, RidgedSweepInflatesTheDiagonalOfASingularHessian)
{
    struct ridge_case {
        const char* name;
        Vec a;      // 2 x 2
        Vec want;   // the result
        int ridge;  // the ridge flag afterwards
    };
    // In the first case the sweep leaves 1 - 1 = 0 for the second pivot. The inflated matrix has
    // determinant 4 - 1 = 3, hence the thirds. The second case has determinant 2 * 1 - 1 = 1 and
    // needs no inflation.
    const ridge_case cases[] = {
        // Dropped with a nonzero diagonal: inflated once to (2,1 \ 1,2).
        {"singular, nonzero diagonal", {1, 1, 1, 1},
         {2.0 / 3, -1.0 / 3, -1.0 / 3, 2.0 / 3}, 1},
        {"regular", {2, 1, 1, 1}, {1, -1, -1, 2}, 0},
        // A zero diagonal may stay dropped.
        {"zero diagonal", {1, 0, 0, 0}, {1, 0, 0, 0}, 0},
    };
    for (const ridge_case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec w = work();
        for (int k = 0; k < 4; k++) at(w, k / 2, k % 2) = c.a[k];
        // The flag is preset to the opposite of the expected value, so the routine has to write it
        // in both directions and cannot pass by leaving it alone.
        g_linalg.ridge_flag = 1 - c.ridge;
        ASSERT_EQ(mat_invsym_ridged(w.data(), 1), 0);
        for (int k = 0; k < 4; k++) EXPECT_NEAR(at(w, k / 2, k % 2), c.want[k], 1e-15);
        EXPECT_EQ(g_linalg.ridge_flag, c.ridge);
        EXPECT_EQ(values("matrin3"), "absent");
    }
}

TEST_F(LinalgTest, SymeigenOfANamedMatrix)
{
    store("A", 2, 2, {2, 1, 1, 2}, MAT_PACKED);
    ASSERT_EQ(cmd("rownames A = a b"), 0);
    mat_cur_kind = NK_MATRIX;
    ASSERT_EQ(mat_symeigen_named("A", "ev"), 0);
    EXPECT_EQ(values("ev"), "3 1");
    const double h = std::sqrt(0.5);
    mat_cur_kind = NK_MATRIX;
    matrix_handle m;
    mat_lookup("A", &m);
    // A held a symmetric matrix in packed form. It is overwritten with the eigenvectors, which are
    // not symmetric in general, so its storage must change to full.
    EXPECT_EQ(m.storage, MAT_FULL);
    // The first vector (1, 1)/sqrt(2); the second, (1, -1)/sqrt(2), has the
    // sum 0, so its sign is left to rounding.
    EXPECT_NEAR(mat_get(&m, 0, 0), h, 1e-15);
    EXPECT_NEAR(mat_get(&m, 1, 0), h, 1e-15);
    EXPECT_NEAR(std::fabs(mat_get(&m, 0, 1)), h, 1e-15);
    // Whatever the sign of the second vector, its two elements must be opposite, so the test
    // compares them with each other.
    EXPECT_NEAR(mat_get(&m, 0, 1), -mat_get(&m, 1, 1), 1e-15);
    EXPECT_EQ(labels("A", MAT_ROWS), "a b");
    // Larger than matsize.
    g_set.matsize = 10;
    store("B", 11, 11, Vec(121, 1.0));
    mat_cur_kind = NK_MATRIX;
    EXPECT_EQ(mat_symeigen_named("B", "ev"), 908);
}

// ---- the subcommands ----

TEST_F(LinalgTest, SvdSubcommand)
{
    store("A", 3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(cmd("rownames A = p q r"), 0);
    ASSERT_EQ(cmd("colnames A = x y"), 0);
    ASSERT_EQ(cmd("svd U w V = A"), 0);
    EXPECT_EQ(labels("U", MAT_ROWS), "p q r");
    EXPECT_EQ(labels("U", MAT_COLS), "x y");
    EXPECT_EQ(labels("w", MAT_ROWS), "r1");
    EXPECT_EQ(labels("w", MAT_COLS), "x y");
    EXPECT_EQ(labels("V", MAT_ROWS), "x y");
    EXPECT_EQ(labels("V", MAT_COLS), "x y");
    mat_cur_kind = NK_MATRIX;
    matrix_handle u, w, v;
    mat_lookup("U", &u);
    mat_lookup("w", &w);
    mat_lookup("V", &v);
    // Packs the shape into one number: 3 rows and 2 columns give 32.
    ASSERT_EQ(u.rows * 10 + u.cols, 32);
    ASSERT_EQ(w.rows * 10 + w.cols, 12);
    ASSERT_EQ(v.rows * 10 + v.cols, 22);
    const svd_row& r = SVD_ROWS[1];
    ASSERT_STREQ(r.name, "three_by_two");
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 2; j++) {
            double s = 0;
            for (int k = 0; k < 2; k++) s += mat_get(&u, i, k) * mat_get(&w, 0, k) * mat_get(&v, j, k);
            EXPECT_NEAR(s, r.a[(size_t)i * 2 + j], 1e-14);
        }
    // The larger and smaller value are taken by max and min because the subcommand promises no
    // order of w.
    EXPECT_NEAR(std::max(mat_get(&w, 0, 0), mat_get(&w, 0, 1)), r.values[0], 1e-14);
    EXPECT_NEAR(std::min(mat_get(&w, 0, 0), mat_get(&w, 0, 1)), r.values[1], 1e-14);
    // A may be one of the results.
    ASSERT_EQ(cmd("svd A w V = A"), 0);
    EXPECT_EQ(labels("A", MAT_ROWS), "p q r");
}

TEST_F(LinalgTest, SvdSubcommandErrorsKeepTheResults)
{
    // U exists beforehand with the value 7 and w does not. After each failing command both must be
    // as they were, which shows that results are stored only on success.
    store("U", 1, 1, {7});
    store("A", 2, 3, {1, 2, 3, 4, 5, 6});
    store("M", 2, 1, {1, 0x1p1023});
    store("G", 10, 10, Vec(100, 1.0));
    struct err_case {
        const char* args;
        int rc;
        const char* message;
    };
    // The order of the checks shows here: M contains a missing value, yet extra text or a bad
    // result name gives 198 and not 504. G has order 10, equal to the matsize set below, and svd
    // already refuses that with 908.
    const err_case cases[] = {
        {"svd U w V = A", 503, "conformability error"},
        {"svd U w V = M", 504, "matrix svd: matrix has missing values"},
        {"svd U w V = G", 908, ""},
        {"svd U w V = nosuch", 111, "matrix nosuch not found"},
        {"svd U w V A", 198, "invalid syntax"},
        {"svd U w V = M extra", 198, "invalid syntax"},
        {"svd U _b V = M", 198, "_b invalid name (reserved word)"},
        {"svd U w 1V = M", 198, "1V invalid name"},
    };
    g_set.matsize = 10;
    for (const err_case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(cmd(c.args), c.rc);
        const std::string text = out();
        // An empty message stands for a text whose beginning alone is fixed. Searching backwards
        // from position 0 can match only at the start, so a result of 0 means the prefix is there.
        if (c.message[0]) EXPECT_EQ(text, c.message);
        else EXPECT_EQ(text.rfind("matsize too small", 0), 0u) << text;
        EXPECT_EQ(values("U"), "7");
        EXPECT_EQ(values("w"), "absent");
    }
}

TEST_F(LinalgTest, SymeigenSubcommand)
{
    store("A", 3, 3, {1, 0, 0, 0, 3, 0, 0, 0, 2});
    ASSERT_EQ(cmd("rownames A = a b c"), 0);
    ASSERT_EQ(cmd("symeigen X v = A"), 0);
    EXPECT_EQ(values("v"), "3 2 1");
    // The value 3 belongs to row b, 2 to c and 1 to a, so the columns of X are the unit vectors of
    // b, c and a in that order.
    EXPECT_EQ(values("X"), "0 0 1 / 1 0 0 / 0 1 0");
    EXPECT_EQ(labels("X", MAT_ROWS), "a b c");
    EXPECT_EQ(labels("X", MAT_COLS), "e1 e2 e3");
    EXPECT_EQ(labels("v", MAT_ROWS), "r1");
    EXPECT_EQ(labels("v", MAT_COLS), "e1 e2 e3");
    EXPECT_EQ(values("A"), "1 0 0 / 0 3 0 / 0 0 2");

    store("N", 2, 3, {1, 2, 3, 4, 5, 6});
    // The missing values face each other and so pass the symmetry test. That is why this matrix
    // reaches the later check and gives 504 instead of 505.
    store("M", 2, 2, {1, 0x1p1023, 0x1p1023, 1});
    EXPECT_EQ(cmd("symeigen X v = N"), 505);
    EXPECT_EQ(out(), "matrix not symmetric");
    EXPECT_EQ(cmd("symeigen X v = M"), 504);
    EXPECT_EQ(out(), "matrix symeigen: matrix has missing values");
    EXPECT_EQ(cmd("symeigen X _pi = A"), 198);
    EXPECT_EQ(cmd("symeigen X v A"), 198);
    EXPECT_EQ(cmd("symeigen X v = A B"), 198);
    EXPECT_EQ(cmd("symeigen X v = B"), 111);
    out();
    // The values are still those of the first run, so none of the failing commands replaced an
    // existing result.
    EXPECT_EQ(values("v"), "3 2 1");
}

TEST_F(LinalgTest, EigenvaluesSubcommandErrors)
{
    store("N", 2, 3, {1, 2, 3, 4, 5, 6});
    store("M", 2, 2, {1, 0x1p1023, 3, 4});
    // The missing value faces a number, so this matrix is not symmetric either. The eigenvalues
    // command requires only a square one and therefore reports 504.
    EXPECT_EQ(cmd("eigenvalues re im = N"), 503);
    EXPECT_EQ(out(), "conformability error");
    EXPECT_EQ(cmd("eigenvalues re im = M"), 504);
    EXPECT_EQ(out(), "eigenvalues: matrix has missing values");
    EXPECT_EQ(cmd("eigenvalues re im M"), 198);
    EXPECT_EQ(cmd("eigenvalues re im = M x"), 198);
    EXPECT_EQ(cmd("eigenvalues re byte = M"), 198);
    EXPECT_EQ(cmd("eigenvalues re im = nosuch"), 111);
    out();
    EXPECT_EQ(values("re"), "absent");
}

TEST_F(LinalgTest, EigenvaluesSubcommand)
{
    store("R", 2, 2, {0, -1, 1, 0});
    ASSERT_EQ(cmd("colnames R = a b"), 0);
    ASSERT_EQ(cmd("eigenvalues re im = R"), 0);
    EXPECT_EQ(values("re"), "0 0");
    // The matrix is a rotation by 90 degrees with characteristic polynomial x * x + 1, so the
    // roots are i and -i. The one with the positive imaginary part comes first.
    EXPECT_EQ(values("im"), "1 -1");
    EXPECT_EQ(labels("re", MAT_ROWS), "real");
    EXPECT_EQ(labels("im", MAT_ROWS), "complex");
    EXPECT_EQ(labels("re", MAT_COLS), "a b");
    EXPECT_EQ(labels("im", MAT_COLS), "a b");
    // The results may be named like the argument; eigenvalues of a symmetric
    // matrix agree with the symmetric routine.
    const eig_row& r = EIG_ROWS[4];
    ASSERT_STREQ(r.name, "indefinite_7");
    store("S", r.n, r.n, r.a);
    ASSERT_EQ(cmd("eigenvalues S im = S"), 0);
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    mat_lookup("S", &h);
    ASSERT_EQ(h.cols, r.n);
    Vec got(r.n);
    for (int k = 0; k < r.n; k++) got[k] = mat_get(&h, 0, k);
    // The general routine is not held to an order, so the values are sorted in descending order to
    // match the table.
    std::sort(got.begin(), got.end(), std::greater<double>());
    for (int k = 0; k < r.n; k++) EXPECT_NEAR(got[k], r.values[k], 1e-13 * r.norm);
    // The temporary matrices must be gone after the command, or they would remain among the user's
    // matrices.
    EXPECT_EQ(values("<mat1>"), "absent");
    EXPECT_EQ(values("<mat2>"), "absent");
}

}  // namespace
