// Survey means, totals and ratios: estimates, linearized, jackknife and SRS
// variances against exact-fraction figures (svy_table.py), and the design
// problems that stop the computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/estimation/estimators/svy.h"
#include "kernel/output/output.h"
#include "tests/unit/support/capture.h"

namespace {


// One line of the reference table: the inputs that MatchesReferenceTable hands to svy_estimate,
// and the figures it must return. weights, strata, psu and by are switches that attach a shared
// sample column or leave its pointer null, while fpc selects between two columns. est, v and s are
// the expected estimates, variances and SRS variances.
struct svy_case {
    const char* name;
    // Unused entries stay null and are skipped, so the number of names given sets nvars.
    const char* cols[6];   // analysis variables in varlist order
    const char* kinds[3];  // groups in order: kind letter and size ("m2", "r2")
    int nby, by, strata, psu, fpc, weights, vsrs, srssubpop, jknife, novariance;
    int dim, errcode;
    int n_strata, n_psu;
    double n_pop;
    std::vector<double> est, v, s;
};

#include "tests/unit/kernel/estimation/svy_table.inc"

// Any name other than x, y or z selects SVY_COL_w0, so a new column in the table needs its own
// branch here.
const double* column(const char* name)
{
    if (!std::strcmp(name, "x")) return SVY_COL_x;
    if (!std::strcmp(name, "y")) return SVY_COL_y;
    if (!std::strcmp(name, "z")) return SVY_COL_z;
    return SVY_COL_w0;
}

void expect_close(double got, double want, const std::string& what)
{
    // A figure of 1e99 must come back exactly; the relative tolerance below would accept anything
    // within 1e89 of it.
    if (want == 1e99) {
        EXPECT_EQ(got, want) << what;
        return;
    }
    // The tolerance is absolute up to magnitude 1 and relative above it: a wanted 0.02 allows
    // 1e-10, a wanted 250 allows 2.5e-8.
    EXPECT_NEAR(got, want, 1e-10 * std::max(1.0, std::fabs(want))) << what;
}

// Groups of a case into the options.
svy_opts opts_of(const svy_case& c)
{
    svy_opts o{};
    // With first at 0 and last at -1 a group is an empty range. Left at 0, last would claim
    // variable 0 for a kind the case does not have.
    o.mean_last = o.total_last = o.ratio_last = -1;
    int pos = 0;
    for (const char* k : c.kinds) {
        if (!k) break;
        const int size = std::atoi(k + 1);
        // Groups take consecutive variables in the order listed: "m2" then "r2" gives means 0 to 1
        // and ratios 2 to 3. The size counts variables, not estimates, so a ratio uses two. A
        // letter other than m or t means ratio.
        int32_t& first = k[0] == 'm' ? o.mean_first : k[0] == 't' ? o.total_first : o.ratio_first;
        int32_t& last = k[0] == 'm' ? o.mean_last : k[0] == 't' ? o.total_last : o.ratio_last;
        first = pos;
        last = pos + size - 1;
        pos += size;
    }
    o.nby = c.nby;
    o.novariance = (uint8_t)c.novariance;
    o.jknife = (uint8_t)c.jknife;
    o.vsrs = (uint8_t)c.vsrs;
    o.srssubpop = (uint8_t)c.srssubpop;
    return o;
}

// A small explicit sample for the design-problem cases.
struct small_sample {
    // An empty vector means the design has no such column, and run then passes a null pointer. The
    // others need one entry per value of x, which sets the row count.
    std::vector<double> x, fpc;
    std::vector<int32_t> strata, psu;
    // Estimates one unweighted mean without subpopulations and returns the code of svy_estimate.
    // The capture starts just before the call, so printed holds what that call wrote.
    int run(std::string* printed, uint8_t novariance = 0)
    {
        svy_rows rows{};
        rows.n_rows = (int64_t)x.size();
        rows.nvars = 1;
        rows.x = x.data();
        rows.stratum = strata.empty() ? nullptr : strata.data();
        rows.psu = psu.empty() ? nullptr : psu.data();
        rows.fpc = fpc.empty() ? nullptr : fpc.data();
        svy_opts o{};
        o.nby = 1;
        o.mean_first = 0;
        o.mean_last = 0;
        o.total_last = o.ratio_last = -1;
        o.novariance = novariance;
        svy_out out;
        capture_output cap;
        const int rc = svy_estimate(&rows, &o, &out);
        *printed = cap.text();
        return rc;
    }
};

}  // namespace

