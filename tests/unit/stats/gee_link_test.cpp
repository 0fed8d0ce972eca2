// GEE links: each link's derivative D equals dmu/deta (central differences
// of the link's own mean, also with a binomial denominator other than 1),
// the means at one point equal the closed forms, the variances follow the
// family table, and a predictor past the exponential's limit diverges.
#include <gtest/gtest.h>

#include <cmath>

#include "stats/gee/gee.h"

namespace {

struct link_case {
    const char* name;
    int link;
    double power;
    double eta;
    double N;
    double mu;  // the mean in closed form
};

TEST(GeeLink, DerivativeIsTheSlopeOfTheMean)
{
    const double e = 0.3;
    const link_case cases[] = {
        {"log", GEE_LINK_LOG, 0, e, 1, std::exp(e)},
        {"logit", GEE_LINK_LOGIT, 0, e, 3, 3 * std::exp(e) / (1 + std::exp(e))},
        {"recip", GEE_LINK_RECIP, 0, e, 1, 1 / e},
        {"probit", GEE_LINK_PROBIT, 0, e, 2, 2 * 0.5 * std::erfc(-e / std::sqrt(2.0))},
        {"cloglog N=1", GEE_LINK_CLOGLOG, 0, e, 1, 1 - std::exp(-std::exp(e))},
        {"cloglog N=4", GEE_LINK_CLOGLOG, 0, e, 4, 4 * (1 - std::exp(-std::exp(e)))},
        {"nbinom", GEE_LINK_NBINOM, 0, -e, 1, 0.5 * std::exp(-e) / (1 - std::exp(-e))},
        {"power 0", GEE_LINK_POWER, 0, e, 1, std::exp(e)},
        {"power 0.5", GEE_LINK_POWER, 0.5, 1.5, 1, 2.25},
        {"opower 0", GEE_LINK_OPOWER, 0, e, 2, 2 * std::exp(e) / (1 + std::exp(e))},
        {"opower 0.5", GEE_LINK_OPOWER, 0.5, e, 2, 2 * 1.3225 / 2.3225},
    };
    const double h = 1e-6, alpha = 0.5;
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.name);
        double mu, D, cf, up, dn, x;
        ASSERT_TRUE(gee_link(c.link, GEE_FAM_BINOM, c.eta, c.N, alpha, c.power, &mu, &D, &cf));
        EXPECT_NEAR(mu, c.mu, 1e-12 * std::fabs(c.mu));
        ASSERT_TRUE(gee_link(c.link, GEE_FAM_BINOM, c.eta + h, c.N, alpha, c.power, &up, &x, &x));
        ASSERT_TRUE(gee_link(c.link, GEE_FAM_BINOM, c.eta - h, c.N, alpha, c.power, &dn, &x, &x));
        EXPECT_NEAR(D, (up - dn) / (2 * h), 1e-7 * std::fabs(D));
    }
}

TEST(GeeLink, ScoreFactorByFamilyIsDerivativeOverVariance)
{
    const double eta = 0.4, N = 3, alpha = 0.7;
    const double mu = std::exp(eta);
    const struct { int family; double vstar; } fams[] = {
        {GEE_FAM_GAUSS, 1},        {GEE_FAM_POISS, mu},          {GEE_FAM_GAMMA, mu * mu},
        {GEE_FAM_IGAUSS, mu * mu * mu}, {GEE_FAM_BINOM, mu * (1 - mu / N)},
        {GEE_FAM_NBINOM, mu * (1 + alpha * mu)},
    };
    for (const auto& f : fams) {
        double m, D, c;
        ASSERT_TRUE(gee_link(GEE_LINK_LOG, f.family, eta, N, alpha, 0, &m, &D, &c));
        EXPECT_NEAR(c, D / f.vstar, 1e-14) << f.family;
    }
}

TEST(GeeLink, VariancesAndDivergence)
{
    EXPECT_EQ(gee_variance(GEE_FAM_GAUSS, 5, 1, 1), 1);
    EXPECT_EQ(gee_variance(GEE_FAM_GAMMA, 3, 1, 1), 9);
    EXPECT_EQ(gee_variance(GEE_FAM_IGAUSS, 2, 1, 1), 8);
    EXPECT_DOUBLE_EQ(gee_variance(GEE_FAM_NBINOM, 2, 1, 4), 3);
    EXPECT_DOUBLE_EQ(gee_variance(GEE_FAM_BINOM, 1.5, 3, 1), 0.75);
    // A mean at its bound keeps a tiny positive binomial variance.
    EXPECT_DOUBLE_EQ(gee_variance(GEE_FAM_BINOM, 3, 3, 1), 3e-24);
    double mu, D, c;
    EXPECT_FALSE(gee_link(GEE_LINK_LOG, GEE_FAM_POISS, 709.5, 1, 1, 0, &mu, &D, &c));
    EXPECT_TRUE(gee_link(GEE_LINK_LOG, GEE_FAM_POISS, 708, 1, 1, 0, &mu, &D, &c));
    // The identity link tests nothing.
    EXPECT_TRUE(gee_link(GEE_LINK_IDENTITY, GEE_FAM_GAUSS, 1e300, 1, 1, 0, &mu, &D, &c));
    EXPECT_EQ(gee_link_code("logit"), GEE_LINK_LOGIT);
    EXPECT_EQ(gee_link_code("Logit"), GEE_LINK_IDENTITY);
    EXPECT_EQ(gee_family_code("normal"), 0);
    EXPECT_EQ(gee_corr_code("unstr"), GEE_CORR_UNSTR);
}

}  // namespace
