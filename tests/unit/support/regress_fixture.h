// Fixture of the least-squares tests: the ten-observation data and the cases
// of regress_table.inc, a command that parses a line, reads the robust
// options, fits and posts, and helpers that run a case and read back the
// estimation-internal matrices and the coefficient stripe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/robust.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "tests/unit/support/matrix_fixture.h"
#include "tests/unit/support/stripe_run_text.h"

const double MISS = MISSING_DOT;  // a missing figure
const double ABSENT = -1e300;     // a figure that must not be posted

struct reg_data_col {
    const char* name;            // variable
    std::vector<double> values;  // its 10 observations
};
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

#define VEC(...) std::vector<double>{__VA_ARGS__}
#define REG_DATA(name, ...) reg_data_col{name, __VA_ARGS__},
#define REG_CASE(...)
const reg_data_col kData[] = {
#include "tests/unit/support/regress_table.inc"
};
#undef REG_DATA
#undef REG_CASE
#define REG_DATA(...)
#define REG_CASE(...) reg_case{__VA_ARGS__},
const reg_case kCases[] = {
#include "tests/unit/support/regress_table.inc"
};
#undef REG_DATA
#undef REG_CASE

// What the command under test does: parse, read the robust options, fit, post.
struct reg_request {
    regress_opts o{};
    robust_req req{};
    int hc = 0;
    int fit_rc = 0;
    std::vector<double> W, rhs, b;
};
inline reg_request g_req;

inline int regress_cmd(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    ctx->fv_elem = 1;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    robust_req& r = g_req.req;
    r = robust_req{};
    if ((rc = robust_opts_parse(ctx, &r, 5, "score"))) return rc;
    if (g_req.hc == 2) r.hc2 = r.robust = 1;
    if (g_req.hc == 3) r.hc3 = r.robust = 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (r.robust && !r.score_var && (rc = robust_score_workvar(&r, 0))) return rc;
    const size_t ms = (size_t)g_set.matsize;
    g_req.W.assign(ms * ms, 0.0);
    g_req.rhs.assign(ms, 0.0);
    g_req.b.assign(ms, 0.0);
    rc = regress_ols_fit(g_req.W.data(), ctx, &g_req.o, r.cluster_var, g_req.rhs.data());
    g_req.fit_rc = rc;
    if (rc) return rc;
    return regress_ols_post(ctx, &g_req.o, &r, g_req.W.data(), g_req.rhs.data(), g_req.b.data());
}

class RegressTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        g_set.matsize = 40;
        robust_reset();
        for (const reg_data_col& d : kData) add_var(d.name, ST_DOUBLE);
        add_obs(10);
        for (const reg_data_col& d : kData) put(var(d.name), d.values);
        g_req = reg_request{};
        regress_opts_init(&g_req.o);
        g_req.o.bmat = 0;
        g_req.o.rssmat = 0;
    }
    void TearDown() override
    {
        g_req = reg_request{};
        MatrixTest::TearDown();
    }
    // Runs a case of the table with its options.
    int fit(const reg_case& c)
    {
        g_req.hc = c.hc;
        g_req.o.dof = c.dof;
        g_req.o.mse1 = (uint8_t)c.mse1;
        g_req.o.rssmat = (uint8_t)c.rssmat;
        g_req.o.bmat = (uint8_t)c.bmat;
        g_req.o.hascons = (uint8_t)c.hascons;
        g_req.o.constant = (uint8_t)!c.noconstant;
        g_req.o.absorb_var = c.absorb[0] ? var(c.absorb) : 0;
        return run(regress_cmd, c.args);
    }
    // An estimation-internal matrix row by row; empty when absent.
    static std::vector<double> internal(const char* name) { return elements(name, NK_EST_RESULT); }
    // The coefficient stripe as text with omitted marks, or "absent".
    static std::string colnames()
    {
        matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
        if (!s) return "absent";
        char buf[1000];
        if (stripe_run_text(s, 0, s->nel, 1, 0, 1, 1, buf, (int)sizeof buf)) return "too long";
        return buf;
    }
};
