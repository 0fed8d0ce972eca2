// The Newton-Raphson maximizer: fits of a logistic and a Poisson model
// checked against independent estimates (ml_table.py), the iteration log,
// step halving and its limits, the convergence states, the missing
// criterion, the ridging inversion, and Break.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kernel/base/frontend/break_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/estimation/ml.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/matrix_fixture.h"
#include "kernel/base/poll.h"

namespace {

struct ml_model_row {
    int k;          // parameters (constant last)
    double ll;      // log likelihood at the estimates
    double b[3];    // estimates
    double V[9];    // variance: inverse of minus the Hessian of ll, row-major
};
#include "tests/unit/support/ml_table.inc"

using EvalFn = std::function<int(ml_opts*, const double*, double*, double*, double*, int)>;

// The evaluator of the running test, called through a plain function; counts
// calls and can raise Break before a given call.
struct EvalHook {
    EvalFn fn;
    int calls = 0;
    int break_at = 0;
};
EvalHook g_hook;

int hook_eval(ml_opts* o, const double* b, double* f, double* g, double* H, int request)
{
    ++g_hook.calls;
    if (g_hook.break_at == g_hook.calls) gui_signal_break();
    return g_hook.fn(o, b, f, g, H, request);
}

// A generalized linear model over the committed data: logistic (binary y)
// or Poisson (counts), constant last. Polls for Break at every observation.
struct GlmData {
    bool poisson;
    std::vector<std::vector<double>> x;  // regressors per observation, constant included
    std::vector<double> y;
};

GlmData logit_data()
{
    GlmData d{false, {}, {}};
    for (size_t i = 0; i < std::size(LOGIT_Y); i++) {
        d.x.push_back({LOGIT_X1[i], LOGIT_X2[i], 1.0});
        d.y.push_back(LOGIT_Y[i]);
    }
    return d;
}

GlmData poisson_data()
{
    GlmData d{true, {}, {}};
    for (size_t i = 0; i < std::size(POIS_Y); i++) {
        d.x.push_back({POIS_X[i], 1.0});
        d.y.push_back(POIS_Y[i]);
    }
    return d;
}

EvalFn glm_evaluator(const GlmData& data)
{
    return [data](ml_opts* o, const double* b, double* f, double* g, double* H, int request) {
        ml_eval_begin(o, f, request, H, g);
        const int ms = g_set.matsize;
        const int k = o->n;
        for (size_t i = 0; i < data.y.size(); i++) {
            poll_step();
            if (g_break.pending) return (int)g_break.pending;
            const std::vector<double>& x = data.x[i];
            double eta = 0;
            for (int j = 0; j < k; j++) eta += b[j] * x[j];
            const double y = data.y[i];
            double resid, weight;
            if (data.poisson) {
                const double mu = std::exp(eta);
                *f -= y * eta - mu - std::lgamma(y + 1);
                resid = y - mu;
                weight = mu;
            } else {
                const double p = 1 / (1 + std::exp(-eta));
                *f -= y * eta - std::log1p(std::exp(eta));
                resid = y - p;
                weight = p * (1 - p);
            }
            if (!request) continue;
            for (int j = 0; j < k; j++) {
                g[j] -= resid * x[j];
                for (int l = j; l < k; l++) H[j * ms + l] += weight * x[j] * x[l];
            }
        }
        return request ? ml_hessian_symmetrize(o, H) : 0;
    };
}

// A one-parameter criterion given as f, f' and f'' of b.
EvalFn scalar_evaluator(std::function<double(double)> f, std::function<double(double)> g,
                        std::function<double(double)> h)
{
    return [f, g, h](ml_opts* o, const double* b, double* fv, double* gv, double* H, int request) {
        ml_eval_begin(o, fv, request, H, gv);
        *fv = f(b[0]);
        if (request) {
            gv[0] = g(b[0]);
            H[0] = h(b[0]);
        }
        return 0;
    };
}

// f = sum of c_i b_i^2 / 2 with a Hessian scaled by `inflate` (a slowed,
// modified Newton step when inflate > 1).
EvalFn quadratic_evaluator(std::vector<double> c, double inflate = 1)
{
    return [c, inflate](ml_opts* o, const double* b, double* f, double* g, double* H, int request) {
        ml_eval_begin(o, f, request, H, g);
        const int ms = g_set.matsize;
        for (int i = 0; i < o->n; i++) {
            *f += c[i] * b[i] * b[i] / 2;
            if (request) {
                g[i] = c[i] * b[i];
                H[i * ms + i] = c[i] * inflate;
            }
        }
        return request ? ml_hessian_symmetrize(o, H) : 0;
    };
}

class MlMaximizeTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        g_set.matsize = 40;
        g_set.maxiter = 16000;
        g_hook = EvalHook{};
        ml_opts_init(&o_);
        b_.assign(g_set.matsize, 0.0);
        g_.assign(g_set.matsize, 0.0);
        H_.assign((size_t)g_set.matsize * g_set.matsize, 0.0);
    }
    void TearDown() override
    {
        kern_clear_break();
        g_hook = EvalHook{};
        MatrixTest::TearDown();
    }

    int fit(const EvalFn& fn, std::vector<double> start, int mode = 1)
    {
        g_hook.fn = fn;
        g_hook.calls = 0;
        o_.n = (int)start.size();
        std::fill(b_.begin(), b_.end(), 0.0);
        std::copy(start.begin(), start.end(), b_.begin());
        return ml_maximize(mode, &o_, hook_eval, b_.data(), g_.data(), H_.data());
    }
    double Hinv(int i, int j) const { return H_[(size_t)i * g_set.matsize + j]; }

    // The printed lines, taken.
    std::vector<std::string> lines() { return take(); }

    ml_opts o_{};
    std::vector<double> b_, g_, H_;
};

