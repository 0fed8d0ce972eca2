// Least-squares fit: coefficients, the stored inverse "VCE", the coefficient
// stripe and the internal matrices against regress_table.py's exact
// computation (plain, bmat, collinear, noconstant, constant-only, factor,
// weighted and absorbed fits), the collinearity note, hascons, and the
// Cholesky solve's refusal of a near-singular design.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/estimation/est_results.h"
#include "kernel/estimation/regress.h"
#include "kernel/estimation/robust.h"
#include "kernel/fv/stripe.h"
#include "kernel/interp/missing.h"
#include "kernel/interp/options.h"
#include "kernel/interp/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/results_lookup.h"
#include "tests/unit/matrix_fixture.h"

namespace {

const double MISS = MISSING_DOT;  // a missing figure
const double ABSENT = -1e300;     // a figure that must not be posted

// REG_DATA rows fill these; SetUp turns the list into the variables of the test dataset, so the
// number of values must match its add_obs(10).
struct data_col {
    const char* name;            // variable
    std::vector<double> values;  // its 10 observations
};
// fit() copies the option members into the request and runs args; the remaining members are the
// expected results. V is stored by rows, so with k coefficients the diagonal entry i sits at i * k
// + i.
struct reg_case {
    const char* name;      // case
    const char* args;      // varlist, weight and options of the command
    int hc, dof, mse1, rssmat, bmat, hascons, noconstant;  // options
    const char* absorb;    // absorbed variable, "" none
    const char* colnames;  // coefficient stripe with omitted marks
    std::vector<double> b, V, Vmb;  // coefficients, internal "VCE", e(V_modelbased)
    double mse, N;
    int df_m, df_r;
    double F, r2, r2_a, rmse, mss, rss, tss, ll, ll_0;
};

// The table is included twice. In each pass one row macro expands to nothing, so kData takes the
// variables and kCases takes the cases from the same file.
#define VEC(...) std::vector<double>{__VA_ARGS__}
#define REG_DATA(name, ...) data_col{name, __VA_ARGS__},
#define REG_CASE(...)
const data_col kData[] = {
#include "tests/unit/regress_table.inc"
};
#undef REG_DATA
#undef REG_CASE
#define REG_DATA(...)
#define REG_CASE(...) reg_case{__VA_ARGS__},
const reg_case kCases[] = {
#include "tests/unit/regress_table.inc"
};
#undef REG_DATA
#undef REG_CASE

// What the command under test does: parse, read the robust options, fit, post.
struct request {
    // Unlike req, this is not reset by regress_cmd: a test sets the options before it runs the
    // command, and they stay in force for a second run in the same test.
    regress_opts o{};
    robust_req req{};
    int hc = 0;
    int fit_rc = 0;
    std::vector<double> W, rhs, b;
};
// A command function receives just an int, so its options and work arrays pass through this
// global.
request g_req;

// Each step returns its nonzero code at once, so nothing is posted after a failed parse or fit.
// The fit leaves its matrices in W and rhs, and the post takes the same two arrays.
int regress_cmd(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    ctx->fv_elem = 1;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    robust_req& r = g_req.req;
    // Starts from an empty request, so a second run in one test does not inherit the robust
    // options of the first.
    r = robust_req{};
    if ((rc = robust_opts_parse(ctx, &r, 5, "score"))) return rc;
    // The hc choice comes from the test case and not from the command line. It must follow the
    // reset above, and it also sets robust, which the score variable step below depends on.
    if (g_req.hc == 2) r.hc2 = r.robust = 1;
    if (g_req.hc == 3) r.hc3 = r.robust = 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (r.robust && !r.score_var && (rc = robust_score_workvar(&r, 0))) return rc;
    // The matrix is square with matsize as its row stride, however few coefficients there are: at
    // matsize 40 it has 1600 elements, and row 1 starts at element 40. Zeroing it on each run
    // removes the figures of the previous fit.
    const size_t ms = (size_t)g_set.matsize;
    g_req.W.assign(ms * ms, 0.0);
    g_req.rhs.assign(ms, 0.0);
    g_req.b.assign(ms, 0.0);
    rc = regress_ols_fit(g_req.W.data(), ctx, &g_req.o, r.cluster_var, g_req.rhs.data());
    g_req.fit_rc = rc;
    if (rc) return rc;
    return regress_ols_post(ctx, &g_req.o, &r, g_req.W.data(), g_req.rhs.data(), g_req.b.data());
}

class RegressFitTest : public MatrixTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the variables are added to the dataset it prepares.
        // The variables must exist before the observations are added, and both before put fills in
        // the values.
        MatrixTest::SetUp();
        g_set.matsize = 40;
        robust_reset();
        for (const data_col& d : kData) add_var(d.name, ST_DOUBLE);
        add_obs(10);
        for (const data_col& d : kData) put(var(d.name), d.values);
        g_req = request{};
        regress_opts_init(&g_req.o);
        // These two are set for tests that call run directly; fit() overwrites them with the
        // values of its case.
        g_req.o.bmat = 0;
        g_req.o.rssmat = 0;
    }
    void TearDown() override
    {
        g_req = request{};
        MatrixTest::TearDown();
    }
    int fit(const reg_case& c)
    {
        g_req.hc = c.hc;
        g_req.o.dof = c.dof;
        g_req.o.mse1 = (uint8_t)c.mse1;
        g_req.o.rssmat = (uint8_t)c.rssmat;
        g_req.o.bmat = (uint8_t)c.bmat;
        g_req.o.hascons = (uint8_t)c.hascons;
        // The table states noconstant while the option is constant, so the flag is inverted. The
        // absorbed variable below is an index, with 0 for none.
        g_req.o.constant = (uint8_t)!c.noconstant;
        g_req.o.absorb_var = c.absorb[0] ? var(c.absorb) : 0;
        return run(regress_cmd, c.args);
    }
    // Returns the elements by rows, or an empty vector when the lookup fails, so a test can check
    // that a matrix is gone with empty().
    static std::vector<double> internal(const char* name)
    {
        // The lookup takes its object kind from this global, so it is set again before each
        // search.
        mat_cur_kind = NK_EST_RESULT;
        matrix_handle h;
        std::vector<double> v;
        if (!mat_lookup(name, &h)) return v;
        for (int i = 0; i < h.rows; i++)
            for (int j = 0; j < h.cols; j++) v.push_back(mat_get(&h, i, j));
        return v;
    }
    static std::string colnames()
    {
        matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
        // Failures come back as words in place of the stripe text, so that the comparison in the
        // test fails and prints the reason.
        if (!s) return "absent";
        char buf[1000];
        if (stripe_elements_text(s, 0, s->nel, 1, 0, 1, buf, (int)sizeof buf)) return "too long";
        return buf;
    }
};

