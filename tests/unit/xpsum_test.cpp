// Cross-product accumulation: sums, cross products, covariances and
// correlations against xpsum_table.py's exact computation, the notes, the
// summary table and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/estimation/xpsum.h"
#include "kernel/estimation/esample.h"
#include "tests/unit/data_cmd_fixture.h"

namespace {

// One reference case: args is the command line, and want holds the expected top left 3 x 3 corner
// row by row, so element (i, j) is want[i * 3 + j].
struct RefCase {
    const char* name;
    int mode;
    const char* args;
    double want[9];
};
const RefCase kRef[] = {
#include "tests/unit/xpsum_table.inc"
};

// What the handler below does after parsing.
struct request {
    int mode;  // 0 sums, 1 deviations, 2 covariance, 3 correlation
    int table;
    int formats;
};
request g_req;
// Result of the last accum_cmd run, stored by rows with g_set.matsize elements to a row.
std::vector<double> g_matrix;

int accum_cmd(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    // Refilling with -1 before each computation keeps values of an earlier run from passing as
    // results; a cell the command does not write still reads -1.
    g_matrix.assign((size_t)g_set.matsize * g_set.matsize, -1.0);
    // Covariance and correlation share one routine, whose last argument selects correlation; modes
    // 0 and 1 go through the options below.
    if (g_req.mode >= 2)
        return xpx_corr_matrix(&g_parse, g_matrix.data(), g_req.table, g_req.formats, 1, g_req.mode == 3);
    xpx_opts opts = {};
    opts.marker_mode = 2;
    opts.note = 1;
    opts.table = (uint8_t)g_req.table;
    opts.use_formats = (uint8_t)g_req.formats;
    opts.deviations = (uint8_t)(g_req.mode == 1);
    return cmd_display_corr_table(ctx, &opts, g_matrix.data());
}

class XpsumTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        g_set.matsize = 20;
        // The request is global and tests change it, so each test starts from plain sums with no
        // table.
        g_req = {0, 0, 0};
        add_var("x", ST_DOUBLE);
        add_var("y", ST_DOUBLE);
        add_var("w", ST_DOUBLE);
        add_obs(5);
        put(1, {1, 2, 3, 4, 5});
        put(2, {2, 1, 4, 3, 6});
        put(3, {1, 2, 3, 1, 1});
    }
    // The row stride is the current matsize, so matsize must not change between a run and the
    // reading of its matrix.
    double at(int i, int j) { return g_matrix[(size_t)i * g_set.matsize + j]; }
};

TEST_F(XpsumTest, MatchesTheReferenceComputation)
{
    for (const RefCase& c : kRef) {
        SCOPED_TRACE(c.name);
        g_req.mode = c.mode;
        ASSERT_EQ(run(accum_cmd, c.args), 0) << out();
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                EXPECT_NEAR(at(i, j), c.want[i * 3 + j], 1e-12) << i << "," << j;
        take();
    }
}

TEST_F(XpsumTest, NotesAndAnalyticWeights)
{
    // Three observations leave weights 1, 2 and 3 with sum 6, so analytic weights are scaled by
    // 3/6.
    ds_truncate_obs(ds_, 3);
    ASSERT_EQ(run(accum_cmd, "x [aw=w]"), 0);
    EXPECT_EQ(out(), "(sum of wgt is 6.0000e+00)|(obs=3)");
    // The rescaled weights 0.5, 1 and 1.5 give the weighted sum of x.
    EXPECT_DOUBLE_EQ(at(1, 0), 0.5 * 1 + 1 * 2 + 1.5 * 3);
    g_req.mode = 1;
    ASSERT_EQ(run(accum_cmd, "x [aw=w]"), 0);
    take();
    // The work variable is the last one in the dataset, and its values are read back by
    // observation, counted from 1.
    EXPECT_EQ(res_sample_weight, ds_->k) << "the weight work variable";
    std::vector<double> used;
    for (int o = 1; o <= 3; o++) used.push_back(ds_get_num(o, ds_, res_sample_weight));
    EXPECT_EQ(used, (std::vector<double>{0.5, 1, 1.5}));
    g_req.mode = 0;
    out_threshold = 3;
    ASSERT_EQ(run(accum_cmd, "x [fw=w]"), 0);
    out_threshold = 0;
    EXPECT_EQ(out(), "") << "quietly prints no note";
}

TEST_F(XpsumTest, SummaryTable)
{
    // The format of x is set before both runs, but the first leaves formats at 0 and so still
    // shows 1.581139; the second shows 1.58.
    std::snprintf(ds_->formats[0], DS_FMT_BYTES, "%%9.2f");
    g_req.table = 1;
    ASSERT_EQ(run(accum_cmd, "x y"), 0);
    EXPECT_EQ(out(), "(obs=5)||    Variable |         Mean    Std. Dev.          Min          Max|"
                     "-------------+----------------------------------------------------|"
                     "           x |            3     1.581139            1            5|"
                     "           y |          3.2     1.923538            1            6");
    g_req.formats = 1;
    ASSERT_EQ(run(accum_cmd, "x"), 0);
    const std::vector<std::string> lines = take();
    EXPECT_EQ(lines.back(), "           x |         3.00         1.58         1.00         5.00");
}

TEST_F(XpsumTest, Failures)
{
    // One unweighted observation is refused with the same code as an empty sample, which the next
    // condition gives because x never exceeds 5.
    EXPECT_EQ(run(accum_cmd, "x in 1"), 2000);
    EXPECT_EQ(out(), "no observations");
    EXPECT_EQ(run(accum_cmd, "x if x > 9"), 2000);
    take();
    // iweights only need a positive sum.
    EXPECT_EQ(run(accum_cmd, "x in 1 [iw=w]"), 0);
    take();
    // Three variables plus eight make eleven, over the limit of 10; x with the eight makes nine,
    // which leaves room for the constant's row.
    g_set.matsize = 10;
    for (int v = 0; v < 8; v++) add_var(("z" + std::to_string(v)).c_str(), ST_BYTE);
    EXPECT_EQ(run(accum_cmd, "x y w z*"), 908);
    take();
    EXPECT_EQ(run(accum_cmd, "x z*"), 0) << "nine variables fit";
    take();
}

}  // namespace
