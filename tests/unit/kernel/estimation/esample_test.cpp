// Estimation sample: the marker, outcome and weight variables written by
// res_mark_sample over a parsed command, "(e)" from res_esample_var, and the
// equation-reference forms that need no estimation results.
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/dataset.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/estimation/esample.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// What the handler below passes to res_mark_sample.
struct mark_request {
    int reuse;
    int outcome;
    int v1, v2, v3;
};
mark_request g_req;

// A command that parses [varlist] [if] [in] [weight] and marks its sample.
int mark_cmd(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    return res_mark_sample(ctx, g_req.reuse, g_req.outcome, g_req.v1, g_req.v2, g_req.v3);
}

class EsampleTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        g_req = {0, 2, 0, 0, 0};
        workvar_status = 0;
        sample_allow_empty = 0;
    }
    void TearDown() override
    {
        sample_allow_empty = 0;
        DataCmdTest::TearDown();
    }
    // Cells of a variable number as text, "." for missing.
    std::string cells(int v)
    {
        std::string s;
        for (int64_t i = 1; i <= ds_->n; i++) {
            double x = ds_get_num(i, ds_, v);
            if (!s.empty()) s += ' ';
            if (x >= MISSING_DOT) s += '.';
            else {
                char b[32];
                snprintf(b, sizeof b, "%g", x);
                s += b;
            }
        }
        return s;
    }
    std::string marker() { return cells(res_sample_marker); }
};

