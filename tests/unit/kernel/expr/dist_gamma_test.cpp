// Incomplete gamma, chi-squared and Poisson functions, their inverses, the
// gamma density and the older family, against figures computed with mpmath
// (tests/unit/kernel/expr/dist_gamma_table.py), with the guards of each function.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <tuple>

#include "kernel/expr/math/dist_gamma.h"
#include "kernel/output/output.h"
#include "kernel/base/breakctl.h"

namespace {

struct gamma_row {
    double a, x, p, q;  // two arguments and two expected values
};
struct poisson_row {
    double mu;
    int k;
    double cdf, tail, pmf;
};
struct gammaden_row {
    double a, b, g, x, v;
};

#include "tests/unit/kernel/expr/dist_gamma_table.inc"

constexpr double DOT = 0x1p1023;

// Relative error, with exact zeros matched exactly.
double rel(double got, double want)
{
    if (want == 0) return got == 0 ? 0 : INFINITY;
    return std::fabs(got - want) / std::fabs(want);
}

// Keeps the worst relative error of a family and reports it at the end.
struct worst {
    const char* name;
    double err = 0;
    explicit worst(const char* n) : name(n) {}
    void add(double got, double want) { err = std::fmax(err, rel(got, want)); }
    ~worst() { std::printf("[ accuracy ] %-28s worst relative error %.2e\n", name, err); }
};

}  // namespace

// Both ratios carry full relative accuracy down to the deepest tails; beyond
// 1e-100 with shapes from 1e5 up the exponent's own rounding costs a few more
// digits.
TEST(DistGamma, IncompleteGammaRatiosAgainstTable)
{
    worst wp("gammap"), wq("gammaptail");
    auto tol = [](double v) { return v < 1e-100 ? 3e-12 : 5e-13; };
    for (const gamma_row& r : GAMMA_ROWS) {
        double p = mathf_gammap(r.a, r.x), q = mathf_gammaptail(r.a, r.x);
        EXPECT_LT(rel(p, r.p), tol(r.p)) << "gammap(" << r.a << ", " << r.x << ") = " << p;
        EXPECT_LT(rel(q, r.q), tol(r.q)) << "gammaptail(" << r.a << ", " << r.x << ") = " << q;
        wp.add(p, r.p);
        wq.add(q, r.q);
    }
}

TEST(DistGamma, ChiSquaredAgainstTable)
{
    worst wp("chi2"), wq("chi2tail");
    for (const gamma_row& r : CHI2_ROWS) {
        double p = mathf_chi2(r.x, r.a), q = mathf_chi2tail(r.x, r.a);
        EXPECT_LT(rel(p, r.p), 5e-13) << "chi2(" << r.a << ", " << r.x << ") = " << p;
        EXPECT_LT(rel(q, r.q), 5e-13) << "chi2tail(" << r.a << ", " << r.x << ") = " << q;
        wp.add(p, r.p);
        wq.add(q, r.q);
    }
}

// Each inverse lands on mpmath's root and reproduces its probability.
TEST(DistGamma, InversesAgainstRootsAndRoundTrip)
{
    worst wp("invgammap"), wq("invgammaptail"), wc("invchi2/invchi2tail");
    for (const gamma_row& r : INVERSE_ROWS) {
        double x = mathf_invgammap(r.a, r.x), y = mathf_invgammaptail(r.a, r.x);
        EXPECT_LT(rel(x, r.p), 1e-10) << "invgammap(" << r.a << ", " << r.x << ") = " << x;
        EXPECT_LT(rel(y, r.q), 1e-10) << "invgammaptail(" << r.a << ", " << r.x << ") = " << y;
        EXPECT_LT(rel(mathf_gammap(r.a, x), r.x), 1e-9) << r.a << " " << r.x;
        EXPECT_LT(rel(mathf_gammaptail(r.a, y), r.x), 1e-9) << r.a << " " << r.x;
        wp.add(x, r.p);
        wq.add(y, r.q);
        double c = mathf_invchi2(2 * r.a, r.x), ct = mathf_invchi2tail(2 * r.a, r.x);
        EXPECT_LT(rel(c, 2 * r.p), 1e-10) << "invchi2(" << 2 * r.a << ", " << r.x << ")";
        EXPECT_LT(rel(ct, 2 * r.q), 1e-10) << "invchi2tail(" << 2 * r.a << ", " << r.x << ")";
        wc.add(c, 2 * r.p);
        wc.add(ct, 2 * r.q);
    }
}

