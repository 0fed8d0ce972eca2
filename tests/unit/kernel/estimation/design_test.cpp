// Design-based variance kernels against figures computed independently in
// python3 (design_table.py), and their error paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/estimation/commands.h"
#include "kernel/estimation/estimators/design.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "tests/unit/support/capture.h"
#include "tests/unit/kernel/estimation/est_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {


// One entry of design_cases: the design's switches, its data arrays and the figures expected from
// them. An array whose switch is zero goes to the kernels as a null pointer, so its contents play
// no part in that case.
struct design_case {
    const char* name;
    // wtype is 0 for an unweighted case and otherwise one weight-type constant, which opts_of
    // compares by equality and not as a bit mask.
    int n_rows, dim, minus, wtype;
    int strata, psu, fpc, subpop, vsrs, srssubpop;
    double n, sum_w, n_sub, sum_wsub;
    const int32_t* strata_v;
    const int32_t* psu_v;
    const double* fpc_v;
    const uint8_t* sub_v;
    const double* w;
    // z holds n_rows rows of dim scores, row after row. d, v and vs are dim by dim, stored without
    // gaps.
    const double* z;
    const double* d;
    const double* v;
    // May be null, and then the SRS variance of the case is not compared.
    const double* vs;
    double n_clust;
    int n_strata;
};

#include "tests/unit/kernel/estimation/design_table.inc"

// z of a row: copied from a row-major table of dim values per row.
struct z_table {
    const double* z;
    int dim;
};
// The fill_z callback: copies the scores of one row from the table behind ctx. With dim 3, row 2
// copies z[6], z[7] and z[8]. The zero it returns reports success.
int z_from_table(void* ctx, int64_t row, double* out)
{
    const z_table* t = (const z_table*)ctx;
    for (int p = 0; p < t->dim; p++) out[p] = t->z[row * t->dim + p];
    return 0;
}

// Everything one computation needs, held together.
struct run_result {
    // The code of the first step that failed. The steps after it are skipped, so the matrices they
    // would have filled keep their zeros.
    int rc = 0;
    design_counts counts{};
    std::vector<double> v;    // the variance, stride dim
    std::vector<double> vs;   // the SRS variance, stride dim
    std::string errors;       // the printed text
};

// Takes a design through the kernels in their required order: design_meat, design_finish, then
// design_sandwich with d on both the design-based and, if asked for, the SRS matrix. Each step
// works on what the one before left in m, diag or srs, so none runs after a failure.
run_result run_design(const design_rows& rows, const design_opts& opts, const double* d)
{
    run_result r;
    const int dim = rows.dim;
    std::vector<double> m((size_t)dim * dim), diag((size_t)dim), srs((size_t)dim * dim);
    r.v.assign((size_t)dim * dim, 0);
    r.vs.assign((size_t)dim * dim, 0);
    // Must exist before the first kernel call so that messages land in r.errors instead of the
    // test's output.
    capture_output cap;
    r.rc = design_meat(&rows, &opts, m.data(), dim, diag.data(), &r.counts);
    if (!r.rc) r.rc = design_finish(&opts, dim, m.data(), dim, diag.data(), srs.data());
    if (!r.rc) r.rc = design_sandwich(d, m.data(), r.v.data(), dim, dim);
    if (!r.rc && opts.vsrs) r.rc = design_sandwich(d, srs.data(), r.vs.data(), dim, dim);
    r.errors = cap.text();
    return r;
}

// The totals come ready from the table, since the kernels take them as input. With fatal set, a
// design problem in a reference case shows up as a return code and not as a silent zero variance.
design_opts opts_of(const design_case& c)
{
    design_opts o{};
    o.minus = c.minus;
    o.fweights = c.wtype == WGT_FWEIGHT;
    o.aweights = c.wtype == WGT_AWEIGHT;
    o.weighted = c.wtype != 0;
    o.fatal = 1;
    o.psu_word = 1;
    o.vsrs = (uint8_t)c.vsrs;
    o.srssubpop = (uint8_t)c.srssubpop;
    o.has_subpop = (uint8_t)c.subpop;
    o.has_fpc = (uint8_t)c.fpc;
    o.n = c.n;
    o.sum_w = c.sum_w;
    o.sum_wsub = c.sum_wsub;
    o.n_sub = c.n_sub;
    return o;
}

void expect_near_matrix(const double* want, const std::vector<double>& got, int dim,
                        const char* what, const char* name)
{
    for (int i = 0; i < dim * dim; i++) {
        // Relative for large figures and absolute for small ones: 200 is allowed an error of
        // 2e-10, while 0.01 is allowed 1e-12.
        const double tol = 1e-12 * std::max(1.0, std::fabs(want[i]));
        EXPECT_NEAR(got[(size_t)i], want[i], tol) << name << " " << what << " element " << i;
    }
}