TEST_F(EsampleTest, RangeLeavesOutsideCellsAndMarksZero)
{
    add_var("y", ST_DOUBLE);
    add_obs(20);
    for (int i = 1; i <= 20; i++) ds_put_num(i % 3, i, ds_, 1);
    g_req.outcome = RES_OUTCOME_ASK;
    ASSERT_EQ(run(mark_cmd, "y in 5/10"), 0);
    EXPECT_EQ(marker(), "0 0 0 0 1 1 1 1 1 1 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(g_parse.sample_count, 6);
    // Outcome: 1 where y is 0, else 2; untouched (as created) outside the range.
    const std::string outc = cells(res_sample_outcome);
    EXPECT_EQ(outc.substr(8, 11), "2 1 2 2 1 2");
    // Without weights the weight variable is added but never written.
    EXPECT_GT(res_sample_weight, 0);
    EXPECT_EQ(ds_->types[res_sample_weight - 1], ST_DOUBLE);
    EXPECT_EQ(ds_->types[res_sample_marker - 1], ST_BYTE);
    EXPECT_EQ(ds_->types[res_sample_outcome - 1], ST_LONG);
}

TEST_F(EsampleTest, IfMissingsAndFurtherVariables)
{
    add_var("y", ST_DOUBLE);
    add_var("x", ST_DOUBLE);
    add_var("s", 3);
    add_var("z", ST_INT);
    add_obs(6);
    put(1, {1, 2, 3, MISSING_DOT, 5, 6});
    put(2, {1, MISSING_DOT, 1, 1, 1, 1});
    put(4, {1, 1, 1, 1, MISSING_DOT, 1});
    const char* strs[] = {"a", "b", "", "c", "d", "e"};
    for (int i = 0; i < 6; i++) ds_put_str(ds_, i + 1, 3, strs[i]);
    // The if condition is missing at observation 6 (1/0): it keeps the observation.
    g_req.v1 = 2;
    g_req.v2 = 3;
    g_req.v3 = 4;
    sample_allow_empty = 1;
    ASSERT_EQ(run(mark_cmd, "y if (y-1)/(y!=6)"), 0);
    EXPECT_EQ(marker(), "0 0 0 0 0 1");
    // Without the further variables only y and the if count.
    g_req = {0, 2, 0, 0, 0};
    ASSERT_EQ(run(mark_cmd, "y if (y-1)/(y!=6)"), 0);
    EXPECT_EQ(marker(), "0 1 1 0 1 1");
}

TEST_F(EsampleTest, WeightsAndSampleSizeRules)
{
    add_var("y", ST_DOUBLE);
    add_var("w", ST_DOUBLE);
    add_obs(4);
    put(1, {1, MISSING_DOT, 3, 4});
    put(2, {-2, 5, 0, 1.5});
    // Iweights: negative is good, 0 is bad; the weight of an observation kept
    // out by a missing y is still stored.
    ASSERT_EQ(run(mark_cmd, "y [iw=w]"), 0);
    EXPECT_EQ(marker(), "1 0 0 1");
    EXPECT_EQ(cells(res_sample_weight), "-2 5 0 1.5");
    // Aweights: a negative weight stops the marking; a zero weight is bad
    // and stored as 0.
    g_parse.sample_count = -99;
    EXPECT_EQ(run(mark_cmd, "y [aw=w]"), 402);
    EXPECT_EQ(g_parse.sample_count, -99) << "no count after a refusal";
    put(2, {2, 5, 0, 1.5});
    ASSERT_EQ(run(mark_cmd, "y [aw=w]"), 0);
    EXPECT_EQ(marker(), "1 0 0 1");
    EXPECT_EQ(cells(res_sample_weight), "2 5 0 1.5");
    EXPECT_EQ(run(mark_cmd, "y [aw=w] if y != 4"), 2001) << "one observation is not enough";
}

TEST_F(EsampleTest, Failures)
{
    add_var("y", ST_DOUBLE);
    add_var("w", ST_DOUBLE);
    add_obs(3);
    put(1, {1, 2, 3});
    put(2, {1, 1.5, 1});
    struct Case {
        const char* args;
        int allow_empty;
        int rc;
        int count;
    } cases[] = {
        {"y [fw=w]", 0, 401, -99},      // fractional frequency weight stops at once
        {"y if y > 5", 0, 2000, 0},     // nobody left
        {"y if y > 2", 0, 2001, 1},     // one observation
        {"y if y > 5", 1, 0, 0},        // the caller accepts an empty sample
        {"y in 1/2 [iw=w]", 0, 0, 2},   // iweights: positive sum is enough
        {"y in 3 [iw=w]", 0, 0, 1},
        {"y in 3 [iw=-w]", 0, 2001, 1}, // iweight sum not positive
    };
    for (const Case& c : cases) {
        sample_allow_empty = (uint8_t)c.allow_empty;
        g_parse.sample_count = -99;
        EXPECT_EQ(run(mark_cmd, c.args), c.rc) << c.args;
        EXPECT_EQ(g_parse.sample_count, c.count) << c.args;
        take();
    }
}

TEST_F(EsampleTest, EsampleVarReusedAsMarker)
{
    // Empty data: nothing is added and the marker stays 0.
    res_sample_marker = 7;
    EXPECT_EQ(res_esample_var(), 0);
    EXPECT_EQ(res_sample_marker, 0);
    EXPECT_EQ(ds_->k, 0);

    add_var("y", ST_DOUBLE);
    add_obs(3);
    put(1, {1, MISSING_DOT, 3});
    ds_kept_vars = 1;
    ASSERT_EQ(res_esample_var(), 0);
    const int e = var_find_exact("(e)");
    ASSERT_EQ(e, 2);
    EXPECT_EQ(res_sample_marker, e);
    EXPECT_EQ(cells(e), "0 0 0");
    EXPECT_EQ(ds_kept_vars, 2) << "(e) outlives the command";
    // The estimation order: the sample goes straight into "(e)".
    workvar_status = 0;
    g_req.reuse = 1;
    ASSERT_EQ(run(mark_cmd, "y"), 0);
    EXPECT_EQ(res_sample_marker, e);
    EXPECT_EQ(cells(e), "1 0 1");
    // Found again, contents kept.
    ASSERT_EQ(res_esample_var(), 0);
    EXPECT_EQ(res_sample_marker, e);
    EXPECT_EQ(cells(e), "1 0 1");
}

TEST_F(EsampleTest, ChainedCreationStopsAtFirstFailure)
{
    add_var("y", ST_DOUBLE);
    add_obs(2);
    put(1, {1, 2});
    workvar_status = 902;
    g_req = {1, RES_OUTCOME_ASK, 0, 0, 0};
    res_sample_marker = 1;
    const int k = ds_->k;
    EXPECT_EQ(run(mark_cmd, "y"), 902);
    EXPECT_EQ(res_sample_outcome, -902);
    EXPECT_EQ(res_sample_weight, -902);
    EXPECT_EQ(ds_->k, k) << "no work variable after the first failure";
}

TEST_F(EsampleTest, EquationReferenceForms)
{
    // Without estimation results only the forms themselves can be judged.
    struct Case {
        const char* text;
        int want;
    } cases[] = {
        {"#0", -1}, {"#-1", -1}, {"#x", -1}, {"#1x", -1}, {"#", -1}, {"  #1", -1},
        {"\"\"", -1}, {"3", -1}, {"abc", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(res_coef_index(c.text), c.want) << c.text;
    const std::string name127(127, 'a');
    EXPECT_EQ(res_coef_by_name(("\"" + name127 + "\"").c_str(), nullptr), RES_EQ_NOT_NAME);
    EXPECT_EQ(res_coef_by_name(("\"" + name127 + "a\"").c_str(), nullptr), RES_EQ_INVALID);
    EXPECT_EQ(res_coef_by_name("\"abc", nullptr), RES_EQ_INVALID);
    EXPECT_EQ(res_coef_by_name(std::string(128, 'b').c_str(), nullptr), RES_EQ_NOT_NAME);
    char buf[RES_EQ_NAME_BYTES];
    EXPECT_STREQ(res_coef_name(0, buf, sizeof buf), "#1");
    EXPECT_STREQ(res_coef_name(4, buf, sizeof buf), "#5");
}

TEST_F(EsampleTest, ReferencesByOutcomeValueAndNumber)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    const double bv[] = {1, 3, 7};
    const double b[] = {0.5, 0.25};
    ASSERT_NE(mat_store_full("_bv", bv, 1, 3), nullptr);
    ASSERT_NE(mat_store_full("_b", b, 2, 1), nullptr);
    mat_cur_kind = saved;
    struct Case {
        const char* text;
        int want;
    } cases[] = {
        {"1", 0}, {"3", 1}, {"7", RES_EQ_LAST}, {"2", -1}, {"7.0", RES_EQ_LAST}, {".", -1},
        {"#1", 0}, {"#2", 1}, {"#3", -1}, {" #2", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(res_coef_index(c.text), c.want) << c.text;
    char buf[RES_EQ_NAME_BYTES];
    EXPECT_STREQ(res_coef_name(1, buf, sizeof buf), "3");
    EXPECT_STREQ(res_coef_name(2, buf, sizeof buf), "7");
    EXPECT_STREQ(res_coef_name(3, buf, sizeof buf), "#4");
    mat_cur_kind = NK_EST_RESULT;
    const double bv2[] = {MISSING_DOT, 2.5};
    ASSERT_NE(mat_store_full("_bv", bv2, 1, 2), nullptr);
    mat_cur_kind = saved;
    EXPECT_STREQ(res_coef_name(0, buf, sizeof buf), "#1") << "a missing outcome value";
    EXPECT_STREQ(res_coef_name(1, buf, sizeof buf), "2.5");
    mat_drop_kind(NK_EST_RESULT, "_bv");
    mat_drop_kind(NK_EST_RESULT, "_b");
}

}  // namespace
