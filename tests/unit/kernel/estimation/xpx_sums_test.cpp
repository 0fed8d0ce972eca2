// Score sums of the ml commands and the Vima optimizer against
// xpx_table.py's exact figures (one and two equations, constants of either
// block, weights, if-conditions, omitted base levels), and their missing-value
// rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/estimation/xpx.h"
#include "kernel/fv/fv.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

struct data_row {
    const char* name;            // variable
    std::vector<double> values;  // one per observation
};
struct sum_case {
    const char* entry;         // the entry point, without "xpx_"
    const char* eqs;           // equations, "|" between two
    int split;                 // opts.split
    int constant;              // opts.constant
    int constant2;             // opts.constant2
    const char* cond;          // if-condition, empty none
    int weighted;              // weights w (ml) or values e * w (Vima)
    int rows;                  // output rows
    int cols;                  // output columns
    std::vector<double> want;  // row by row
};

#define XPX_DATA(name, ...) data_row{name, __VA_ARGS__},
#define XPX_STRINGS(...)
#define XPX_ACCUM(...)
#define XPX_VEC(...)
const data_row kData[] = {
#include "tests/unit/support/xpx_table.inc"
};
#undef XPX_DATA
#define XPX_SUM(entry, eqs, split, c1, c2, cond, wt, rows, cols, ...) \
    sum_case{entry, eqs, split, c1, c2, cond, wt, rows, cols, __VA_ARGS__},
const sum_case kSums[] = {
#include "tests/unit/kernel/estimation/xpx_sums_table.inc"
};

bool near(double got, double want)
{
    return std::fabs(got - want) <= 1e-12 * (1 + std::fabs(want));
}

// The request of the handler below.
struct sums_request {
    const sum_case* c = nullptr;  // the case
    xpx_opts opts;                // the request record
    std::vector<double> out;      // the output
    int64_t stride = 0;           // the output's row stride
};
sums_request g_req;

bool vima(const sum_case& c)
{
    return std::string(c.entry).find("vima") != std::string::npos ||
           std::string(c.entry).rfind("matsum_x", 0) == 0;
}

// "= e [if ...]" on the line; the equations come from the case: each
// equation's terms are parsed in turn and a _cons term appended where written.
int sums_cmd(int)
{
    const sum_case& c = *g_req.c;
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    ctx->fv_elem = 1;
    std::string eqs = c.eqs;
    bool first = true;
    size_t at = 0;
    while (at <= eqs.size()) {
        size_t bar = eqs.find('|', at);
        std::string eq = eqs.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        bool cons = false;
        size_t p = eq.find("_cons");
        if (p != std::string::npos) {
            cons = true;
            eq.erase(p, 5);
        }
        if ((rc = fv_varlist_parse(&g_tok, ctx, eq.c_str(), first ? 1 : 0))) return rc;
        if (cons && (rc = fv_add_continuous_term(ctx->fv, "_cons", 0, nullptr, 0))) return rc;
        first = false;
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    const int marker = var_find_exact("m");
    if ((rc = fv_varlist_expand(ctx, marker, 0, 1))) return rc;
    xpx_opts& o = g_req.opts;
    o.split = c.split;
    o.constant = (uint8_t)c.constant;
    o.constant2 = (uint8_t)c.constant2;
    o.plain_values = 1;
    o.marker_var = marker;
    o.weight_var = c.weighted ? var_find_exact("w") : 0;
    const int ms = g_set.matsize;
    g_req.out.assign((size_t)ms * ms, -7.0);
    const std::string entry = c.entry;
    double* out = g_req.out.data();
    if (!vima(c)) {
        g_req.stride = ms;
        if (entry == "vecsum") rc = xpx_vecsum(&o, ctx, out);
        else if (entry == "matsum") rc = xpx_matsum(&o, ctx, out);
        else rc = xpx_matsum2(&o, ctx, out);
    } else {
        std::vector<int64_t> obs;
        std::vector<double> values;
        for (int64_t i = 1; i <= ds_nobs(); i++) {
            if (ds_get_num(i, ds_current, marker) == 0) continue;
            obs.push_back(i);
            const double e = ds_get_num(i, ds_current, var_find_exact("e"));
            values.push_back(c.weighted ? e * ds_get_num(i, ds_current, var_find_exact("w")) : e);
        }
        ctx->sample_count = (int32_t)obs.size();
        g_req.stride = c.cols;
        if (entry == "vecsum_vima") rc = xpx_vecsum_vima(ctx, &o, obs.data(), values.data(), 0, out);
        else if (entry == "matsum_xx") rc = xpx_matsum_xx(ctx, &o, obs.data(), values.data(), 0, out);
        else rc = xpx_matsum_xy(ctx, &o, obs.data(), values.data(), 0, out);
    }
    fv_clear_level_owner(ctx, 0);
    return rc;
}

class XpxSumsTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        g_set.matsize = 40;
        for (const data_row& d : kData) add_var(d.name, ST_DOUBLE);
        add_var("m", ST_BYTE);
        add_obs((int64_t)kData[0].values.size());
        for (const data_row& d : kData) put(var(d.name), d.values);
        std::vector<double> m(kData[0].values.size(), 1.0);
        m[6] = 0;  // observation 7 is outside the sample
        put(var("m"), m);
        g_req = sums_request{};
    }
    int run_case(const sum_case& c)
    {
        g_req.c = &c;
        std::string line = "= e";
        if (c.cond[0]) line += std::string(" if ") + c.cond;
        return run(sums_cmd, line);
    }
};

TEST_F(XpxSumsTest, MatchReferenceFigures)
{
    for (const sum_case& c : kSums) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.eqs + " " + c.cond);
        ASSERT_EQ(run_case(c), 0) << out();
        EXPECT_EQ(g_req.opts.missing_found, 0);
        for (int i = 0; i < c.rows; i++)
            for (int j = 0; j < c.cols; j++)
                EXPECT_PRED2(near, g_req.out[(size_t)(i * g_req.stride + j)], c.want[(size_t)i * c.cols + j])
                    << i << "," << j;
    }
}

TEST_F(XpxSumsTest, MissingValuesAndZeroWeights)
{
    // y is missing at observation 5: the sums stop, report it and return 0.
    const sum_case vec{"vecsum", "y _cons", 0, 1, 0, "", 1, 1, 2, {}};
    ASSERT_EQ(run_case(vec), 0);
    EXPECT_EQ(g_req.opts.missing_found, 1);
    EXPECT_EQ(g_req.out[0], 0);
    EXPECT_EQ(g_req.out[1], 0);
    // A zero weight at that observation skips it: nothing is reported.
    ds_put_num(0.0, 5, ds_, var("w"));
    ASSERT_EQ(run_case(vec), 0);
    EXPECT_EQ(g_req.opts.missing_found, 0);
    double sy = 0, s = 0;
    for (int i = 0; i < 12; i++) {
        if (i == 6 || i == 4) continue;
        const double f = kData[6].values[(size_t)i] * kData[5].values[(size_t)i];
        sy += f * kData[1].values[(size_t)i];
        s += f;
    }
    EXPECT_DOUBLE_EQ(g_req.out[0], sy);
    EXPECT_DOUBLE_EQ(g_req.out[1], s);
    // sum_w is the sum of the weights.
    EXPECT_EQ(g_req.opts.sum_w, 25 - 4 - 2);  // all weights less observations 7 and 5
}

}  // namespace
