// Cross-product accumulation: matrix accum and vecaccum against
// xpx_table.py's exact figures (weights of every type, if/in, missing
// values, noconstant, deviations, factor variables, absorbed groups), the
// engine's own rules (missing values in the sample, zero weights, minima and
// maxima, aweight normalisation, Break) and the subcommands' failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/estimation/xpx.h"
#include "kernel/fv/fv.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/system/results.h"
#include "tests/unit/support/matrix_fixture.h"
#include "kernel/base/breakctl.h"
#include "tests/unit/support/r_results.h"

namespace {

struct data_row {
    const char* name;            // variable
    std::vector<double> values;  // one per observation
};
struct string_row {
    const char* name;                  // string variable
    std::vector<std::string> values;   // one per observation
};
struct accum_case {
    const char* args;          // after "matrix accum A = "
    int dim;                   // rows and columns
    double n;                  // r(N)
    int k_absorb;              // r(k_absorb) (0: not set)
    const char* labels;        // names of the rows and columns
    std::vector<double> want;  // the matrix row by row
};
struct vec_case {
    const char* args;          // after "matrix vecaccum v = "
    int cols;                  // columns
    double n;                  // r(N)
    double sum_w;              // r(sum_w)
    const char* labels;        // column names
    std::vector<double> want;  // the row
};

#define XPX_DATA(name, ...) data_row{name, __VA_ARGS__},
#define XPX_STRINGS(name, ...)
#define XPX_ACCUM(...)
#define XPX_VEC(...)
const data_row kData[] = {
#include "tests/unit/support/xpx_table.inc"
};
#undef XPX_DATA
#undef XPX_STRINGS
#define XPX_DATA(...)
#define XPX_STRINGS(name, ...) string_row{name, __VA_ARGS__},
const string_row kStrings[] = {
#include "tests/unit/support/xpx_table.inc"
};
#undef XPX_STRINGS
#undef XPX_ACCUM
#define XPX_STRINGS(...)
#define XPX_ACCUM(args, dim, n, k, labels, ...) accum_case{args, dim, n, k, labels, __VA_ARGS__},
const accum_case kAccum[] = {
#include "tests/unit/support/xpx_table.inc"
};
#undef XPX_ACCUM
#undef XPX_VEC
#define XPX_ACCUM(...)
#define XPX_VEC(args, cols, n, sw, labels, ...) vec_case{args, cols, n, sw, labels, __VA_ARGS__},
const vec_case kVec[] = {
#include "tests/unit/support/xpx_table.inc"
};
#undef XPX_DATA
#undef XPX_STRINGS
#undef XPX_ACCUM
#undef XPX_VEC

bool near(double got, double want)
{
    return std::fabs(got - want) <= 1e-12 * (1 + std::fabs(want));
}

// What the moments handler below does after parsing.
struct moments_request {
    xpx_opts opts;               // the request (marker and weights filled by the handler)
    const char* marker = "m";    // the sample marker variable
    const char* weight = "";     // the weight variable, empty none
    std::vector<double> m;       // the bordered matrix
    std::vector<float> mins, maxs;  // minima and maxima
};
moments_request g_mreq;

// Parses a varlist with factor variables, finds the levels over the marker's
// sample and runs xpx_moments on it.
int moments_cmd(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->fv_elem = 1;
    ctx->ts_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int marker = var_find_exact(g_mreq.marker);
    const int wvar = g_mreq.weight[0] ? var_find_exact(g_mreq.weight) : 0;
    if (ctx->fv && (rc = fv_varlist_expand(ctx, marker, wvar, 0))) return rc;
    g_mreq.opts.marker_var = marker;
    g_mreq.opts.weight_var = wvar;
    const int ms = g_set.matsize;
    g_mreq.m.assign((size_t)ms * ms, -7.0);
    g_mreq.mins.assign((size_t)ms, 0.0f);
    g_mreq.maxs.assign((size_t)ms, 0.0f);
    rc = xpx_moments(&g_mreq.opts, ctx, g_mreq.m.data(), g_mreq.maxs.data(), g_mreq.mins.data());
    fv_clear_level_owner(ctx, 0);
    return rc;
}

class XpxAccumTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        g_set.matsize = 40;
        for (const data_row& d : kData) {
            add_var(d.name, ST_DOUBLE);
        }
        add_var("s", 2);
        add_obs((int64_t)kData[0].values.size());
        for (const data_row& d : kData) put(var(d.name), d.values);
        for (size_t i = 0; i < kStrings[0].values.size(); i++)
            ds_put_str(ds_, (int64_t)i + 1, var("s"), kStrings[0].values[i].c_str());
        g_mreq = moments_request{};
        // The data are in the order of g.
        ASSERT_GE(ds_->sortlist_cap, 2u);
        ds_->sortlist[0] = (uint16_t)var("g");
        ds_->sortlist[1] = 0;
    }
    double r_scalar(const char* name)
    {
        double v = -1;
        if (!r_scalar_value(name, &v)) return -1;
        return v;
    }
    double at(int i, int j) { return g_mreq.m[(size_t)i * g_set.matsize + j]; }
    // A byte marker variable "m" that is 1 at the listed observations.
    void marker(const std::vector<int>& in)
    {
        if (!var("m")) add_var("m", ST_BYTE);
        std::vector<double> v(kData[0].values.size(), 0.0);
        for (int o : in) v[(size_t)o - 1] = 1;
        put(var("m"), v);
    }
};