TEST(DistGamma, PoissonAgainstExactSums)
{
    worst wc("poisson"), wt("poissontail"), wp("poissonp");
    for (const poisson_row& r : POISSON_ROWS) {
        double c = mathf_poisson(r.mu, r.k), t = mathf_poissontail(r.mu, r.k);
        double p = mathf_poissonp(r.mu, r.k);
        EXPECT_LT(rel(c, r.cdf), 5e-13) << "poisson(" << r.mu << ", " << r.k << ") = " << c;
        EXPECT_LT(rel(t, r.tail), 5e-13) << "poissontail(" << r.mu << ", " << r.k << ") = " << t;
        // The point probability is a difference of two cumulatives.
        EXPECT_LT(rel(p, r.pmf), 1e-11) << "poissonp(" << r.mu << ", " << r.k << ") = " << p;
        wc.add(c, r.cdf);
        wt.add(t, r.tail);
        wp.add(p, r.pmf);
    }
    // The count is floored.
    EXPECT_EQ(mathf_poisson(3, 2.7), mathf_poisson(3, 2));
    EXPECT_EQ(mathf_poissonp(3, 2.7), mathf_poissonp(3, 2));
}

TEST(DistGamma, PoissonInversesAgainstRoots)
{
    worst wi("invpoisson"), wt("invpoissontail");
    for (const gamma_row& r : POISSON_INVERSE_ROWS) {
        double m = mathf_invpoisson(r.a, r.x);
        EXPECT_LT(rel(m, r.p), 1e-10) << "invpoisson(" << r.a << ", " << r.x << ") = " << m;
        EXPECT_LT(rel(mathf_poisson(m, r.a), r.x), 1e-9);
        wi.add(m, r.p);
        double n = mathf_invpoissontail(r.a, r.x);
        if (r.q < 0) {
            EXPECT_EQ(n, DOT) << "invpoissontail(" << r.a << ", " << r.x << ")";
            continue;
        }
        EXPECT_LT(rel(n, r.q), 1e-10) << "invpoissontail(" << r.a << ", " << r.x << ") = " << n;
        EXPECT_LT(rel(mathf_poissontail(n, r.a), r.x), 1e-9);
        wt.add(n, r.q);
    }
}

TEST(DistGamma, GammaDensityAgainstTable)
{
    worst w("gammaden");
    for (const gammaden_row& r : GAMMADEN_ROWS) {
        double v = mathf_gammaden(r.a, r.b, r.g, r.x);
        EXPECT_LT(rel(v, r.v), 1e-13) << "gammaden(" << r.a << ", " << r.b << ", " << r.g << ", "
                                      << r.x << ") = " << v;
        w.add(v, r.v);
    }
}

// The older family: the series and the continued fraction where they
// converge, the Wilson-Hilferty approximation beyond.
TEST(DistGamma, OldFamilyAgainstTable)
{
    worst w("_gammap_old (a <= 1000)");
    for (const gamma_row& r : GAMMA_ROWS) {
        if (r.a > 1000) continue;
        double p = mathf_gammap_old(r.a, r.x), q = mathf_gammaptail_old(r.a, r.x);
        // Each tail is computed directly on one side and as 1 minus the other
        // on the other side: absolute accuracy, relative on the direct side.
        EXPECT_NEAR(p, r.p, 1e-12) << "_gammap_old(" << r.a << ", " << r.x << ")";
        EXPECT_NEAR(q, r.q, 1e-12) << r.a << " " << r.x;
        bool series = r.x < r.a + 1 || r.x < 1;
        if (series) {
            EXPECT_LT(rel(p, r.p), 1e-12) << r.a << " " << r.x;
            w.add(p, r.p);
        } else {
            EXPECT_LT(rel(q, r.q), 1e-12) << r.a << " " << r.x;
            w.add(q, r.q);
        }
    }
    for (const gamma_row& r : CHI2_ROWS) {
        EXPECT_NEAR(mathf_chi2_old(r.x, r.a), r.p, 1e-12) << r.a << " " << r.x;
        EXPECT_NEAR(mathf_chi2tail_old(r.x, r.a), r.q, 1e-12) << r.a << " " << r.x;
    }
    // Both arguments beyond 1e13: the normal approximation of the cube root.
    double a = 2e13, x = 2e13, z = 3 * std::sqrt(a) * (std::cbrt(x / a) - 1 + 1 / (9 * a));
    EXPECT_NEAR(mathf_gammap_old(a, x), 0.5 * std::erfc(-z / std::sqrt(2.0)), 1e-12);
    EXPECT_EQ(mathf_gammap_old(500, 2e13), 1);
}

