// Robust and cluster variances against robust_table.py's figures (linear and
// logistic fits; unclustered, numeric and string clusters; frequency and
// sampling weights; observation lists; consecutive covariates; transform
// mode), the multiplier rules, the e() items, the options, the footnote and
// the score variables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/robust.h"
#include "kernel/fv/fv.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/estimation/est_table.h"
#include "kernel/estimation/esample.h"
#include "tests/unit/kernel/estimation/est_fixture.h"

namespace {

const int kEstInternals = NK_EST_RESULT;  // the estimation internals' matrix namespace

struct data_col {
    const char* name;            // variable
    std::vector<double> values;  // one per observation
};
struct str_col {
    const char* name;                 // string variable
    std::vector<const char*> values;  // one per observation
};
struct vce_case {
    const char* name;          // case
    const char* varlist;       // the command's varlist
    const char* score;         // score variable, "" none
    const char* cluster;       // cluster variable, "" none
    int wtype;                 // 0 none, 1 aweight, 2 fweight
    const char* wvar;          // weight variable
    int k;                     // covariates
    int constant;              // constant term
    int dof;                   // m
    int adjust;                // regress_adjust
    int nomult;                // no_multiplier
    const char* firstcov;      // first_covariate variable, "" none
    int xf_first, xf_end;      // transform positions (equal: off)
    std::vector<double> w;     // transform matrix, row by row
    std::vector<int> list;     // observation list, empty: the marker
    double n_in;               // N on entry
    std::vector<double> d;     // model-based variance
    std::vector<double> v;     // robust variance expected
    double n_out;              // N after the call
    int df_r;                  // residual degrees of freedom
};

#define VEC(...) std::vector<double>{__VA_ARGS__}
#define IVEC(...) std::vector<int>{__VA_ARGS__}
#define ROBUST_DATA(name, ...) data_col{name, __VA_ARGS__},
#define ROBUST_STR(name, ...)
#define ROBUST_CASE(...)
const data_col kData[] = {
#include "tests/unit/kernel/estimation/robust_table.inc"
};
#undef ROBUST_DATA
#undef ROBUST_STR
#define ROBUST_DATA(...)
#define ROBUST_STR(name, ...) str_col{name, __VA_ARGS__},
const str_col kStrings[] = {
#include "tests/unit/kernel/estimation/robust_table.inc"
};
#undef ROBUST_STR
#undef ROBUST_CASE
#define ROBUST_STR(...)
#define ROBUST_CASE(name, vl, score, cl, wt, wv, k, c, dof, adj, nm, fc, xf0, xf1, W, L, n, D, V, \
                    nout, df)                                                                    \
    vce_case{name, vl, score, cl, wt, wv, k, c, dof, adj, nm, fc, xf0, xf1, W, L, n, D, V, nout, df},
const vce_case kCases[] = {
#include "kernel/data/dataset.h"
#include "tests/unit/kernel/estimation/robust_table.inc"
};
#undef ROBUST_DATA
#undef ROBUST_STR
#undef ROBUST_CASE

// What the command under test does with the parsed line.
struct request {
    const vce_case* c = nullptr;  // robust_vce case, or null: options only
    robust_req req{};             // the request
    std::vector<double> v;        // the variance array (stride matsize)
    int score_min = 1;            // minimum abbreviation of the score option
    const char* score_name = nullptr;  // the score option's name, null "score"
    int opts_rc = 0;              // robust_opts_parse's code
};
request g_req;

