#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "stats/xtquad/gauss_hermite.h"
#include "stats/xtquad/re_model.h"

namespace {

const int STRIDE = 8;

// One panel of five observations (obs 1..5) with two covariates and a
// constant; outcomes suit every family.
re_data make_panel(int family, int nq)
{
    re_data d;
    d.family = family;
    d.cons = 1;
    const int n = 5;
    const double x1[] = {0.5, -1.2, 0.3, 1.1, -0.4};
    const double x2[] = {1, 0, 2, 1, 3};
    const double y[] = {1, 0, 2, 0, 3};
    const double cens[] = {1, 2, 3, 4, 1};
    std::vector<int32_t> vars;
    d.ncov = 2;
    d.k = 3;
    d.first = 1;
    d.last = n;
    d.xb.assign(n + 1, 0.0);
    d.q.assign(n + 1, 1);
    d.y.assign(n + 1, 0.0);
    d.y2.assign(n + 1, 0.0);
    d.cens.assign(n + 1, 0.0);
    d.pid.assign(n + 1, 1.0);
    d.pw.assign(n + 1, 1.0);
    d.x.assign((n + 1) * 2, 0.0);
    for (int t = 1; t <= n; t++) {
        d.x[(size_t)t * 2] = x1[t - 1];
        d.x[(size_t)t * 2 + 1] = x2[t - 1];
        d.y[(size_t)t] = y[t - 1];
        d.y2[(size_t)t] = y[t - 1] + (cens[t - 1] == 4 ? 1.5 : 0);
        d.cens[(size_t)t] = cens[t - 1];
    }
    gauss_hermite_rule(nq, d.xn, d.xw);
    return d;
}

double panel_ll(re_data& d, const std::vector<double>& b, const re_quad_mode& m, std::vector<double>* g,
                std::vector<double>* H)
{
    re_linear_predictor(d, b.data(), {});
    double ll = 0;
    int floored = 0;
    std::vector<double> gg(STRIDE, 0.0), hh(STRIDE * STRIDE, 0.0);
    EXPECT_EQ(re_panel_quad(d, d.first, d.last, b.data(), g != nullptr, &ll, gg.data(), hh.data(), STRIDE, m,
                            &floored), 0);
    if (g) *g = gg;
    if (H) *H = hh;
    return ll;
}

// The analytic gradient of ln L and minus its Hessian against central
// differences of the value, for every quadrature family, with the plain
// and the adaptive rule.
TEST(RePanelQuad, DerivativesMatchDifferences)
{
    struct fam_case {
        int family;
        std::vector<double> b;
    };
    const fam_case cases[] = {
        {RE_PROBIT, {0.4, -0.3, 0.2, -0.5}}, {RE_LOGIT, {0.4, -0.3, 0.2, 0.3}},
        {RE_CLOGLOG, {0.4, -0.3, 0.2, -0.2}}, {RE_POISSON, {0.2, 0.1, 0.3, -1.0}},
        {RE_INTREG, {0.4, -0.3, 0.2, 0.7, 1.3}},  {RE_INTREG, {0.4, -0.3, 0.2, -0.7, -1.3}},
    };
    for (const fam_case& c : cases) {
        for (int adaptive = 0; adaptive < 2; adaptive++) {
            re_data d = make_panel(c.family, 12);
            re_quad_mode m{};
            m.adaptive = adaptive;
            m.sigma_hat = 0.8;
            m.mu_hat = 0.3;
            std::vector<double> g, H;
            const double ll = panel_ll(d, c.b, m, &g, &H);
            ASSERT_TRUE(std::isfinite(ll)) << c.family;
            const size_t P = c.b.size();
            const double h = 1e-5;
            for (size_t r = 0; r < P; r++) {
                std::vector<double> bp = c.b, bm = c.b;
                bp[r] += h;
                bm[r] -= h;
                std::vector<double> gp, gm;
                const double lp = panel_ll(d, bp, m, &gp, nullptr), lm = panel_ll(d, bm, m, &gm, nullptr);
                EXPECT_NEAR(g[r], (lp - lm) / (2 * h), 1e-6 * (1 + std::fabs(g[r])))
                    << "family " << c.family << " adaptive " << adaptive << " r " << r;
                for (size_t j = r; j < P; j++) {
                    const double num = -(gp[j] - gm[j]) / (2 * h);
                    EXPECT_NEAR(H[r * STRIDE + j], num, 1e-5 * (1 + std::fabs(num)))
                        << "family " << c.family << " adaptive " << adaptive << " H " << r << "," << j;
                }
            }
        }
    }
}

TEST(RePanelQuad, EdgeValues)
{
    // theta = -800: sigma_u = 0 and every node gives ln(1/2).
    re_data d = make_panel(RE_LOGIT, 12);
    d.last = 1;
    d.x[2] = d.x[3] = 0;
    re_quad_mode m{};
    const std::vector<double> b = {0, 0, 0, -800};
    EXPECT_NEAR(panel_ll(d, b, m, nullptr, nullptr), std::log(0.5), 1e-14);
    // A panel weight of 2 doubles the value, gradient and Hessian.
    re_data d2 = make_panel(RE_LOGIT, 12);
    const std::vector<double> b2 = {0.4, -0.3, 0.2, 0.3};
    std::vector<double> g1, H1, g2, H2;
    const double l1 = panel_ll(d2, b2, m, &g1, &H1);
    d2.pw.assign(d2.pw.size(), 2.0);
    const double l2 = panel_ll(d2, b2, m, &g2, &H2);
    EXPECT_DOUBLE_EQ(l2, 2 * l1);
    EXPECT_DOUBLE_EQ(g2[1], 2 * g1[1]);
    EXPECT_DOUBLE_EQ(H2[STRIDE * 3 + 3], 2 * H1[STRIDE * 3 + 3]);
    // The adaptive rule at sigma_hat 1, mu_hat 0 is the plain rule.
    re_quad_mode a{};
    a.adaptive = 1;
    a.sigma_hat = 1;
    EXPECT_EQ(panel_ll(d2, b2, a, nullptr, nullptr), panel_ll(d2, b2, m, nullptr, nullptr));
    // intreg: a negative sigma_u gives the same value and an opposite gradient.
    re_data di = make_panel(RE_INTREG, 12);
    std::vector<double> gp, gn;
    const double lp = panel_ll(di, {0.4, -0.3, 0.2, 0.7, 1.3}, m, &gp, nullptr);
    const double ln = panel_ll(di, {0.4, -0.3, 0.2, -0.7, 1.3}, m, &gn, nullptr);
    EXPECT_DOUBLE_EQ(lp, ln);
    EXPECT_DOUBLE_EQ(gp[3], -gn[3]);
    // cloglog with every node's term undefined (z = -800, outcome 1): missing.
    re_data dc = make_panel(RE_CLOGLOG, 4);
    dc.last = 1;
    EXPECT_TRUE(is_missing(panel_ll(dc, {0, 0, -800, -30}, m, nullptr, nullptr)));
}

// The Gaussian panel: derivatives against differences, and sigma_u = 0
// gives independent normal observations.
TEST(RePanelRegress, ClosedForm)
{
    re_data d = make_panel(RE_REGRESS, 1);
    const std::vector<double> b = {0.4, -0.3, 0.2, 0.6, 1.1};
    auto value = [&](const std::vector<double>& bb, std::vector<double>* g) {
        re_linear_predictor(d, bb.data(), {});
        double ll = 0;
        std::vector<double> gg(STRIDE, 0.0), hh(STRIDE * STRIDE, 0.0);
        EXPECT_EQ(re_panel_regress(d, 1, 5, bb.data(), 1, &ll, gg.data(), hh.data(), STRIDE), 0);
        if (g) *g = gg;
        return std::make_pair(ll, hh);
    };
    std::vector<double> g;
    auto [ll, H] = value(b, &g);
    for (size_t r = 0; r < b.size(); r++) {
        std::vector<double> bp = b, bm = b, gp, gm;
        bp[r] += 1e-6;
        bm[r] -= 1e-6;
        const double lp = value(bp, &gp).first, lm = value(bm, &gm).first;
        EXPECT_NEAR(g[r], (lp - lm) / 2e-6, 1e-6 * (1 + std::fabs(g[r]))) << r;
        for (size_t j = r; j < b.size(); j++)
            EXPECT_NEAR(H[r * STRIDE + j], -(gp[j] - gm[j]) / 2e-6, 1e-5 * (1 + std::fabs(H[r * STRIDE + j])))
                << r << "," << j;
    }
    auto [ll0, H0] = value({0.4, -0.3, 0.2, 0, 1.1}, nullptr);
    double expect = 0;
    for (int t = 1; t <= 5; t++) {
        const double e = (d.y[(size_t)t] - d.xb[(size_t)t]) / 1.1;
        expect += -0.5 * std::log(2 * M_PI * 1.21) - e * e / 2;
    }
    EXPECT_NEAR(ll0, expect, 1e-12);
}

// The integrand in u.
TEST(ReAdapt, Integrand)
{
    re_data one = make_panel(RE_LOGIT, 4);
    one.last = 1;
    one.xb[1] = 0;
    re_panel p{&one, 1, 1, 0, 1.0, 1.0, 1, 0, 0};
    double f;
    ASSERT_EQ(re_adapt_f(&p, 0, &f), 0);
    EXPECT_NEAR(f, 0.19947114020071635, 1e-16);
    // A logF equal to ll at u leaves the normal density alone.
    one.logf.assign(2, std::log(0.5));
    p.use_logf = 1;
    ASSERT_EQ(re_adapt_f(&p, 0, &f), 0);
    EXPECT_DOUBLE_EQ(f, 1 / std::sqrt(2 * M_PI));
    // ll - c above 709 is the missing value, not infinity.
    one.logf.assign(2, -800.0);
    ASSERT_EQ(re_adapt_f(&p, 0, &f), 0);
    EXPECT_TRUE(is_missing(f));
}

// The mode search finds the maximum of f and its curvature; the moment
// iteration finds the mean and standard deviation of u under f.
TEST(ReAdapt, ModeAndMoments)
{
    for (int fam : {RE_PROBIT, RE_LOGIT, RE_POISSON}) {
        re_data d = make_panel(fam, 40);
        re_linear_predictor(d, std::vector<double>{0.3, -0.2, 0.1}.data(), {});
        re_panel p{&d, 1, 5, 0, 0.9, 1, 1, 0, 0};
        ASSERT_EQ(re_adapt_mode(&p), 0);
        // Brute force on a fine grid: the mode and the moments.
        double best = -1, ubest = 0, s0 = 0, s1 = 0, s2 = 0, f;
        for (double u = -8; u <= 8; u += 1e-4) {
            re_adapt_f(&p, u, &f);
            if (f > best) {
                best = f;
                ubest = u;
            }
            s0 += f;
            s1 += f * u;
            s2 += f * u * u;
        }
        EXPECT_NEAR(p.mu_hat, ubest, 2e-4) << fam;
        double fp, fm, f0;
        const double h = 1e-4;
        re_adapt_f(&p, p.mu_hat + h, &fp);
        re_adapt_f(&p, p.mu_hat - h, &fm);
        re_adapt_f(&p, p.mu_hat, &f0);
        const double curv = (std::log(fp) - 2 * std::log(f0) + std::log(fm)) / (h * h);
        EXPECT_NEAR(p.sigma_hat, std::sqrt(-1 / curv), 1e-5) << fam;
        ASSERT_EQ(xtllcalc_adapt(&p), 0);
        const double mean = s1 / s0;
        EXPECT_NEAR(p.mu_hat, mean, 1e-5) << fam;
        EXPECT_NEAR(p.sigma_hat, std::sqrt(s2 / s0 - mean * mean), 1e-5) << fam;
    }
}

TEST(ReTerms, ProbitMills)
{
    // Continuous across the switch to the series at q z = -30.
    EXPECT_NEAR(probit_mills(-1, 30 - 1e-9), probit_mills(-1, 30 + 1e-9), 1e-6);
    EXPECT_NEAR(probit_mills(1, -30 + 1e-9), probit_mills(1, -30 - 1e-9), 1e-6);
    EXPECT_NEAR(probit_mills(-1, 40), -40.02498, 1e-4);
    EXPECT_GT(probit_mills(1, -40), 40);
}

}  // namespace
