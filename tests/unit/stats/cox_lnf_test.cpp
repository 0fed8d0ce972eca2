// The Cox partial-likelihood engine on small models built in memory: the
// order of the event list, implied entry times, and identities the value,
// gradient and Hessian must satisfy (strata, ties methods without ties,
// time-varying covariates with a constant texp, plain against compensated
// sums, the gradient against differences of the value).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "stats/cox/cox.h"

namespace {

// Element (i, j) of every Hessian below is H[i * STRIDE + j], so H[STRIDE + 1] is the second
// diagonal element. The stride is larger than the largest k used here, 4, so rows packed by k
// instead would land in the wrong places.
const int STRIDE = 8;

// Twelve observations, two covariates, tied failure times and censorings.
cox_model small_model(int ties)
{
    cox_model m;
    cox_model_clear(&m);
    m.n = 12;
    m.p = 2;
    m.k = 2;
    m.ties = ties;
    // The times come out as 6, 4, 2, 7, 5, 3, 1, 6, 4, 2, 7, 5, and observations 4, 8 and 12 are
    // censored. The tied failures are therefore the pairs at times 2 and 4; the pairs at 5, 6 and
    // 7 each join one failure to one censoring.
    for (int i = 1; i <= m.n; i++) {
        m.t.push_back(1 + (5 * i) % 7);
        m.dead.push_back(i % 4 != 0);
        m.x.push_back((3 * i) % 5 / 2.0);
        m.x.push_back((i % 3) - 1.0);
    }
    // The event list is still empty here, so a caller can replace times or add strata and entry
    // times first and must then call cox_events_build.
    return m;
}

// The objective is minus the log likelihood, so smaller is better. The call must return 0 even
// when the value comes out missing; g and H are handed over but not looked at.
double value(cox_model* m, const std::vector<double>& b)
{
    double f = 0;
    std::vector<double> g(STRIDE), H(STRIDE * STRIDE);
    EXPECT_EQ(cox_lnf(m, b.data(), &f, g.data(), H.data(), STRIDE, 0), 0);
    return f;
}

struct eval_out {
    double f;
    std::vector<double> g, H;
};

// Passes 1 as the last argument, where value passes 0, to have the gradient and Hessian filled
// along with the value.
eval_out full(cox_model* m, const std::vector<double>& b)
{
    eval_out o{0, std::vector<double>(STRIDE), std::vector<double>(STRIDE * STRIDE)};
    EXPECT_EQ(cox_lnf(m, b.data(), &o.f, o.g.data(), o.H.data(), STRIDE, 1), 0);
    return o;
}

TEST(CoxEvents, ExitsSortByTimeWithFailuresBeforeEntriesBeforeCensorings)
{
    cox_model m;
    cox_model_clear(&m);
    m.n = 3;
    // Observation 3 enters at time 2, the time at which 1 is censored and 2 fails.
    m.t = {2, 2, 5};
    m.t0 = {0, 0, 2};
    m.dead = {0, 1, 1};
    cox_events_build(&m);
    // A positive entry k means observation k enters, and -k means it leaves. At time 2 the failure
    // -2 precedes entry 3, so observation 3 is not at risk for it, while observation 1, censored
    // at that same time, still is.
    const std::vector<int32_t> want = {1, 2, -2, 3, -1, -3};
    EXPECT_EQ(m.events, want);
}

TEST(CoxEvents, WithoutEntryTimesOnlyExitsAreSorted)
{
    cox_model m = small_model(COX_BRESLOW);
    cox_events_build(&m);
    for (int i = 0; i < m.n; i++) EXPECT_EQ(m.events[(size_t)i], i + 1);
    // The first n events are the entries in observation order, so exits start at index n. Starting
    // e at n + 1 keeps e - 1 on an exit; -event - 1 turns an exit back into a 0-based index.
    for (int e = m.n + 1; e < 2 * m.n; e++) {
        const int a = -m.events[(size_t)e - 1] - 1, b = -m.events[(size_t)e] - 1;
        EXPECT_LE(m.t[(size_t)a], m.t[(size_t)b]);
    }
}

TEST(CoxEvents, ImpliedEntryIsThePreviousRecordOfTheSubject)
{
    cox_model m;
    cox_model_clear(&m);
    m.n = 5;
    m.t = {4, 2, 9, 3, 7};
    m.dead = {1, 0, 1, 1, 0};
    // Subjects: 0 holds records 0, 1, 2 (times 2, 4, 9); 1 holds 3, 4 (3, 7).
    EXPECT_EQ(cox_implied_entry(&m, {0, 0, 0, 1, 1}), -1);
    // The previous record is found by time, not by position: record 0 ends at 4 and starts at 2,
    // where record 1 ends, and record 2 starts at 4. The earliest record of each subject starts at
    // 0.
    const std::vector<double> want = {2, 0, 4, 0, 3};
    EXPECT_EQ(m.t0, want);
    // Equal times within a subject, or a first time of 0, are refused.
    m.t = {4, 4, 9, 3, 7};
    // A refusal returns the 0-based index of an offending record, where success gives -1. With two
    // equal times either record could be named, so just the sign is checked.
    EXPECT_GE(cox_implied_entry(&m, {0, 0, 0, 1, 1}), 0);
    m.t = {4, 2, 9, 0, 7};
    EXPECT_EQ(cox_implied_entry(&m, {0, 0, 0, 1, 1}), 3);
}

TEST(CoxLnf, TwoIdenticalStrataGiveTwiceTheLogLikelihood)
{
    for (int ties : {COX_BRESLOW, COX_EFRON}) {
        cox_model one = small_model(ties);
        cox_events_build(&one);
        cox_model two = small_model(ties);
        two.n = 24;
        two.t.insert(two.t.end(), one.t.begin(), one.t.end());
        two.dead.insert(two.dead.end(), one.dead.begin(), one.dead.end());
        two.x.insert(two.x.end(), one.x.begin(), one.x.end());
        two.stratum.assign(24, 0);
        // The second twelve observations repeat the first twelve. Risk sets must not cross strata,
        // so each half contributes exactly what the single model does; pooled risk sets would
        // change the logs and break the doubling.
        for (int i = 12; i < 24; i++) two.stratum[(size_t)i] = 1;
        cox_events_build(&two);
        const std::vector<double> b = {0.3, -0.7};
        const eval_out a = full(&one, b), c = full(&two, b);
        EXPECT_NEAR(c.f, 2 * a.f, 1e-12 * std::fabs(a.f));
        for (int i = 0; i < 2; i++) EXPECT_NEAR(c.g[(size_t)i], 2 * a.g[(size_t)i], 1e-12);
        EXPECT_NEAR(c.H[1], 2 * a.H[1], 1e-12);
    }
}

TEST(CoxLnf, WithoutTiesBreslowAndEfronAgreeAndNoTiesAreSeen)
{
    cox_model br = small_model(COX_BRESLOW), ef = small_model(COX_EFRON);
    // 5 and 12 have no common factor, so (5 * i) % 12 takes twelve different values and no two
    // times are equal. The times have to be replaced before the event lists are built from them.
    for (int i = 0; i < br.n; i++) br.t[(size_t)i] = ef.t[(size_t)i] = 1 + (5 * i) % 12;
    cox_events_build(&br);
    cox_events_build(&ef);
    const std::vector<double> b = {0.2, 0.4};
    const eval_out a = full(&br, b), c = full(&ef, b);
    EXPECT_DOUBLE_EQ(a.f, c.f);
    EXPECT_DOUBLE_EQ(a.g[0], c.g[0]);
    EXPECT_DOUBLE_EQ(a.H[STRIDE + 1], c.H[STRIDE + 1]);
    EXPECT_EQ(br.tied, 0);
    // So do both exact methods.
    for (int ties : {COX_EXACTP, COX_EXACTM}) {
        cox_model ex = small_model(ties);
        for (int i = 0; i < ex.n; i++) ex.t[(size_t)i] = br.t[(size_t)i];
        cox_events_build(&ex);
        const eval_out x = full(&ex, b);
        EXPECT_NEAR(x.f, a.f, 1e-12);
        EXPECT_NEAR(x.g[1], a.g[1], 1e-12);
        EXPECT_NEAR(x.H[STRIDE + 1], a.H[STRIDE + 1], 1e-12);
    }
    // With ties the methods differ and the ties are recorded.
    cox_model tb = small_model(COX_BRESLOW), te = small_model(COX_EFRON);
    cox_events_build(&tb);
    cox_events_build(&te);
    // The unchanged small model has two failures at time 2 and two at time 4, enough to separate
    // the two methods by more than rounding.
    EXPECT_GT(std::fabs(value(&tb, b) - value(&te, b)), 1e-3);
    EXPECT_EQ(tb.tied, 1);
}

TEST(CoxLnf, TimeVaryingCovariateWithUnitTexpIsAFixedCovariate)
{
    for (int ties : {COX_BRESLOW, COX_EFRON}) {
        cox_model fixed = small_model(ties);
        cox_events_build(&fixed);
        cox_model tv = small_model(ties);
        // The second covariate moves from x to z while k stays 2. Coefficients of z follow those
        // of x, so the same b serves both models, and a multiplier texp of 1 leaves z as it was.
        tv.p = 1;
        tv.n_tvc = 1;
        tv.x.clear();
        for (int i = 0; i < tv.n; i++) {
            tv.x.push_back(fixed.x[(size_t)2 * i]);
            tv.z.push_back(fixed.x[(size_t)2 * i + 1]);
        }
        tv.texp.assign((size_t)tv.n, 1.0);
        cox_events_build(&tv);
        const std::vector<double> b = {-0.4, 0.9};
        const eval_out a = full(&fixed, b), c = full(&tv, b);
        EXPECT_NEAR(a.f, c.f, 1e-12);
        for (int i = 0; i < 2; i++) EXPECT_NEAR(a.g[(size_t)i], c.g[(size_t)i], 1e-12);
        for (int i : {0, 1, STRIDE + 1}) EXPECT_NEAR(a.H[(size_t)i], c.H[(size_t)i], 1e-12);
    }
}

TEST(CoxLnf, GradientAndHessianMatchDifferencesOfTheValue)
{
    struct ties_case {
        int ties;
        bool weights;
        bool frailty;
    };
    const ties_case cases[] = {{COX_BRESLOW, false, false}, {COX_EFRON, false, false},
                               {COX_BRESLOW, true, false}, {COX_BRESLOW, false, true},
                               {COX_EXACTP, false, false}, {COX_EXACTM, false, false},
                               {COX_EXACTM, true, false}};
    for (const ties_case& tc : cases) {
        cox_model m = small_model(tc.ties);
        if (tc.weights)
            for (int i = 0; i < m.n; i++) m.w.push_back(1 + i % 3);
        if (tc.frailty) {
            m.n_groups = 2;
            // Two covariate coefficients are followed by one effect per group, which makes k = 4.
            // Group numbers start at 1.
            m.k = 4;
            m.theta = 0.7;
            for (int i = 0; i < m.n; i++) m.group.push_back(1 + i % 2);
        }
        cox_events_build(&m);
        std::vector<double> b = {0.3, -0.2, 0.1, -0.15};
        b.resize((size_t)m.k);
        const eval_out at = full(&m, b);
        // A central difference has an error of order h squared, far below the tolerances, while
        // rounding in the value is divided by 2e-6 and stays small enough too.
        const double h = 1e-6;
        for (int j = 0; j < m.k; j++) {
            std::vector<double> up = b, dn = b;
            up[(size_t)j] += h;
            dn[(size_t)j] -= h;
            EXPECT_NEAR(at.g[(size_t)j], (value(&m, up) - value(&m, dn)) / (2 * h), 1e-6) << tc.ties;
            // The Hessian is checked against differences of the gradient. Second differences of
            // the value would divide its rounding by about 1e-12 and drown the result. Running
            // over all i and j also requires both triangles of H to be filled.
            const eval_out gu = full(&m, up), gd = full(&m, dn);
            for (int i = 0; i < m.k; i++)
                EXPECT_NEAR(at.H[(size_t)i * STRIDE + j], (gu.g[(size_t)i] - gd.g[(size_t)i]) / (2 * h), 1e-5);
        }
    }
}

TEST(CoxLnf, ExactMarginalFrequencyWeightIsTiedIdenticalFailures)
{
    // One failure of weight 3 at time 2 against three identical failures.
    cox_model one;
    cox_model_clear(&one);
    one.ties = COX_EXACTM;
    one.n = 4;
    one.p = one.k = 1;
    one.t = {2, 3, 4, 5};
    one.dead = {1, 1, 0, 1};
    one.x = {0.5, -1, 2, 0.3};
    one.w = {3, 1, 1, 1};
    cox_events_build(&one);
    // The copy brings along the event list of four observations, so it has to be rebuilt after the
    // data grow to six. Clearing w makes every observation count once.
    cox_model three = one;
    three.n = 6;
    three.t = {2, 2, 2, 3, 4, 5};
    three.dead = {1, 1, 1, 1, 0, 1};
    three.x = {0.5, 0.5, 0.5, -1, 2, 0.3};
    three.w.clear();
    cox_events_build(&three);
    const std::vector<double> b = {0.7};
    EXPECT_NEAR(value(&one, b), value(&three, b), 1e-12);
}

TEST(CoxLnf, CompensatedSumsRecoverWhatRemovalLoses)
{
    // A huge relative risk that leaves the risk set early: plain removal
    // leaves its rounding in every later risk-set sum.
    cox_model m;
    cox_model_clear(&m);
    m.n = 6;
    m.p = 1;
    m.k = 1;
    m.t = {1, 2, 3, 4, 5, 6};
    m.dead = {1, 1, 1, 1, 1, 1};
    // exp(30) is about 1.07e13, where neighbouring doubles lie about 0.002 apart. The other five
    // risks add up to only about 6.8, so subtracting the large one leaves an error that reaches
    // the later logs.
    m.x = {30, 0.1, 0.2, 0.3, 0.4, 0.5};
    cox_events_build(&m);
    const std::vector<double> b = {1};
    // The exact value: sum over failures of eta - log(sum of exp(eta) over later times).
    double ll = 0;
    // Times increase with the index and everyone fails, so the risk set at i is simply i to 5.
    // Each sum is formed afresh with nothing subtracted, and eta equals x because b is 1.
    for (int i = 0; i < 6; i++) {
        double s = 0;
        for (int j = i; j < 6; j++) s += std::exp(m.x[(size_t)j]);
        ll += m.x[(size_t)i] - std::log(s);
    }
    m.plain = 0;
    EXPECT_NEAR(value(&m, b), -ll, 1e-12);
    m.plain = 1;
    EXPECT_GT(std::fabs(value(&m, b) + ll), 1e-9);
}

TEST(CoxLnf, OverflowingRiskOrFrailtyGivesMissing)
{
    cox_model m = small_model(COX_BRESLOW);
    cox_events_build(&m);
    // The first covariate reaches 2, so eta reaches 1600, far beyond the 709.78 or so at which exp
    // overflows a double.
    EXPECT_TRUE(is_missing(value(&m, {800, 0})));
    m.n_groups = 1;
    m.k = 3;
    m.theta = 1;
    m.group.assign((size_t)m.n, 1);
    // All observations share one group, whose effect is the third coefficient: exp(710) overflows,
    // while an effect of 1 stays finite.
    EXPECT_TRUE(is_missing(value(&m, {0, 0, 710})));
    EXPECT_FALSE(is_missing(value(&m, {0, 0, 1})));
}

}  // namespace