int vce_cmd(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    ctx->fv_elem = g_req.c ? 1 : ELEM_REFUSED;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    robust_req& r = g_req.req;
    if (!g_req.c) {
        g_req.opts_rc = robust_opts_parse(ctx, &r, g_req.score_min, g_req.score_name);
        if (g_req.opts_rc) return g_req.opts_rc;
        return parse_opts_unused(&g_tok, ctx);
    }
    const vce_case& c = *g_req.c;
    res_sample_marker = var_find_exact("mk");
    res_sample_outcome = 0;
    res_sample_weight = c.wvar[0] ? var_find_exact(c.wvar) : 0;
    if (ctx->fv && (rc = fv_varlist_expand(ctx, res_sample_marker, 0, 0))) return rc;
    robust_req_init(&r, ctx);
    EXPECT_EQ(r.k, c.k);
    r.score_var = c.score[0] ? var_find_exact(c.score) : 0;
    r.cluster_var = c.cluster[0] ? var_find_exact(c.cluster) : 0;
    r.robust = 1;
    r.k = c.k;
    r.constant = (uint8_t)c.constant;
    r.dof = c.dof;
    r.regress_adjust = (uint8_t)c.adjust;
    r.no_multiplier = (uint8_t)c.nomult;
    r.first_covariate = c.firstcov[0] ? var_find_exact(c.firstcov) : 0;
    if (c.xf_end > c.xf_first) {
        r.transform = 1;
        r.xf_first = c.xf_first;
        r.xf_end = c.xf_end;
        r.xf_matrix = "W";
    }
    if (!c.list.empty()) {
        r.marker_var = var_find_exact("lst");
        r.list_len = (int32_t)c.list.size();
    }
    r.N = c.n_in;
    const int dim = c.k + c.constant;
    const int ms = g_set.matsize;
    g_req.v.assign((size_t)ms * dim, -99.0);
    for (int i = 0; i < dim; i++)
        for (int j = 0; j <= i; j++) g_req.v[(size_t)i * ms + j] = c.d[(size_t)i * dim + j];
    std::vector<double> x((size_t)dim);
    mat_cur_kind = kEstInternals;
    rc = robust_vce(ctx, g_req.v.data(), x.data(), &r);
    fv_clear_level_owner(ctx, 0);
    return rc;
}

bool near(double got, double want, double scale)
{
    return std::fabs(got - want) <= 1e-11 * (scale + std::fabs(want));
}

class RobustTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        robust_reset();
        g_req = request{};
        add_obs(12);
        for (const data_col& d : kData) {
            add_var(d.name, ST_DOUBLE);
            put(var(d.name), d.values);
        }
        for (const str_col& s : kStrings) {
            add_var(s.name, 1);
            for (size_t i = 0; i < s.values.size(); i++)
                ds_put_str(ds_current, (int64_t)i + 1, var(s.name), s.values[i]);
        }
        add_var("lst", ST_LONG);
        add_var("one", ST_BYTE);
        put(var("one"), std::vector<double>(12, 1.0));
    }
    void TearDown() override
    {
        robust_reset();
        res_sample_marker = res_sample_outcome = res_sample_weight = 0;
        MatrixTest::TearDown();
    }

    static std::string line_for(const vce_case& c)
    {
        std::string line = c.varlist;
        if (c.wtype == 2) line += std::string(" [fw=") + c.wvar + "]";
        if (c.wtype == 1) line += std::string(" [aw=") + c.wvar + "]";
        return line;
    }
    int run_case(const vce_case& c)
    {
        g_req = request{};
        g_req.c = &c;
        if (!c.list.empty()) put(var("lst"), std::vector<double>(c.list.begin(), c.list.end()));
        if (!c.w.empty()) store("W", c.k, c.xf_end - c.xf_first, c.w, MAT_FULL, kEstInternals);
        return run(vce_cmd, line_for(c));
    }
    static std::vector<std::string> words_of_test(const std::string& text)
    {
        std::vector<std::string> out;
        size_t p = 0;
        while ((p = text.find_first_not_of(' ', p)) != std::string::npos) {
            size_t e = text.find(' ', p);
            out.push_back(text.substr(p, e == std::string::npos ? e : e - p));
            p = e;
        }
        return out;
    }
    // A variable above the kept-variable mark (a command's temporary).
    static void add_var_unkept(const char* name, int type) { ASSERT_EQ(var_add(name, type), 0); }
    // Parses an options line through robust_opts_parse; its return code.
    int opts(const std::string& line, int score_min = 1)
    {
        g_req = request{};
        g_req.score_min = score_min;
        return run(vce_cmd, line);
    }
};