TEST(DistGamma, OldInversesRoundTrip)
{
    worst w("_invgammap_old"), wt("_invgammaptail_old");
    for (const gamma_row& r : INVERSE_ROWS) {
        if (r.a > 1e4) continue;
        // The coarse phase has 101 halvings of [0, 500] to come within an
        // absolute 1e-7 of the target: only roots far below that may give ".".
        double x = mathf_invgammap_old(r.a, r.x), y = mathf_invgammaptail_old(r.a, r.x);
        for (auto [got, want, acc] : {std::tuple{x, r.p, &w}, std::tuple{y, r.q, &wt}}) {
            if (got == DOT) {
                EXPECT_LT(want, 1e-15) << r.a << " " << r.x;
                continue;
            }
            // The fine phase stops within 1e-14 of the point where the coarse
            // phase ended, which for targets below 1e-7 lies far above the root.
            EXPECT_LT(rel(got, want), r.x < 1e-6 ? 1e-7 : 1e-9) << r.a << " " << r.x << " " << got;
            acc->add(got, want);
        }
        if (x < DOT) {
            EXPECT_NEAR(mathf_gammap_old(r.a, x), r.x, 1e-11);
            EXPECT_NEAR(mathf_invchi2_old(2 * r.a, r.x), 2 * x, 1e-12 * x);
        }
        if (y < DOT) {
            EXPECT_NEAR(mathf_invchi2tail_old(2 * r.a, r.x), 2 * y, 1e-12 * y);
        }
    }
    // The bracket grows past 500 by doubling.
    double big = mathf_invgammap_old(1e4, 0.5);
    EXPECT_GT(big, 500);
    EXPECT_NEAR(mathf_gammap_old(1e4, big), 0.5, 1e-10);
    // invchi(df, q) is the current upper-tail inverse.
    EXPECT_EQ(mathf_invchi(2, 0.05), mathf_invchi2tail(2, 0.05));
    EXPECT_NEAR(mathf_invchi(1, 0.05), 3.841458820694124, 1e-10);
}