TEST(DesignVariance, MatchesReferenceTable)
{
    for (const design_case& c : design_cases) {
        z_table zt{c.z, c.dim};
        design_rows rows{};
        rows.n_rows = c.n_rows;
        rows.dim = c.dim;
        rows.w = c.wtype ? c.w : nullptr;
        rows.d = c.subpop ? c.sub_v : nullptr;
        rows.stratum = c.strata ? c.strata_v : nullptr;
        rows.psu = c.psu ? c.psu_v : nullptr;
        rows.fpc = c.fpc ? c.fpc_v : nullptr;
        rows.fill_z = z_from_table;
        rows.z_ctx = &zt;
        run_result r = run_design(rows, opts_of(c), c.d);
        // A failed computation ends the whole test here, because its matrices hold nothing worth
        // comparing. A mere mismatch below lets the remaining cases run.
        ASSERT_EQ(r.rc, 0) << c.name << ": " << r.errors;
        expect_near_matrix(c.v, r.v, c.dim, "V", c.name);
        if (c.vs) expect_near_matrix(c.vs, r.vs, c.dim, "Vsrs", c.name);
        EXPECT_EQ(r.counts.n_clust, c.n_clust) << c.name;
        EXPECT_EQ(r.counts.n_strata, c.n_strata) << c.name;
    }
}

// A one-dimensional design built row by row for the error cases.
struct small_design {
    std::vector<int32_t> strata, psu;
    std::vector<double> fpc, w, z;
    design_opts opts{};
    // The defaults of the error cases: problems are fatal, minus is 1 and messages speak of PSUs.
    small_design() { opts.fatal = 1; opts.minus = 1; opts.psu_word = 1; }
    // Empty vectors become null pointers, that is, a design without that item. The n and sum_w
    // filled in here stay in opts, so an object can be run again as long as the length of z does
    // not change.
    run_result run()
    {
        design_rows rows{};
        rows.n_rows = (int64_t)z.size();
        rows.dim = 1;
        rows.stratum = strata.empty() ? nullptr : strata.data();
        rows.psu = psu.empty() ? nullptr : psu.data();
        rows.fpc = fpc.empty() ? nullptr : fpc.data();
        rows.w = w.empty() ? nullptr : w.data();
        // Set anew on every run, since z may have moved in memory while it was being filled.
        zt = {z.data(), 1};
        rows.fill_z = z_from_table;
        rows.z_ctx = &zt;
        if (opts.n == 0) opts.n = (double)z.size();
        if (opts.sum_w == 0 && w.empty()) opts.sum_w = opts.n;
        // With one column and D equal to 1, the sandwich returns the finished meat itself, so the
        // tests can work out the variance by hand.
        const double one = 1;
        return run_design(rows, opts, &one);
    }
    z_table zt{};
};

TEST(DesignVariance, DesignProblemsFailOrGiveZero)
{
    struct problem {
        const char* name;
        std::vector<int32_t> strata, psu;
        std::vector<double> fpc;
        int minus;
        int psu_word;
        int rc;
        const char* message;
    };
    // In the first two cases stratum 2 has two observations but the single PSU 3. In "rate and
    // total" stratum 1 gives the rate 0.1 and stratum 2 the total 30, and mixing the two is
    // refused. In "total below sampled" stratum 1 claims 2 PSUs in all though 3 were sampled.
    const problem problems[] = {
        {"stratum with one PSU", {1, 1, 2, 2}, {1, 2, 3, 3}, {}, 1, 1, 460,
         "stratum with only one PSU detected"},
        {"stratum with one cluster", {1, 1, 2, 2}, {1, 2, 3, 3}, {}, 1, 0, 460,
         "stratum with only one cluster detected"},
        {"stratum with one observation", {1, 1, 2}, {}, {}, 1, 1, 460,
         "stratum with only one observation detected"},
        {"one PSU", {}, {7, 7, 7}, {}, 1, 1, 460, "only one PSU detected"},
        {"one cluster", {}, {7, 7, 7}, {}, 2, 0, 460, "only one cluster detected"},
        {"too few for minus", {}, {}, {}, 3, 1, 461,
         "number of obs must be greater than 3 for robust variance computation"},
        {"too few for minus with PSUs", {}, {1, 2, 3}, {}, 3, 1, 461,
         "number of obs must be greater than 3"},
        {"negative fpc", {}, {}, {0.1, -0.1, 0.1}, 1, 1, 462, "fpc must be >= 0"},
        {"fpc differs in stratum", {1, 1, 1}, {}, {0.1, 0.2, 0.1}, 1, 1, 462,
         "fpc for all observations within a stratum must be the same"},
        {"rate and total", {1, 1, 2, 2}, {}, {0.1, 0.1, 30, 30}, 1, 1, 462,
         "fpc must be <= 1 if a rate, or >= no. sampled PSUs per stratum if PSU totals"},
        {"total below sampled", {1, 1, 1, 2, 2}, {}, {2, 2, 2, 30, 30}, 1, 1, 462,
         "fpc must be <= 1 if a rate"},
    };
    for (const problem& p : problems) {
        small_design sd;
        sd.strata = p.strata;
        sd.psu = p.psu;
        sd.fpc = p.fpc;
        // The arrays a case leaves out are empty, so the longest one gives the number of rows.
        // "too few for minus" has none and runs on zero rows, which is still not greater than 3.
        const size_t n = std::max({p.strata.size(), p.psu.size(), p.fpc.size()});
        // The scores differ from row to row, so where there are rows the zero variance expected
        // below cannot come from equal scores.
        for (size_t i = 0; i < n; i++) sd.z.push_back(1.0 + (double)i);
        sd.opts.minus = p.minus;
        sd.opts.psu_word = (uint8_t)p.psu_word;
        sd.opts.has_fpc = !p.fpc.empty();
        run_result r = sd.run();
        EXPECT_EQ(r.rc, p.rc) << p.name;
        EXPECT_NE(r.errors.find(p.message), std::string::npos) << p.name << ": " << r.errors;
        // Singleton and short designs give a zero variance when they are not fatal.
        if (p.rc == 460 || p.rc == 461) {
            sd.opts.fatal = 0;
            r = sd.run();
            EXPECT_EQ(r.rc, 0) << p.name;
            EXPECT_EQ(r.v[0], 0.0) << p.name;
            EXPECT_EQ(r.errors, "") << p.name;
        }
    }
}

