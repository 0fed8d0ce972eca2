// Log-gamma, the normal-distribution kernels, the hypotenuse and the Gauss
// quadrature rules. Reference figures come from mpmath (mathk_table.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "kernel/expr/mathf.h"
#include "kernel/base/alloc.h"

namespace {

const double DOT = 0x1p1023;
const double DOT_A = DOT * (1.0 + 1 / 4096.0);
const double PI = 3.141592653589793;

struct kernel_row {
    double x;      // argument
    double value;  // reference value
};

#include "tests/unit/kernel/expr/mathk_table.inc"

// |got - want| within rel times max(|want|, floor_scale).
void expect_close(double got, double want, double rel, double floor_scale, double x)
{
    double scale = std::fabs(want) > floor_scale ? std::fabs(want) : floor_scale;
    EXPECT_LE(std::fabs(got - want), rel * scale) << "at " << x << ": " << got << " vs " << want;
}

template <size_t N>
void check_table(const kernel_row (&rows)[N], double (*f)(double), double rel, double floor_scale)
{
    for (const kernel_row& r : rows) expect_close(f(r.x), r.value, rel, floor_scale, r.x);
}

// A quadrature block as nodes and weights; frees it.
struct rule {
    std::vector<double> nodes, weights;
};
bool take_rule(double* block, int n, rule* out)
{
    if (!block) return false;
    out->nodes.assign(block, block + n);
    out->weights.assign(block + n, block + 2 * n);
    mem_free(block);
    return true;
}

}  // namespace

TEST(LogGamma, AgreesWithReferenceAcrossItsFormulas)
{
    // Near its roots at 1 and 2 ln gamma is small: compare absolutely there.
    check_table(LNGAMMA_ROWS, mathf_lngamma, 4e-15, 1.0);
}

TEST(LogGamma, ExactValuesPolesAndBounds)
{
    EXPECT_EQ(mathf_lngamma(1), 0.0);
    EXPECT_EQ(mathf_lngamma(2), 0.0);
    for (double x : {0.0, -1.0, -2.0, -40.0, -41.0, 3e305, 1e306, DOT, DOT_A, -3e9, (double)NAN})
        EXPECT_EQ(mathf_lngamma(x), DOT) << x;
    // Stirling's plain term beyond 1e8 is still accurate to the last digits.
    double x = 1e9;
    EXPECT_NEAR(mathf_lngamma(x), (x - 0.5) * std::log(x) - x + 0.9189385332046728, 1e-6);
}

TEST(LogGamma, SignedGammaAndLogFactorial)
{
    struct { double x, want; } cases[] = {
        {5, 24}, {0.5, std::sqrt(PI)}, {-0.5, -2 * std::sqrt(PI)},
        {-1.5, 4 * std::sqrt(PI) / 3}, {171, 7.257415615307994e306},
    };
    // gamma is exp(ln gamma): the rounding of ln gamma (about 707 at 171) is
    // magnified by its size.
    for (auto& c : cases) expect_close(mathf_gamma(c.x), c.want, 1e-15 * (2 + std::fabs(mathf_lngamma(c.x))), 0, c.x);
    EXPECT_EQ(mathf_gamma(172), DOT);  // ln gamma above 709
    EXPECT_EQ(mathf_gamma(0), DOT);
    EXPECT_EQ(mathf_gamma(DOT_A), DOT);
}

TEST(NormalKernels, AgreeWithReference)
{
    // Values that go through exp(-z^2/2) carry its argument's rounding, about
    // z^2/2 units in the last place.
    auto exp_limited = [](const kernel_row& r) { return 2e-15 * (4 + r.x * r.x / 2); };
    for (const kernel_row& r : NORMAL_ROWS) expect_close(mathf_normal(r.x), r.value, exp_limited(r), 0, r.x);
    for (const kernel_row& r : NORMALDEN_ROWS)
        expect_close(mathf_normalden(r.x), r.value, exp_limited(r), 0, r.x);
    for (const kernel_row& r : LNNORMAL_ROWS) expect_close(mathf_lnnormal(r.x), r.value, 1e-14, 0, r.x);
    check_table(INVNORMAL_ROWS, mathf_invnormal, 1e-14, 0);
}

