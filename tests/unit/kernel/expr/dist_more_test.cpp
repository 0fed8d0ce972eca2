// Noncentral chi-squared, beta and F distributions, the studentized range and
// Dunnett's distribution. Reference figures come from mpmath
// (dist_more_table.py): Poisson mixtures summed at 40 digits and quadratures
// of the integral definitions at 30 digits.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/expr/math/dist.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/expr/math/dist_more.h"
#include "kernel/output/output.h"
#include "kernel/base/breakctl.h"

namespace {

const double DOT = MISSING_DOT;

struct dm_row {
    double arg[4];  // the arguments in the order of the expression function
    int nargs;      // how many of them are used
    double want;    // reference value
};

#include "tests/unit/kernel/expr/dist_more_table.inc"

using fn3 = double (*)(double, double, double);
using fn4 = double (*)(double, double, double, double);

double call(fn3 f, const dm_row& r)
{
    return f(r.arg[0], r.arg[1], r.arg[2]);
}
double call(fn4 f, const dm_row& r)
{
    return f(r.arg[0], r.arg[1], r.arg[2], r.arg[3]);
}

// Every row within rel of its reference, or within abs_floor absolutely
// (for values near 0, where a relative bound means nothing).
template <class F, size_t N>
void check_rows(const char* name, F f, const dm_row (&rows)[N], double rel, double abs_floor)
{
    for (const dm_row& r : rows) {
        double got = call(f, r);
        double err = std::fabs(got - r.want);
        EXPECT_TRUE(err <= rel * std::fabs(r.want) || err <= abs_floor)
            << name << "(" << r.arg[0] << ", " << r.arg[1] << ", " << r.arg[2] << ", "
            << r.arg[3] << ") = " << got << ", want " << r.want;
    }
}

struct guard_case {
    const char* what;  // the call, for the failure message
    double got;        // what the kernel gave
    double want;       // what it must give
};

void check_guards(std::initializer_list<guard_case> cases)
{
    for (const guard_case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

double phi_cdf(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

}  // namespace

// ---- noncentral chi-squared ----

TEST(NoncentralChi2, AgreesWithPoissonMixture)
{
    check_rows("nchi2", mathf_nchi2, nchi2_rows, 1e-9, 2e-10);
}

TEST(NoncentralChi2, InversesAgreeWithReferenceRoots)
{
    check_rows("invnchi2", mathf_invnchi2, invnchi2_rows, 1e-8, 0);
    check_rows("npnchi2", mathf_npnchi2, npnchi2_rows, 1e-6, 1e-8);
}

TEST(NoncentralChi2, GuardsAndEdgeValues)
{
    check_guards({
        {"nchi2(3, 0, 2) is chi2(3, 2)", mathf_nchi2(3, 0, 2), mathf_chi2(2, 3)},
        {"nchi2(3, 1, 0)", mathf_nchi2(3, 1, 0), 0},
        {"nchi2(3, 1, -1)", mathf_nchi2(3, 1, -1), 0},
        {"nchi2(2.5, 1, 2)", mathf_nchi2(2.5, 1, 2), DOT},
        {"nchi2(0, 1, 2)", mathf_nchi2(0, 1, 2), DOT},
        {"nchi2(201, 1, 2)", mathf_nchi2(201, 1, 2), DOT},
        {"nchi2(3, 1001, 2)", mathf_nchi2(3, 1001, 2), DOT},
        {"nchi2(3, -1, 2)", mathf_nchi2(3, -1, 2), DOT},
        {"nchi2(., 1, 2)", mathf_nchi2(DOT, 1, 2), DOT},
        {"nchi2(3, 1, .)", mathf_nchi2(3, 1, DOT), DOT},
        {"nchi2(3, ., 2)", mathf_nchi2(3, DOT, 2), DOT},
        {"nchi2(3.000001, 1, 2) uses df 3", mathf_nchi2(3.000001, 1, 2), mathf_nchi2(3, 1, 2)},
        {"invnchi2(3, 1, 0)", mathf_invnchi2(3, 1, 0), 0},
        {"invnchi2(3, 1, 1)", mathf_invnchi2(3, 1, 1), DOT},
        {"invnchi2(3, 1, -0.1)", mathf_invnchi2(3, 1, -0.1), DOT},
        {"invnchi2(3, 0, 0.5) is invchi2", mathf_invnchi2(3, 0, 0.5), mathf_invchi2(3, 0.5)},
        {"invnchi2(2.5, 1, 0.5)", mathf_invnchi2(2.5, 1, 0.5), DOT},
        {"npnchi2(3, 2, 0)", mathf_npnchi2(3, 2, 0), DOT},
        {"npnchi2(3, 0, 0.5)", mathf_npnchi2(3, 0, 0.5), DOT},
        {"npnchi2(3, 2, 0.999) above chi2(3, 2)", mathf_npnchi2(3, 2, 0.999), DOT},
        {"npnchi2 at chi2(3, 2) is 0", mathf_npnchi2(3, 2, mathf_chi2(2, 3)), 0},
        {"npnchi() at chi2(3, 2) is 0", mathf_npnchi2_old(3, 2, mathf_chi2(2, 3)), 0},
        {"npnchi(3, 2, 0.999)", mathf_npnchi2_old(3, 2, 0.999), DOT},
        {"_invnchi2_old(3, 1, 0)", mathf_invnchi2_old(3, 1, 0), 0},
        {"_invnchi2_old(3, 1, 1)", mathf_invnchi2_old(3, 1, 1), DOT},
    });
    EXPECT_GT(mathf_nchi2(3.000001, 1, 2), 0);
    EXPECT_EQ(mathf_nchi2(3.0001, 1, 2), DOT);  // relative distance 3e-5
}

TEST(NoncentralChi2, OlderInversesMeetTheirValueTolerance)
{
    struct {
        double df, lambda, p;
    } rows[] = {{3, 1, 0.5}, {10, 20, 0.95}, {5, 100, 0.01}};
    for (auto r : rows) {
        double x = mathf_invnchi2_old(r.df, r.lambda, r.p);
        ASSERT_LT(x, DOT);
        EXPECT_LE(std::fabs(mathf_nchi2(r.df, r.lambda, x) - r.p), 1e-5) << r.df << " " << r.lambda;
        // the older search in lambda: back to the noncentrality at x
        double l = mathf_npnchi2_old(r.df, x, r.p);
        ASSERT_LT(l, DOT);
        EXPECT_LE(std::fabs(mathf_nchi2(r.df, l, x) - r.p), 1e-6);
    }
}

// ---- noncentral beta and F ----

TEST(NoncentralBeta, AgreesWithPoissonMixture)
{
    check_rows("nibeta", mathf_nibeta, nibeta_rows, 1e-8, 1e-10);
    check_rows("nbetaden", mathf_nbetaden, nbetaden_rows, 1e-8, 1e-10);
}

TEST(NoncentralF, AgreesWithPoissonMixture)
{
    check_rows("nFtail", mathf_nftail, nftail_rows, 1e-8, 1e-10);
    check_rows("nFden", mathf_nfden, nfden_rows, 1e-8, 1e-10);
}

TEST(NoncentralBetaF, InversesAgreeWithReferenceRoots)
{
    check_rows("invnibeta", mathf_invnibeta, invnibeta_rows, 1e-7, 0);
    check_rows("invnFtail", mathf_invnftail, invnftail_rows, 1e-7, 0);
    // The older searches stop at an absolute value tolerance of 1e-6.
    for (const dm_row& r : invnibeta_rows) {
        double x = mathf_invnibeta_old(r.arg[0], r.arg[1], r.arg[2], r.arg[3]);
        EXPECT_LE(std::fabs(mathf_nibeta(r.arg[0], r.arg[1], r.arg[2], x) - r.arg[3]), 1e-6);
    }
    for (const dm_row& r : invnftail_rows) {
        double f = mathf_invnftail_old(r.arg[0], r.arg[1], r.arg[2], r.arg[3]);
        EXPECT_LE(std::fabs(mathf_nftail(r.arg[0], r.arg[1], r.arg[2], f) - r.arg[3]), 1e-6);
    }
}

TEST(NoncentralBetaF, GuardsAndEdgeValues)
{
    check_guards({
        {"nibeta(2, 3, 0, 0.4) is ibeta", mathf_nibeta(2, 3, 0, 0.4), mathf_ibeta(2, 3, 0.4)},
        {"nibeta(2, 3, 1001, 0.4)", mathf_nibeta(2, 3, 1001, 0.4), DOT},
        {"nibeta(2, 3, 5, 0)", mathf_nibeta(2, 3, 5, 0), 0},
        {"nibeta(2, 3, 5, 1)", mathf_nibeta(2, 3, 5, 1), 1},
        {"nibeta(0, 3, 5, 0.4)", mathf_nibeta(0, 3, 5, 0.4), DOT},
        {"nibeta(2, 3, -1, 0.4)", mathf_nibeta(2, 3, -1, 0.4), DOT},
        {"nibeta(2, 3, 5, .)", mathf_nibeta(2, 3, 5, DOT), DOT},
        {"nbetaden(2, 3, 5, 1)", mathf_nbetaden(2, 3, 5, 1), 0},
        {"nbetaden(2, 3, 5, 0)", mathf_nbetaden(2, 3, 5, 0), 0},
        {"nbetaden(2, 3, 0, 0.4) is betaden", mathf_nbetaden(2, 3, 0, 0.4),
         mathf_betaden(2, 3, 0.4)},
        {"nFtail(3, 10, 2, 0)", mathf_nftail(3, 10, 2, 0), 1},
        {"nFtail(3, 10, 0, 2) is Ftail", mathf_nftail(3, 10, 0, 2), mathf_ftail(2, 3, 10)},
        {"nFtail(0, 10, 2, 2)", mathf_nftail(0, 10, 2, 2), DOT},
        {"nFden(3, 10, 2, -1)", mathf_nfden(3, 10, 2, -1), 0},
        {"nFden(3, 10, 1001, 1)", mathf_nfden(3, 10, 1001, 1), DOT},
        {"invnibeta(2, 3, 5, 0)", mathf_invnibeta(2, 3, 5, 0), 0},
        {"invnibeta(2, 3, 5, 1)", mathf_invnibeta(2, 3, 5, 1), 1},
        {"invnibeta(2, 3, 5, 1.1)", mathf_invnibeta(2, 3, 5, 1.1), DOT},
        {"invnibeta(2, 3, 0, 0.3) is invibeta", mathf_invnibeta(2, 3, 0, 0.3),
         mathf_invibeta(2, 3, 0.3)},
        {"invnFtail(3, 10, 2, 1)", mathf_invnftail(3, 10, 2, 1), 0},
        {"invnFtail(3, 10, 2, 0)", mathf_invnftail(3, 10, 2, 0), DOT},
        {"invnFtail(3, 10, 0, 0.05) is invFtail", mathf_invnftail(3, 10, 0, 0.05),
         mathf_invftail(3, 10, 0.05)},
        {"_invnibeta_old(2, 3, 5, 0)", mathf_invnibeta_old(2, 3, 5, 0), DOT},
        {"_invnibeta_old(2, 3, 5, 1)", mathf_invnibeta_old(2, 3, 5, 1), DOT},
        {"_invnFtail_old(3, 10, 2, 1)", mathf_invnftail_old(3, 10, 2, 1), DOT},
    });
}

TEST(NoncentralBetaF, PendingBreakEndsSearchesAndStaysPending)
{
    g_break.pending = 1;
    double x = mathf_invnibeta(2, 3, 5, 0.5);
    double f = mathf_invnftail(3, 10, 2, 0.05);
    double c = mathf_invnchi2(3, 1, 0.5);
    int pending = g_break.pending;
    g_break.pending = 0;
    EXPECT_EQ(x, DOT);
    EXPECT_EQ(f, DOT);
    EXPECT_EQ(c, DOT);
    EXPECT_EQ(pending, 1);
}

// ---- studentized range ----

TEST(StudentizedRange, AgreesWithQuadratureOfItsDefinition)
{
    // The outer 16-node rule is at its weakest for 2 degrees of freedom,
    // where the scale density does not vanish at 0.
    for (const dm_row& r : srange_rows) {
        double got = mathf_srange(r.arg[0], r.arg[1], r.arg[2], r.arg[3]);
        double tol = r.arg[2] < 5 ? 3e-5 : 1e-9 * r.want;
        EXPECT_NEAR(got, r.want, tol) << "srangeprob(" << r.arg[0] << ", " << r.arg[1] << ", "
                                      << r.arg[2] << ", " << r.arg[3] << ")";
    }
}

TEST(StudentizedRange, InverseAgreesWithReferenceRoots)
{
    // The secant search stops when a step moves q by at most 1e-4.
    check_rows("invsrangeprob", mathf_invsrange, invsrange_rows, 0, 2e-4);
}

TEST(StudentizedRange, GuardsAndEdgeValues)
{
    check_guards({
        {"tukeyprob(3, 10, 0)", mathf_srange(3, 1, 10, 0), 0},
        {"tukeyprob(3, 10, -1)", mathf_srange(3, 1, 10, -1), 0},
        {"tukeyprob(1, 10, 2)", mathf_srange(1, 1, 10, 2), DOT},
        {"tukeyprob(3.5, 10, 2)", mathf_srange(3.5, 1, 10, 2), DOT},
        {"tukeyprob(3, 1, 2)", mathf_srange(3, 1, 1, 2), DOT},
        {"tukeyprob(3, 10.5, 2)", mathf_srange(3, 1, 10.5, 2), DOT},
        {"tukeyprob(3, 10, .)", mathf_srange(3, 1, 10, DOT), DOT},
        {"srangeprob(3, 0, 10, 2)", mathf_srange(3, 0, 10, 2), DOT},
        {"srangeprob(3, 1.5, 10, 2)", mathf_srange(3, 1.5, 10, 2), DOT},
        {"srangeprob(., 1, 10, 2)", mathf_srange(DOT, 1, 10, 2), DOT},
        {"invtukeyprob(3, 10, 0)", mathf_invsrange(3, 1, 10, 0), 0},
        {"invtukeyprob(3, 10, 1)", mathf_invsrange(3, 1, 10, 1), DOT},
        {"invtukeyprob(3, 10, -0.5)", mathf_invsrange(3, 1, 10, -0.5), DOT},
        {"invtukeyprob(3, 1.5, 0.9)", mathf_invsrange(3, 1, 1.5, 0.9), DOT},
    });
    // A fractional df is refused by the probability but accepted by the inverse.
    double q = mathf_invsrange(3, 1, 10.5, 0.95);
    ASSERT_LT(q, DOT);
    EXPECT_GT(q, mathf_invsrange(3, 1, 11, 0.95));
    EXPECT_LT(q, mathf_invsrange(3, 1, 10, 0.95));
    // Above 25000 df the scale is exact.
    EXPECT_EQ(mathf_srange(4, 1, 30000, 3.5), mathf_srange(4, 1, DOT, 3.5));
}

// The powers are taken by repeated multiplication: the steps a power no
// longer moves are skipped without changing a bit, a count past 2^53 (where
// the steps could not be counted) gives ".", and Break ends them.
TEST(StudentizedRange, PowersByRepeatedMultiplication)
{
    const double bases[] = {0.0, 0.25, 0.6826894921370859, 0.999, 1 - 0x1p-53, 1.0, 1e-300};
    for (double x : bases)
        for (double n : {0.0, 1.0, 2.0, 7.0, 1000.0, 20000.0}) {
            double plain = 1;
            for (double i = 0; i < n; i++) plain *= x;
            EXPECT_EQ(mathf_power_steps(x, n), plain) << x << "^" << n;
        }
    EXPECT_EQ(mathf_power_steps(0.5, 1e15), 0.0);
    EXPECT_EQ(mathf_power_steps(1.0, MATHF_POWER_STEPS_MAX), 1.0);

    // A hundred thousand billion means: the powers settle at once.
    EXPECT_EQ(mathf_srange(1e15, 1, 10, 0.5), 0.0);
    EXPECT_EQ(mathf_srange(1e15, 3, DOT, 0.5), 0.0);
    for (double big : {MATHF_POWER_STEPS_MAX * 2, 1e300}) {
        EXPECT_EQ(mathf_srange(big, 1, 10, 2), DOT) << big;
        EXPECT_EQ(mathf_srange(3, big, 10, 2), DOT) << big;
        EXPECT_EQ(mathf_invsrange(big, 1, 10, 0.5), DOT) << big;
        EXPECT_EQ(mathf_dunnettprob(big, 10, 2), DOT) << big;
        EXPECT_EQ(mathf_invdunnettprob(big, 10, 0.5), DOT) << big;
    }

    // A power that would take a thousand billion steps ends at a pending Break.
    g_break.pending = 1;
    const double p = mathf_power_steps(1 - 1e-12, 1e15);
    const double s = mathf_srange(1e15, 1, 10, 10);
    const double d = mathf_dunnettprob(1e15, 10, 3);
    g_break.pending = 0;
    EXPECT_EQ(p, DOT);
    EXPECT_EQ(s, DOT);
    EXPECT_EQ(d, DOT);
}

// ---- Dunnett's many-to-one distribution ----

TEST(Dunnett, AgreesWithQuadratureOfItsDefinition)
{
    check_rows("dunnettprob", mathf_dunnettprob, dunnett_rows, 2e-4, 1e-6);
}

TEST(Dunnett, InverseAgreesWithReferenceRoots)
{
    check_rows("invdunnettprob", mathf_invdunnettprob, invdunnett_rows, 0, 2e-3);
    // And the probability at the critical value is back to p.
    for (double k : {2.0, 5.0}) {
        double x = mathf_invdunnettprob(k, 10, 0.95);
        ASSERT_LT(x, DOT);
        EXPECT_NEAR(mathf_dunnettprob(k, 10, x), 0.95, 1e-4) << k;
    }
}

#include "tests/unit/kernel/expr/dunnett_scale_table.inc"

TEST(Dunnett, LastFiniteDfKeepsItsScaleRule)
{
    // Up to df = 322 the scale integral is the Laguerre rule; its weights and
    // the factor 1/Gamma(df/2) each pass the exponent screen at 322, their
    // product does not.
    for (const auto& r : dunnett_scale_rows) {
        const double got = mathf_dunnettprob(r[0], r[1], r[2]);
        ASSERT_LT(got, DOT) << r[0] << " " << r[1];
        EXPECT_NEAR(got, r[3], 1e-9) << r[0] << " " << r[1];
        EXPECT_NEAR(got, r[4], 2e-5) << r[0] << " " << r[1];
    }
    // The critical value at 322 lies between its neighbours' and gives back p.
    for (double k : {2.0, 5.0}) {
        const double x = mathf_invdunnettprob(k, 322, 0.95);
        ASSERT_LT(x, DOT) << k;
        EXPECT_LT(x, mathf_invdunnettprob(k, 321, 0.95)) << k;
        EXPECT_GT(x, mathf_invdunnettprob(k, DOT, 0.95)) << k;
        EXPECT_NEAR(mathf_dunnettprob(k, 322, x), 0.95, 1e-4) << k;
    }
}

TEST(Dunnett, OneComparisonIsTheTwoSidedNormal)
{
    for (double x : {0.3, 1.0, 1.96, 2.5})
        EXPECT_NEAR(mathf_dunnettprob(1, DOT, x), 2 * phi_cdf(x) - 1, 2e-4) << x;
}

TEST(Dunnett, GuardsAndEdgeValues)
{
    check_guards({
        {"dunnettprob(3, 1.5, 2)", mathf_dunnettprob(3, 1.5, 2), DOT},
        {"dunnettprob(3, 10.5, 2)", mathf_dunnettprob(3, 10.5, 2), DOT},
        {"dunnettprob(0, 10, 2)", mathf_dunnettprob(0, 10, 2), DOT},
        {"dunnettprob(2.5, 10, 2)", mathf_dunnettprob(2.5, 10, 2), DOT},
        {"dunnettprob(., 10, 2)", mathf_dunnettprob(DOT, 10, 2), DOT},
        {"dunnettprob(2, 10, .)", mathf_dunnettprob(2, 10, DOT), DOT},
        {"dunnettprob(2, 10, -1)", mathf_dunnettprob(2, 10, -1), 0},
        {"dunnettprob(2, 400, 2) is infinite df", mathf_dunnettprob(2, 400, 2),
         mathf_dunnettprob(2, DOT, 2)},
        {"invdunnettprob(2, 10, 0)", mathf_invdunnettprob(2, 10, 0), 0},
        {"invdunnettprob(2, 10, 1)", mathf_invdunnettprob(2, 10, 1), DOT},
        {"invdunnettprob(2, 1, 0.9)", mathf_invdunnettprob(2, 1, 0.9), DOT},
        {"invdunnettprob(0, 10, 0.9)", mathf_invdunnettprob(0, 10, 0.9), DOT},
    });
    EXPECT_NEAR(mathf_dunnett_band(3, 1, 0.5), std::pow(phi_cdf(1.5) - phi_cdf(-0.5), 3), 1e-15);
    EXPECT_NEAR(mathf_dunnett_band(1, 1, 0.5), phi_cdf(1.5) - phi_cdf(-0.5), 1e-15);
    // A fractional df is accepted by the inverse and lies between its neighbours.
    double x = mathf_invdunnettprob(3, 10.5, 0.95);
    ASSERT_LT(x, DOT);
    EXPECT_LT(x, mathf_invdunnettprob(3, 10, 0.95));
    EXPECT_GT(x, mathf_invdunnettprob(3, 11, 0.95));
}
