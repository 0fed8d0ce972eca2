// Tests of the dense kernels: the products against plain loops, the flags,
// zero multipliers against infinities, the tolerant triangular inverse and
// solve, and the compensated log-sum.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_dense.h"

namespace {

using Mat = std::vector<double>;

Mat filled(int64_t n, double start)
{
    Mat m((size_t)n);
    for (int64_t i = 0; i < n; ++i) m[(size_t)i] = start + 0.5 * (double)i - 0.03 * (double)(i * i % 7);
    return m;
}

TEST(VimaDense, ProductsMatchPlainLoops)
{
    const int64_t n = 5, k = 6, q = 7;
    const Mat a = filled(n * k, -1), b = filled(k * q, 0.25), bt = filled(q * k, 1);
    for (int flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE(flags);
        Mat r(n * q, 3.0);
        vb_dense_axpy_mult(flags, n, k, a.data(), k, q, b.data(), q, r.data(), q);
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < q; ++j) {
                double s = 0;
                for (int64_t l = 0; l < k; ++l) s += a[i * k + l] * b[l * q + j];
                const double sign = (flags & VB_DENSE_NEGATE) ? -1 : 1;
                const double base = (flags & VB_DENSE_ACCUMULATE) ? 3.0 : 0.0;
                EXPECT_NEAR(r[i * q + j], base + sign * s, 1e-12);
            }
    }
    Mat r(n * q);
    vb_dense_mult_bt(n, q, k, a.data(), bt.data(), r.data());
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < q; ++j) {
            double s = 0;
            for (int64_t l = 0; l < k; ++l) s += a[i * k + l] * bt[j * k + l];
            EXPECT_NEAR(r[i * q + j], s, 1e-12);
        }
    Mat xx(k * k), xt(n * n);
    vb_outer_product(k, n, a.data(), xx.data());
    vb_outer_product_cols(a.data(), k, n, k, xt.data(), n);
    for (int64_t i = 0; i < k; ++i)
        for (int64_t j = 0; j < k; ++j) {
            double s = 0;
            for (int64_t l = 0; l < n; ++l) s += a[l * k + i] * a[l * k + j];
            EXPECT_NEAR(xx[i * k + j], s, 1e-12);
        }
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j) {
            double s = 0;
            for (int64_t l = 0; l < k; ++l) s += a[i * k + l] * a[j * k + l];
            EXPECT_NEAR(xt[i * n + j], s, 1e-12);
        }
}

TEST(VimaDense, ZeroMultipliersSkipTheirTerm)
{
    const double inf = std::numeric_limits<double>::infinity();
    // A's first column is zero: every row is still cleared first.
    const double a[4] = {0, 1, 0, 2};
    const double b[4] = {inf, inf, 1, 1};
    double r[4] = {7, 7, 7, 7};
    vb_dense_axpy_mult(0, 2, 2, a, 2, 2, b, 2, r, 2);
    const double want[4] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], want[i]);
    double x[4] = {0, 1, 0, 1}, o[4];
    double inf_row[4] = {inf, 0, 0, 0};
    vb_dense_mult_bt(2, 2, 2, x, inf_row, o);
    EXPECT_EQ(o[0], 0.0);
}

TEST(VimaDense, ElementWiseKernels)
{
    const double a[4] = {1, 2, 3, 4}, b[4] = {10, 20, 30, 40};
    double r[4];
    vb_dense_add(2, 2, a, 2, b, 2, r, 2);
    EXPECT_EQ(r[3], 44);
    vb_dense_scale(2, 2, -2, a, 2, r, 2);
    EXPECT_EQ(r[2], -6);
}

TEST(VimaDense, TolerantTriangularInverseAndSolve)
{
    double l[4] = {2, 0, 1, 4};
    EXPECT_EQ(vb_invlower_tol(2, l, 0), 2);
    EXPECT_EQ(l[0], 0.5);
    EXPECT_EQ(l[2], -0.125);
    EXPECT_EQ(l[3], 0.25);
    double s[4] = {2, 0, 1, 0};
    EXPECT_EQ(vb_invlower_tol(2, s, 0), 1);
    EXPECT_EQ(s[2], 0.0);
    EXPECT_EQ(s[3], 0.0);
    // An absolute tolerance equal to the pivot rejects it.
    double h[1] = {0.5}, h2[1] = {0.5000001};
    EXPECT_EQ(vb_invlower_tol(1, h, -0.5), 0);
    EXPECT_EQ(vb_invlower_tol(1, h2, -0.5), 1);
    EXPECT_EQ(vb_invlower_tol(0, h, 0), 0);

    const double L[9] = {2, 0, 0, 1, MISSING_DOT, 0, 3, 1, 4};
    const double B[6] = {2, 4, 1, 1, 7, 10};
    double X[6] = {-1, -1, -1, -1, -1, -1};
    // An absolute tolerance: a missing diagonal would swamp the relative one.
    EXPECT_EQ(vb_solvelower_tol(3, 2, L, 3, B, 2, X, 2, -1e-10), 2);
    EXPECT_EQ(X[0], 1);
    EXPECT_EQ(X[1], 2);
    EXPECT_EQ(X[2], 0);   // the missing pivot's row
    EXPECT_EQ(X[3], 0);
    EXPECT_EQ(X[4], (7 - 3 * 1) / 4.0);
    EXPECT_EQ(X[5], (10 - 3 * 2) / 4.0);
}

TEST(VimaDense, LogSum)
{
    const double e = std::exp(1.0);
    const double x[3] = {1, e, e * e};
    EXPECT_NEAR(vb_log_sum(3, 1, x), 3.0, 1e-15);
    const double y[3] = {1, 0, e * e};
    EXPECT_EQ(vb_log_sum(3, 1, y), MISSING_DOT);
    const double d[9] = {e, 9, 9, 9, e, 9, 9, 9, e};
    EXPECT_NEAR(vb_log_sum(3, 4, d), 3.0, 1e-15);
    EXPECT_EQ(vb_log_sum(0, 1, x), 0.0);
}

}  // namespace