TEST(NormalKernels, CutsAndMissingValues)
{
    EXPECT_EQ(mathf_normal(0), 0.5);
    EXPECT_EQ(mathf_normal(8.572), 1.0);
    EXPECT_LT(mathf_normal(8.0), 1.0);
    EXPECT_EQ(mathf_normal(-37.52), 0.0);
    EXPECT_GT(mathf_normal(-37.5), 0.0);
    EXPECT_EQ(mathf_normal(DOT_A), DOT);

    EXPECT_EQ(mathf_lnnormal(0), std::log(0.5));
    EXPECT_EQ(mathf_lnnormal(40), 0.0);
    EXPECT_LT(mathf_lnnormal(10), 0.0);  // no cut at 8.572 for the log
    EXPECT_EQ(mathf_lnnormal(-2e9), -2e18);
    EXPECT_EQ(mathf_lnnormal(DOT), DOT);

    EXPECT_EQ(mathf_invnormal(0.5), 0.0);
    EXPECT_NEAR(mathf_invnormal(0.975), 1.959963984540054, 1e-15);
    for (double p : {0.0, 1.0, -0.1, 1.5, DOT, (double)NAN}) EXPECT_EQ(mathf_invnormal(p), DOT) << p;

    EXPECT_EQ(mathf_normalden(40), 0.0);  // exp(-800) is taken as 0
    EXPECT_NEAR(mathf_lnnormalden(0), -0.9189385332046728, 1e-16);
}

// The block form gives mathf_normal's bits for every element: a sweep over
// all three regions and their bounds, the multiples of 1/16 where the first
// factor's table steps, the cuts and missing values, shuffled so that the
// regions interleave within a block, over a length that ends in a partial
// block, both into a fresh array and in place.
TEST(NormalKernels, BlockFormMatchesElementByElement)
{
    std::vector<double> z;
    for (double b : {0.67448975, 5.656854249492381, 8.572, -37.519, 0.0, 1.11e-16})
        for (double d : {-1e-15, 0.0, 1e-15}) {
            z.push_back(b + d);
            z.push_back(-(b + d));
        }
    for (int i = -640; i <= 160; i++) z.push_back(i / 16.0);
    for (int i = 0; i < 3000; i++) z.push_back(-40.0 + 50.0 * ((i * 7919) % 3000) / 3000.0 + 1e-7 * i);
    for (double v : {DOT, DOT_A, (double)NAN, (double)INFINITY, -(double)INFINITY, 1e300, -0.0, 5e-324})
        z.push_back(v);
    // Interleave the regions: a fixed shuffle.
    for (size_t i = z.size() - 1; i > 0; i--) std::swap(z[i], z[(i * 2654435761u) % (i + 1)]);
    ASSERT_NE(z.size() % 256, 0u);
    std::vector<double> out(z.size()), same = z;
    mathf_normal_block(z.data(), out.data(), (int64_t)z.size());
    mathf_normal_block(same.data(), same.data(), (int64_t)same.size());
    for (size_t i = 0; i < z.size(); i++) {
        const double want = mathf_normal(z[i]);
        EXPECT_EQ(std::memcmp(&out[i], &want, sizeof want), 0) << z[i] << ": " << out[i] << " vs " << want;
        EXPECT_EQ(std::memcmp(&same[i], &want, sizeof want), 0) << z[i] << " in place";
    }
}

// The tail of ln Phi joins the regular formula smoothly at -37.519.
TEST(NormalKernels, LogTailMeetsRegularFormula)
{
    double below = mathf_lnnormal(-37.5191), above = mathf_lnnormal(-37.5189);
    EXPECT_LT(below, above);
    EXPECT_NEAR(below, above, 0.01);
    expect_close(mathf_lnnormal_tail(-37.5), mathf_lnnormal(-37.5), 1e-13, 0, -37.5);
    EXPECT_NEAR(mathf_lnnormal(-40), -804.60844201, 1e-7);
}

