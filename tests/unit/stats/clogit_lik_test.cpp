// The conditional-logit kernels on groups built in memory: the elementary
// symmetric sums and their derivative sums against enumeration of the
// subsets, the likelihood, gradient, information and scores against
// enumeration and differences, invariance to group constants, and the
// overflow stop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "stats/logit/clogit.h"
#include "tests/unit/support/capture.h"

namespace {

// The kernels are checked against slower independent calculations: enumerate sums over explicit
// subsets, and lnl gives the likelihood that central differences are taken from. Both the esum and
// the likelihood tests use enumerate, while groups supplies one small data set that tests copy and
// alter. Gradients and information matrices use this stride, which is wider than the two columns,
// so elements must be addressed as row * STRIDE + column.
const int STRIDE = 8;

// Sums over the k-subsets of {0..n-1} \ {skip} of prod r, prod r * sum a,
// prod r * sum b and prod r * sum a * sum b.
void enumerate(const std::vector<double>& r, int k, int skip, const std::vector<double>& a,
               const std::vector<double>& b, double out[4])
{
    const int n = (int)r.size();
    for (int i = 0; i < 4; i++) out[i] = 0;
    // Each bit of mask stands for one item, so the loop visits 2^n subsets: 64 for the six values
    // used here. n has to stay small, both for time and because 1 << n is an int.
    for (int mask = 0; mask < (1 << n); mask++) {
        if (__builtin_popcount(mask) != k || (skip >= 0 && (mask >> skip & 1))) continue;
        double p = 1, sa = 0, sb = 0;
        for (int i = 0; i < n; i++)
            if (mask >> i & 1) {
                p *= r[(size_t)i];
                sa += a[(size_t)i];
                sb += b[(size_t)i];
            }
        out[0] += p;
        out[1] += p * sa;
        out[2] += p * sb;
        out[3] += p * sa * sb;
    }
}

TEST(ClogitEsum, MatchesEnumerationOfSubsets)
{
    const std::vector<double> r = {0.5, 1.0, 2.5, 0.2, 1.7, 0.9};
    const std::vector<double> a = {1, -2, 0.5, 3, 0, -1}, b = {0.3, 0.1, -0.7, 2, 1.1, -0.4};
    struct sum_case {
        int n, k, skip;
    };
    const sum_case cases[] = {{3, 2, -1}, {6, 1, -1}, {6, 2, -1}, {6, 3, -1}, {6, 5, -1}, {6, 3, 2}, {6, 4, 0}, {6, 2, 5}};
    for (const sum_case& c : cases) {
        std::vector<double> rr(r.begin(), r.begin() + c.n), aa(a.begin(), a.begin() + c.n),
            bb(b.begin(), b.begin() + c.n);
        double want[4];
        enumerate(rr, c.k, c.skip, aa, bb, want);
        double B, Va, Vb, U;
        ASSERT_EQ(clogit_esum(rr.data(), c.n, c.k, c.skip, aa.data(), bb.data(), 1, &B, &Va, &Vb, &U), 0);
        EXPECT_NEAR(B, want[0], 1e-12 * want[0]) << c.n << " take " << c.k;
        // The derivative sums mix signs and can cancel to nearly zero, so their tolerance is
        // scaled by the subset sum want[0] and not by their own size.
        EXPECT_NEAR(Va, want[1], 1e-12 * std::fabs(want[0]) * 10);
        EXPECT_NEAR(Vb, want[2], 1e-12 * std::fabs(want[0]) * 10);
        EXPECT_NEAR(U, want[3], 1e-12 * std::fabs(want[0]) * 10);
    }
    // The closed form of three values taken two at a time.
    double B;
    ASSERT_EQ(clogit_esum(r.data(), 3, 2, -1, nullptr, nullptr, 1, &B, nullptr, nullptr, nullptr), 0);
    // With r = 0.5, 1 and 2.5 the pairs give 0.5 + 1.25 + 2.5 = 4.25. The null pointers leave out
    // the derivative sums.
    EXPECT_DOUBLE_EQ(B, 0.5 * 1.0 + 0.5 * 2.5 + 1.0 * 2.5);
}

TEST(ClogitEsum, OverflowStopsOnlyWhenAsked)
{
    const std::vector<double> r(2000, 1.0);
    double B = 0;
    // With every r equal to 1 the sum is the number of subsets, about 2e600, far beyond the range
    // of a double. The flag decides whether that is an error or a return of 0 with an unusable B.
    EXPECT_EQ(clogit_esum(r.data(), 2000, 1000, -1, nullptr, nullptr, 1, &B, nullptr, nullptr, nullptr), RC_OVERFLOW);
    EXPECT_EQ(clogit_esum(r.data(), 2000, 1000, -1, nullptr, nullptr, 0, &B, nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(std::isfinite(B) && B < MISSING_DOT);
    // The logarithm of the same count is only about 1382, so it can be had where the count itself
    // cannot.
    EXPECT_NEAR(clogit_ln_choose(2000, 1000), std::lgamma(2001.0) - 2 * std::lgamma(1001.0), 1e-9);
    EXPECT_DOUBLE_EQ(clogit_ln_choose(7, 1), std::log(7.0));
    EXPECT_NEAR(clogit_ln_choose(7, 3), std::log(35.0), 1e-13);
}

// Three groups of sizes 4, 5 and 3 with 1, 3 and 2 positives, two columns.
clogit_data groups()
{
    clogit_data d;
    d.p = 2;
    const int sizes[] = {4, 5, 3}, pos[] = {1, 3, 2};
    int at = 0;
    for (int g = 0; g < 3; g++) {
        // first and last are both inclusive: the second group covers rows 4 to 8 with 3 positives
        // and weight 2. The unequal weight makes a forgotten or doubled weight show up.
        d.groups.push_back({at, at + sizes[g] - 1, pos[g], g == 1 ? 2.0 : 1.0});
        for (int i = 0; i < sizes[g]; i++, at++) {
            // Positives come last in a group. With size 5 and 3 positives, i = 2, 3 and 4 get y =
            // 1.
            d.y.push_back(i >= sizes[g] - pos[g]);
            // x is stored by row, so the two pushes must stay together: column j of row i is x[2 *
            // i + j].
            d.x.push_back(std::sin(at * 1.3) * 2);
            d.x.push_back((at % 3) - 0.5 * g);
            d.obs.push_back(at + 1);
        }
    }
    d.n = at;
    d.multi = 1;
    return d;
}

double lnl(const clogit_data& d, const std::vector<double>& b)
{
    double v = 0;
    std::vector<double> g(STRIDE), H(STRIDE * STRIDE);
    // The callers here pass 0 when they read only the value, 1 when they read the gradient or
    // scores, and 2 when they read H.
    EXPECT_EQ(clogit_eval(&d, b.data(), &v, g.data(), H.data(), STRIDE, 0, nullptr), 0);
    return v;
}

TEST(ClogitEval, LikelihoodEqualsEnumeration)
{
    const clogit_data d = groups();
    const std::vector<double> b = {0.4, -0.9};
    double want = 0;
    for (const clogit_group& gr : d.groups) {
        const int n = gr.last - gr.first + 1;
        std::vector<double> r, zero(n, 0.0);
        double seta = 0;
        for (int i = gr.first; i <= gr.last; i++) {
            const double eta = d.x[(size_t)2 * i] * b[0] + d.x[(size_t)2 * i + 1] * b[1];
            r.push_back(std::exp(eta));
            if (d.y[(size_t)i]) seta += eta;
        }
        double e[4];
        enumerate(r, gr.k, -1, zero, zero, e);
        // A group's log likelihood is the sum of the predictors of its positives less the log of
        // the sum over all subsets of k members, times the group's weight. The zero vectors only
        // fill the unused derivative arguments.
        want += gr.w * (seta - std::log(e[0]));
    }
    EXPECT_NEAR(lnl(d, b), want, 1e-12);
}

TEST(ClogitEval, GradientInformationAndScores)
{
    const clogit_data d = groups();
    const std::vector<double> b = {0.4, -0.9};
    double v;
    // Scores start as missing, so an observation that the evaluation failed to fill would spoil
    // the sums below.
    std::vector<double> g(STRIDE), H(STRIDE * STRIDE), score((size_t)d.n, MISSING_DOT);
    ASSERT_EQ(clogit_eval(&d, b.data(), &v, g.data(), H.data(), STRIDE, 2, score.data()), 0);
    const double h = 1e-5;
    for (int j = 0; j < 2; j++) {
        std::vector<double> up = b, dn = b;
        up[(size_t)j] += h;
        dn[(size_t)j] -= h;
        EXPECT_NEAR(g[(size_t)j], (lnl(d, up) - lnl(d, dn)) / (2 * h), 1e-7);
        std::vector<double> gu(STRIDE), gd(STRIDE), Hs(STRIDE * STRIDE);
        double f;
        clogit_eval(&d, up.data(), &f, gu.data(), Hs.data(), STRIDE, 1, nullptr);
        clogit_eval(&d, dn.data(), &f, gd.data(), Hs.data(), STRIDE, 1, nullptr);
        // H is the information, the negative of the second derivatives, hence the minus sign
        // before the differenced gradient.
        for (int l = 0; l < 2; l++)
            EXPECT_NEAR(H[(size_t)l * STRIDE + j], -(gu[(size_t)l] - gd[(size_t)l]) / (2 * h), 1e-6);
    }
    // Scores are y - P(positive): they sum to zero within every group, and
    // their weighted sum against a column is that column's gradient.
    for (const clogit_group& gr : d.groups) {
        double s = 0;
        for (int i = gr.first; i <= gr.last; i++) s += score[(size_t)i];
        EXPECT_NEAR(s, 0, 1e-12);
    }
    // The scores come back unweighted, so the group weight enters here; the second group counts
    // twice.
    for (int j = 0; j < 2; j++) {
        double s = 0;
        for (const clogit_group& gr : d.groups)
            for (int i = gr.first; i <= gr.last; i++) s += gr.w * score[(size_t)i] * d.x[(size_t)2 * i + j];
        EXPECT_NEAR(s, g[(size_t)j], 1e-12);
    }
}

TEST(ClogitEval, GroupConstantsAndFarNegativesChangeNothing)
{
    clogit_data d = groups();
    const std::vector<double> b = {0.4, -0.9};
    const double before = lnl(d, b);
    // The shift adds 0.4 * 1000 = 400 to every predictor of a group with 3 positives. Both terms
    // of its log likelihood grow by 1200 and cancel, but exp(1200) does not fit in a double, so
    // the constant has to be removed before the products are formed.
    for (int i = d.groups[1].first; i <= d.groups[1].last; i++) d.x[(size_t)2 * i] += 1000;
    EXPECT_NEAR(lnl(d, b), before, 1e-9);
    // A negative whose predictor lies far below the group's largest adds
    // nothing: its relative risk is 0 and so is its score.
    clogit_data e = groups();
    // Row 0 is a negative, as the only positive of its group is the last row. Its predictor
    // becomes 0.4 * -5000 = -2000, whose exponential underflows to exactly 0, which is why the
    // score can be compared without a tolerance.
    e.x[0] = -5000;
    const double without = lnl(e, b);
    std::vector<double> g(STRIDE), H(STRIDE * STRIDE), score((size_t)e.n);
    double v;
    ASSERT_EQ(clogit_eval(&e, b.data(), &v, g.data(), H.data(), STRIDE, 1, score.data()), 0);
    EXPECT_EQ(score[0], 0);
    EXPECT_DOUBLE_EQ(v, without);
    EXPECT_FALSE(is_missing(v));
}

TEST(ClogitEval, OverflowingGroupStopsWithItsMessage)
{
    clogit_data d;
    d.p = 1;
    d.n = 2000;
    d.groups.push_back({0, 1999, 1000, 1});
    // A constant column gives all members the same predictor. Scaling by the largest leaves
    // relative risks of 1, and the subset sum is still the 2e600 count that overflows.
    d.x.assign(2000, 1.0);
    d.y.assign(2000, 0);
    for (int i = 1000; i < 2000; i++) d.y[(size_t)i] = 1;
    const double b = 0.5;
    double v;
    std::vector<double> g(STRIDE), H(STRIDE * STRIDE);
    // The capture has to exist before the evaluation, which prints the message while it runs.
    capture_output cap;
    EXPECT_EQ(clogit_eval(&d, &b, &v, g.data(), H.data(), STRIDE, 0, nullptr), RC_OVERFLOW);
    EXPECT_NE(cap.text().find("2000 (group size) take 1000 (# positives)"), std::string::npos);
}

}  // namespace