TEST_F(RobustTest, VarianceMatchesIndependentFigures)
{
    for (const vce_case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run_case(c), 0);
        const int dim = c.k + c.constant;
        const int ms = g_set.matsize;
        double scale = 0;
        for (double x : c.v) scale = std::max(scale, std::fabs(x));
        for (int i = 0; i < dim; i++)
            for (int j = 0; j < dim; j++)
                EXPECT_TRUE(near(g_req.v[(size_t)i * ms + j], c.v[(size_t)i * dim + j], scale))
                    << "V[" << i << "][" << j << "] = " << g_req.v[(size_t)i * ms + j] << ", want "
                    << c.v[(size_t)i * dim + j];
        EXPECT_EQ(g_req.req.N, c.n_out);
        EXPECT_EQ(g_req.req.df_r, c.df_r);
        // The model-based variance stays behind as the internal "VCE".
        mat_cur_kind = kEstInternals;
        matrix_handle h;
        ASSERT_NE(mat_lookup("VCE", &h), nullptr);
        EXPECT_EQ(h.storage, MAT_PACKED);
        EXPECT_EQ(mat_get(&h, dim - 1, 0), c.d[(size_t)(dim - 1) * dim]);
        // e() announces the variance.
        EXPECT_EQ(e_macro("vcetype"), "Robust");
        EXPECT_EQ(e_macro("vce"), c.cluster[0] ? "cluster" : "robust");
        if (c.cluster[0]) {
            EXPECT_EQ(e_macro("clustvar"), c.cluster);
            EXPECT_EQ(res_e_scalar_value("N_clust"), c.n_out);
            EXPECT_STREQ(macro_find("S_E_cn"), std::to_string((int)c.n_out).c_str());
        }
        EXPECT_STREQ(macro_find("S_E_vce"), "Robust");
        res_clear_e();
        macro_drop("S_E_cvn");
        macro_drop("S_E_cn");
    }
    out();
}

const vce_case* find_case(const char* name)
{
    for (const vce_case& c : kCases)
        if (std::string(c.name) == name) return &c;
    return nullptr;
}

TEST_F(RobustTest, ClusterOrderAndMarkerDoNotMatter)
{
    const vce_case* c = find_case("regress_cluster");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(run_case(*c), 0);
    const std::vector<double> unsorted = g_req.v;
    // The data sorted by the cluster variable: the list is used as it stands.
    std::vector<double> clv = kData[6].values;
    ASSERT_STREQ(kData[6].name, "cl");
    ds_->sortlist[0] = (uint16_t)var("cl");
    ds_->sortlist[1] = 0;
    // Renumbering observations would change nothing here; check the sorted
    // path gives the same figures when the data are in cluster order.
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < 12; i++) order.emplace_back(clv[(size_t)i], i);
    std::stable_sort(order.begin(), order.end());
    for (const data_col& d : kData) {
        std::vector<double> sorted;
        for (const auto& o : order) sorted.push_back(d.values[(size_t)o.second]);
        put(var(d.name), sorted);
    }
    ASSERT_EQ(run_case(*c), 0);
    for (size_t i = 0; i < unsorted.size(); i++) EXPECT_DOUBLE_EQ(g_req.v[i], unsorted[i]) << i;
    // The sample marker keeps its contents.
    int in_sample = 0;
    for (int64_t o = 1; o <= 12; o++) in_sample += num("mk", o) == 1;
    EXPECT_EQ(in_sample, 11);
}