void expect_near_rel(double got, double want, const std::string& what)
{
    // A relative tolerance around 0 would have no width, so an expected 0 gets an absolute one.
    // Otherwise the width scales with the figure: 200 is allowed an error of 2e-7.
    if (want == 0) {
        EXPECT_NEAR(got, 0, 1e-10) << what;
        return;
    }
    EXPECT_NEAR(got, want, 1e-9 * std::fabs(want)) << what;
}

void expect_vec(const std::vector<double>& got, const std::vector<double>& want, const char* what)
{
    // A fatal assertion leaves this function but not the calling test. It is needed here because
    // the loop indexes both vectors by the length of want.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); i++) expect_near_rel(got[i], want[i], what + std::to_string(i));
}

TEST_F(RegressFitTest, CoefficientsInverseAndStripeMatchTheReference)
{
    for (const reg_case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(fit(c), 0) << out();
        const size_t k = c.b.size();
        expect_vec(internal("_b"), c.b, "b");
        expect_vec(internal("VCE"), c.V, "V");
        EXPECT_EQ(colnames(), c.colnames);
        const regress_record* r = est_regress();
        ASSERT_NE(r, nullptr);
        expect_near_rel(r->mse, c.mse, "mse");
        // The dropped coefficients have a zero diagonal in "VCE".
        for (size_t i = 0; i < k; i++)
            if (c.V[i * k + i] == 0) {EXPECT_EQ(internal("VCE")[i * k + i], 0) << i;}
        out();
    }
}