// The guards and the closed-form points of every function.
TEST(DistGamma, GuardsAndExactPoints)
{
    struct {
        const char* what;
        double got, want;
    } cases[] = {
        {"chi2(2, 2)", mathf_chi2(2, 2), 1 - std::exp(-1.0)},
        {"chi2tail(2, -1)", mathf_chi2tail(-1, 2), 1},
        {"chi2(2, -1)", mathf_chi2(-1, 2), 0},
        {"chi2(0, 3)", mathf_chi2(3, 0), DOT},
        {"chi2(1e-11, 3)", mathf_chi2(3, 1e-11), DOT},
        {"chi2tail(3e17, 3)", mathf_chi2tail(3, 3e17), DOT},
        {"chi2(2, .)", mathf_chi2(DOT, 2), DOT},
        {"gammap(1, 0)", mathf_gammap(1, 0), 0},
        {"gammaptail(1, 0)", mathf_gammaptail(1, 0), 1},
        {"gammap(1e-11, 1)", mathf_gammap(1e-11, 1), DOT},
        {"gammap(2e17, 1)", mathf_gammap(2e17, 1), DOT},
        {"gammap(2, .a)", mathf_gammap(2, DOT * 1.001), DOT},
        {"invgammap(2, 0)", mathf_invgammap(2, 0), 0},
        {"invgammap(2, 1)", mathf_invgammap(2, 1), DOT},
        {"invgammap(2, -0.1)", mathf_invgammap(2, -0.1), DOT},
        {"invgammap(., 0)", mathf_invgammap(DOT, 0), DOT},
        {"invgammaptail(2, 1)", mathf_invgammaptail(2, 1), 0},
        {"invgammaptail(2, 0)", mathf_invgammaptail(2, 0), DOT},
        {"invgammaptail(2, 1.5)", mathf_invgammaptail(2, 1.5), DOT},
        {"invchi2(1e-11, .5)", mathf_invchi2(1e-11, 0.5), DOT},
        {"invchi2tail(1, .)", mathf_invchi2tail(1, DOT), DOT},
        {"poisson(3, -0.5)", mathf_poisson(3, -0.5), DOT},
        {"poisson(1e-11, 2)", mathf_poisson(1e-11, 2), DOT},
        {"poisson(2^53, 2)", mathf_poisson(9007199254740992.0, 2), DOT},
        {"poissontail(3, 0)", mathf_poissontail(3, 0), 1},
        {"poissonp(3, 0)", mathf_poissonp(3, 0), std::exp(-3.0)},
        {"poissonp(1e9, 5)", mathf_poissonp(1e9, 5), DOT},
        {"poissonp(3, 2e9)", mathf_poissonp(3, 2e9), DOT},
        {"invpoissontail(0, 0.5)", mathf_invpoissontail(0, 0.5), DOT},
        {"invpoisson(2, 1)", mathf_invpoisson(2, 1), DOT},
        {"invpoisson(-1, 0.5)", mathf_invpoisson(-1, 0.5), DOT},
        {"gammaden(1, 2, 0, 0)", mathf_gammaden(1, 2, 0, 0), 0.5},
        {"gammaden(0.5, 1, 0, 0)", mathf_gammaden(0.5, 1, 0, 0), DOT},
        {"gammaden(3, 1, 0, 0)", mathf_gammaden(3, 1, 0, 0), 0},
        {"gammaden(2, 1, 1, 0.5)", mathf_gammaden(2, 1, 1, 0.5), 0},
        {"gammaden(0, 1, 0, 1)", mathf_gammaden(0, 1, 0, 1), DOT},
        {"gammaden(1, -1, 0, 1)", mathf_gammaden(1, -1, 0, 1), DOT},
        {"gammaden(1, 1, 0, .)", mathf_gammaden(1, 1, 0, DOT), DOT},
        {"_gammap_old(2, 0)", mathf_gammap_old(2, 0), 0},
        {"_gammap_old(0, 1)", mathf_gammap_old(0, 1), DOT},
        {"chiprob(2, -1)", mathf_chi2tail_old(-1, 2), 1},
        {"_chi2_old(0, 3)", mathf_chi2_old(3, 0), DOT},
        {"_invgammap_old(., 0)", mathf_invgammap_old(DOT, 0), 0},
        {"_invgammap_old(2, 1)", mathf_invgammap_old(2, 1), DOT},
        {"_invgammap_old(., .5)", mathf_invgammap_old(DOT, 0.5), DOT},
        {"_invchi2_old(., 0)", mathf_invchi2_old(DOT, 0), DOT},
        {"_invchi2tail_old(2, 1)", mathf_invchi2tail_old(2, 1), 0},
        {"_invchi2tail_old(2, 0)", mathf_invchi2tail_old(2, 0), DOT},
        {"invchi(1e-11, .5)", mathf_invchi(1e-11, 0.5), DOT},
    };
    for (const auto& c : cases) {
        if (c.want == DOT || c.want == 0 || c.want == 1)
            EXPECT_EQ(c.got, c.want) << c.what;
        else
            EXPECT_NEAR(c.got, c.want, 1e-15 * std::fabs(c.want)) << c.what;
    }
    EXPECT_NEAR(mathf_invpoisson(0, 0.5), std::log(2.0), 1e-15);
    EXPECT_NEAR(mathf_invchi2tail(1, 0.05), 3.841458820694124, 1e-12);
    EXPECT_EQ(mathf_invchi2(1, 0.95), mathf_invchi2tail(1, 0.05));
    for (double x : {0.1, 1.0, 7.5}) {
        EXPECT_NEAR(mathf_gammap(0.5, x), std::erf(std::sqrt(x)), 1e-15) << x;
        EXPECT_NEAR(mathf_gammaptail(1, x), std::exp(-x), 1e-15 * std::exp(-x)) << x;
    }
}

// Shapes near the top of the range: the bracket doubles up to the cap.
TEST(DistGamma, SearchNearTheShapeCap)
{
    double x = mathf_invgammap(9e16, 0.5);
    ASSERT_LT(x, DOT);
    EXPECT_GT(x, 5e16);
    EXPECT_LE(x, 1e17);
    EXPECT_NEAR(mathf_gammap(9e16, x), 0.5, 1e-6);
    // No root below the cap: the search gives up instead of doubling forever.
    EXPECT_EQ(mathf_invgammaptail(1e17, 1e-10), DOT);
}

// A Break pending during a search ends it with "." and stays pending; the
// cumulative functions do not poll.
TEST(DistGamma, BreakEndsSearches)
{
    g_break.pending = 1;
    EXPECT_EQ(mathf_invgammap(3, 0.3), DOT);
    EXPECT_EQ(mathf_invchi2tail(3, 0.05), DOT);
    EXPECT_EQ(mathf_invpoisson(3, 0.3), DOT);
    EXPECT_EQ(mathf_invgammap_old(3, 0.3), DOT);
    EXPECT_EQ(g_break.pending, 1);
    EXPECT_LT(mathf_chi2tail(3, 3), 1);
    g_break.pending = 0;
    EXPECT_LT(mathf_invgammap(3, 0.3), DOT);
}
