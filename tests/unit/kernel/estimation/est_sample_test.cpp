// The sample preparation on its own: the perfect-prediction rules in single
// precision, relation 3, the moments and statistics left in ml_opts for
// models without the binary checks, collinearity without posting, and the
// rules and means posted as r().
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/ml.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/estimation/esample.h"
#include "kernel/system/results.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

struct prep_request {
    int kind;      // ml_opts kind
    int post;      // post flag
    int cons;      // constant
    ml_opts opts;  // the record after the call
};
prep_request g_prep;

// A command that marks the sample of its varlist and runs the preparation.
int prep_cmd(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_FWEIGHT | WGT_AWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    parse_weight_note(ctx, WGT_FWEIGHT);
    if ((rc = res_esample_var())) return rc;
    if ((rc = res_mark_sample(ctx, 1, RES_OUTCOME_ASK, 0, 0, 0))) return rc;
    ml_opts_init(&g_prep.opts);
    g_prep.opts.ctx = ctx;
    g_prep.opts.kind = g_prep.kind;
    g_prep.opts.cons = (uint8_t)g_prep.cons;
    return est_sample_prepare(&g_prep.opts, g_prep.post, nullptr, 0);
}

class EstSampleTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        add_obs(8);
        column("y", {0, 0, 0, 0, 1, 1, 1, 1});
        // Failures at or above 5, successes at or below 5: relation 3 at 5.
        column("b", {5, 6, 7, 5, 5, 4, 3, 5});
        // Equal to 0.1 in single precision but not in double.
        column("f", {0.1, 0.1 + 1e-12, 0.1, 0.1, 0.1, 1, 2, 0.1});
        column("x", {1, 2, 3, 4, 2, 3, 1, 5});
        column("x2", {2, 4, 6, 8, 4, 6, 2, 10});
        column("w", {1, 2, 1, 3, 1, 1, 2, 1});
        g_prep = prep_request{};
        g_prep.post = 1;
        g_prep.cons = 1;
    }
    void TearDown() override
    {
        res_sample_marker = res_sample_outcome = res_sample_weight = 0;
        MatrixTest::TearDown();
    }
    void column(const char* name, const std::vector<double>& v)
    {
        add_var(name, ST_DOUBLE);
        for (size_t i = 0; i < v.size(); i++) ds_put_num(v[i], (int64_t)i + 1, ds_, var(name));
    }
    int prep(const std::string& line, int kind) {
        g_prep.kind = kind;
        return run(prep_cmd, line);
    }
};

TEST_F(EstSampleTest, BelowRelationKeepsOnlyTheCriticalValue)
{
    ASSERT_EQ(prep("y b x", ML_KIND_LOGIT), 0) << out();
    EXPECT_EQ(rules_count(), 1);
    const ppred_rule* r = rules_get(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->relation, PPRED_BELOW);
    EXPECT_EQ(r->value, 5);
    EXPECT_EQ(r->outcome, PPRED_OUTCOME_DATA);
    EXPECT_EQ(r->nobs, 4);
    const std::string o = out();
    EXPECT_NE(o.find("note: outcome = b < 5 predicts data perfectly except for"), std::string::npos)
        << o;
    EXPECT_NE(o.find("      b == 5 subsample:"), std::string::npos);
    EXPECT_NE(o.find("      b dropped and 4 obs not used"), std::string::npos);
    EXPECT_EQ(g_prep.opts.N, 4);
    EXPECT_EQ(g_prep.opts.n, 2);  // x and the constant
    EXPECT_EQ(g_prep.opts.k, 1);
    for (int64_t o2 = 1; o2 <= 8; o2++)
        EXPECT_EQ(ds_get_num(o2, ds_, res_sample_marker), num("b", o2) == 5 ? 1 : 0) << o2;
}

TEST_F(EstSampleTest, ValuesEqualInSinglePrecisionAreEqual)
{
    // Among failures f is 0.1 throughout in single precision: f != .1
    // predicts success, removing the two successes with f of 1 and 2.
    ASSERT_EQ(prep("y f x", ML_KIND_LOGIT), 0) << out();
    ASSERT_EQ(rules_count(), 1);
    EXPECT_EQ(rules_get(0)->relation, PPRED_NOT_EQUAL);
    EXPECT_EQ(rules_get(0)->outcome, 1);
    EXPECT_EQ(rules_get(0)->nobs, 2);
    const std::string o = out();
    EXPECT_NE(o.find("note: f != .1 predicts success perfectly"), std::string::npos) << o;
}