TEST_F(RobustTest, MultiplierRules)
{
    struct mcase {
        int cluster;       // clustered
        double n;          // N (clusters when clustered)
        double n0;         // observations (clustered)
        int dof, adjust;   // m, regress_adjust
        int zero, nomult;  // zero_variance, no_multiplier
        double c;          // multiplier
        int df_r;          // degrees of freedom
    };
    const mcase cases[] = {
        {0, 10, 0, 3, 0, 0, 0, 10.0 / 7.0, 7},
        {0, 3, 0, 3, 0, 0, 0, 0, 0},            // m = N: zero variance
        {0, 2, 0, 3, 0, 0, 0, 0, 0},            // m > N: df_r not negative
        {0, 10.5, 0, 1, 0, 0, 0, 10.5 / 9.5, 9}, // fweights: truncated df
        {1, 4, 20, 3, 0, 0, 0, 4.0 / 3.0, 3},
        {1, 4, 20, 3, 1, 0, 0, 4.0 / 3.0 * 19.0 / 17.0, 3},
        {1, 1, 20, 3, 0, 0, 0, 0, 0},           // one cluster
        {1, 4, 3, 3, 1, 0, 0, 0, 3},            // N0 = m
        {0, 10, 0, 3, 0, 0, 1, 1, 7},
        {1, 1, 20, 3, 0, 0, 1, 1, 0},           // no multiplier wins over one cluster
        {0, 10, 0, 3, 0, 1, 1, 0, 7},           // zero variance wins
    };
    for (const mcase& m : cases) {
        robust_req r{};
        r.cluster_var = m.cluster;
        r.N = m.n;
        r.dof = m.dof;
        r.regress_adjust = (uint8_t)m.adjust;
        r.zero_variance = (uint8_t)m.zero;
        r.no_multiplier = (uint8_t)m.nomult;
        EXPECT_DOUBLE_EQ(robust_multiplier(&r, m.n0), m.c) << m.n << " " << m.dof;
        EXPECT_EQ(r.df_r, m.df_r) << m.n << " " << m.dof;
    }
}

TEST_F(RobustTest, OneClusterGivesZeroVariance)
{
    vce_case c = *find_case("logit_cluster_str");
    c.cluster = "one";
    ASSERT_EQ(run_case(c), 0);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_EQ(g_req.v[(size_t)i * g_set.matsize + j], 0.0);
    EXPECT_EQ(g_req.req.N, 1);
    EXPECT_EQ(g_req.req.df_r, 0);
    EXPECT_EQ(res_e_scalar_value("N_clust"), 1);
}

TEST_F(RobustTest, TransformMatrixMustExistAndConform)
{
    vce_case c = *find_case("transform");
    c.w.clear();  // no "W" stored
    EXPECT_EQ(run_case(c), 111);
    EXPECT_NE(out().find("W"), std::string::npos);
    // 2 x 2 wanted (two raw positions, or a third intercept column), 2 x 4 stored.
    store("W", 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}, MAT_FULL, kEstInternals);
    EXPECT_EQ(run_case(c), 503);
    out();
}

// A column after the raw values is an intercept scaled by the score: zeros
// leave the variance as it was, other values change it.
TEST_F(RobustTest, TransformInterceptColumn)
{
    const vce_case* c = find_case("transform");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(run_case(*c), 0);
    const std::vector<double> plain = g_req.v;
    const int nraw = c->xf_end - c->xf_first;
    auto widened = [&](double intercept) {
        std::vector<double> w;
        for (int j = 0; j < c->k; j++) {
            for (int m = 0; m < nraw; m++) w.push_back(c->w[(size_t)j * nraw + m]);
            w.push_back(intercept);
        }
        return w;
    };
    vce_case bare = *c;
    bare.w.clear();
    const int ms = g_set.matsize;
    const int dim = c->k + c->constant;
    store("W", c->k, nraw + 1, widened(0), MAT_FULL, kEstInternals);
    ASSERT_EQ(run_case(bare), 0);
    for (int i = 0; i < dim; i++)
        for (int j = 0; j < dim; j++)
            EXPECT_DOUBLE_EQ(g_req.v[(size_t)i * ms + j], plain[(size_t)i * ms + j]);
    store("W", c->k, nraw + 1, widened(2.5), MAT_FULL, kEstInternals);
    ASSERT_EQ(run_case(bare), 0);
    EXPECT_NE(g_req.v[0], plain[0]);
}

