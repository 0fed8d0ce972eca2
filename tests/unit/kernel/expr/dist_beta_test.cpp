// The incomplete beta, F, t, binomial and negative binomial kernels, their
// inverses and the older family kept for version control, checked against
// high-precision figures (dist_beta_table.py) and against their guards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/output/output.h"
#include "kernel/base/breakctl.h"

namespace {

struct BetaRow {
    double a1, a2, a3;  // arguments
    double r1, r2, r3;  // results
};

#include "dist_beta_table.inc"
#include "dist_beta_far_table.inc"

constexpr double M = MISSING_DOT;

double rel_err(double got, double want)
{
    if (!(got < M)) return INFINITY;
    if (want == 0) return std::fabs(got);
    return std::fabs(got - want) / std::fabs(want);
}

// Checks one kernel against a column of a table, reports the worst relative
// error and fails rows beyond tol.
template <size_t N>
void check_column(const char* name, const BetaRow (&rows)[N], int col,
                  const std::function<double(const BetaRow&)>& fn, double tol)
{
    double worst = 0;
    for (const BetaRow& r : rows) {
        double want = col == 1 ? r.r1 : col == 2 ? r.r2 : r.r3;
        double got = fn(r);
        double e = rel_err(got, want);
        worst = std::fmax(worst, e);
        EXPECT_LE(e, tol) << name << "(" << r.a1 << ", " << r.a2 << ", " << r.a3 << ") = " << got
                          << ", want " << want;
    }
    std::printf("[ worst    ] %-18s %.3g\n", name, worst);
}

using Fn3 = double (*)(double, double, double);
using Fn2 = double (*)(double, double);

struct GuardCase {
    const char* what;            // the call as written in an expression
    std::function<double()> fn;  // the kernel call
    double want;                 // exact expected value ("." as M)
};

void check_exact(const std::vector<GuardCase>& cases)
{
    for (const GuardCase& c : cases) {
        double got = c.fn();
        // "." means the system missing value itself, never an extended one.
        EXPECT_EQ(got, c.want) << c.what << " = " << got;
    }
}

// ---- current family ----

TEST(DistBeta, IncompleteBetaAgainstTable)
{
    check_column("ibeta", kIbetaRows, 1, [](const BetaRow& r) { return mathf_ibeta(r.a1, r.a2, r.a3); }, 5e-14);
    check_column("ibetatail", kIbetaRows, 2, [](const BetaRow& r) { return mathf_ibetatail(r.a1, r.a2, r.a3); },
                 5e-14);
}

TEST(DistBeta, FAndTAgainstTable)
{
    // x = df1 f/(df2 + df1 f) is rounded before the ratio sees it; with
    // parameters near 1e5 that rounding alone is worth 1e-13.
    check_column("F", kFRows, 1, [](const BetaRow& r) { return mathf_f(r.a3, r.a1, r.a2); }, 2e-13);
    check_column("Ftail", kFRows, 2, [](const BetaRow& r) { return mathf_ftail(r.a3, r.a1, r.a2); }, 2e-13);
    check_column("ttail", kTRows, 1, [](const BetaRow& r) { return mathf_ttail(r.a2, r.a1); }, 5e-14);
    check_column("tprob", kTRows, 2, [](const BetaRow& r) { return mathf_tprob(r.a2, r.a1); }, 5e-14);
}

// Far tails (f up to 1e300, t up to 1e150, x down to 1e-300) against R and
// the closed forms: the upper tail keeps its relative precision where 1 - F
// would have lost it, around 4e23 for one and one degree of freedom too.
TEST(DistBeta, FarTailsAgainstTable)
{
    check_column("F far", kFarFRows, 1, [](const BetaRow& r) { return mathf_f(r.a3, r.a1, r.a2); }, 1e-15);
    check_column("Ftail far", kFarFRows, 2, [](const BetaRow& r) { return mathf_ftail(r.a3, r.a1, r.a2); },
                 5e-14);
    check_column("ttail far", kFarTRows, 1, [](const BetaRow& r) { return mathf_ttail(r.a2, r.a1); }, 5e-14);
    check_column("tprob far", kFarTRows, 2, [](const BetaRow& r) { return mathf_tprob(r.a2, r.a1); }, 5e-14);
    check_column("ibeta far", kFarIbetaRows, 1, [](const BetaRow& r) { return mathf_ibeta(r.a1, r.a2, r.a3); },
                 5e-14);
    check_column("ibetatail far", kFarIbetaRows, 2,
                 [](const BetaRow& r) { return mathf_ibetatail(r.a1, r.a2, r.a3); }, 1e-15);
    check_column("invFtail far", kFarInvFRows, 1,
                 [](const BetaRow& r) { return mathf_invftail(r.a1, r.a2, r.a3); }, 1e-13);
    check_column("invttail far", kFarInvTRows, 1, [](const BetaRow& r) { return mathf_invttail(r.a2, r.a1); },
                 1e-13);
}

TEST(DistBeta, BinomialAgainstTable)
{
    check_column("binomial", kBinomRows, 1, [](const BetaRow& r) { return mathf_binomial(r.a1, r.a2, r.a3); },
                 5e-14);
    check_column("binomialtail", kBinomRows, 2,
                 [](const BetaRow& r) { return mathf_binomialtail(r.a1, r.a2, r.a3); }, 5e-14);
    // A difference of two cumulative values: a few digits go near the mean.
    check_column("binomialp", kBinomRows, 3, [](const BetaRow& r) { return mathf_binomialp(r.a1, r.a2, r.a3); },
                 1e-11);
}

TEST(DistBeta, NegativeBinomialAgainstTable)
{
    // The ratio itself loses a few digits at n = 1e5 in the far tail.
    check_column("nbinomial", kNbinomRows, 1, [](const BetaRow& r) { return mathf_nbinomial(r.a1, r.a2, r.a3); },
                 5e-13);
    check_column("nbinomialtail", kNbinomRows, 2,
                 [](const BetaRow& r) { return mathf_nbinomialtail(r.a1, r.a2, r.a3); }, 5e-14);
    check_column("nbinomialp", kNbinomRows, 3,
                 [](const BetaRow& r) { return mathf_nbinomialp(r.a1, r.a2, r.a3); }, 1e-11);
}

TEST(DistBeta, GuardsAndSpecialValues)
{
    check_exact({
        {"ibeta(1, 1, 0.3)", [] { return mathf_ibeta(1, 1, 0.3); }, 0.3},
        {"ibeta(2, 3, 0)", [] { return mathf_ibeta(2, 3, 0); }, 0},
        {"ibeta(2, 3, -1)", [] { return mathf_ibeta(2, 3, -1); }, 0},
        {"ibeta(2, 3, 1.5)", [] { return mathf_ibeta(2, 3, 1.5); }, 1},
        {"ibetatail(2, 3, 0)", [] { return mathf_ibetatail(2, 3, 0); }, 1},
        {"ibetatail(2, 3, 1)", [] { return mathf_ibetatail(2, 3, 1); }, 0},
        {"ibeta(1e-11, 1, 0.5)", [] { return mathf_ibeta(1e-11, 1, 0.5); }, M},
        {"ibeta(2e17, 1, 0.5)", [] { return mathf_ibeta(2e17, 1, 0.5); }, M},
        {"ibetatail(1, 0, 0.5)", [] { return mathf_ibetatail(1, 0, 0.5); }, M},
        {"ibeta(., 1, 0.5)", [] { return mathf_ibeta(M, 1, 0.5); }, M},
        {"ibeta(.z, 1, 0.5)", [] { return mathf_ibeta(0x1.8p1023, 1, 0.5); }, M},
        {"ibeta(2, 2, NaN)", [] { return mathf_ibeta(2, 2, NAN); }, M},
        {"ibeta(2, 2, inf)", [] { return mathf_ibeta(2, 2, INFINITY); }, M},
        {"Ftail(1, 1, 0)", [] { return mathf_ftail(0, 1, 1); }, 1},
        {"F(1, 1, 0)", [] { return mathf_f(0, 1, 1); }, 0},
        {"F(1, 1, -3)", [] { return mathf_f(-3, 1, 1); }, 0},
        {"Ftail(0, 5, 1)", [] { return mathf_ftail(1, 0, 5); }, M},
        {"Ftail(1e-10, 5, 1)", [] { return mathf_ftail(1, 1e-10, 5); }, M},
        {"Ftail(2e18, 5, 1)", [] { return mathf_ftail(1, 2e18, 5); }, M},
        {"F(5, 2e18, 1)", [] { return mathf_f(1, 5, 2e18); }, M},
        {"F(., 2, 3)", [] { return mathf_f(3, M, 2); }, M},
        {"ttail(10, 0)", [] { return mathf_ttail(0, 10); }, 0.5},
        {"tprob(10, 0)", [] { return mathf_tprob(0, 10); }, 1},
        {"ttail(0, 1)", [] { return mathf_ttail(1, 0); }, M},
        {"ttail(3e17, 1)", [] { return mathf_ttail(1, 3e17); }, M},
        {"tprob(-1, 1)", [] { return mathf_tprob(1, -1); }, M},
        {"binomialtail(10, 0, 0.3)", [] { return mathf_binomialtail(10, 0, 0.3); }, 1},
        {"binomialtail(10, 11, 0.3)", [] { return mathf_binomialtail(10, 11, 0.3); }, 0},
        {"binomial(10, 10, 0.3)", [] { return mathf_binomial(10, 10, 0.3); }, 1},
        {"binomial(10, -1, 0.3)", [] { return mathf_binomial(10, -1, 0.3); }, 0},
        {"binomial(0, 0, 0.3)", [] { return mathf_binomial(0, 0, 0.3); }, 1},
        {"binomial(10, 3, 1.1)", [] { return mathf_binomial(10, 3, 1.1); }, M},
        {"binomial(-1, 3, 0.5)", [] { return mathf_binomial(-1, 3, 0.5); }, M},
        {"binomialtail(2e17, 3, 0.5)", [] { return mathf_binomialtail(2e17, 3, 0.5); }, M},
        {"binomial(10, 3, 0)", [] { return mathf_binomial(10, 3, 0); }, 1},
        {"binomialtail(10, 3, 1)", [] { return mathf_binomialtail(10, 3, 1); }, 1},
        {"binomialp(10, 3, 0)", [] { return mathf_binomialp(10, 3, 0); }, 0},
        {"binomialp(10, 0, 0)", [] { return mathf_binomialp(10, 0, 0); }, 1},
        {"binomialp(10, 10, 1)", [] { return mathf_binomialp(10, 10, 1); }, 1},
        {"binomialp(10, 9, 1)", [] { return mathf_binomialp(10, 9, 1); }, 0},
        {"binomialp(2000000, 3, 0.5)", [] { return mathf_binomialp(2000000, 3, 0.5); }, M},
        {"binomialp(0, 0, 0.5)", [] { return mathf_binomialp(0, 0, 0.5); }, M},
        {"binomialp(10, 11, 0.5)", [] { return mathf_binomialp(10, 11, 0.5); }, M},
        {"binomialp(10, -1, 0.5)", [] { return mathf_binomialp(10, -1, 0.5); }, M},
        {"nbinomialtail(3, 0, 0.5)", [] { return mathf_nbinomialtail(3, 0, 0.5); }, 1},
        {"nbinomialtail(3, 2, 1)", [] { return mathf_nbinomialtail(3, 2, 1); }, 0},
        {"nbinomial(3, 2, 1)", [] { return mathf_nbinomial(3, 2, 1); }, 1},
        {"nbinomialp(3, 0, 1)", [] { return mathf_nbinomialp(3, 0, 1); }, 1},
        {"nbinomialp(3, 2, 1)", [] { return mathf_nbinomialp(3, 2, 1); }, 0},
        {"nbinomial(3, 2, 0)", [] { return mathf_nbinomial(3, 2, 0); }, M},
        {"nbinomial(1e-11, 2, 0.5)", [] { return mathf_nbinomial(1e-11, 2, 0.5); }, M},
        {"nbinomial(3, -1, 0.5)", [] { return mathf_nbinomial(3, -1, 0.5); }, M},
        {"nbinomialtail(3, 2^53, 0.5)", [] { return mathf_nbinomialtail(3, 0x1p53, 0.5); }, M},
        {"nbinomialp(2e6, 2, 0.5)", [] { return mathf_nbinomialp(2e6, 2, 0.5); }, M},
        {"nbinomialp(3, 2e10, 0.5)", [] { return mathf_nbinomialp(3, 2e10, 0.5); }, M},
    });
    // The end classes go through exp and ln, so they are exact to rounding.
    EXPECT_NEAR(mathf_binomialp(10, 0, 0.5), 0x1p-10, 1e-18);
    EXPECT_NEAR(mathf_binomialp(10.9, 10.2, 0.5), 0x1p-10, 1e-18);
    EXPECT_NEAR(mathf_nbinomialp(3, 0, 0.5), 0.125, 1e-16);
}

// Identities that tie the functions to each other rather than to a table.
TEST(DistBeta, Identities)
{
    const double dfs[] = {0.7, 3, 10, 45.5, 1e4};
    const double ts[] = {0.1, 1, 2, 7.5};
    for (double df : dfs)
        for (double t : ts) {
            double up = mathf_ttail(t, df);
            EXPECT_NEAR(mathf_ttail(-t, df), 1 - up, 1e-15) << df << " " << t;
            EXPECT_NEAR(mathf_tprob(t, df) / (2 * up), 1, 1e-14) << df << " " << t;
            EXPECT_DOUBLE_EQ(mathf_tprob(-t, df), mathf_tprob(t, df));
            // T^2 ~ F(1, df).
            EXPECT_NEAR(mathf_ftail(t * t, 1, df) / mathf_tprob(t, df), 1, 1e-13) << df << " " << t;
        }
    // I_x(1, b) = 1 - (1 - x)^b.
    for (double b : {0.3, 2.0, 17.0})
        for (double x : {0.01, 0.4, 0.9})
            EXPECT_NEAR(mathf_ibeta(1, b, x), 1 - std::pow(1 - x, b), 1e-15) << b << " " << x;
    // The probabilities of a binomial add to one and build up the cumulative.
    double sum = 0;
    for (int k = 0; k <= 40; k++) {
        sum += mathf_binomialp(40, k, 0.27);
        EXPECT_NEAR(sum, mathf_binomial(40, k, 0.27), 1e-14) << k;
    }
    EXPECT_NEAR(sum, 1, 1e-14);
    double nsum = 0;
    for (int k = 0; k <= 25; k++) nsum += mathf_nbinomialp(4.5, k, 0.6);
    EXPECT_NEAR(nsum, mathf_nbinomial(4.5, 25, 0.6), 1e-14);
    EXPECT_NEAR(mathf_nbinomialtail(4.5, 26, 0.6), 1 - nsum, 1e-14);
}

// An overflowing df1 f or t^2 still gives the limit, not a NaN or ".".
TEST(DistBeta, HugeArgumentsReachTheLimit)
{
    EXPECT_EQ(mathf_f(1e300, 1e10, 3), 1);
    EXPECT_LT(mathf_ftail(1e300, 1e10, 3), 1e-300);
    EXPECT_EQ(mathf_ttail(1e200, 5), 0);
    EXPECT_EQ(mathf_ttail(-1e200, 5), 1);
    EXPECT_EQ(mathf_tprob(1e200, 5), 0);
    // With a tiny df2 the tail is far from 0 even at such an f.
    double tail = mathf_ftail(1e300, 1e10, 2e-10);
    ASSERT_LT(tail, M);
    EXPECT_GT(tail, 0.9);
}

// Over a grid of awkward arguments no kernel yields a NaN or an infinity:
// a probability stays in [0, 1] and everything else is a number or ".".
TEST(DistBeta, NoNaNOverAwkwardArguments)
{
    const double vals[] = {-1, 0, 1e-300, 2e-10, 1e-3, 0.5, 1, 1.5, 7, 1e6, 1e17, 3e17, 1e300, M, NAN, INFINITY};
    struct Named3 {
        const char* name;
        Fn3 fn;
        bool prob;  // the result is a probability
    };
    const Named3 fns[] = {
        {"ibeta", mathf_ibeta, true},
        {"ibetatail", mathf_ibetatail, true},
        {"F", mathf_f, true},
        {"Ftail", mathf_ftail, true},
        {"binomial", mathf_binomial, true},
        {"binomialtail", mathf_binomialtail, true},
        {"binomialp", mathf_binomialp, true},
        {"nbinomial", mathf_nbinomial, true},
        {"nbinomialtail", mathf_nbinomialtail, true},
        {"nbinomialp", mathf_nbinomialp, true},
        {"_ibeta_old", mathf_ibeta_old, true},
        {"_Ftail_old", mathf_ftail_old, true},
        {"_F_old", mathf_f_old, true},
        {"_Binomial_old", mathf_binomial_old, true},
        {"invibeta", mathf_invibeta, false},
        {"invibetatail", mathf_invibetatail, false},
        {"invF", mathf_invf, false},
        {"invFtail", mathf_invftail, false},
        {"invbinomial", mathf_invbinomial, false},
        {"invbinomial_v9", mathf_invbinomial_v9, false},
        {"invbinomialtail", mathf_invbinomialtail, false},
        {"invnbinomial", mathf_invnbinomial, false},
        {"invnbinomialtail", mathf_invnbinomialtail, false},
        {"_invbinomial_old", mathf_invbinomial_old, false},
        {"_invFtail_old", mathf_invftail_old, false},
        {"_invF_old", mathf_invf_old, false},
        {"_invibeta_old", mathf_invibeta_old, false},
    };
    auto check = [](const char* name, bool prob, double r, double x, double y, double z) {
        bool ok = r == M || (std::isfinite(r) && r < M && (!prob || (r >= 0 && r <= 1)));
        EXPECT_TRUE(ok) << name << "(" << x << ", " << y << ", " << z << ") = " << r;
    };
    for (const Named3& f : fns)
        for (double x : vals)
            for (double y : vals)
                for (double z : vals) check(f.name, f.prob, f.fn(x, y, z), x, y, z);
    struct Named2 {
        const char* name;
        Fn2 fn;
        bool prob;
    };
    const Named2 fns2[] = {
        {"ttail", mathf_ttail, true},         {"tprob", mathf_tprob, true},
        {"invttail", mathf_invttail, false},  {"invt", mathf_invt, false},
        {"_ttail_old", mathf_ttail_old, true}, {"_invttail_old", mathf_invttail_old, false},
    };
    for (const Named2& f : fns2)
        for (double x : vals)
            for (double y : vals) {
                check(f.name, f.prob, f.fn(x, y), x, y, 0);
                check(f.name, f.prob, f.fn(-x, y), -x, y, 0);
            }
}

// ---- inverses ----

TEST(DistBetaInverse, AgainstTable)
{
    check_column("invibeta", kInvIbetaRows, 1, [](const BetaRow& r) { return mathf_invibeta(r.a1, r.a2, r.a3); },
                 1e-12);
    check_column("invibetatail", kInvIbetaRows, 2,
                 [](const BetaRow& r) { return mathf_invibetatail(r.a1, r.a2, r.a3); }, 1e-12);
    check_column("invF", kInvFRows, 1, [](const BetaRow& r) { return mathf_invf(r.a1, r.a2, r.a3); }, 1e-12);
    check_column("invFtail", kInvFRows, 2, [](const BetaRow& r) { return mathf_invftail(r.a1, r.a2, r.a3); },
                 1e-12);
    check_column("invttail", kInvTRows, 1, [](const BetaRow& r) { return mathf_invttail(r.a2, r.a1); }, 1e-12);
    check_column("invt", kInvTRows, 2, [](const BetaRow& r) { return mathf_invt(r.a2, r.a1); }, 1e-12);
    check_column("invbinomial", kInvBinomRows, 1,
                 [](const BetaRow& r) { return mathf_invbinomial(r.a1, r.a2, r.a3); }, 1e-12);
    check_column("invbinomialtail", kInvBinomRows, 2,
                 [](const BetaRow& r) { return mathf_invbinomialtail(r.a1, r.a2, r.a3); }, 1e-12);
    check_column("invbinomial_v9", kInvBinomRows, 3,
                 [](const BetaRow& r) { return mathf_invbinomial_v9(r.a1, r.a2, r.a3); }, 1e-12);
    check_column("invnbinomial", kInvNbinomRows, 1,
                 [](const BetaRow& r) { return mathf_invnbinomial(r.a1, r.a2, r.a3); }, 1e-12);
    check_column("invnbinomialtail", kInvNbinomRows, 2,
                 [](const BetaRow& r) { return mathf_invnbinomialtail(r.a1, r.a2, r.a3); }, 1e-12);
}

TEST(DistBetaInverse, GuardsAndSpecialValues)
{
    check_exact({
        {"invibeta(2, 3, 0)", [] { return mathf_invibeta(2, 3, 0); }, 0},
        {"invibeta(2, 3, 1)", [] { return mathf_invibeta(2, 3, 1); }, 1},
        {"invibetatail(2, 3, 0)", [] { return mathf_invibetatail(2, 3, 0); }, 1},
        {"invibetatail(2, 3, 1)", [] { return mathf_invibetatail(2, 3, 1); }, 0},
        {"invibeta(2, 3, 1.1)", [] { return mathf_invibeta(2, 3, 1.1); }, M},
        {"invibeta(0, 3, 0.5)", [] { return mathf_invibeta(0, 3, 0.5); }, M},
        {"invibetatail(2, 1e-11, 0.5)", [] { return mathf_invibetatail(2, 1e-11, 0.5); }, M},
        {"invibeta(2, ., 0.5)", [] { return mathf_invibeta(2, M, 0.5); }, M},
        {"invFtail(5, 10, 1)", [] { return mathf_invftail(5, 10, 1); }, 0},
        {"invFtail(5, 10, 0)", [] { return mathf_invftail(5, 10, 0); }, M},
        {"invF(5, 10, 0)", [] { return mathf_invf(5, 10, 0); }, 0},
        {"invF(5, 10, 1)", [] { return mathf_invf(5, 10, 1); }, M},
        {"invF(1e-10, 10, 0.5)", [] { return mathf_invf(1e-10, 10, 0.5); }, M},
        {"invttail(10, 0.5)", [] { return mathf_invttail(0.5, 10); }, 0},
        {"invttail(10, 0)", [] { return mathf_invttail(0, 10); }, M},
        {"invttail(10, 1)", [] { return mathf_invttail(1, 10); }, M},
        {"invttail(0, 0.3)", [] { return mathf_invttail(0.3, 0); }, M},
        {"invt(10, 0)", [] { return mathf_invt(0, 10); }, 0},
        {"invt(10, 1)", [] { return mathf_invt(1, 10); }, M},
        {"invbinomial(10, 10, 0.5)", [] { return mathf_invbinomial(10, 10, 0.5); }, M},
        {"invbinomial(10, 3, 0)", [] { return mathf_invbinomial(10, 3, 0); }, M},
        {"invbinomial(0, 0, 0.5)", [] { return mathf_invbinomial(0, 0, 0.5); }, M},
        {"invbinomialtail(10, 0, 0.5)", [] { return mathf_invbinomialtail(10, 0, 0.5); }, M},
        {"invbinomialtail(10, 11, 0.5)", [] { return mathf_invbinomialtail(10, 11, 0.5); }, M},
        {"invbinomial_v9(10, 0, 0.3)", [] { return mathf_invbinomial_v9(10, 0, 0.3); }, 0},
        {"invbinomial_v9(10, 10, 0.7)", [] { return mathf_invbinomial_v9(10, 10, 0.7); }, 1},
        {"invbinomial_v9(10, 11, 0.7)", [] { return mathf_invbinomial_v9(10, 11, 0.7); }, M},
        {"invnbinomial(3, 2, 1)", [] { return mathf_invnbinomial(3, 2, 1); }, M},
        {"invnbinomial(1e-11, 2, 0.5)", [] { return mathf_invnbinomial(1e-11, 2, 0.5); }, M},
        {"invnbinomialtail(3, 0, 0.5)", [] { return mathf_invnbinomialtail(3, 0, 0.5); }, M},
        {"invnbinomialtail(3, 2^53, 0.5)", [] { return mathf_invnbinomialtail(3, 0x1p53, 0.5); }, M},
    });
    // The end classes in closed form.
    EXPECT_NEAR(mathf_invbinomial(10, 0, 0.5), 1 - std::pow(0.5, 0.1), 1e-16);
    EXPECT_NEAR(mathf_invbinomialtail(10, 10, 0.5), std::pow(0.5, 0.1), 1e-16);
    EXPECT_NEAR(mathf_invbinomial_v9(10, 10, 0.3), std::pow(0.3, 0.1), 1e-16);
    EXPECT_NEAR(mathf_invbinomial_v9(10, 0, 0.7), 1 - std::pow(0.3, 0.1), 1e-16);
    EXPECT_NEAR(mathf_invnbinomial(3, 0, 0.2), std::pow(0.2, 1.0 / 3), 1e-16);
    // A root near 1 - 1e-7 keeps its digits through the complement.
    double pi = mathf_invbinomial(1e7, 0, 0.5);
    EXPECT_NEAR(pi / (-std::expm1(std::log(0.5) / 1e7)), 1, 1e-15);
}

TEST(DistBetaInverse, SymmetricAndRoundTrip)
{
    // 1 - 0.95 is not 0.05 in binary, so these agree to rounding only.
    EXPECT_NEAR(mathf_invf(5, 10, 0.95) / mathf_invftail(5, 10, 0.05), 1, 1e-14);
    EXPECT_NEAR(mathf_invftail(5, 10, 0.05), 3.3258, 1e-4);
    EXPECT_NEAR(mathf_invttail(0.975, 10) / mathf_invttail(0.025, 10), -1, 1e-14);
    EXPECT_NEAR(mathf_invibeta(3, 4, 0.8) / mathf_invibetatail(3, 4, 0.2), 1, 1e-14);
    // The value at the root agrees with the target, far into both tails.
    const double ps[] = {1e-300, 1e-100, 1e-30, 1e-8, 0.01, 0.3, 0.5};
    for (double p : ps) {
        double x = mathf_invftail(2.5, 7, p);
        ASSERT_LT(x, M) << p;
        EXPECT_NEAR(mathf_ftail(x, 2.5, 7) / p, 1, 1e-12) << p;
        if (p < 1e-120) continue;  // the root of the next one is below the doubles
        double y = mathf_invibeta(0.4, 9, p);
        ASSERT_LT(y, M) << p;
        EXPECT_NEAR(mathf_ibeta(0.4, 9, y) / p, 1, 1e-12) << p;
    }
    // A root below the smallest double ends at the bracket end 0.
    EXPECT_EQ(mathf_invibeta(0.4, 9, 1e-300), 0);
}

// A Break pending during a search makes the result "." and stays pending.
TEST(DistBetaInverse, BreakEndsTheSearch)
{
    int32_t saved = g_break.pending;
    g_break.pending = 1;
    EXPECT_EQ(mathf_invftail(5, 10, 0.05), M);
    EXPECT_EQ(mathf_invibeta(2, 3, 0.3), M);
    EXPECT_EQ(mathf_invttail(0.01, 4), M);
    EXPECT_EQ(mathf_invf_old(5, 10, 0.3), M);
    EXPECT_EQ(mathf_invibeta_old(2, 3, 0.3), M);
    EXPECT_EQ(g_break.pending, 1);
    g_break.pending = saved;
    EXPECT_LT(mathf_invftail(5, 10, 0.05), M);
}

// ---- the older family ----

TEST(DistBetaOld, AgainstTable)
{
    // The older integral works in logarithms for large parameters, so its
    // error grows with ln gamma(a + b).
    double worst = 0;
    for (const BetaRow& r : kIbetaRows) {
        double got = mathf_ibeta_old(r.a1, r.a2, r.a3);
        double tol = 1e-13 * std::fmax(1, std::lgamma(r.a1 + r.a2));
        double e = rel_err(got, r.r1);
        worst = std::fmax(worst, e / tol * 1e-13);
        EXPECT_LE(e, tol) << "_ibeta_old(" << r.a1 << ", " << r.a2 << ", " << r.a3 << ") = " << got;
    }
    std::printf("[ worst    ] %-18s %.3g (scaled to ln gamma(a + b) <= 1)\n", "_ibeta_old", worst);
    // The older F and t forms compute 1 - x by subtraction and go to
    // logarithms early, so they are held to 1e-9 and only over moderate
    // parameters; the older searches stop their coarse phase at an absolute
    // 1e-6, so only targets of 1e-4 and above are checked.
    auto moderate = [](double a, double b) { return a >= 0.01 && b >= 0.01 && a <= 1e6 && b <= 1e6; };
    struct OldCheck {
        const char* name;
        const BetaRow* rows;
        size_t n;
        int col;
        std::function<bool(const BetaRow&)> use;
        std::function<double(const BetaRow&)> fn;
    };
    const OldCheck checks[] = {
        {"_Ftail_old", kFRows, std::size(kFRows), 2, [&](const BetaRow& r) { return moderate(r.a1, r.a2); },
         [](const BetaRow& r) { return mathf_ftail_old(r.a3, r.a1, r.a2); }},
        {"_F_old", kFRows, std::size(kFRows), 1, [&](const BetaRow& r) { return moderate(r.a1, r.a2); },
         [](const BetaRow& r) { return mathf_f_old(r.a3, r.a1, r.a2); }},
        {"_ttail_old", kTRows, std::size(kTRows), 1, [&](const BetaRow& r) { return moderate(r.a1, 1); },
         [](const BetaRow& r) { return mathf_ttail_old(r.a2, r.a1); }},
        {"_invFtail_old", kInvFRows, std::size(kInvFRows), 2, [](const BetaRow& r) { return r.a3 >= 1e-4; },
         [](const BetaRow& r) { return mathf_invftail_old(r.a1, r.a2, r.a3); }},
        {"_invF_old", kInvFRows, std::size(kInvFRows), 1, [](const BetaRow& r) { return r.a3 >= 1e-4; },
         [](const BetaRow& r) { return mathf_invf_old(r.a1, r.a2, r.a3); }},
        {"_invibeta_old", kInvIbetaRows, std::size(kInvIbetaRows), 1,
         [&](const BetaRow& r) { return r.a3 >= 1e-4 && moderate(r.a1, r.a2); },
         [](const BetaRow& r) { return mathf_invibeta_old(r.a1, r.a2, r.a3); }},
        {"_invttail_old", kInvTRows, std::size(kInvTRows), 1, [](const BetaRow& r) { return r.a2 >= 1e-4; },
         [](const BetaRow& r) { return mathf_invttail_old(r.a2, r.a1); }},
        {"_invbinomial_old", kInvBinomRows, std::size(kInvBinomRows), 3, [](const BetaRow&) { return true; },
         [](const BetaRow& r) { return mathf_invbinomial_old(r.a1, r.a2, r.a3); }},
    };
    for (const OldCheck& c : checks) {
        double worst_old = 0;
        int used = 0;
        for (size_t i = 0; i < c.n; i++) {
            const BetaRow& r = c.rows[i];
            if (!c.use(r)) continue;
            used++;
            double want = c.col == 1 ? r.r1 : c.col == 2 ? r.r2 : r.r3;
            double got = c.fn(r);
            double e = rel_err(got, want);
            worst_old = std::fmax(worst_old, e);
            EXPECT_LE(e, 1e-9) << c.name << "(" << r.a1 << ", " << r.a2 << ", " << r.a3 << ") = " << got
                               << ", want " << want;
        }
        EXPECT_GE(used, 5) << c.name;
        std::printf("[ worst    ] %-18s %.3g over %d rows\n", c.name, worst_old, used);
    }
}

TEST(DistBetaOld, GuardsAndSpecialValues)
{
    check_exact({
        {"_ibeta_old(0, 1, 0.5)", [] { return mathf_ibeta_old(0, 1, 0.5); }, M},
        {"_ibeta_old(2, -1, 0.5)", [] { return mathf_ibeta_old(2, -1, 0.5); }, M},
        {"_ibeta_old(2, 3, 0)", [] { return mathf_ibeta_old(2, 3, 0); }, 0},
        {"_ibeta_old(2, 3, 1.2)", [] { return mathf_ibeta_old(2, 3, 1.2); }, 1},
        {"_ibeta_old(2, NaN, 0.5)", [] { return mathf_ibeta_old(2, NAN, 0.5); }, M},
        {"_ibeta_old(2, 3, .)", [] { return mathf_ibeta_old(2, 3, M); }, M},
        {"_Ftail_old(1, 1, 0)", [] { return mathf_ftail_old(0, 1, 1); }, 1},
        {"_F_old(1, 1, 0)", [] { return mathf_f_old(0, 1, 1); }, 0},
        {"_F_old(0, 1, 2)", [] { return mathf_f_old(2, 0, 1); }, M},
        {"_Ftail_old(1, -1, 2)", [] { return mathf_ftail_old(2, 1, -1); }, M},
        {"_F_old(10, 4, 5e307)", [] { return mathf_f_old(5e307, 10, 4); }, 1},
        {"_invibeta_old(0.001, 5, 0.5)", [] { return mathf_invibeta_old(0.001, 5, 0.5); }, M},
        {"_ttail_old(10, 0)", [] { return mathf_ttail_old(0, 10); }, 0.5},
        {"_ttail_old(0, 1)", [] { return mathf_ttail_old(1, 0); }, M},
        {"_Binomial_old(10, 0, 0.3)", [] { return mathf_binomial_old(10, 0, 0.3); }, 1},
        {"_Binomial_old(10, 11, 0.3)", [] { return mathf_binomial_old(10, 11, 0.3); }, 0},
        {"_Binomial_old(0, 1, 0.3)", [] { return mathf_binomial_old(0, 1, 0.3); }, M},
        {"_Binomial_old(10, 1, 1.3)", [] { return mathf_binomial_old(10, 1, 1.3); }, M},
        {"_invFtail_old(5, 10, 1)", [] { return mathf_invftail_old(5, 10, 1); }, 0},
        {"_invFtail_old(5, 10, 0)", [] { return mathf_invftail_old(5, 10, 0); }, M},
        {"_invFtail_old(0, 10, 0.5)", [] { return mathf_invftail_old(0, 10, 0.5); }, M},
        {"_invF_old(5, 10, 1)", [] { return mathf_invf_old(5, 10, 1); }, M},
        {"_invibeta_old(2, 3, 0)", [] { return mathf_invibeta_old(2, 3, 0); }, M},
        {"_invibeta_old(0, 3, 0.5)", [] { return mathf_invibeta_old(0, 3, 0.5); }, M},
        {"_invttail_old(10, 1)", [] { return mathf_invttail_old(1, 10); }, M},
        {"_invbinomial_old(10, 0, 0.3)", [] { return mathf_invbinomial_old(10, 0, 0.3); }, 0},
        {"_invbinomial_old(10, 10, 0.7)", [] { return mathf_invbinomial_old(10, 10, 0.7); }, 1},
        {"_invbinomial_old(-1.5, 0, 0.3)", [] { return mathf_invbinomial_old(-1.5, 0, 0.3); }, M},
        {"_invbinomial_old(10, 11, 0.3)", [] { return mathf_invbinomial_old(10, 11, 0.3); }, M},
    });
    // _invttail_old(10, 0.5) comes from the p >= 0.5 branch: minus zero.
    double z = mathf_invttail_old(0.5, 10);
    EXPECT_EQ(z, 0);
    EXPECT_TRUE(std::signbit(z));
    // Truncation toward zero: 10.9 and 3.7 count as 10 and 3.
    EXPECT_EQ(mathf_invbinomial_old(10.9, 3.7, 0.3), mathf_invbinomial_old(10, 3, 0.3));
    // The two families agree where the older one is accurate.
    EXPECT_NEAR(mathf_ibeta_old(2, 3, 0.4), mathf_ibeta(2, 3, 0.4), 1e-15);
    EXPECT_NEAR(mathf_binomial_old(20, 7, 0.3), mathf_binomialtail(20, 7, 0.3), 1e-15);
}

// The older integral leaves its power series and continued fractions to the
// flip near 1: a tail below MACHEP becomes 1 - MACHEP, never 1.
TEST(DistBetaOld, FlipAndCancellation)
{
    // x above the mean and a tiny upper tail: the flip.
    EXPECT_EQ(mathf_incbet(2, 40, 0.9), 1 - 1.1102230246251565e-16);
    // The logarithmic branch at huge parameters, where the logarithm of the
    // result is lost against ln gamma(a + b): ".".
    EXPECT_EQ(mathf_incbet(1e14, 1e14, 0.5), M);
    // Away from the cancellation the same branch still gives a number.
    double v = mathf_incbet(3e3, 3e3, 0.499);
    ASSERT_LT(v, M);
    EXPECT_NEAR(v / mathf_ibeta(3e3, 3e3, 0.499), 1, 1e-9);
    // The complement form works on 1 - x with x as its exact complement.
    EXPECT_NEAR(mathf_incbet_comp(3, 4, 1e-20) / mathf_ibeta(4, 3, 1e-20), 1, 1e-13);
    EXPECT_NEAR(mathf_incbet_comp(2.5, 1.5, 0.3), 1 - mathf_ibeta(2.5, 1.5, 0.7), 1e-14);
}

}  // namespace
