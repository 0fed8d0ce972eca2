// The (dis)similarity measures: binary coefficients from their agreement
// cells, the continuous measures between two rows, and the pairwise matrices
// with Gower's rule for mixed and missing data and the conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "kernel/base/missing.h"
#include "stats/cluster/compare.h"
#include "stats/cluster/dissim.h"
#include "stats/cluster/measure.h"

namespace {

const double M = MISSING_DOT;

struct binary_case {
    const char* what;
    std::vector<double> x, y;          // comparison row, observed row
    bool prop;                         // both rows read as proportions
    std::map<int, double> expect;      // code -> coefficient
};

const binary_case kBinaryCases[] = {
    {"both rows all zero", {0, 0, 0, 0}, {0, 0, 0, 0}, false,
     {{CLU_MATCHING, 1}, {CLU_HAMANN, 1}, {CLU_JACCARD, 1}, {CLU_DICE, 1}, {CLU_ANTIDICE, 1},
      {CLU_ROGERS, 1}, {CLU_SNEATH, 1}, {CLU_KULCZYNSKI, 1}, {CLU_OCHIAI, 1},
      {CLU_ANDERBERG, 1}, {CLU_GOWER2, 1}, {CLU_YULE, 1}, {CLU_PEARSON, 1}, {CLU_RUSSELL, 0}}},
    {"complete disagreement", {1, 1, 0, 0}, {0, 0, 1, 1}, false,
     {{CLU_YULE, -1}, {CLU_PEARSON, -1}, {CLU_HAMANN, -1}, {CLU_MATCHING, 0}, {CLU_JACCARD, 0},
      {CLU_DICE, 0}, {CLU_ANTIDICE, 0}, {CLU_ROGERS, 0}, {CLU_SNEATH, 0}, {CLU_KULCZYNSKI, 0},
      {CLU_OCHIAI, 0}, {CLU_ANDERBERG, 0}, {CLU_GOWER2, 0}, {CLU_RUSSELL, 0}}},
    {"one of each cell", {1, 1, 0, 0}, {1, 0, 1, 0}, false,
     {{CLU_KULCZYNSKI, 0.5}, {CLU_ANDERBERG, 0.5}, {CLU_HAMANN, 0}, {CLU_MATCHING, 0.5},
      {CLU_JACCARD, 1.0 / 3}, {CLU_RUSSELL, 0.25}, {CLU_DICE, 0.5}, {CLU_ANTIDICE, 0.2},
      {CLU_ROGERS, 1.0 / 3}, {CLU_SNEATH, 2.0 / 3}, {CLU_OCHIAI, 0.5}, {CLU_YULE, 0},
      {CLU_GOWER2, 0.25}, {CLU_PEARSON, 0}}},
    // 2, -3 and missing all count as present: a = b = c = 1, d = 0.
    {"nonzero values are present", {1, M, 0}, {2, 0, -3}, false,
     {{CLU_MATCHING, 1.0 / 3}, {CLU_JACCARD, 1.0 / 3}}},
    // a = 0.25, b = 1.25, c = 0.25, d = 0.25.
    {"proportions", {0.5, 1}, {0.5, 0}, true,
     {{CLU_MATCHING, 0.25}, {CLU_JACCARD, 1.0 / 7}, {CLU_HAMANN, -0.5}, {CLU_YULE, -2.0 / 3},
      {CLU_PEARSON, -1.0 / 3}}},
    // a = 0 with a + b > 0 and a + c = 0: no division by a zero a + c.
    {"one row absent", {1, 1, 0}, {0, 0, 0}, false,
     {{CLU_KULCZYNSKI, 0}, {CLU_OCHIAI, 0}, {CLU_GOWER2, 0}, {CLU_ANDERBERG, 0}}},
    // ad = bc with b + c and a + d nonzero: a = d = 1, b = c = 1.
    {"ad equal to bc", {1, 0, 1, 0}, {1, 0, 0, 1}, false, {{CLU_YULE, 0}, {CLU_PEARSON, 0}}},
};

TEST(ClusterMeasure, BinaryCoefficientsByCase)
{
    for (const binary_case& c : kBinaryCases)
        for (const auto& [code, want] : c.expect)
            EXPECT_NEAR(clu_row_measure(code, c.x.data(), c.y.data(), (int)c.x.size(), c.prop,
                                        c.prop, 0),
                        want, 1e-15)
                << c.what << ", code " << code;
}

TEST(ClusterMeasure, ProportionsOnOneSideOnly)
{
    // Comparison binary (1, 0, 1), observation proportions (0.5, 0.25, 1):
    // a = 1.5, b = 0.5, c = 0.25, d = 0.75.
    const double x[] = {1, 0, 1}, y[] = {0.5, 0.25, 1};
    EXPECT_DOUBLE_EQ(clu_row_measure(CLU_MATCHING, x, y, 3, false, true, 0), 0.75);
    EXPECT_DOUBLE_EQ(clu_row_measure(CLU_JACCARD, x, y, 3, false, true, 0), 1.5 / 2.25);
    // Read as binary, 0.25 and 0.5 are present: a = 2, b = 0, c = 1, d = 0.
    EXPECT_DOUBLE_EQ(clu_row_measure(CLU_MATCHING, x, y, 3, false, false, 0), 2.0 / 3);
}

TEST(ClusterMeasure, ContinuousMeasuresOfTwoRows)
{
    const double x[] = {1, 5, -2}, y[] = {2, 1, 0};
    struct { int code; double larg, want; } rows[] = {
        {CLU_L1, 0, 7},
        {CLU_L2, 0, std::sqrt(21.0)},
        {CLU_L2SQUARED, 0, 21},
        {CLU_LINFINITY, 0, 4},
        {CLU_LROOT, 3, std::cbrt(73.0)},
        {CLU_LPOWER, 3, 73},
        {CLU_CANBERRA, 0, 2},
        {CLU_ANGLE, 0, 7 / std::sqrt(150.0)},
        {CLU_CORRELATION, 0, 9 / std::sqrt(444.0)},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(clu_row_measure(r.code, x, y, 3, false, false, r.larg), r.want,
                    1e-14 * std::fabs(r.want))
            << "code " << r.code;
    for (const auto& r : rows) {
        const double same = clu_row_measure(r.code, x, x, 3, false, false, r.larg);
        EXPECT_EQ(same, clu_is_similarity(r.code) ? 1.0 : 0.0) << "identical rows, code " << r.code;
    }
}

TEST(ClusterMeasure, ZeroAndConstantRows)
{
    const double zero[] = {0, 0, 0}, flat[] = {2, 2, 2}, flat2[] = {5, 5, 5}, row[] = {1, 2, 4};
    EXPECT_EQ(clu_row_measure(CLU_CORRELATION, flat, row, 3, false, false, 0), 0.0);
    EXPECT_EQ(clu_row_measure(CLU_CORRELATION, flat, flat2, 3, false, false, 0), 1.0);
    EXPECT_EQ(clu_row_measure(CLU_ANGLE, zero, row, 3, false, false, 0), 0.0);
    EXPECT_EQ(clu_row_measure(CLU_ANGLE, zero, zero, 3, false, false, 0), 1.0);
    // Canberra: both 0 adds nothing, x = -y adds 1, x = 0 with y nonzero adds 1.
    const double cx[] = {0, 3, 0}, cy[] = {0, -3, 7};
    EXPECT_EQ(clu_row_measure(CLU_CANBERRA, cx, cy, 3, false, false, 0), 2.0);
}

// The upper triangle (i < j) of a dissimilarity matrix computed from items.
std::vector<double> pairs(const std::vector<double>& x, int n, int p, int code, bool obs_items,
                          bool prop = false, int conv = DISSIM_CONV_NONE, double larg = 0)
{
    dissim_input in{x.data(), n, p, obs_items, prop, larg, conv};
    std::vector<double> a;
    EXPECT_EQ(dissim_compute(&in, code, &a), 0);
    return a;
}

TEST(ClusterDissim, GowerMixedAndMissing)
{
    // Observations over a binary and a continuous variable (range 40).
    const std::vector<double> obs = {1, 10, 0, 30, 1, 50, M, M};
    const std::vector<double> a = pairs(obs, 4, 2, CLU_GOWER, true);
    EXPECT_DOUBLE_EQ(a[0 * 4 + 1], (1 + 20.0 / 40) / 2);
    EXPECT_DOUBLE_EQ(a[1 * 4 + 0], a[0 * 4 + 1]);
    EXPECT_DOUBLE_EQ(a[0 * 4 + 2], (0 + 40.0 / 40) / 2);
    EXPECT_EQ(a[0 * 4 + 3], M) << "no attribute present in both";
    EXPECT_EQ(a[3 * 4 + 3], 0.0);

    // A constant continuous variable counts in the mean and adds nothing.
    const std::vector<double> flat = {0, 7, 4, 7};
    EXPECT_DOUBLE_EQ(pairs(flat, 2, 2, CLU_GOWER, true)[1], 0.5);

    // Variables as items: two 0/1 variables give the share of observations
    // (both present) where they differ; a pair with a continuous variable
    // uses each observation's range over the listed variables.
    const std::vector<double> vars = {0, 1, 1, M,   // v1
                                      1, 1, 0, 0,   // v2
                                      2, 3, 0, 6};  // v3 (not binary)
    const std::vector<double> v = pairs(vars, 3, 4, CLU_GOWER, false);
    EXPECT_DOUBLE_EQ(v[0 * 3 + 1], 2.0 / 3);
    // ranges per observation: 2, 2, 1, 6; v2 vs v3: 1/2, 2/2, 0/1, 6/6.
    EXPECT_DOUBLE_EQ(v[1 * 3 + 2], (0.5 + 1 + 0 + 1) / 4);
}

TEST(ClusterDissim, BinaryDiagonalAndReadings)
{
    const std::vector<double> x = {1, 0, 1, 1, 1, 1, 0, 0};  // two items of four attributes
    const std::vector<double> r = pairs(x, 2, 4, CLU_RUSSELL, true);
    EXPECT_DOUBLE_EQ(r[0], 0.75) << "Russell's diagonal is the share present";
    EXPECT_DOUBLE_EQ(r[3], 0.5);
    EXPECT_DOUBLE_EQ(r[1], 0.25);
    const std::vector<double> m = pairs(x, 2, 4, CLU_MATCHING, true);
    EXPECT_EQ(m[0], 1.0);
    EXPECT_DOUBLE_EQ(m[1], 0.25);

    // The proportions reading computes the diagonal.
    const std::vector<double> half = {0.5, 0.5, 0.5, 1, 1, 1};
    EXPECT_DOUBLE_EQ(pairs(half, 2, 3, CLU_MATCHING, true, true)[0], 0.5);
    // Values of exactly 0 and 1 give the same matrix in both readings.
    for (int code = CLU_KULCZYNSKI; code <= CLU_PEARSON; code++)
        EXPECT_EQ(pairs(x, 2, 4, code, true, true), pairs(x, 2, 4, code, true, false)) << code;
    // Hamann is 2u - 1 of matching, the diagonal included.
    const std::vector<double> h = pairs(half, 2, 3, CLU_HAMANN, true, true);
    EXPECT_DOUBLE_EQ(h[0], 0.0);
    EXPECT_DOUBLE_EQ(h[1], 2 * 0.5 - 1);
}

TEST(ClusterDissim, Conversions)
{
    const std::vector<double> x = {1, 2, 4, 2, 4, 9, 3, 1, 0};
    const std::vector<double> r = pairs(x, 3, 3, CLU_CORRELATION, true);
    const std::vector<double> s = pairs(x, 3, 3, CLU_CORRELATION, true, false, DISSIM_CONV_STANDARD);
    const std::vector<double> o = pairs(x, 3, 3, CLU_CORRELATION, true, false, DISSIM_CONV_ONEMINUS);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            const double want = i == j ? 0 : std::sqrt(2 - 2 * r[i * 3 + j]);
            EXPECT_NEAR(s[i * 3 + j], want, 1e-15);
            EXPECT_DOUBLE_EQ(o[i * 3 + j], 1 - r[i * 3 + j]);
        }
    // Distances are never converted.
    EXPECT_EQ(pairs(x, 3, 3, CLU_L2, true, false, DISSIM_CONV_ONEMINUS), pairs(x, 3, 3, CLU_L2, true));
    // A negative s_ii + s_jj - 2 s_ij gives a missing element: Yule in the
    // proportions reading of (0, 0.5) and (0, 1) is 2/3, 1 and 1.
    const std::vector<double> y = {0, 0.5, 0, 1};
    EXPECT_EQ(pairs(y, 2, 2, CLU_YULE, true, true, DISSIM_CONV_STANDARD)[1], M);
}

TEST(ClusterDissim, Minkowski)
{
    const std::vector<double> x = {1, 5, -2, 2, 1, 0};
    EXPECT_DOUBLE_EQ(pairs(x, 2, 3, CLU_LROOT, true, false, 0, 3)[1], std::cbrt(73.0));
    EXPECT_DOUBLE_EQ(pairs(x, 2, 3, CLU_LPOWER, true, false, 0, 3)[1], 73);
    EXPECT_DOUBLE_EQ(pairs(x, 2, 3, CLU_LINFINITY, true)[1], 4);
    dissim_input in{x.data(), 2, 3, true, false, 0.5, DISSIM_CONV_NONE};
    std::vector<double> a;
    EXPECT_EQ(dissim_compute(&in, CLU_LROOT, &a), 198) << "L(0.5)";
    EXPECT_EQ(dissim_compute(&in, 25, &a), 9384);
}

TEST(ClusterDissim, LabelClean)
{
    char text[] = "New York: st. 5 and a long tail beyond thirty-two";
    dissim_label_clean(text);
    EXPECT_STREQ(text, "New_York;_st,_5_and_a_long_tail_");
}

}  // namespace
