// The blocked Cholesky factorisation by rows against the numerical library's
// DPOTRF with UPLO 'U' on the same storage, and the fixed-order row products
// against the plain dot-product loop. With the reference BLAS and LAPACK the
// build links (the library's own file is checked), the factor, the partial
// factor left at a failing pivot, the failing pivot's number and the
// untouched upper triangle agree to the last bit; with another library
// (switched in through the system's alternatives) to rounding.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/matrix/linalg.h"
#include "tests/unit/kernel/matrix/splitmix_draws.h"

extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info,
                        size_t uplo_len);
extern "C" void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
                       const double* alpha, const double* a, const int* lda, const double* b,
                       const int* ldb, const double* beta, double* c, const int* ldc, size_t,
                       size_t);

namespace {

using Vec = std::vector<double>;

// The library file that holds a routine, with its links followed.
std::string library_file(void* fn)
{
    Dl_info info;
    if (!dladdr(fn, &info) || !info.dli_fname) return "";
    char buf[PATH_MAX];
    return realpath(info.dli_fname, buf) ? buf : info.dli_fname;
}

// Debian's reference BLAS and LAPACK (the alternatives' default).
bool reference_library()
{
    static const bool ref =
        library_file((void*)&dgemm_).find("/blas/libblas.so") != std::string::npos &&
        library_file((void*)&dpotrf_).find("/lapack/liblapack.so") != std::string::npos;
    return ref;
}


// A symmetric positive-definite n x n matrix stored by rows: the lower
// triangle a well-conditioned random matrix, the upper triangle other draws
// (never read by either side).
Vec spd(int n, uint64_t seed)
{
    splitmix_draws d{seed};
    Vec a((size_t)n * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) a[(size_t)i * n + j] = j <= i ? d.next() - 0.5 : 9.0 + d.next();
    for (int i = 0; i < n; i++) a[(size_t)i * n + i] += n;
    return a;
}

bool same_bits(double x, double y)
{
    if (std::isnan(x) && std::isnan(y)) return true;
    return memcmp(&x, &y, sizeof x) == 0;
}

// Factors a by both and compares everything, also the upper triangle.
void expect_as_library(const Vec& a, int n, int expect_info)
{
    Vec ours = a, lib = a;
    int info = -1, linfo = -1;
    ASSERT_EQ(mat_cholesky_rows(ours.data(), n, n, &info), 0);
    dpotrf_("U", &n, lib.data(), &n, &linfo, 1);
    ASSERT_EQ(info, linfo);
    if (expect_info >= 0) {
        EXPECT_EQ(info, expect_info);
    }
    int diffs = 0;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            const double x = ours[(size_t)i * n + j], y = lib[(size_t)i * n + j];
            if (j > i) {
                EXPECT_TRUE(same_bits(x, a[(size_t)i * n + j])) << "above the diagonal " << i << "," << j;
            } else if (reference_library()) {
                if (!same_bits(x, y) && diffs++ < 5) ADD_FAILURE() << i << "," << j << ": " << x << " " << y;
            } else {
                EXPECT_NEAR(x, y, 1e-10 * (1 + std::fabs(y))) << i << "," << j;
            }
        }
    EXPECT_EQ(diffs, 0);
}

TEST(CholeskyRows, FactorsAsTheLibraryOnEveryBlockBoundary)
{
    g_break.pending = 0;
    for (int n : {1, 2, 3, 5, 31, 32, 33, 63, 64, 65, 100, 127, 128, 129, 190, 257, 300}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        expect_as_library(spd(n, 100 + n), n, 0);
    }
}