// The number printed after " = " of an iteration line.
double logged_value(const std::string& line)
{
    const size_t at = line.find(" = ");
    return at == std::string::npos ? NAN : std::strtod(line.c_str() + at + 3, nullptr);
}

bool starts(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

void expect_rel(double got, double want, double rel, const char* what)
{
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << what;
}

TEST_F(MlMaximizeTest, FitsMatchIndependentEstimates)
{
    struct Case {
        const char* name;
        GlmData data;
        const ml_model_row* want;
        int mode;
    } cases[] = {
        {"logit sweep", logit_data(), &LOGIT_FIT, 1},
        {"logit ridging", logit_data(), &LOGIT_FIT, 0},
        {"poisson sweep", poisson_data(), &POIS_FIT, 1},
        {"poisson ridging", poisson_data(), &POIS_FIT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ml_opts_init(&o_);
        const int k = c.want->k;
        ASSERT_EQ(fit(glm_evaluator(c.data), std::vector<double>(k, 0.0), c.mode), 0);
        EXPECT_TRUE(o_.state == ML_STATE_COEF || o_.state == ML_STATE_CRIT) << (int)o_.state;
        EXPECT_GT(o_.iter, 2);
        EXPECT_LT(o_.iter, 12);
        // The fit ends when the Newton step is within tolerance and the
        // scaled gradient is small: b is the stepped point, while ll, g and
        // the inverse Hessian belong to the point before it.
        expect_rel(o_.ll, c.want->ll, 1e-9, "ll");
        EXPECT_LE(o_.ll, c.want->ll);
        for (int i = 0; i < k; i++) {
            expect_rel(b_[i], c.want->b[i], 1e-9, "b");
            EXPECT_NEAR(g_[i], 0, 1e-3) << "gradient near the estimates";
            for (int j = 0; j < k; j++) expect_rel(Hinv(i, j), c.want->V[i * k + j], 1e-4, "V");
        }
        EXPECT_TRUE(lines().empty());
    }
}

TEST_F(MlMaximizeTest, IterationLogMatchesNewtonIterates)
{
    o_.log = 1;
    ASSERT_EQ(fit(glm_evaluator(logit_data()), {0, 0, 0}), 0);
    const std::vector<std::string> out = lines();
    // The last iteration ends on the step test and prints no line.
    ASSERT_EQ((int)out.size(), o_.iter);
    for (int it = 0; it < o_.iter; it++) {
        const std::string head = "Iteration " + std::to_string(it) + ":   log likelihood = ";
        EXPECT_TRUE(starts(out[it], head)) << out[it];
        EXPECT_EQ(out[it].find("backed up"), std::string::npos);
    }
    for (int it = 0; it < 3; it++)
        expect_rel(logged_value(out[it]), LOGIT_LL_ITER[it], 1e-5, "logged ll");
    expect_rel(logged_value(out.back()), LOGIT_FIT.ll, 1e-5, "last logged ll");
}

TEST_F(MlMaximizeTest, IterationLimitAndLabelColumn)
{
    // A Newton step slowed to a quarter leaves b = 0.75^k after k iterations:
    // the limit stops it, and from iteration 10 on the label follows one blank.
    o_.log = 1;
    o_.maxiter = 12;
    std::snprintf(o_.crittype, sizeof o_.crittype, "log pseudolikelihood");
    ASSERT_EQ(fit(quadratic_evaluator({1.0}, 4.0), {1.0}), 0);
    EXPECT_EQ(o_.state, ML_STATE_MAXITER);
    EXPECT_EQ(o_.iter, 12);
    EXPECT_DOUBLE_EQ(b_[0], std::pow(0.75, 12));
    const std::vector<std::string> out = lines();
    ASSERT_EQ(out.size(), 13u);
    EXPECT_TRUE(starts(out[9], "Iteration 9:   log pseudolikelihood = ")) << out[9];
    EXPECT_TRUE(starts(out[10], "Iteration 10:  log pseudolikelihood = ")) << out[10];
    EXPECT_TRUE(starts(out[12], "Iteration 12:  log pseudolikelihood = ")) << out[12];
    for (int k = 0; k <= 12; k++)
        expect_rel(logged_value(out[k]), -std::pow(0.75, 2 * k) / 2, 1e-5, "logged ll");
}

TEST_F(MlMaximizeTest, IterateZeroEvaluatesOnceAndInvertsAtTheStart)
{
    o_.log = 1;
    o_.maxiter = 0;
    ASSERT_EQ(fit(quadratic_evaluator({2.0, 4.0}), {1.0, -3.0}), 0);
    EXPECT_EQ(g_hook.calls, 1);
    EXPECT_EQ(o_.iter, 0);
    EXPECT_EQ(o_.state, ML_STATE_MAXITER);
    EXPECT_EQ(b_[0], 1.0);
    EXPECT_EQ(b_[1], -3.0);
    EXPECT_DOUBLE_EQ(o_.ll, -(2.0 * 1 + 4.0 * 9) / 2);
    EXPECT_DOUBLE_EQ(Hinv(0, 0), 0.5);
    EXPECT_DOUBLE_EQ(Hinv(1, 1), 0.25);
    EXPECT_EQ(Hinv(0, 1), 0.0);
    const std::vector<std::string> out = lines();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "Iteration 0:   log likelihood =        -19");
}

TEST_F(MlMaximizeTest, TraceListsCoefficientsFiveToALine)
{
    o_.log = 1;
    o_.trace = 1;
    o_.maxiter = 0;
    ASSERT_EQ(fit(quadratic_evaluator({1, 1, 1, 1, 1}), {1, 2, 3, 4, 5}), 0);
    std::vector<std::string> out = lines();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "Iteration 0:   log likelihood =      -27.5");
    EXPECT_EQ(out[1], std::string(12, ' ') + "        1" + "          2" + "          3" +
                          "          4" + "          5");
    EXPECT_EQ(out[2], "");

    ASSERT_EQ(fit(quadratic_evaluator({1, 1, 1, 1, 1, 1, 1}), {1, 2, 3, 4, 5, 6, -7}), 0);
    out = lines();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2], std::string(12, ' ') + "        6" + "         -7");
}