TEST_F(RobustTest, OptionsRobustClusterAndWeights)
{
    // pweights turn robust on and are read as aweights for the estimates.
    ASSERT_EQ(opts("y x1 x2 [pw=pw]"), 0);
    EXPECT_EQ(g_req.req.pweighted, 1);
    EXPECT_EQ(g_req.req.robust, 1);
    EXPECT_EQ(g_parse.weight_type, WGT_AWEIGHT);
    // norobust with pweights is refused.
    EXPECT_EQ(opts("y x1 x2 [pw=pw], norobust"), 403);
    EXPECT_EQ(out(), "may not specify norobust with pweights");
    // Without weights robust is off unless asked; a cluster forces it on.
    ASSERT_EQ(opts("y x1 x2"), 0);
    EXPECT_EQ(g_req.req.robust, 0);
    EXPECT_EQ(g_req.req.cluster_var, 0);
    ASSERT_EQ(opts("y x1 x2 [fw=fw], r"), 0);
    EXPECT_EQ(g_req.req.robust, 1);
    EXPECT_EQ(g_req.req.pweighted, 0);
    EXPECT_EQ(g_parse.weight_type, WGT_FWEIGHT);
    ASSERT_EQ(opts("y x1 x2, cl(cls) norobust"), 0);
    EXPECT_EQ(g_req.req.robust, 1);
    EXPECT_EQ(g_req.req.cluster_var, var("cls"));
    // A cluster() that names no variable is reported by the unused-option check.
    EXPECT_EQ(opts("y x1 x2, cluster(nosuch)"), 198);
    EXPECT_NE(out().find("incorrectly specified"), std::string::npos);
}

TEST_F(RobustTest, ByGroupsKeepTheFirstGroupsWeightType)
{
    g_parse_run.by_state = PARSE_BY_FIRST;
    ASSERT_EQ(opts("y x1 x2 [pw=pw]"), 0);
    EXPECT_EQ(g_parse.weight_type, WGT_AWEIGHT);
    // A later group sees the context as the first group left it (aweight);
    // the saved type makes it a pweighted robust fit again.
    g_parse_run.by_state = PARSE_BY_REPLAY;
    parse_opts_clear(&g_parse);
    g_req.req = robust_req{};
    ASSERT_EQ(robust_opts_parse(&g_parse, &g_req.req, 1, nullptr), 0);
    EXPECT_EQ(g_req.req.pweighted, 1);
    EXPECT_EQ(g_req.req.robust, 1);
    g_parse_run.by_state = PARSE_BY_NONE;
}

TEST_F(RobustTest, ScoreOption)
{
    const int k = ds_nvars();
    ASSERT_EQ(opts("y x1 x2, score(s0)"), 0);
    EXPECT_EQ(g_req.req.score_var, k + 1);
    EXPECT_EQ(g_req.req.score_given, 1);
    EXPECT_EQ(type("s0"), ST_DOUBLE);
    for (int64_t o = 1; o <= 12; o++) EXPECT_EQ(num("s0", o), MISSING_DOT);
    // An estimator's own option name and abbreviation.
    g_req = request{};
    g_req.score_name = "mgale";
    g_req.score_min = 2;
    ASSERT_EQ(run(vce_cmd, "y x1 x2, mg(m1)"), 0);
    EXPECT_EQ(g_req.req.score_var, var("m1"));
    g_req.score_name = "mgale";
    g_req.score_min = 2;
    EXPECT_EQ(run(vce_cmd, "y x1 x2, score(m2)"), 198);
    EXPECT_NE(out().find("option score() not allowed"), std::string::npos);
    // Under by the variable is made in the last group only.
    g_parse_run.by_state = PARSE_BY_FIRST;
    g_parse_run.by_last_group = 0;
    ASSERT_EQ(opts("y x1 x2, score(s9)"), 0);
    EXPECT_EQ(g_req.req.score_var, 0);
    EXPECT_EQ(var("s9"), 0);
    g_parse_run.by_last_group = 1;
    ASSERT_EQ(opts("y x1 x2, score(s9)"), 0);
    EXPECT_EQ(g_req.req.score_var, var("s9"));
    g_parse_run = parse_state{};
    // An existing name fails with variable creation's code.
    EXPECT_EQ(opts("y x1 x2, score(x1)"), 110);
    out();
}