TEST_F(EstSampleTest, NonBinaryModelFillsStatisticsAndLeastSquares)
{
    // Without the binary checks y is read as itself: with x2 = 2x, x2 goes
    // as collinear and "_b" holds the least-squares fit of y on x.
    ASSERT_EQ(prep("y x x2 [fw=w]", ML_KIND_CNREG), 0) << out();
    EXPECT_EQ(rules_count(), 1);
    EXPECT_EQ(rules_get(0)->relation, PPRED_COLLINEAR);
    const double w[] = {1, 2, 1, 3, 1, 1, 2, 1};
    const double yv[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double xv[] = {1, 2, 3, 4, 2, 3, 1, 5};
    double W = 0, sy = 0, syy = 0, sx = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < 8; i++) {
        W += w[i];
        sy += w[i] * yv[i];
        syy += w[i] * yv[i] * yv[i];
        sx += w[i] * xv[i];
        sxx += w[i] * xv[i] * xv[i];
        sxy += w[i] * xv[i] * yv[i];
    }
    const double my = sy / W;
    EXPECT_EQ(g_prep.opts.N, 12);
    EXPECT_NEAR(g_prep.opts.depvar_mean, my, 1e-12);
    EXPECT_NEAR(g_prep.opts.depvar_sd, std::sqrt(syy / W - my * my), 1e-12);
    EXPECT_NEAR(g_prep.opts.n_pos, sy, 1e-12);
    const double slope = (sxy - sx * sy / W) / (sxx - sx * sx / W);
    const double icpt = (sy - slope * sx) / W;
    EXPECT_EQ(g_prep.opts.n, 2);
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    ASSERT_NE(mat_lookup("_b", &h), nullptr);
    EXPECT_NEAR(mat_get(&h, 0, 0), slope, 1e-12);
    EXPECT_NEAR(mat_get(&h, 0, 1), icpt, 1e-12);
    ASSERT_NE(mat_lookup("mns", &h), nullptr);
    EXPECT_NEAR(mat_get(&h, 0, 0), sx / W, 1e-12);
    EXPECT_EQ(mat_get(&h, 0, 1), 1);

    ASSERT_EQ(rules_post(0), 0);
    ASSERT_EQ(mns_post(0), 0);
    EXPECT_EQ(values("rules", NK_R_MATRIX), "4 0 0 0");
    EXPECT_EQ(labels("rules", MAT_ROWS, NK_R_MATRIX), "x2");
    EXPECT_EQ(labels("mns", MAT_COLS, NK_R_MATRIX), "x _cons");
}

TEST_F(EstSampleTest, WithoutPostingTheRulesGoButTheNoteStays)
{
    g_prep.post = 0;
    ASSERT_EQ(prep("y x x2", ML_KIND_TOBIT), 0);
    EXPECT_NE(out().find("note: x2 omitted because of collinearity"), std::string::npos);
    EXPECT_EQ(rules_count(), 0);
    EXPECT_EQ(g_parse.nvars, 2);  // y and x remain in the varlist
}

TEST_F(EstSampleTest, CollinearConstantIsDropped)
{
    // A regressor that is constant over the sample takes the constant's place.
    column("one", std::vector<double>(8, 3));
    ASSERT_EQ(prep("y one x", ML_KIND_TOBIT), 0) << out();
    EXPECT_EQ(rules_count(), 1);
    EXPECT_EQ(g_prep.opts.cons, 1);
    EXPECT_EQ(g_prep.opts.n, 2);
    EXPECT_NE(out().find("note: one omitted because of collinearity"), std::string::npos);
}

TEST_F(EstSampleTest, NothingToFitAndNoObservations)
{
    g_prep.cons = 0;
    EXPECT_EQ(prep("y", ML_KIND_LOGIT), 102);
    g_prep.cons = 1;
    EXPECT_EQ(prep("y x if x > 100", ML_KIND_LOGIT), 2000);
}

}  // namespace