TEST_F(MlMaximizeTest, StepHalvingBacksUp)
{
    // f = sqrt(1 + b^2) from b = 10: the Newton step lands near -1000 and
    // needs seven halvings; later steps need few. The minimum is f = 1 at 0.
    o_.log = 1;
    ASSERT_EQ(fit(scalar_evaluator([](double b) { return std::sqrt(1 + b * b); },
                                   [](double b) { return b / std::sqrt(1 + b * b); },
                                   [](double b) { return std::pow(1 + b * b, -1.5); }),
                  {10.0}),
              0);
    EXPECT_NEAR(b_[0], 0, 1e-6);
    EXPECT_NEAR(o_.ll, -1, 1e-12);
    const std::vector<std::string> out = lines();
    ASSERT_GE(out.size(), 3u);
    EXPECT_NE(out[1].find("  (backed up)"), std::string::npos) << out[1];
    EXPECT_EQ(out[1].size() - out[1].find("  (backed up)"), 13u);
    for (size_t i = 2; i < out.size(); i++) EXPECT_EQ(out[i].find("backed up"), std::string::npos);
}

TEST_F(MlMaximizeTest, HalvingCountsBackedUpAndLimit)
{
    // From b = 1 the trial point 1 + lambda is worse until lambda = 2^-h;
    // with tolerance 0 the coefficient test never ends the halving early.
    o_.tolerance = 0;
    o_.log = 1;
    const auto rising = [](double cut) {
        return scalar_evaluator([cut](double b) { return b == 1 ? 1.0 : b - 1 > cut ? 2.0 : 0.5; },
                                [](double b) { return b == 1 ? -1.0 : 0.0; },
                                [](double) { return 1.0; });
    };
    struct Case {
        int halvings;
        bool backed_up;
        int state;
        int iter;
    } cases[] = {
        {5, false, ML_STATE_COEF, 2},
        {6, true, ML_STATE_COEF, 2},
        // 50 halvings end the fit as converged on the criterion.
        {50, true, ML_STATE_CRIT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halvings);
        ASSERT_EQ(fit(rising(std::ldexp(1.5, -c.halvings)), {1.0}), 0);
        EXPECT_EQ(o_.state, c.state);
        EXPECT_EQ(o_.iter, c.iter);
        EXPECT_EQ(b_[0], 1 + std::ldexp(1.0, -c.halvings));
        EXPECT_EQ(o_.ll, -0.5);
        const std::vector<std::string> out = lines();
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[1].find("(backed up)") != std::string::npos, c.backed_up) << out[1];
    }

    // Never better: the 51st halving fails with 430 and no message; b holds
    // the last trial point.
    o_.log = 0;
    EXPECT_EQ(fit(rising(0), {1.0}), RC_NOT_CONVERGED);
    EXPECT_EQ(b_[0], 1 + std::ldexp(1.0, -50));
    EXPECT_EQ(g_hook.calls, 1 + 1 + 50);
    EXPECT_TRUE(lines().empty());
}