TEST_F(RobustTest, WorkScoreVariable)
{
    robust_req r{};
    EXPECT_EQ(robust_score_workvar(&r, 0), 0);
    EXPECT_EQ(r.score_var, 0);  // no robust asked
    r.robust = 1;
    ASSERT_EQ(robust_score_workvar(&r, 0), 0);
    const int v = r.score_var;
    EXPECT_EQ(v, ds_nvars());
    EXPECT_STREQ(ds_->names[v - 1], "_delete");
    r.score_var = 0;
    ASSERT_EQ(robust_score_workvar(&r, 0), 0);
    EXPECT_EQ(r.score_var, v);  // cached
    r.score_var = 0;
    ASSERT_EQ(robust_score_workvar(&r, 1), 0);
    EXPECT_EQ(r.score_var, v + 1);  // a new one
    // Once the work variables are committed (a later command) the cache is stale.
    ds_note_vars_added(ds_nvars());
    r.score_var = 0;
    ASSERT_EQ(robust_score_workvar(&r, 0), 0);
    EXPECT_EQ(r.score_var, v + 2);
}

TEST_F(RobustTest, SavedScoresAreUnweighted)
{
    ASSERT_EQ(opts("y x1 x2 [fw=fw], score(s0)"), 0);
    robust_req& r = g_req.req;
    r.marker_var = var("mk");
    r.weight_var = var("fw");
    for (int64_t o = 1; o <= 12; o++) ds_put_num(6.0 * o, o, ds_, r.score_var);
    ASSERT_EQ(robust_score_unweight(&r, &g_parse), 0);
    for (int64_t o = 1; o <= 12; o++) {
        const double want = o == 6 ? 36.0 : 6.0 * o / num("fw", o);
        EXPECT_DOUBLE_EQ(num("s0", o), want) << o;
    }
    // Over a list of observations.
    put(var("lst"), {3, 4});
    r.marker_var = var("lst");
    r.list_len = 2;
    ASSERT_EQ(robust_score_unweight(&r, &g_parse), 0);
    EXPECT_DOUBLE_EQ(num("s0", 3), 18.0 / 9.0);
    EXPECT_DOUBLE_EQ(num("s0", 4), 24.0);
    EXPECT_DOUBLE_EQ(num("s0", 5), 15.0);
}

TEST_F(RobustTest, ScoreVariablesStubAndList)
{
    struct scase {
        const char* text;  // option text
        int n;             // equations
        int rc;            // return code
        const char* msg;   // printed, "" none
        const char* made;  // variables made, blank-separated
    };
    const scase cases[] = {
        {"s*", 3, 0, "", "s1 s2 s3"},
        {"abcdefg*", 2, 0, "", "abcdefg1 abcdefg2"},
        {"abcdefgh*", 3, 198, "invalid score()", ""},
        {"abcdefg*", 12, 198, "invalid score()", ""},
        {"abcdef*", 12, 0, "", "abcdef1 abcdef12"},
        {"s* t", 2, 198, "invalid score()", ""},
        {"1s*", 2, 198, "1s invalid name", ""},
        {"a b", 3, 198, "invalid score()", ""},
        {"a b c d", 3, 198, "invalid score()", ""},
        {"a b c", 3, 0, "", "a b c"},
        {"a x1", 2, 110, "x1 already defined", ""},
    };
    for (const scase& c : cases) {
        SCOPED_TRACE(c.text);
        const int k = ds_nvars();
        EXPECT_EQ(score_vars_parse(&g_parse, c.text, c.n, 1), c.rc);
        EXPECT_EQ(out(), c.msg);
        for (const std::string& nm : words_of_test(c.made)) {
            EXPECT_GT(var(nm.c_str()), k) << nm;
            EXPECT_EQ(type(nm.c_str()), ST_DOUBLE) << nm;
            EXPECT_EQ(num(nm.c_str(), 1), MISSING_DOT) << nm;
        }
        ds_drop_vars_from(ds_, k, 1);
    }
}