TEST(NormalKernels, ThreeArgumentDensities)
{
    expect_close(mathf_normalden3(3, 1, 2), mathf_normalden(1) / 2, 1e-15, 0, 3);
    expect_close(mathf_lnnormalden3(3, 1, 2), mathf_lnnormalden(1) - std::log(2.0), 1e-15, 0, 3);
    for (double s : {0.0, -1.0, DOT}) {
        EXPECT_EQ(mathf_normalden3(1, 0, s), DOT) << s;
        EXPECT_EQ(mathf_lnnormalden3(1, 0, s), DOT) << s;
    }
    EXPECT_EQ(mathf_normalden3(DOT_A, 0, 1), DOT);
    EXPECT_EQ(mathf_lnnormalden3(1, DOT, 1), DOT);
    EXPECT_EQ(mathf_normalden3(1e308, -1e308, 1e-300), DOT);  // the standardised point overflows
}

TEST(NormalKernels, Log1pSeries)
{
    EXPECT_EQ(mathf_log1p_series(0), 0.0);
    expect_close(mathf_log1p_series(-0.05), std::log1p(-0.05), 1e-15, 0, -0.05);
    expect_close(mathf_log1p_series(1e-20), 1e-20, 1e-15, 0, 1e-20);
}

// E|X|^k against figures from mpmath's numerical integration of |x|^k times
// the normal density.
TEST(NormalKernels, AbsoluteMoments)
{
    struct { double mu, sigma, k, want; } cases[] = {
        {0, 1, 1, 0.797884560802865355879892119869},
        {1, 1, 1, 1.16663094117537259676612547714},
        {0.5, 2, 3, 13.969200344109839451010908799},
        {2, 1, 2.5, 8.26297037378175325050503670009},
        {0, 1, 2, 1},
    };
    for (auto& c : cases) expect_close(mathf_eabsk(c.mu, c.sigma, c.k), c.want, 1e-12, 0, c.k);
    EXPECT_EQ(mathf_eabsk(3, 2, 0), 1.0);
    EXPECT_EQ(mathf_eabsk(0, -1, 1), DOT);
    EXPECT_EQ(mathf_eabsk(0, 1, -1), DOT);
    EXPECT_EQ(mathf_eabsk(DOT, 1, 1), DOT);
}