TEST_F(MlMaximizeTest, MissingCriterionIsAFlatRegion)
{
    const double values[] = {INFINITY, -INFINITY, NAN, MISSING_DOT, missing_ext('a')};
    for (double v : values) {
        SCOPED_TRACE(v);
        const auto eval = scalar_evaluator([v](double b) { return b == 2 ? 1.0 : v; },
                                           [](double) { return 1.0; }, [](double) { return 1.0; });
        EXPECT_EQ(fit(eval, {2.0}), RC_NOT_CONVERGED);
        EXPECT_EQ(lines(), std::vector<std::string>{"flat region resulting in a missing likelihood"});
    }
    // Quietly: the same code without the message.
    out_threshold = OUT_ERROR + 1;
    EXPECT_EQ(fit(scalar_evaluator([](double b) { return b == 2 ? 1.0 : NAN; },
                                   [](double) { return 1.0; }, [](double) { return 1.0; }),
                  {2.0}),
              RC_NOT_CONVERGED);
    out_threshold = 0;
    EXPECT_TRUE(lines().empty());
}

TEST_F(MlMaximizeTest, ConvergenceStates)
{
    // An unchanged criterion converges on ltolerance(0) (state 2) when the
    // scaled gradient is small; when it is not, iterating goes on and still
    // ends at the iteration limit.
    const auto flat = [](double grad) {
        return scalar_evaluator([](double) { return 3.0; }, [grad](double) { return grad; },
                                [grad](double) { return grad; });
    };
    ASSERT_EQ(fit(flat(1e-6), {0.0}), 0);
    EXPECT_EQ(o_.state, ML_STATE_CRIT);
    EXPECT_EQ(o_.iter, 1);
    EXPECT_EQ(o_.ll, -3.0);
    o_.maxiter = 4;
    ASSERT_EQ(fit(flat(1e-3), {0.0}), 0);
    EXPECT_EQ(o_.state, ML_STATE_MAXITER);
    EXPECT_EQ(o_.iter, 4);
    EXPECT_EQ(b_[0], -4.0);

    // f = (1 - b)^2 below 1 and 0 from 1 on: Newton lands on f = 0 exactly.
    const auto kink = scalar_evaluator([](double b) { return b < 1 ? (1 - b) * (1 - b) : 0.0; },
                                       [](double b) { return b < 1 ? -2 * (1 - b) : 0.0; },
                                       [](double) { return 2.0; });
    o_.maxiter = 100;
    o_.stop_at_zero = 1;
    ASSERT_EQ(fit(kink, {0.0}), 0);
    EXPECT_EQ(o_.state, ML_STATE_CRIT);
    EXPECT_EQ(o_.iter, 1);
    o_.stop_at_zero = 0;
    ASSERT_EQ(fit(kink, {0.0}), 0);
    EXPECT_EQ(o_.state, ML_STATE_COEF);
    EXPECT_EQ(o_.iter, 2);
    EXPECT_EQ(b_[0], 1.0);
    EXPECT_EQ(o_.ll, 0.0);
}