TEST_F(RegressFitTest, MeansAndCrossProductsAreStored)
{
    ASSERT_EQ(run(regress_cmd, "y x1 x2"), 0) << out();
    // "mns": the sums of the regressors, N for the added constant; "xTy": the
    // centred cross products with y, 0 for the constant.
    std::vector<double> mns = internal("mns");
    ASSERT_EQ(mns.size(), 3u);
    // 33 over 10 observations is the mean 3.3 used in the cross product below.
    EXPECT_DOUBLE_EQ(mns[0], 33);
    EXPECT_DOUBLE_EQ(mns[1], 32);
    EXPECT_DOUBLE_EQ(mns[2], 10);
    std::vector<double> xty = internal("xTy");
    ASSERT_EQ(xty.size(), 3u);
    // sum (x1 - 3.3)(y - 7.775), by hand.
    EXPECT_NEAR(xty[0], 43.05, 1e-12);
    EXPECT_EQ(xty[2], 0);
    // "s2": the variances of y, x1, x2 and 0 for the added constant.
    std::vector<double> s2 = internal("s2");
    ASSERT_EQ(s2.size(), 4u);
    // The variance of y comes first, so x1 is at index 1. Times N, 2.31 gives 23.1, the divisor of
    // the slope in the hascons test.
    EXPECT_NEAR(s2[1], 2.31, 1e-12);  // variance of x1 (divisor N)
    EXPECT_EQ(s2[3], 0);
    // "H" = G X'X: the identity for a full-rank design; "L" and "XtX" are gone.
    std::vector<double> h = internal("H");
    ASSERT_EQ(h.size(), 9u);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_EQ(h[(size_t)i * 3 + j], i == j ? 1.0 : 0.0) << i << j;
    EXPECT_TRUE(internal("L").empty());
    EXPECT_TRUE(internal("XtX").empty());
}

TEST_F(RegressFitTest, CollinearRegressorIsNotedAndItsEstimabilityRowIsZero)
{
    ASSERT_EQ(run(regress_cmd, "y x1 x2 x1d"), 0);
    const std::string printed = out();
    EXPECT_NE(printed.find("note: x1d omitted because of collinearity"), std::string::npos) << printed;
    std::vector<double> h = internal("H");
    ASSERT_EQ(h.size(), 16u);
    // The coefficients are x1, x2, x1d and the constant, so x1d owns row 2, elements 8 to 11. The
    // omitted variable keeps its row and column in the 4 by 4 matrix.
    for (int j = 0; j < 4; j++) EXPECT_EQ(h[2 * 4 + j], 0) << j;
    EXPECT_EQ(h[0], 1);
}

TEST_F(RegressFitTest, ConstantOnlyHasInverseOneOverN)
{
    ASSERT_EQ(run(regress_cmd, "y [fw=w]"), 0) << out();
    std::vector<double> v = internal("VCE");
    ASSERT_EQ(v.size(), 1u);
    // With frequency weights N is the sum of the weights, 18, and not the 10 rows; the cross
    // product matrix is that single number.
    EXPECT_DOUBLE_EQ(v[0], 1.0 / 18);
    const regress_record* r = est_regress();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->df_m, 0);
    EXPECT_EQ(r->F, 0);
    EXPECT_EQ(r->mss, 0);
    EXPECT_DOUBLE_EQ(r->rss, r->tss);
}

