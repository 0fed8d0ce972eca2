// Cross-product accumulation: sums, cross products, covariances and
// correlations against xpsum_table.py's exact computation, the notes, the
// summary table and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/estimation/xpsum.h"
#include "kernel/estimation/esample.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

struct RefCase {
    const char* name;
    int mode;
    const char* args;
    double want[9];
};
const RefCase kRef[] = {
#include "tests/unit/kernel/estimation/xpsum_table.inc"
};

// What the handler below does after parsing.
struct request {
    int mode;  // 0 sums, 1 deviations, 2 covariance, 3 correlation
    int table;
    int formats;
    bool reference;  // also work out g_ref one observation at a time
};
request g_req;
std::vector<double> g_matrix, g_ref;

// Adds x to s with the exact rounding error into e (the two-sum).
void ref_add(double& s, double& e, double x)
{
    const double t = s + x;
    const double z = t - s;
    e += (s - (t - z)) + (x - z);
    s = t;
}

// The accumulation row by row in observation order, as its definition
// reads: for every leading value v_i that is not 0, a = w v_i, and a v_l is
// added for every l <= i whose v_l is not 0 (with deviations: the sums
// first, then the products of the deviations from the means).
void reference_sums(parse_ctx* ctx, bool deviations)
{
    const int k = ctx->nvars, ms = g_set.matsize;
    const bool weighted = ctx->exp_given && ctx->weight_prog;
    g_ref.assign((size_t)ms * ms, 0.0);
    std::vector<double> err((size_t)ms * ms, 0.0), v((size_t)k + 1);
    auto at = [&](std::vector<double>& a, int i, int j) -> double& { return a[(size_t)i * ms + j]; };
    // One observation as the accumulation reads it: the sample marker admits
    // it, the weight comes from the sample's weight variable, and operated
    // values come through the time-series routine (missing there drops the
    // observation).
    auto fetch = [&](int64_t o, double& w) {
        if (res_sample_marker <= 0) return false;
        const double mark = ds_get_num(o, ds_current, res_sample_marker);
        if (mark == 0 || mark >= MISSING_DOT) return false;
        w = weighted && res_sample_weight > 0 ? ds_get_num(o, ds_current, res_sample_weight) : 1.0;
        v[0] = 1;
        for (int i = 0; i < k; i++) {
            const bool operated = ctx->ts_slots && ctx->ts_slots[i].rec;
            v[(size_t)i + 1] =
                operated ? tsop_value(o, i, ctx) : ds_get_num(o, ds_current, ctx->vars[i]);
            if (operated && v[(size_t)i + 1] >= MISSING_DOT) return false;
        }
        return true;
    };
    auto fold = [&]() {
        for (size_t q = 0; q < g_ref.size(); q++) {
            g_ref[q] += err[q];
            err[q] = 0;
        }
    };
    double w = 0;
    if (!deviations) {
        for (int64_t o = 1; o <= ds_nobs(); o++) {
            if (!fetch(o, w)) continue;
            for (int i = 0; i <= k; i++) {
                if (v[(size_t)i] == 0) continue;
                const double a = w * v[(size_t)i];
                for (int l = 0; l <= i; l++)
                    if (v[(size_t)l] != 0) ref_add(at(g_ref, i, l), at(err, i, l), a * v[(size_t)l]);
            }
        }
    } else {
        for (int64_t o = 1; o <= ds_nobs(); o++) {
            if (!fetch(o, w)) continue;
            for (int l = 0; l <= k; l++)
                if (v[(size_t)l] != 0) ref_add(at(g_ref, l, 0), at(err, l, 0), w * v[(size_t)l]);
        }
        fold();
        std::vector<double> mean((size_t)k + 1);
        for (int i = 1; i <= k; i++) mean[(size_t)i] = at(g_ref, i, 0) / at(g_ref, 0, 0);
        for (int64_t o = 1; o <= ds_nobs(); o++) {
            if (!fetch(o, w)) continue;
            for (int i = 1; i <= k; i++) v[(size_t)i] -= mean[(size_t)i];
            for (int i = 1; i <= k; i++) {
                if (v[(size_t)i] == 0) continue;
                const double a = w * v[(size_t)i];
                for (int l = 1; l <= i; l++)
                    if (v[(size_t)l] != 0) ref_add(at(g_ref, i, l), at(err, i, l), a * v[(size_t)l]);
            }
        }
    }
    fold();
    for (int i = 0; i <= k; i++)
        for (int j = 0; j < i; j++) at(g_ref, j, i) = at(g_ref, i, j);
}