// The post-fit sweep: running totals give what walking the risk set gives.
#include "stats/cox/cox_resid.h"

namespace {

TEST(CoxPostfit, RunningTotalsEqualTheRiskSetWalk)
{
    struct sweep_case {
        int ties;
        bool weights, entry, strata;
    };
    const sweep_case cases[] = {{COX_BRESLOW, false, false, false}, {COX_EFRON, false, false, false},
                                {COX_BRESLOW, true, true, false}, {COX_EFRON, false, true, true},
                                {COX_BRESLOW, true, false, true}};
    for (const sweep_case& c : cases) {
        cox_model m = small_model(c.ties);
        if (c.weights)
            for (int i = 0; i < m.n; i++) m.w.push_back(1 + i % 3);
        // Every third observation enters one unit before its exit and the others at 0. Times are
        // at least 1, so no entry is negative and each interval has positive length.
        if (c.entry)
            for (int i = 0; i < m.n; i++) m.t0.push_back(i % 3 == 0 ? m.t[(size_t)i] - 1 : 0);
        if (c.strata)
            for (int i = 0; i < m.n; i++) m.stratum.push_back(i % 2);
        cox_events_build(&m);
        const std::vector<double> b = {0.3, -0.6};
        cox_postfit walk, run;
        walk.mgale = run.mgale = true;
        walk.scores = run.scores = true;
        // Only this flag separates the two fits; both request the same residuals from the same
        // model and b.
        walk.walk = true;
        ASSERT_EQ(cox_postfit_run(&m, b.data(), &walk), 0);
        ASSERT_EQ(cox_postfit_run(&m, b.data(), &run), 0);
        double sum_mg = 0;
        for (int i = 0; i < m.n; i++) {
            EXPECT_NEAR(walk.mg[(size_t)i], run.mg[(size_t)i], 1e-12) << c.ties << " obs " << i;
            for (int j = 0; j < 2; j++)
                EXPECT_NEAR(walk.esr[(size_t)i * 2 + j], run.esr[(size_t)i * 2 + j], 1e-12);
            // An empty w stands for weights of 1. The residuals must be weighted here, since the
            // unweighted sum need not vanish in a weighted fit.
            sum_mg += (m.w.empty() ? 1.0 : m.w[(size_t)i]) * run.mg[(size_t)i];
        }
        // Weighted martingale residuals sum to zero in every fit.
        EXPECT_NEAR(sum_mg, 0, 1e-12);
    }
}

TEST(CoxPostfit, SurvivorFactorOfOneFailureAndOfAWholeRiskSet)
{
    // One failure: the closed form, which the bisection reproduces.
    const double closed = cox_kp_factor({0.8}, {0.8}, 3.0, false);
    // The factor a solves r / (1 - a^r) = S. With r = 0.8 and S = 3 that gives (1 - 0.8 / 3)^1.25,
    // about 0.679.
    EXPECT_DOUBLE_EQ(closed, std::pow(1 - 0.8 / 3.0, 1 / 0.8));
    EXPECT_NEAR(cox_kp_factor({0.8}, {0.8}, 3.0, true), closed, 1e-6);
    // Everyone at risk fails: the factor is exactly 0.
    EXPECT_EQ(cox_kp_factor({1.0, 2.0}, {1.0, 2.0}, 3.0, true), 0.0);
    // With r = S = 2 the closed form is (1 - 1)^(1/2), again exactly 0.
    EXPECT_EQ(cox_kp_factor({2.0}, {2.0}, 2.0, false), 0.0);
}

}  // namespace