TEST(Hypotenuse, ValuesWithoutOverflow)
{
    EXPECT_NEAR(mathf_hypot(3, 4), 5, 1e-15);
    EXPECT_NEAR(mathf_hypot(-5, 12), 13, 1e-14);
    EXPECT_EQ(mathf_hypot(0, 0), 0.0);
    EXPECT_EQ(mathf_hypot(0, -2), 2.0);
    EXPECT_NEAR(mathf_hypot(1e300, 1e300) / 1e300, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(mathf_hypot(1e-300, 1e-300) / 1e-300, std::sqrt(2.0), 1e-15);
}

// The iteration stops only when r + 4 equals 4; a NaN or infinite argument
// would never get there.
TEST(Hypotenuse, NotANumberAndInfinityEnd)
{
    EXPECT_TRUE(std::isnan(mathf_hypot(NAN, 1)));
    EXPECT_TRUE(std::isnan(mathf_hypot(2, NAN)));
    EXPECT_EQ(mathf_hypot(INFINITY, 1), INFINITY);
    EXPECT_EQ(mathf_hypot(-INFINITY, INFINITY), INFINITY);
}

TEST(Quadrature, SmallRulesHaveKnownNodesAndWeights)
{
    rule r;
    ASSERT_TRUE(take_rule(mathf_gauss_legendre(2), 2, &r));
    EXPECT_NEAR(r.nodes[0], -0.5773502691896258, 1e-15);
    EXPECT_NEAR(r.nodes[1], 0.5773502691896258, 1e-15);
    EXPECT_NEAR(r.weights[0], 1, 1e-14);
    EXPECT_NEAR(r.weights[1], 1, 1e-14);

    ASSERT_TRUE(take_rule(mathf_gauss_legendre(3), 3, &r));
    EXPECT_NEAR(r.nodes[1], 0, 1e-15);
    EXPECT_NEAR(r.weights[1], 8.0 / 9, 1e-14);
    EXPECT_NEAR(r.nodes[2], std::sqrt(0.6), 1e-15);

    ASSERT_TRUE(take_rule(mathf_gauss_hermite(2), 2, &r));
    EXPECT_NEAR(r.nodes[0], -0.7071067811865476, 1e-14);
    EXPECT_NEAR(r.nodes[1], 0.7071067811865476, 1e-14);
    EXPECT_NEAR(r.weights[0], std::sqrt(PI) / 2, 1e-14);
    EXPECT_NEAR(r.weights[1], std::sqrt(PI) / 2, 1e-14);

    // Laguerre, alpha 0: roots 2 -+ sqrt(2), weights (2 +- sqrt(2)) / 4.
    ASSERT_TRUE(take_rule(mathf_gauss_laguerre(2, 0), 2, &r));
    EXPECT_NEAR(r.nodes[0], 2 - std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(r.nodes[1], 2 + std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(r.weights[0], (2 + std::sqrt(2.0)) / 4, 1e-14);
    EXPECT_NEAR(r.weights[1], (2 - std::sqrt(2.0)) / 4, 1e-14);

    for (int n : {1, 0, -3}) {
        EXPECT_EQ(mathf_gauss_legendre(n), nullptr) << n;
        EXPECT_EQ(mathf_gauss_laguerre(n, 0), nullptr) << n;
        EXPECT_EQ(mathf_gauss_hermite(n), nullptr) << n;
    }
}

// An n-point rule integrates polynomials of degree 2n - 1 exactly: checks
// every node and weight of larger rules at once, odd and even n.
TEST(Quadrature, LargerRulesIntegrateExactly)
{
    for (int n : {7, 20, 64, 128}) {
        rule r;
        ASSERT_TRUE(take_rule(mathf_gauss_legendre(n), n, &r)) << n;
        int d = 2 * n - 2;  // integral of x^d over (-1, 1)
        double sum = 0, total = 0;
        for (int i = 0; i < n; i++) {
            sum += r.weights[i] * std::pow(r.nodes[i], d);
            total += r.weights[i];
            if (i > 0) {
                EXPECT_LT(r.nodes[i - 1], r.nodes[i]) << n;
            }
        }
        EXPECT_NEAR(sum, 2.0 / (d + 1), 1e-13) << n;
        EXPECT_NEAR(total, 2.0, 1e-13) << n;
    }
    for (int n : {5, 12, 40}) {
        rule r;
        ASSERT_TRUE(take_rule(mathf_gauss_hermite(n), n, &r)) << n;
        // Integral of x^4 e^(-x^2) is 3 sqrt(pi) / 4; of 1 it is sqrt(pi).
        double m0 = 0, m4 = 0;
        for (int i = 0; i < n; i++) {
            m0 += r.weights[i];
            m4 += r.weights[i] * std::pow(r.nodes[i], 4);
            if (i > 0) {
                EXPECT_LT(r.nodes[i - 1], r.nodes[i]) << n;
            }
        }
        EXPECT_NEAR(m0, std::sqrt(PI), 1e-13) << n;
        EXPECT_NEAR(m4, 0.75 * std::sqrt(PI), 1e-12) << n;
    }
    for (double alpha : {0.0, 1.5}) {
        int n = 10;
        rule r;
        ASSERT_TRUE(take_rule(mathf_gauss_laguerre(n, alpha), n, &r)) << alpha;
        // Integral of x^3 x^alpha e^-x over (0, inf) is gamma(alpha + 4).
        double m3 = 0;
        for (int i = 0; i < n; i++) m3 += r.weights[i] * std::pow(r.nodes[i], 3);
        EXPECT_NEAR(m3 / std::tgamma(alpha + 4), 1, 1e-12) << alpha;
    }
}

// Newton's method on the Legendre recurrence is bounded in steps (a rule whose
// roots do not converge is refused); large rules still converge well inside
// the bound.
TEST(Quadrature, LargeLegendreRulesConverge)
{
    for (int n : {500, 3000}) {
        rule r;
        ASSERT_TRUE(take_rule(mathf_gauss_legendre(n), n, &r)) << n;
        double total = 0;
        for (double w : r.weights) total += w;
        EXPECT_NEAR(total, 2.0, 1e-9) << n;
        EXPECT_NEAR(r.nodes[n / 2] + r.nodes[n - 1 - n / 2], 0, 1e-15) << n;
    }
}