TEST(CholeskyRows, StopsAtTheSamePivotWithTheSamePartialFactor)
{
    g_break.pending = 0;
    struct fail_case {
        int n, k;       // the leading minor of order k + 1 is made indefinite
        double pivot;   // the diagonal element k then
    };
    const fail_case cases[] = {
        {1, 0, 0.0},    {1, 0, -1.0},  {40, 0, -3.0}, {40, 17, 0.0},  {64, 63, -1e-3},
        {65, 64, -2.0}, {200, 10, -1}, {200, 64, -1}, {200, 100, -1}, {200, 199, 0.0},
        {300, 129, -5},
    };
    for (const fail_case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n) + ", k = " + std::to_string(c.k));
        Vec a = spd(c.n, 7 + c.k);
        a[(size_t)c.k * c.n + c.k] = c.pivot;
        expect_as_library(a, c.n, c.k + 1);
    }
    // A not-a-number stops the factorisation where the library stops.
    for (int n : {3, 70, 150}) {
        SCOPED_TRACE("NaN, n = " + std::to_string(n));
        Vec a = spd(n, 3);
        a[(size_t)(n - 1) * n + n / 2] = NAN;
        expect_as_library(a, n, -1);
        a = spd(n, 4);
        a[(size_t)(n / 3) * n + n / 3] = NAN;
        expect_as_library(a, n, n / 3 + 1);
    }
}

TEST(CholeskyRows, HonoursTheRowStride)
{
    g_break.pending = 0;
    const int n = 90, ld = 97;
    const Vec a = spd(n, 5);
    Vec wide((size_t)n * ld, -7.0);
    for (int i = 0; i < n; i++) memcpy(&wide[(size_t)i * ld], &a[(size_t)i * n], sizeof(double) * n);
    int info = -1;
    ASSERT_EQ(mat_cholesky_rows(wide.data(), n, ld, &info), 0);
    EXPECT_EQ(info, 0);
    Vec dense = a;
    ASSERT_EQ(mat_cholesky_rows(dense.data(), n, n, &info), 0);
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++)
            EXPECT_TRUE(same_bits(wide[(size_t)i * ld + j], dense[(size_t)i * n + j])) << i << "," << j;
        for (int j = n; j < ld; j++) EXPECT_EQ(wide[(size_t)i * ld + j], -7.0);
    }
}

TEST(CholeskyRows, PendingBreakEndsTheBlockedFactorisation)
{
    Vec a = spd(130, 1);
    int info = -1;
    g_break.pending = 1;
    EXPECT_EQ(mat_cholesky_rows(a.data(), 130, 130, &info), 1);
    g_break.pending = 0;
}

TEST(RowProducts, SumInAscendingOrderFromZero)
{
    struct shape {
        int na, nb, k;
    };
    const shape shapes[] = {{1, 1, 1}, {3, 2, 5}, {8, 4, 256}, {9, 5, 257}, {70, 13, 600}, {64, 3, 1}};
    for (const shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.na) + " x " + std::to_string(s.nb) + " over " + std::to_string(s.k));
        splitmix_draws d{(uint64_t)s.na * 31 + s.k};
        const int ldx = s.k + 3, ldy = s.k + 1, ldd = s.nb + 2;
        Vec x((size_t)s.na * ldx), y((size_t)s.nb * ldy), out((size_t)s.na * ldd, 5.0);
        // Terms of mixed signs and magnitudes, so that any other order rounds differently.
        for (double& v : x) v = (d.next() - 0.5) * std::ldexp(1.0, (int)(d.next() * 40) - 20);
        for (double& v : y) v = d.next() - 0.5;
        ASSERT_EQ(mat_row_products(x.data(), ldx, s.na, y.data(), ldy, s.nb, s.k, out.data(), ldd), 0);
        for (int a = 0; a < s.na; a++) {
            for (int b = 0; b < s.nb; b++) {
                double t = 0;
                for (int q = 0; q < s.k; q++) t += x[(size_t)a * ldx + q] * y[(size_t)b * ldy + q];
                EXPECT_TRUE(same_bits(out[(size_t)a * ldd + b], t)) << a << "," << b;
            }
            for (int b = s.nb; b < ldd; b++) EXPECT_EQ(out[(size_t)a * ldd + b], 5.0);
        }
    }
}

}  // namespace