TEST_F(XpxAccumTest, AccumMatchesTheReferenceFigures)
{
    for (const accum_case& c : kAccum) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(cmd(std::string("accum A = ") + c.args), 0) << out();
        take();
        matrix_handle h;
        mat_cur_kind = NK_MATRIX;
        ASSERT_TRUE(mat_lookup("A", &h));
        ASSERT_EQ(h.rows, c.dim);
        ASSERT_EQ(h.cols, c.dim);
        EXPECT_EQ(h.storage, MAT_PACKED);
        for (int i = 0; i < c.dim; i++)
            for (int j = 0; j < c.dim; j++)
                EXPECT_PRED2(near, mat_get(&h, i, j), c.want[(size_t)i * c.dim + j]) << i << "," << j;
        EXPECT_EQ(r_scalar("N"), c.n);
        if (c.k_absorb) {
            EXPECT_EQ(r_scalar("k_absorb"), c.k_absorb);
        }
        // The base marks of interactions belong to the factor-variable layer.
        if (std::string(c.labels).find('#') == std::string::npos) {
            EXPECT_EQ(labels("A", MAT_ROWS), c.labels);
            EXPECT_EQ(labels("A", MAT_COLS), c.labels);
        }
    }
}

TEST_F(XpxAccumTest, VecaccumMatchesTheReferenceFigures)
{
    for (const vec_case& c : kVec) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(cmd(std::string("vecaccum v = ") + c.args), 0) << out();
        take();
        matrix_handle h;
        mat_cur_kind = NK_MATRIX;
        ASSERT_TRUE(mat_lookup("v", &h));
        ASSERT_EQ(h.rows, 1);
        ASSERT_EQ(h.cols, c.cols);
        for (int j = 0; j < c.cols; j++) EXPECT_PRED2(near, mat_get(&h, 0, j), c.want[(size_t)j]) << j;
        EXPECT_EQ(r_scalar("N"), c.n);
        EXPECT_EQ(r_scalar("sum_w"), c.sum_w);
        if (std::string(c.labels).find('#') == std::string::npos) {
            EXPECT_EQ(labels("v", MAT_COLS), c.labels);
        }
        EXPECT_EQ(labels("v", MAT_ROWS), std::string(c.args).substr(0, 1));
    }
}

TEST_F(XpxAccumTest, MeansVectorAndTheOldPlainPath)
{
    ASSERT_EQ(cmd("accum A = x i.g, means(mu)"), 0) << out();
    EXPECT_EQ(labels("mu", MAT_ROWS), "_cons");
    EXPECT_EQ(labels("mu", MAT_COLS), "x 1b.g 2.g 3.g _cons");
    // x sums to 80.5 over 12 observations; the base level's mean is zeroed.
    EXPECT_EQ(values("mu"), "6.70833 0 0.333333 0.333333 1");
    const std::string grouped = values("A");
    // oldbuildraw evaluates every column one by one: the same figures.
    ASSERT_EQ(cmd("accum A = x i.g, oldbuildraw"), 0) << out();
    EXPECT_EQ(values("A"), grouped);
    ASSERT_EQ(cmd("accum A = x i.g, oldbuildraw deviations"), 0);
    const std::string dense = values("A");
    ASSERT_EQ(cmd("accum A = x i.g, deviations"), 0);
    EXPECT_EQ(values("A"), dense);
}

TEST_F(XpxAccumTest, FailuresLeaveTheOldMatrix)
{
    store("A", 1, 1, {5});
    struct {
        const char* line;  // the subcommand line
        int rc;            // its return code
        const char* msg;   // the last line printed
    } const cases[] = {
        {"accum A = , noconstant", 198, "invalid syntax"},
        {"accum A = x, bogus", 198, "option bogus not allowed"},
        {"accum A = x, absorb(nosuch)", 111, "variable nosuch not found"},
        {"accum A = x, means(1mu)", 198, "1mu invalid name"},
        {"accum A = x if x > 100, deviations", 2000, "no observations"},
        {"accum A x", 198, "invalid syntax"},
        {"vecaccum A = i.g x", 198, "the first variable in varlist may not be a factor variable"},
        {"vecaccum A = x, noconstant", 198, "invalid syntax"},
        {"opaccum A = x, group(g)", 100, "option opvar() required"},
        {"glsaccum A = x, group(g) glsmat(A)", 100, "option row() required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(cmd(c.line), c.rc);
        const std::vector<std::string> lines = take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.msg);
        EXPECT_EQ(values("A"), "5");
    }
    // Without deviations an empty sample still stores the matrix, with r(N) 0.
    ASSERT_EQ(cmd("accum A = x if x > 100"), 0);
    EXPECT_EQ(values("A"), "0 0 / 0 0");
    EXPECT_EQ(r_scalar("N"), 0);
    g_set.matsize = 12;
    EXPECT_EQ(cmd("accum A = x y z g h w e r i.g i.h i.r"), 908);
}