TEST(SvyEstimate, MatchesReferenceTable)
{
    for (const svy_case& c : SVY_CASES) {
        std::vector<const double*> cols;
        for (const char* n : c.cols)
            if (n) cols.push_back(column(n));
        const int nv = (int)cols.size();
        // Values are stored row by row: variable v of row r is at r * nv + v.
        std::vector<double> x((size_t)SVY_N * nv);
        for (int r = 0; r < SVY_N; r++)
            for (int v = 0; v < nv; v++) x[(size_t)r * nv + v] = cols[(size_t)v][r];
        svy_rows rows{};
        rows.n_rows = SVY_N;
        rows.nvars = nv;
        rows.x = x.data();
        // Jackknife cases use a weight column of their own.
        rows.w = c.weights ? (c.jknife ? SVY_JW : SVY_W) : nullptr;
        // With nby(1) the by values 2 count as 0 (in the sample, in no subpopulation).
        std::vector<int32_t> sub(SVY_BY, SVY_BY + SVY_N);
        for (int32_t& b : sub)
            if (b > c.nby) b = 0;
        rows.sub = c.by ? sub.data() : nullptr;
        rows.stratum = c.strata ? SVY_ST : nullptr;
        rows.psu = c.psu ? SVY_PSU : nullptr;
        rows.fpc = c.fpc == 1 ? SVY_RATE : c.fpc == 2 ? SVY_TOT : nullptr;
        const svy_opts o = opts_of(c);
        svy_out out;
        capture_output cap;
        const int rc = svy_estimate(&rows, &o, &out);
        ASSERT_EQ(rc, 0) << c.name << ": " << cap.text();
        // Stops here on a mismatch, since the loop over the estimates indexes out.b up to this
        // dimension.
        ASSERT_EQ(out.dim, c.dim) << c.name;
        EXPECT_EQ(out.errcode, c.errcode) << c.name;
        EXPECT_EQ(out.n_strata, c.n_strata) << c.name;
        EXPECT_EQ(out.n_psu, c.n_psu) << c.name;
        expect_close(out.n_pop, c.n_pop, std::string(c.name) + " n_pop");
        for (int i = 0; i < c.dim; i++)
            expect_close(out.b[(size_t)i], c.est[(size_t)i], std::string(c.name) + " b" + std::to_string(i));
        for (size_t i = 0; i < c.v.size(); i++)
            expect_close(out.v[i], c.v[i], std::string(c.name) + " V" + std::to_string(i));
        ASSERT_EQ(out.v_srs.size(), c.s.size()) << c.name;
        for (size_t i = 0; i < c.s.size(); i++)
            expect_close(out.v_srs[i], c.s[i], std::string(c.name) + " Vsrs" + std::to_string(i));
    }
}

// Per-estimate subpopulation counts and weight sums follow the
// variable-major order, with the ratio denominators removed.
TEST(SvyEstimate, SubpopulationCountsFollowTheEstimates)
{
    // The column order x, z, y matters: the ratio group covers columns 1 and 2, numerator first,
    // which makes it z/y.
    std::vector<double> x;
    for (int r = 0; r < SVY_N; r++) {
        x.push_back(SVY_COL_x[r]);
        x.push_back(SVY_COL_z[r]);
        x.push_back(SVY_COL_y[r]);
    }
    svy_rows rows{};
    rows.n_rows = SVY_N;
    rows.nvars = 3;
    rows.x = x.data();
    rows.w = SVY_W;
    rows.sub = SVY_BY;
    svy_opts o{};
    o.nby = 2;
    o.mean_first = 0;
    o.mean_last = 0;
    o.total_last = -1;
    o.ratio_first = 1;
    o.ratio_last = 2;
    svy_out out;
    ASSERT_EQ(svy_estimate(&rows, &o, &out), 0);
    ASSERT_EQ(out.dim, 4);
    // by 1: rows 0,2,5,7,8,10 (weights 1.5+1+1+1+2+0.5); by 2: rows 1,4,6,9.
    const double n_of[] = {6, 4, 6, 4};
    // The order is mean of x for by 1 and by 2, then z/y for by 1 and by 2, hence 7, 9, 7, 9 here
    // and b[3] for the last ratio below.
    const double w_of[] = {7, 9, 7, 9};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(out.n_of[(size_t)i], n_of[i]) << i;
        EXPECT_EQ(out.w_of[(size_t)i], w_of[i]) << i;
    }
    // The ratio z/y of subpopulation 2 is the quotient of its weighted sums.
    double num = 0, den = 0;
    for (int r = 0; r < SVY_N; r++)
        if (SVY_BY[r] == 2) {
            num += SVY_W[r] * SVY_COL_z[r];
            den += SVY_W[r] * SVY_COL_y[r];
        }
    EXPECT_DOUBLE_EQ(out.b[3], num / den);
}