TEST(DesignVariance, FpcWithinToleranceIsAccepted)
{
    small_design sd;
    sd.strata = {1, 1, 2, 2};
    // The two rates of stratum 1 differ by 1e-10 and count as the same. The check below also fixes
    // which of them is used: 0.1000000001 would move the result by 4e-10, far beyond its tolerance
    // of 1e-12.
    sd.fpc = {0.1, 0.1000000001, 0.5, 0.5};
    sd.z = {1, 3, 2, 5};
    sd.opts.has_fpc = 1;
    run_result r = sd.run();
    ASSERT_EQ(r.rc, 0) << r.errors;
    // Stratum 1: n_h/(n_h-1) (U - Ubar)^2 summed = 2 * (1 + 1) = 4, times 0.9;
    // stratum 2: 2 * (2.25 + 2.25) = 9, times 0.5.
    EXPECT_NEAR(r.v[0], 4 * 0.9 + 9 * 0.5, 1e-12);
}

TEST(DesignVariance, ZeroAweightSumFails)
{
    small_design sd;
    sd.z = {1, 2, 3};
    sd.w = {0, 0, 0};
    sd.opts.aweights = 1;
    sd.opts.weighted = 1;
    sd.opts.n = 3;
    // run() fills in sum_w only when there are no weights, so this zero reaches the kernel
    // unchanged.
    sd.opts.sum_w = 0;
    run_result r = sd.run();
    EXPECT_EQ(r.rc, 463);
}

TEST(DesignVariance, MinusZeroHasNoSingletonCheck)
{
    // With minus(0) a stratum of one PSU adds nothing and is no error.
    small_design sd;
    sd.strata = {1, 1, 2};
    sd.psu = {1, 2, 3};
    sd.z = {1, 3, 4};
    sd.opts.minus = 0;
    run_result r = sd.run();
    ASSERT_EQ(r.rc, 0) << r.errors;
    // Stratum 1 has scores 1 and 3 around a mean of 2, which gives 1 + 1. With minus 0 there is no
    // n/(n-1) factor; with minus 1 it would double the sum to 4.
    EXPECT_NEAR(r.v[0], 1.0 + 1.0, 1e-12);
    EXPECT_EQ(r.counts.n_clust, 3.0);
    EXPECT_EQ(r.counts.n_strata, 2);
}