TEST_F(MlMaximizeTest, NoNrToleranceStopsOnTheStepAlone)
{
    // f = c b^2 / 2 with the Newton step slowed to a quarter (b shrinks by
    // 0.75 an iteration) and a large c: the step meets the tolerance while
    // the scaled gradient c b^2 / 4 is still above 1e-5.
    const double c = 1e10;
    ASSERT_EQ(fit(quadratic_evaluator({c}, 4.0), {1.0}), 0);
    const int iter_default = o_.iter;
    const double b_default = b_[0];
    EXPECT_LE(c * b_default * b_default / 4, 1e-5);

    o_.nrtolerance = -1;
    ASSERT_EQ(fit(quadratic_evaluator({c}, 4.0), {1.0}), 0);
    EXPECT_EQ(o_.state, ML_STATE_COEF);
    EXPECT_LT(o_.iter, iter_default);
    // Its scaled gradient at the point before the last step was still large.
    EXPECT_GT(c * b_[0] * b_[0] / 0.75 / 0.75 / 4, 1e-5);
    // No evaluation at the final b: it is the stepped point, ll the one before.
    EXPECT_EQ(g_hook.calls, o_.iter);
    EXPECT_DOUBLE_EQ(b_[0], std::pow(0.75, o_.iter));
    EXPECT_DOUBLE_EQ(o_.ll, -c * std::pow(0.75, 2 * (o_.iter - 1)) / 2);
    // The step of the last iteration met the tolerance, the one before did not.
    const double prev = std::pow(0.75, o_.iter - 1);
    EXPECT_LE(prev / 4 / (0.75 * prev + 0.001), 1e-4);
    EXPECT_GT(prev / 0.75 / 4 / (prev + 0.001), 1e-4);
}

TEST_F(MlMaximizeTest, SingularHessianRidgedOrSwept)
{
    // f = (b0 + b1 - 1)^2 / 2: the Hessian [[1 1] [1 1]] is singular everywhere.
    const EvalFn eval = [](ml_opts* o, const double* b, double* f, double* g, double* H,
                           int request) {
        ml_eval_begin(o, f, request, H, g);
        const double r = b[0] + b[1] - 1;
        *f = r * r / 2;
        if (request) {
            const int ms = g_set.matsize;
            g[0] = g[1] = r;
            H[0] = H[1] = H[ms + 1] = 1;
        }
        return request ? ml_hessian_symmetrize(o, H) : 0;
    };
    ASSERT_EQ(fit(eval, {0.0, 0.0}, 0), 0);
    EXPECT_EQ(o_.state, ML_STATE_RIDGED);
    EXPECT_NEAR(b_[0] + b_[1], 1, 1e-3);
    EXPECT_EQ(Hinv(0, 0), 0.0);
    EXPECT_EQ(Hinv(1, 1), 0.0);
    EXPECT_EQ(values("matrin3"), "absent");

    // The plain sweep drops the second pivot: its row and column are 0 and
    // one Newton step solves the problem.
    ASSERT_EQ(fit(eval, {0.0, 0.0}, 1), 0);
    EXPECT_TRUE(o_.state == ML_STATE_COEF || o_.state == ML_STATE_CRIT);
    EXPECT_DOUBLE_EQ(b_[0] + b_[1], 1);
    EXPECT_EQ(Hinv(0, 0), 1.0);
    EXPECT_EQ(Hinv(1, 1), 0.0);
    EXPECT_EQ(Hinv(0, 1), 0.0);
}

TEST_F(MlMaximizeTest, BreakAndEvaluatorErrorsStopTheFit)
{
    // Break raised during the third evaluation: its code comes back at once.
    g_hook.break_at = 3;
    EXPECT_EQ(fit(glm_evaluator(logit_data()), {0, 0, 0}), 1);
    EXPECT_EQ(g_hook.calls, 3);
    kern_clear_break();

    // An evaluator that does not poll: the inversion that follows sees the
    // pending Break.
    g_hook.break_at = 2;
    EXPECT_EQ(fit(quadratic_evaluator({1.0}, 4.0), {1.0}), 1);
    EXPECT_EQ(g_hook.calls, 2);
    kern_clear_break();

    // An evaluator's own code stops the fit unchanged.
    const EvalFn failing = [](ml_opts* o, const double* b, double* f, double* g, double* H,
                              int request) {
        return g_hook.calls == 2 ? 459 : quadratic_evaluator({1.0})(o, b, f, g, H, request);
    };
    EXPECT_EQ(fit(failing, {1.0}), 459);
    EXPECT_EQ(g_hook.calls, 2);
}

TEST_F(MlMaximizeTest, MoreParametersThanMatsizeRefused)
{
    o_.n = g_set.matsize + 1;
    g_hook.fn = quadratic_evaluator({});
    EXPECT_EQ(ml_maximize(1, &o_, hook_eval, b_.data(), g_.data(), H_.data()), 908);
    EXPECT_EQ(g_hook.calls, 0);
    EXPECT_FALSE(lines().empty());
}

}  // namespace