TEST(SvyEstimate, DesignProblemsFail)
{
    struct problem {
        const char* name;
        std::vector<int32_t> strata, psu;
        std::vector<double> fpc;
        int rc;
        // Searched for as a substring of the output, so a leading part of the message is enough.
        const char* message;
    };
    // Each design breaks one rule. In the first, stratum 2 has two rows but both belong to PSU 3.
    // In "rate and total", 0.1 is a rate in stratum 1 and 30 a total in stratum 2. In the last,
    // stratum 1 claims a total of 2 with three rows sampled.
    const problem problems[] = {
        {"stratum with one PSU", {1, 1, 2, 2}, {1, 2, 3, 3}, {}, 460,
         "stratum with only one PSU detected"},
        {"stratum with one observation", {1, 1, 2}, {}, {}, 460,
         "stratum with only one PSU detected"},
        {"one PSU", {}, {7, 7, 7}, {}, 460, "only one PSU detected"},
        {"one observation", {}, {}, {0.5}, 460, "only one observation detected"},
        {"negative fpc", {}, {}, {0.1, -0.1, 0.1}, 462, "fpc must be >= 0"},
        {"fpc differs in stratum", {1, 1, 1}, {}, {0.1, 0.2, 0.1}, 462,
         "fpc for all observations within a stratum must be the same"},
        {"rate and total", {1, 1, 2, 2}, {}, {0.1, 0.1, 30, 30}, 462,
         "fpc must be <= 1 if a rate, or >= no. sampled PSUs per stratum if PSU totals"},
        {"total below sampled", {1, 1, 1, 2, 2}, {}, {2, 2, 2, 30, 30}, 462,
         "fpc must be <= 1 if a rate"},
    };
    for (const problem& p : problems) {
        small_sample s;
        s.strata = p.strata;
        s.psu = p.psu;
        s.fpc = p.fpc;
        // The columns a problem gives have equal lengths and the rest are empty, so the longest is
        // the row count.
        const size_t n = std::max({p.strata.size(), p.psu.size(), p.fpc.size()});
        for (size_t i = 0; i < n; i++) s.x.push_back(1.0 + (double)i);
        std::string printed;
        EXPECT_EQ(s.run(&printed), p.rc) << p.name;
        EXPECT_NE(printed.find(p.message), std::string::npos) << p.name << ": " << printed;
    }
    // fpc values equal within the tolerance are one value.
    small_sample ok;
    ok.x = {1, 2, 3, 4};
    ok.strata = {1, 1, 2, 2};
    // The first two values differ by 1e-10 and pass, whereas 0.1 against 0.2 within a stratum is
    // refused above.
    ok.fpc = {0.1, 0.1000000001, 0.2, 0.2};
    std::string printed;
    EXPECT_EQ(ok.run(&printed), 0) << printed;
    // Estimates only still refuse a stratum with one PSU, but not one PSU overall.
    small_sample single;
    single.x = {1, 2, 3, 4};
    single.strata = {1, 1, 2, 2};
    // Stratum 1 has only PSU 1, while stratum 2 has PSUs 2 and 3.
    single.psu = {1, 1, 2, 3};
    EXPECT_EQ(single.run(&printed, 1), 460);
    // Without strata the four rows form a single PSU. With the strata kept, each would have one
    // PSU and the call would be refused again.
    single.strata.clear();
    single.psu = {5, 5, 5, 5};
    EXPECT_EQ(single.run(&printed, 1), 0) << printed;
}