TEST_F(RobustTest, ScoreVariablesOptionPlacesTemporariesLast)
{
    // The set-up's temporaries, made before the score variables.
    ds_kept_vars = ds_nvars();
    const int kept = ds_kept_vars;
    add_var_unkept("__w", ST_DOUBLE);
    add_var_unkept("__m", ST_BYTE);
    res_sample_weight = kept + 1;
    res_sample_marker = kept + 2;
    int first = -1;
    ASSERT_EQ(score_vars_opt(&g_parse, "sc*", 2, 0, 1, &first), 0);
    EXPECT_EQ(first, kept + 1);
    EXPECT_EQ(var("sc1"), kept + 1);
    EXPECT_EQ(var("sc2"), kept + 2);
    EXPECT_EQ(res_sample_weight, kept + 3);
    EXPECT_EQ(res_sample_marker, kept + 4);
    EXPECT_STREQ(ds_->names[kept + 2], "__w");
    EXPECT_STREQ(ds_->names[kept + 3], "__m");
    // An empty text: work variables when asked, else none.
    const int k = ds_nvars();
    ASSERT_EQ(score_vars_opt(&g_parse, "", 3, 1, 1, &first), 0);
    EXPECT_EQ(first, k + 1);
    EXPECT_EQ(ds_nvars(), k + 3);
    ASSERT_EQ(score_vars_opt(&g_parse, "  ", 3, 0, 1, &first), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(ds_nvars(), k + 3);
}

TEST_F(RobustTest, Footnote)
{
    struct fcase {
        const char* prefix;  // e(prefix), "" none
        const char* cvar;    // e(clustvar)
        double nclust;       // e(N_clust), -1 none
        const char* want;    // the line without its leading blanks
    };
    const fcase cases[] = {
        {"", "cl", 4, "(Std. Err. adjusted for 4 clusters in cl)"},
        {"", "cl", -1, "(Std. Err. adjusted for clustering on cl)"},
        {"bootstrap", "cl", 12, "(Replications based on 12 clusters in cl)"},
        {"jackknife", "region", -1, "(Replications based on clustering on region)"},
        {"svy", "cl", 4, "(Std. Err. adjusted for 4 clusters in cl)"},
    };
    for (const fcase& c : cases) {
        SCOPED_TRACE(c.want);
        res_clear_e();
        if (c.prefix[0]) {
            ASSERT_EQ(res_set_e_macro("prefix", c.prefix, RES_VISIBLE), 0);
        }
        ASSERT_EQ(res_set_e_macro("clustvar", c.cvar, RES_VISIBLE), 0);
        if (c.nclust >= 0) {
            ASSERT_EQ(res_set_e_scalar("N_clust", c.nclust, RES_VISIBLE), 0);
        }
        est_vce_footnote();
        const std::string line = out();
        EXPECT_EQ(line.size(), 78u) << line;
        EXPECT_EQ(line.substr(line.find('(')), c.want);
    }
    // A long name: no blanks, the line grows.
    ctx_->width = 255;
    res_clear_e();
    const std::string longname(40, 'v');
    ASSERT_EQ(res_set_e_macro("clustvar", longname.c_str(), RES_VISIBLE), 0);
    ASSERT_EQ(res_set_e_macro("N_clust", "1234", RES_VISIBLE), 0);
    est_vce_footnote();
    EXPECT_EQ(out(), "(Std. Err. adjusted for 1234 clusters in " + longname + ")");
    // The globals stand in for e(); nothing without a cluster name.
    res_clear_e();
    ASSERT_EQ(macro_set("S_E_cvn", "g"), 0);
    ASSERT_EQ(macro_set("S_E_cn", "7"), 0);
    est_vce_footnote();
    EXPECT_EQ(out(), std::string(38, ' ') + "(Std. Err. adjusted for 7 clusters in g)");
    macro_drop("S_E_cvn");
    macro_drop("S_E_cn");
    est_vce_footnote();
    EXPECT_EQ(out(), "");
}

}  // namespace