TEST_F(RegressFitTest, HasconsDropsOneOfTheTwoConstants)
{
    add_var("one", ST_DOUBLE);
    put(var("one"), std::vector<double>(10, 1.0));
    g_req.o.hascons = 1;
    ASSERT_EQ(run(regress_cmd, "y x1 one"), 0) << out();
    std::vector<double> b = internal("_b");
    ASSERT_EQ(b.size(), 3u);
    // Exactly one of the two constants carries the intercept of y on x1.
    EXPECT_TRUE((b[1] == 0) != (b[2] == 0)) << b[1] << " " << b[2];
    const double slope = b[0];
    // The dropped constant has coefficient 0, so the sum is the intercept whichever was kept:
    // 7.775 - 3.3 * 1.8636 = 1.625.
    const double intercept = b[1] + b[2];
    EXPECT_NEAR(slope, 1.8636363636363635, 1e-12);  // 43.05 / 23.1
    EXPECT_NEAR(intercept, 1.625, 1e-12);
    const regress_record* r = est_regress();
    ASSERT_NE(r, nullptr);
    // The three coefficients have rank 2, x1 and one constant, and the constant does not count in
    // the model degrees of freedom.
    EXPECT_EQ(r->rank, 2);
    EXPECT_EQ(r->df_m, 1);
    EXPECT_EQ(r->added_constant, 0);
}

TEST_F(RegressFitTest, DependentVariableNameFromDepname)
{
    ASSERT_EQ(run(regress_cmd, "y x1"), 0) << out();
    ASSERT_NE(est_regress(), nullptr);
    EXPECT_STREQ(est_regress()->depvar, "y");
    EXPECT_STREQ(est_regress()->depvar_op, "");
    // The name is split after the dot: the operator keeps it and the variable name is what
    // follows.
    snprintf(g_req.o.depname, sizeof g_req.o.depname, "%s", "L2D.growth");
    ASSERT_EQ(run(regress_cmd, "y x1"), 0) << out();
    ASSERT_NE(est_regress(), nullptr);
    EXPECT_STREQ(est_regress()->depvar, "growth");
    EXPECT_STREQ(est_regress()->depvar_op, "L2D.");
}

TEST_F(RegressFitTest, NoObservationsIs2000)
{
    EXPECT_EQ(run(regress_cmd, "y x1 if x1 > 100"), 2000);
    EXPECT_EQ(est_regress(), nullptr);
}

TEST_F(RegressFitTest, CholeskyRefusesANearlySingularMatrix)
{
    // X'X = [[1, 1], [1, 1 + 1e-17]] is singular in double precision.
    const int ms = g_set.matsize;
    std::vector<double> W((size_t)ms * ms, 0.0), rhs(ms, 0.0), b(ms, 0.0);
    mat_cur_kind = NK_EST_RESULT;
    const double xty[2] = {1, 2};
    ASSERT_NE(mat_store("xTy", MAT_FULL, xty, 2, 0, 0, 0, 1), nullptr);
    W[0] = 1;
    W[1] = W[(size_t)ms] = 1;
    // The sum rounds to exactly 1, because 1e-17 is far below the spacing of doubles near 1. The
    // second pivot is then 1 - 1 * 1 = 0.
    W[(size_t)ms + 1] = 1 + 1e-17;
    EXPECT_EQ(regress_solve_normal(2, b.data(), W.data(), rhs.data()), 506);
    EXPECT_NE(out().find("matrix not positive definite"), std::string::npos);

    // A well-conditioned system is solved; a zero row gives coefficient 0.
    std::fill(W.begin(), W.end(), 0.0);
    W[0] = 4;
    W[1] = W[(size_t)ms] = 2;
    // Here the second pivot is 3 - 2 * 2 / 4 = 2, so the factorization goes through. Row and
    // column 2 stay zero.
    W[(size_t)ms + 1] = 3;
    const double xty3[3] = {2, 1, 5};
    ASSERT_NE(mat_store("xTy", MAT_FULL, xty3, 3, 0, 0, 0, 2), nullptr);
    ASSERT_EQ(regress_solve_normal(3, b.data(), W.data(), rhs.data()), 0);
    // 4 * 0.5 = 2 and 2 * 0.5 = 1 reproduce the stored "xTy"; rhs was passed in as zeros, so it is
    // not the source of these figures. The third entry, 5, has no effect because its row is zero.
    EXPECT_NEAR(b[0], 0.5, 1e-15);
    EXPECT_NEAR(b[1], 0.0, 1e-15);
    EXPECT_EQ(b[2], 0);
}

}  // namespace