int accum_cmd(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    g_matrix.assign((size_t)g_set.matsize * g_set.matsize, -1.0);
    if (g_req.mode >= 2)
        return xpx_corr_matrix(&g_parse, g_matrix.data(), g_req.table, g_req.formats, 1, g_req.mode == 3);
    xpx_opts opts = {};
    opts.marker_mode = 2;
    opts.note = 1;
    opts.table = (uint8_t)g_req.table;
    opts.use_formats = (uint8_t)g_req.formats;
    opts.deviations = (uint8_t)(g_req.mode == 1);
    rc = cmd_display_corr_table(ctx, &opts, g_matrix.data());
    if (!rc && g_req.reference) reference_sums(ctx, g_req.mode == 1);
    return rc;
}

class XpsumTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        g_set.matsize = 20;
        g_req = {0, 0, 0, false};
        add_var("x", ST_DOUBLE);
        add_var("y", ST_DOUBLE);
        add_var("w", ST_DOUBLE);
        add_obs(5);
        put(1, {1, 2, 3, 4, 5});
        put(2, {2, 1, 4, 3, 6});
        put(3, {1, 2, 3, 1, 1});
    }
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

bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The block accumulation gives, bit for bit, the sums of the row-by-row
// definition: more observations than a block holds and no multiple of it,
// missing values, zeros, a constant column, magnitudes whose products
// overflow or fall to subnormals, weights, one observation, and samples
// large enough for the passes to take two threads.
TEST_F(XpsumTest, BlockSumsMatchTheRowByRowDefinition)
{
    const int64_t n = 140000;
    ds_truncate_obs(ds_, 0);
    add_obs(n);
    for (const char* name : {"c", "z", "t", "h"}) add_var(name, ST_DOUBLE);
    const int x = 1, y = 2, w = 3, c = 4, z = 5, t = 6, h = 7;  // variable numbers
    for (int64_t o = 1; o <= n; o++) {
        const double f = std::sin((double)o * 0.7) * 100;
        ds_put_num(f, o, ds_, x);
        ds_put_num(o % 97 == 0 ? MISSING_DOT : std::cos((double)o) * 1e5, o, ds_, y);
        ds_put_num(0.5 + (double)(o % 4), o, ds_, w);
        ds_put_num(7, o, ds_, c);
        ds_put_num(o % 3 == 0 ? 0.0 : f * 1e-3, o, ds_, z);
        ds_put_num(o % 11 == 0 ? 1e-160 * f : f * 1e-12, o, ds_, t);
        ds_put_num(o == 4321 ? 1e200 : f * 1e90, o, ds_, h);
    }
    g_req.reference = true;
    const struct {
        const char* args;  // after the command
        int k;             // variables listed
    } lines[] = {{"x y c z t", 5},        {"x y c z t [iw=w]", 5}, {"z x t y c in 1/2049", 5},
                 {"x c t h", 4},          {"x y [iw=w] in 3/3", 2}, {"y x z t in 2/4097", 4},
                 {"x y c z t h x y c", 9}};
    for (int mode : {0, 1})
        for (const auto& line : lines) {
            SCOPED_TRACE(testing::Message() << line.args << " mode " << mode);
            g_req.mode = mode;
            ASSERT_EQ(run(accum_cmd, line.args), 0) << out();
            take();
            const int k = line.k + 1;
            for (int i = 0; i < k; i++)
                for (int j = 0; j < k; j++)
                    ASSERT_TRUE(same_bits(at(i, j), g_ref[(size_t)i * g_set.matsize + j]))
                        << i << "," << j << ": " << at(i, j) << " against " << g_ref[(size_t)i * g_set.matsize + j];
        }
}

TEST_F(XpsumTest, NotesAndAnalyticWeights)
{
    ds_truncate_obs(ds_, 3);
    ASSERT_EQ(run(accum_cmd, "x [aw=w]"), 0);
    EXPECT_EQ(out(), "(sum of wgt is 6.0000e+00)|(obs=3)");
    // The rescaled weights 0.5, 1 and 1.5 give the weighted sum of x.
    EXPECT_DOUBLE_EQ(at(1, 0), 0.5 * 1 + 1 * 2 + 1.5 * 3);
    g_req.mode = 1;
    ASSERT_EQ(run(accum_cmd, "x [aw=w]"), 0);
    take();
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
    EXPECT_EQ(run(accum_cmd, "x in 1"), 2000);
    EXPECT_EQ(out(), "no observations");
    EXPECT_EQ(run(accum_cmd, "x if x > 9"), 2000);
    take();
    // iweights only need a positive sum.
    EXPECT_EQ(run(accum_cmd, "x in 1 [iw=w]"), 0);
    take();
    g_set.matsize = 10;
    for (int v = 0; v < 8; v++) add_var(("z" + std::to_string(v)).c_str(), ST_BYTE);
    EXPECT_EQ(run(accum_cmd, "x y w z*"), 908);
    take();
    EXPECT_EQ(run(accum_cmd, "x z*"), 0) << "nine variables fit";
    take();
}

}  // namespace
