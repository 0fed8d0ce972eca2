// Digamma and trigamma, the incomplete-gamma derivatives, the bivariate
// normal, the beta, F and t densities, the Bessel-polynomial functions,
// E(1/k), the Gauss hypergeometric function and the hypergeometric
// distribution. Reference figures come from mpmath and exact fractions
// (dist_special_table.py).
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

#include "kernel/expr/math/dist.h"
#include "kernel/output/output.h"
#include "kernel/base/breakctl.h"

namespace {

const double DOT = 0x1p1023;
const double DOT_A = DOT * (1.0 + 1 / 4096.0);
const double PI = 3.141592653589793;
const double EULER = 0.5772156649015329;

struct row1 {
    double x, value;
};
struct row2 {
    double a, b, value;
};
struct row3 {
    double a, b, c, value;
};
struct row4 {
    double a, b, c, d, value;
};
struct dgamma_row {
    double a, x;
    double dx, dxdx, dadx, da, dada;  // the five derivatives of P(a, x)
};
struct bessel_row {
    double x, n;
    double ln, di, tri;  // ln y, (ln y)', (ln y)''
};
struct e1overk_row {
    double N, K, n;
    double bin, hyp;
};
struct hyper_row {
    double N, K, n, k;
    double p, cdf;
};

#include "tests/unit/kernel/expr/dist_special_table.inc"

// |got - want| <= rel |want| + abs_tol, with "." never close to a number.
::testing::AssertionResult close(double got, double want, double rel, double abs_tol = 0)
{
    if (got >= DOT && want >= DOT) return ::testing::AssertionSuccess();
    double err = std::fabs(got - want);
    if (got < DOT && err <= rel * std::fabs(want) + abs_tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " vs " << want << " (relative error "
                                         << err / std::fabs(want) << ")";
}

}  // namespace

// ---------------------------------------------------------------- digamma

TEST(Digamma, AgreesWithReferenceOnEveryBranch)
{
    // The series about 1 keeps nine terms with truncated coefficients: its
    // error is absolute, near 5e-13 at the ends of [0.5, 1.5], which matters
    // where digamma is small (its root 1.4616 and x = 1.5).
    for (const row1& r : DIGAMMA_ROWS)
        EXPECT_TRUE(close(mathf_digamma(r.x), r.value, 2e-12, 6e-13)) << "digamma(" << r.x << ")";
    for (const row1& r : TRIGAMMA_ROWS)
        EXPECT_TRUE(close(mathf_trigamma(r.x), r.value, 2e-10)) << "trigamma(" << r.x << ")";
}

TEST(Digamma, ValuesAtOneAndTheMissingCases)
{
    EXPECT_EQ(mathf_digamma(1), -EULER);
    EXPECT_EQ(mathf_trigamma(1), 1 + 0.644934066848);
    // Poles, the lower bound and missing arguments.
    for (double x : {0.0, -2.0, -1e8, -1e8 - 0.5, DOT, DOT_A, (double)NAN})
        EXPECT_EQ(mathf_digamma(x), DOT) << x;
    for (double x : {0.0, 1e-160, -1e-160, -3.0, -1e8 - 0.5, DOT, DOT_A})
        EXPECT_EQ(mathf_trigamma(x), DOT) << x;
    EXPECT_LT(mathf_digamma(-2.5), DOT);
    EXPECT_LT(mathf_trigamma(1e-150), DOT);
    // The recurrence below 10 meets the asymptotic series above it.
    EXPECT_NEAR(mathf_digamma(10.0000001) - mathf_digamma(10), 1e-7 * mathf_trigamma(10), 1e-12);
}

// ------------------------------------------------- incomplete gamma derivatives

TEST(DGammaP, AgreesWithReferenceOnBothEvaluators)
{
    for (const dgamma_row& r : DGAMMA_ROWS) {
        SCOPED_TRACE(::testing::Message() << "a = " << r.a << ", x = " << r.x);
        EXPECT_TRUE(close(mathf_dgammapdx(r.a, r.x), r.dx, 5e-12));
        EXPECT_TRUE(close(mathf_dgammapdxdx(r.a, r.x), r.dxdx, 5e-12));
        EXPECT_TRUE(close(mathf_dgammapdadx(r.a, r.x), r.dadx, 5e-12));
        EXPECT_TRUE(close(mathf_dgammapda(r.a, r.x), r.da, 5e-12));
        EXPECT_TRUE(close(mathf_dgammapdada(r.a, r.x), r.dada, 1e-10));
    }
}

TEST(DGammaP, SeriesAndFractionMeetAtTheSwitch)
{
    // The series and the fraction evaluate the same P(a, x) and dP/da: on
    // either side of x = a + 1 they must agree.
    for (double a : {0.7, 3.0, 40.0}) {
        double lg = mathf_lngamma(a);
        double x = a + 1;
        double p = mathf_gamma_series(MATHF_GAM_VALUE, a, x, lg);
        double q = mathf_gamma_contfrac(MATHF_GAM_VALUE, a, x, lg);
        EXPECT_NEAR(p + q, 1.0, 1e-13) << a;
        double below = mathf_dgammapda(a, x * (1 - 1e-12));
        double above = mathf_dgammapda(a, x);
        EXPECT_LT(below, 0);
        EXPECT_LT(above, 0);
        EXPECT_TRUE(close(below, above, 1e-10)) << a;
        EXPECT_TRUE(close(mathf_gamma_series(MATHF_GAM_DADA, a, x, lg),
                          mathf_gamma_contfrac(MATHF_GAM_DADA, a, x, lg), 1e-10))
            << a;
    }
}

TEST(DGammaP, ArgumentRulesAndFallback)
{
    struct {
        double (*f)(double, double);
        double a, x, want;
    } cases[] = {
        {mathf_dgammapdx, 1, 2, std::exp(-2.0)},
        {mathf_dgammapdx, 2, 0, 0},      {mathf_dgammapdx, 1, 0, DOT},
        {mathf_dgammapda, 0.5, 0, DOT},  {mathf_dgammapdada, 3, 0, 0},
        {mathf_dgammapdx, 2, -1, 0},     {mathf_dgammapdx, -1, 2, DOT},
        {mathf_dgammapda, 5e-8, 1, DOT}, {mathf_dgammapdx, 5e-11, 1, DOT},
        {mathf_dgammapdx, 2e17, 1, DOT}, {mathf_dgammapdada, 2e13, 2e13, DOT},
        {mathf_dgammapdxdx, 2e13, 2e13, DOT}, {mathf_dgammapdx, DOT, 1, DOT},
        {mathf_dgammapda, 1, DOT_A, DOT},
    };
    for (auto& c : cases) EXPECT_TRUE(close(c.f(c.a, c.x), c.want, 1e-15)) << c.a << ", " << c.x;
    // Below 1e-7 the a-derivatives refuse while the density is computed.
    EXPECT_LT(mathf_dgammapdx(5e-8, 1), DOT);
    // The second x-derivative vanishes at the mode x = a - 1.
    EXPECT_NEAR(mathf_dgammapdxdx(4, 3), 0, 1e-16);
    // Huge a and x go to the Wilson-Hilferty form: a normal density of sd sqrt(a).
    double a = 2e13;
    EXPECT_TRUE(close(mathf_dgammapdx(a, a), 1 / std::sqrt(2 * PI * a), 1e-6));
    EXPECT_TRUE(close(mathf_dgammapda(a, a), -1 / std::sqrt(2 * PI * a), 1e-6));
}

TEST(DGammaP, APendingBreakDoesNotStopTheEvaluation)
{
    g_break.pending = 1;
    double r = mathf_dgammapda(DGAMMA_ROWS[0].a, DGAMMA_ROWS[0].x);
    g_break.pending = 0;
    EXPECT_TRUE(close(r, DGAMMA_ROWS[0].da, 5e-12));
}

// ---------------------------------------------------------------- bivariate normal

TEST(Binormal, AgreesWithQuadrature)
{
    // The corrections cancel to the size of the result: absolute accuracy
    // near 1e-15, relative accuracy for results of ordinary size.
    for (const row3& r : BINORMAL_ROWS) {
        EXPECT_TRUE(close(mathf_binormal(r.a, r.b, r.c), r.value, 2e-13, 3e-15))
            << r.a << ", " << r.b << ", " << r.c;
        EXPECT_NEAR(mathf_binormal(r.b, r.a, r.c), mathf_binormal(r.a, r.b, r.c), 1e-16);
    }
}

TEST(Binormal, LimitsAndDegenerateCorrelations)
{
    struct {
        double h, k, r, want;
    } cases[] = {
        {0, 0, 0, 0.25},
        {1, 2, 1, mathf_normal(1)},
        {9, 0.3, 0.7, mathf_normal(0.3)},
        {-9, 2, 0.5, 0},
        {1, -1, -1, 0},
        {1, 0.5, -1, mathf_normal(1) + mathf_normal(0.5) - 1},
        {-7.9, -7.9, 0.2, 0},   // a residue below 1e-15 is 0, never negative
        {1, 1, 1.0000001, DOT},
        {DOT, 0, 0, DOT},
        {0, DOT_A, 0, DOT},
        {0, 0, DOT, DOT},
    };
    for (auto& c : cases)
        EXPECT_TRUE(close(mathf_binormal(c.h, c.k, c.r), c.want, 1e-15)) << c.h << ", " << c.k << ", " << c.r;
    EXPECT_TRUE(close(mathf_binormal(0, 0, 0.5), 1.0 / 3, 1e-15));
}

// ----------------------------------------------------------------- densities

TEST(Densities, AgreeWithReference)
{
    for (const row3& r : BETADEN_ROWS)
        EXPECT_TRUE(close(mathf_betaden(r.a, r.b, r.c), r.value, 1e-12)) << r.a << ", " << r.b << ", " << r.c;
    // A large df1 with a small df2 once overflowed the constant alone.
    for (const row3& r : FDEN_ROWS)
        EXPECT_TRUE(close(mathf_fden(r.a, r.b, r.c), r.value, 1e-12)) << r.a << ", " << r.b << ", " << r.c;
    for (const row2& r : TDEN_ROWS)
        EXPECT_TRUE(close(mathf_tden(r.a, r.b), r.value, 2e-11)) << r.a << ", " << r.b;
}

TEST(Densities, EndsOfTheSupport)
{
    struct {
        double (*f)(double, double, double);
        double a, b, x, want;
    } cases[] = {
        {mathf_betaden, 1, 1, 0.5, 1}, {mathf_betaden, 0.5, 1, 0, DOT},
        {mathf_betaden, 2, 1, 0, 0},   {mathf_betaden, 1, 3, 0, 3},
        {mathf_betaden, 3, 1, 1, 3},   {mathf_betaden, 2, 2, 1.5, 0},
        {mathf_betaden, 0, 2, 0.5, DOT}, {mathf_betaden, 2, 2, DOT, DOT},
        {mathf_fden, 2, 5, 0, 1},      {mathf_fden, 1, 5, 0, DOT},
        {mathf_fden, 4, 5, 0, 0},      {mathf_fden, 4, 5, -1, 0},
        {mathf_fden, 4, -5, 1, DOT},
    };
    for (auto& c : cases) EXPECT_TRUE(close(c.f(c.a, c.b, c.x), c.want, 1e-15)) << c.a << ", " << c.b << ", " << c.x;
    EXPECT_TRUE(close(mathf_tden(1, 0), 1 / PI, 1e-15));
    EXPECT_EQ(mathf_tden(0, 1), DOT);
    EXPECT_EQ(mathf_tden(1, 1e200), 0.0);  // far beyond the double range: 0
    EXPECT_EQ(mathf_tden(3, DOT_A), DOT);
}

TEST(BesselPolynomial, AgreesWithTheExplicitSum)
{
    // n = 65536 at x = 1 passes far beyond the largest double on the way.
    for (const bessel_row& r : BESSEL_ROWS) {
        SCOPED_TRACE(::testing::Message() << "x = " << r.x << ", n = " << r.n);
        EXPECT_TRUE(close(mathf_lnbk(r.x, r.n), r.ln, 1e-14, 1e-300));
        EXPECT_TRUE(close(mathf_dibk(r.x, r.n), r.di, 1e-14, 1e-300));
        // The second derivative is a difference of two large terms, and at
        // n = 65536 the recurrence has rounded 65536 times.
        EXPECT_TRUE(close(mathf_tribk(r.x, r.n), r.tri, r.n > 1000 ? 1e-9 : 1e-11));
    }
}

TEST(BesselPolynomial, SmallOrdersAndBounds)
{
    EXPECT_EQ(mathf_lnbk(0.5, 1), 0.0);
    EXPECT_EQ(mathf_dibk(0.5, 0), 0.0);
    EXPECT_EQ(mathf_tribk(0.5, 1.9), 0.0);
    EXPECT_DOUBLE_EQ(mathf_lnbk(0.5, 2), std::log(1.5));
    EXPECT_EQ(mathf_tribk(0.5, 2), -1 / (1.5 * 1.5));
    EXPECT_EQ(mathf_lnbk(2, 10.9), mathf_lnbk(2, 10));
    for (auto [x, n] : {std::pair{-1.0, 3.0}, {1.0, 70000.0}, {1.0, -1.0}, {DOT, 3.0}, {1.0, DOT_A}}) {
        EXPECT_EQ(mathf_lnbk(x, n), DOT) << x << ", " << n;
        EXPECT_EQ(mathf_dibk(x, n), DOT) << x << ", " << n;
        EXPECT_EQ(mathf_tribk(x, n), DOT) << x << ", " << n;
    }
}

TEST(E1overK, AgreesWithExactFractions)
{
    for (const e1overk_row& r : E1OVERK_ROWS) {
        EXPECT_TRUE(close(mathf_e1overk_bin(r.N, r.K, r.n), r.bin, 1e-12)) << r.N << ", " << r.K << ", " << r.n;
        EXPECT_TRUE(close(mathf_e1overk_hyp(r.N, r.K, r.n), r.hyp, 2e-12)) << r.N << ", " << r.K << ", " << r.n;
    }
}

TEST(E1overK, ShortcutsGuardsAndBreak)
{
    EXPECT_EQ(mathf_e1overk_bin(10, 10, 4), 0.25);
    EXPECT_EQ(mathf_e1overk_bin(10, 3, 1), 1.0);
    EXPECT_EQ(mathf_e1overk_hyp(10, 3, 10), 1.0 / 3);
    EXPECT_EQ(mathf_e1overk_hyp(10, 1, 4), 1.0);
    for (auto [N, K, n] : {std::tuple{10.5, 3.0, 2.0}, {10.0, 11.0, 2.0}, {10.0, 3.0, 11.0},
                           {10.0, 0.0, 2.0}, {10.0, 3.0, DOT}}) {
        EXPECT_EQ(mathf_e1overk_bin(N, K, n), DOT) << N << ", " << K << ", " << n;
        EXPECT_EQ(mathf_e1overk_hyp(N, K, n), DOT) << N << ", " << K << ", " << n;
    }
    // A pending Break ends the sums with "." and stays pending.
    g_break.pending = 1;
    double b = mathf_e1overk_bin(50, 20, 10), h = mathf_e1overk_hyp(50, 20, 10);
    int pending = g_break.pending;
    g_break.pending = 0;
    EXPECT_EQ(b, DOT);
    EXPECT_EQ(h, DOT);
    EXPECT_EQ(pending, 1);
}

// ------------------------------------------------------ Gauss hypergeometric

TEST(Hyp2f1, AgreesWithReferenceOnEveryTransformation)
{
    for (const row4& r : HYP2F1_ROWS)
        EXPECT_TRUE(close(mathf_hyp2f1(r.a, r.b, r.c, r.d), r.value, 5e-14))
            << r.a << ", " << r.b << ", " << r.c << ", " << r.d;
    for (const row1& r : HYP2F1_EXPR_ROWS)
        EXPECT_TRUE(close(mathf_hyp2f1_expr(r.x), r.value, 2e-13)) << r.x;
}

TEST(Hyp2f1, RefusedParametersAndEndPoints)
{
    EXPECT_EQ(mathf_hyp2f1_expr(0), 1.0);
    EXPECT_EQ(mathf_hyp2f1_expr(1.5), DOT);
    EXPECT_EQ(mathf_hyp2f1_expr(DOT), DOT);
    EXPECT_EQ(mathf_hyp2f1_expr(DOT_A), DOT);
    struct {
        double a, b, c, x;
    } refused[] = {
        {1, 0, 2, 0.5},     // b <= 0
        {1, 2, 2, 0.5},     // c - b <= 0
        {1, -1, -0.5, 0.5}, // c <= 0
        {2, 1, 2.5, 1},     // at x = 1 c - a - b must be positive
    };
    for (auto& c : refused)
        EXPECT_EQ(mathf_hyp2f1(c.a, c.b, c.c, c.x), DOT) << c.a << ", " << c.b << ", " << c.c << ", " << c.x;
    // b = c within the integer tolerance: (1 - x)^-a.
    EXPECT_TRUE(close(mathf_hyp2f1(1.5, 2, 2 + 1e-14, 0.4), std::pow(0.6, -1.5), 1e-14));
    double err = 0;
    EXPECT_TRUE(close(mathf_hyp2f1_s(1, 1, 2, 0.5, &err), -std::log(0.5) / 0.5, 1e-15));
    EXPECT_LT(err, 1e-14);
}

// ----------------------------------------------------- hypergeometric distribution

TEST(Hypergeometric, AgreesWithExactFractions)
{
    // Beyond N = 10000 the probability is a sum of log-gamma terms of size
    // N ln N, whose rounding bounds the relative accuracy.
    for (const hyper_row& r : HYPERGEOMETRIC_ROWS) {
        SCOPED_TRACE(::testing::Message() << r.N << ", " << r.K << ", " << r.n << ", " << r.k);
        double rel = r.N <= 10000 ? 1e-12 : 2e-9;
        EXPECT_TRUE(close(mathf_hypergeometricp(r.N, r.K, r.n, r.k), r.p, rel, 1e-300));
        EXPECT_TRUE(close(mathf_hypergeometric(r.N, r.K, r.n, r.k), r.cdf, rel, 1e-300));
    }
}

TEST(Hypergeometric, GuardsFloorsAndLimits)
{
    EXPECT_EQ(mathf_hypergeometricp(10, 5, 10, 5), DOT);  // n = N is refused
    EXPECT_EQ(mathf_hypergeometricp(10, 5, 3, 4), DOT);   // k > n
    EXPECT_EQ(mathf_hypergeometricp(10, 8, 5, 2), DOT);   // k below K + n - N
    EXPECT_EQ(mathf_hypergeometricp(10, 10, 3, 1), DOT);  // no failures
    EXPECT_EQ(mathf_hypergeometricp(10, 0.5, 3, 0), DOT); // K floors to 0
    EXPECT_EQ(mathf_hypergeometricp(0x1p53, 5, 3, 1), DOT);
    EXPECT_EQ(mathf_hypergeometric(10, DOT, 3, 1), DOT);
    EXPECT_TRUE(close(mathf_hypergeometricp(10, 5, 3, 1), 50.0 / 120, 1e-15));
    EXPECT_EQ(mathf_hypergeometricp(10.9, 5, 3, 1.5), mathf_hypergeometricp(10, 5, 3, 1));
    EXPECT_TRUE(close(mathf_hypergeometric(10, 5, 3, 0), 10.0 / 120, 1e-15));
    EXPECT_EQ(mathf_hypergeometric(10, 5, 3, 3), 1.0);
    // The cumulative stops at N = 100000; the probability does not.
    EXPECT_EQ(mathf_hypergeometric(200000, 5, 3, 1), DOT);
    EXPECT_LT(mathf_hypergeometricp(200000, 5, 3, 1), DOT);
    // Exchanging successes and draws leaves the distribution unchanged.
    EXPECT_TRUE(close(mathf_hypergeometric(1000, 30, 900, 25), mathf_hypergeometric(1000, 900, 30, 25), 1e-13));
}