TEST_F(XpxAccumTest, MissingValueInTheSampleFails)
{
    // The marker takes in observation 5, where y is missing.
    marker({1, 2, 5, 6});
    EXPECT_EQ(run(moments_cmd, "x y"), 459);
    EXPECT_EQ(out(), "something that should be true of your data is not|missing values found in sample");
    EXPECT_EQ(g_mreq.opts.missing_found, 1);
    // With a weight of 0 the observation is skipped and its values unread.
    add_var("wt", ST_DOUBLE);
    put(var("wt"), {1, 2, 1, 1, 0, 3, 1, 1, 1, 1, 1, 1});
    g_mreq.weight = "wt";
    g_mreq.opts.wtype = WGT_FWEIGHT;
    g_mreq.opts.missing_found = 0;
    ASSERT_EQ(run(moments_cmd, "x y"), 0) << out();
    EXPECT_EQ(at(0, 0), 6);                       // 1 + 2 + 0 + 3
    EXPECT_EQ(at(1, 0), 1.5 + 2 * 2 + 3 * 6.5);   // Σ w x
    EXPECT_EQ(at(2, 2), 4 + 2 * 0.25 + 3 * 16);   // Σ w y²
}

TEST_F(XpxAccumTest, AnalyticWeightsAreNormalised)
{
    marker({1, 2, 3, 4});
    add_var("wt", ST_DOUBLE);
    put(var("wt"), {1, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1});
    g_mreq.weight = "wt";
    g_mreq.opts.wtype = WGT_AWEIGHT;
    g_mreq.opts.store_weights = 1;
    ASSERT_EQ(run(moments_cmd, "x i.h"), 0);
    EXPECT_EQ(out(), "(sum of wgt is 8.0000e+00)");
    EXPECT_EQ(at(0, 0), 4);
    EXPECT_EQ(g_mreq.opts.sum_w, 4);
    EXPECT_EQ(g_parse.aweight_mean, 2);
    // Weights 0.5, 1.5, 1, 1 written back; h = 1 at observations 2 and 4.
    EXPECT_EQ(num("wt", 2), 1.5);
    EXPECT_EQ(at(3, 0), 1.5 + 1);
    EXPECT_EQ(at(3, 1), 1.5 * 2 + 1 * 4);
    // A total weight of 0: the note, then a zero matrix without an error.
    put(var("wt"), {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1});
    g_mreq.opts = xpx_opts{};
    g_mreq.opts.wtype = WGT_AWEIGHT;
    ASSERT_EQ(run(moments_cmd, "x"), 0);
    EXPECT_EQ(out(), "(sum of wgt is 0.0000e+00)");
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(1, 1), 0);
    EXPECT_EQ(g_mreq.opts.sum_w, 0);
}

TEST_F(XpxAccumTest, MinimaAndMaxima)
{
    marker({1, 2, 3, 4, 6, 7, 8});
    g_mreq.opts.table = 1;
    ASSERT_EQ(run(moments_cmd, "z i.g i.h#c.x"), 0) << out();
    // Columns: z, 1b.g 2.g (g = 3 is not in the sample), then h#x cells.
    EXPECT_EQ(g_mreq.mins[1], 0.0f);
    EXPECT_EQ(g_mreq.maxs[1], 2.0f);
    EXPECT_EQ(g_mreq.mins[2], 0.0f) << "the base level counts as mean 0";
    EXPECT_EQ(g_mreq.maxs[2], 0.0f);
    EXPECT_EQ(g_mreq.mins[3], 0.0f);
    EXPECT_EQ(g_mreq.maxs[3], 1.0f);
    // h = 0 at 1 3 6 7, h = 1 at 2 4 8: the products with x, 0 elsewhere.
    EXPECT_EQ(g_mreq.mins[4], 0.0f);
    EXPECT_EQ(g_mreq.maxs[4], 7.0f);
    EXPECT_EQ(g_mreq.mins[5], 0.0f);
    EXPECT_EQ(g_mreq.maxs[5], 8.0f);
}

TEST_F(XpxAccumTest, OneObservationDeviationsAndBreak)
{
    marker({3});
    g_mreq.opts.deviations = 1;
    ASSERT_EQ(run(moments_cmd, "x y i.h"), 0);
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(1, 0), 3.25);
    EXPECT_EQ(at(0, 2), 3);
    for (int i = 1; i <= 3; i++)
        for (int j = 1; j <= 3; j++) EXPECT_EQ(at(i, j), 0) << i << "," << j;
    g_break.pending = 1;
    EXPECT_EQ(run(moments_cmd, "x y"), 1);
    g_break.pending = 0;
}

}  // namespace