// The command and the estimators' entry over a dataset: eight observations,
// x = 1..8, the scores below and PSUs p = ceil(_n/2); D = (2, .5 \ .5, 3)
// over the columns x and _cons. Figures from design_table.py --script.
class DesignCmdTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        add_var("x", ST_DOUBLE);
        add_var("s", ST_DOUBLE);
        add_var("p", ST_DOUBLE);
        add_var("mk", ST_LONG);
        add_obs(8);
        put(var("x"), {1, 2, 3, 4, 5, 6, 7, 8});
        put(var("s"), {0.5, -1.25, 2, -0.75, 1.5, -2, 0.25, -0.25});
        put(var("p"), {1, 1, 2, 2, 3, 3, 4, 4});
        put(var("mk"), {1, 1, 0, 1, 1, 1, 1, 1});
        ASSERT_EQ(cmd("D = (2, .5 \\ .5, 3)"), 0);
        ASSERT_EQ(cmd("colnames D = x _cons"), 0);
        take();
    }
    void TearDown() override
    {
        // post_results sets this global by hand, so it has to be reset before the next test.
        est_kind_code = 0;
        MatrixTest::TearDown();
    }
    // Posted results (class 6) with "colnames" and "VCE" from the user matrix D.
    void post_results()
    {
        ASSERT_EQ(stripe_copy("D", "colnames", STRIPE_EST, STRIPE_USER_COLS, 0), 0);
        const double d[] = {2, .5, .5, 3};
        store("VCE", 2, 2, {d, d + 4}, MAT_PACKED, DESIGN_NS_EST);
        est_kind_code = 18;
    }
    // Points mat_cur_kind at the kind to search and leaves it there. The expected values must be
    // positive because the tolerances are multiples of them. The element above the diagonal is
    // read too, so a packed matrix has to answer as a symmetric one.
    static void expect_lower(const char* name, int kind, double v11, double v21, double v22)
    {
        mat_cur_kind = kind;
        matrix_handle h;
        ASSERT_NE(mat_lookup(name, &h), nullptr) << name;
        ASSERT_EQ(h.rows, 2);
        EXPECT_NEAR(mat_get(&h, 0, 0), v11, 1e-12 * v11);
        EXPECT_NEAR(mat_get(&h, 1, 0), v21, 1e-12 * v21);
        EXPECT_NEAR(mat_get(&h, 0, 1), v21, 1e-12 * v21);
        EXPECT_NEAR(mat_get(&h, 1, 1), v22, 1e-12 * v22);
    }
    // An undefined macro gives "(none)", which keeps it apart from one that is defined but empty.
    static std::string global(const char* name)
    {
        const char* v = macro_find(name);
        return v ? v : "(none)";
    }
};

TEST_F(DesignCmdTest, ReplacesThePostedVarianceAndPostsItsItems)
{
    post_results();
    // Stale cluster items, so that the checks below prove they were replaced.
    ASSERT_EQ(res_set_e_n_clust(99), 0);
    ASSERT_EQ(res_set_e_clustvar("old"), 0);
    ASSERT_EQ(run(est_cmd_robust, "s, psu(p)"), 0) << out();
    // The PSU totals of x*s and s are (-2, -.75), (3, 1.25), (-4.5, -.5) and (-.25, 0). Their
    // squares and products sum to 33.3125, 7.5 and 2.375. D on both sides gives 4*33.3125 + 2*7.5
    // + .25*2.375 = 148.84375 for the first element, and the factor 4/3 for four PSUs makes it
    // 198.4583.
    expect_lower("VCE", DESIGN_NS_EST, 198.45833333333334, 111.66666666666667, 69.60416666666667);
    EXPECT_EQ(e_macro("vcetype"), "Robust");
    EXPECT_EQ(global("S_E_vce"), "Robust");
    EXPECT_EQ(e_macro("clustvar"), "p");
    EXPECT_EQ(global("S_E_cvn"), "p");
    EXPECT_EQ(res_e_scalar_value("N_clust"), 4);
    EXPECT_EQ(global("S_E_cn"), "4");
    double n = 0;
    ASSERT_TRUE(r_scalar_value("N", &n));
    EXPECT_EQ(n, 8);
    EXPECT_EQ(res_legacy[1], 8);
    EXPECT_EQ(res_legacy[3], 4);

    // Without PSUs the cluster items go.
    post_results();
    // post_results does not touch the cluster items of the first run, so their absence afterwards
    // is the command's doing. Each observation now counts as its own PSU and the factor is 8/7.
    ASSERT_EQ(run(est_cmd_robust, "s"), 0) << out();
    expect_lower("VCE", DESIGN_NS_EST, 1309.7857142857142, 702.0178571428571, 389.5892857142857);
    EXPECT_EQ(e_macro("clustvar"), "");
    EXPECT_EQ(global("S_E_cvn"), "(none)");
    EXPECT_EQ(global("S_E_cn"), "(none)");
}

TEST_F(DesignCmdTest, SrsMatrixTakesTheCoefficientNames)
{
    post_results();
    ASSERT_EQ(run(est_cmd_robust, "s, vsrs(S)"), 0) << out();
    EXPECT_EQ(labels("S", MAT_ROWS), "x _cons");
    EXPECT_EQ(labels("S", MAT_COLS), "x _cons");
}

TEST_F(DesignCmdTest, NeedsPostedResults)
{
    post_results();
    // The posted matrices are still in place, so the refusal depends on this code alone.
    est_kind_code = 1;  // a regression: not posted results
    EXPECT_EQ(run(est_cmd_robust, "s"), 301);
    est_kind_code = 0;
    EXPECT_EQ(run(est_cmd_robust, "s"), 301);
}

}  // namespace
