// Observation-to-centre distances of the partition engine: the binary
// measures on a table generalised to fractional centres, their special
// cases, and the continuous forms without roots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stats/cluster/kmeans.h"
#include "stats/cluster/measure.h"

namespace {

const std::vector<double> kNoRange;
const std::vector<unsigned char> kNoFlags;

double dist(int code, std::vector<double> x, std::vector<double> z, double larg = 0)
{
    return kmeans_distance(code, x.data(), z.data(), (int)x.size(), larg, kNoRange, kNoFlags);
}

TEST(ClusterKmeans, BinarySpecialCases)
{
    struct row { const char* what; int code; std::vector<double> x, z; double want; };
    const row rows[] = {
        // d = p
        {"all zero", CLU_KULCZYNSKI, {0, 0}, {0, 0}, 0},
        {"all zero", CLU_JACCARD, {0, 0}, {0, 0}, 0},
        {"all zero", CLU_DICE, {0, 0}, {0, 0}, 0},
        {"all zero", CLU_ANTIDICE, {0, 0}, {0, 0}, 0},
        {"all zero", CLU_OCHIAI, {0, 0}, {0, 0}, 0},
        {"all zero", CLU_MATCHING, {0, 0}, {0, 0}, 0},
        {"all zero", CLU_RUSSELL, {0, 0}, {0, 0}, 1},
        // a = 0 with something present: a = 0, b = 1, c = 1, d = 0
        {"a = 0", CLU_KULCZYNSKI, {1, 0}, {0, 1}, 2},
        {"a = 0", CLU_OCHIAI, {1, 0}, {0, 1}, 1},
        {"a + d = 0", CLU_YULE, {1, 0}, {0, 1}, 2},
        {"a + d = 0", CLU_PEARSON, {1, 0}, {0, 1}, 2},
        {"ad = 0", CLU_GOWER2, {1, 0}, {0, 1}, 1},
        {"a + d = 0", CLU_HAMANN, {1, 0}, {0, 1}, 2},
        // b + c = 0
        {"b + c = 0", CLU_ANDERBERG, {1, 0}, {1, 0}, 0},
        {"b + c = 0", CLU_YULE, {1, 0}, {1, 0}, 0},
        {"b + c = 0", CLU_GOWER2, {1, 0}, {1, 0}, 0},
        {"b + c = 0", CLU_PEARSON, {1, 0}, {1, 0}, 0},
        // a + c = 0: a = 0, b = 2, c = 0, d = 0
        {"a + c = 0", CLU_ANDERBERG, {1, 1}, {0, 0}, 4},
        // ad - bc = 0 with b + c, a + d > 0: a = b = c = d = 1
        {"ad = bc", CLU_YULE, {1, 1, 0, 0}, {1, 0, 1, 0}, 1},
        {"ad = bc", CLU_PEARSON, {1, 1, 0, 0}, {1, 0, 1, 0}, 1},
        // A fractional centre: x = (1, 0), z = (0.25, 0.5): a = .25, b = .75, c = .5, d = .5
        {"fractional", CLU_MATCHING, {1, 0}, {0.25, 0.5}, 1 - 0.75 / 2},
        {"fractional", CLU_JACCARD, {1, 0}, {0.25, 0.5}, 1 - 0.25 / 1.5},
        {"fractional", CLU_KULCZYNSKI, {1, 0}, {0.25, 0.5}, 2 - 0.25 / 1.0 - 0.25 / 0.75},
        {"fractional", CLU_ANDERBERG, {1, 0}, {0.25, 0.5}, 4 - (0.25 + 0.25 / 0.75 + 0.5 / 1.0 + 0.5 / 1.25)},
        {"fractional", CLU_ROGERS, {1, 0}, {0.25, 0.5}, 1 - 0.75 / (0.75 + 2.5)},
        {"fractional", CLU_SNEATH, {1, 0}, {0.25, 0.5}, 1 - 1.5 / (1.5 + 1.25)},
        {"fractional", CLU_RUSSELL, {1, 0}, {0.25, 0.5}, 1 - 0.25 / 2},
        {"fractional", CLU_HAMANN, {1, 0}, {0.25, 0.5}, 1 - (0.75 - 1.25) / 2},
        {"fractional", CLU_YULE, {1, 0}, {0.25, 0.5}, 1 - (0.125 - 0.375) / (0.125 + 0.375)},
        {"fractional", CLU_PEARSON, {1, 0}, {0.25, 0.5}, 1 - (0.125 - 0.375) / std::sqrt(1.0 * 1.25 * 0.75 * 1.0)},
    };
    for (const row& r : rows)
        EXPECT_NEAR(dist(r.code, r.x, r.z), r.want, 1e-15) << r.what << ", code " << r.code;
    // Identical to a 0/1 centre: 0 under every binary measure but Russell's,
    // whose similarity of a profile with itself is its share present.
    for (int code = CLU_KULCZYNSKI; code <= CLU_PEARSON; code++)
        EXPECT_EQ(dist(code, {1, 0, 1}, {1, 0, 1}), code == CLU_RUSSELL ? 1 - 2.0 / 3 : 0.0) << code;
}

TEST(ClusterKmeans, ContinuousForms)
{
    EXPECT_EQ(dist(CLU_L2, {0, 0}, {3, 4}), 25.0) << "no root";
    EXPECT_EQ(dist(CLU_LROOT, {0, 0}, {1, 2}, 3), 9.0) << "no root";
    EXPECT_EQ(dist(CLU_LINFINITY, {2, 2}, {2, 2}), 0.0);
    EXPECT_EQ(dist(CLU_CANBERRA, {0, 1}, {0, -1}), 1.0);
    EXPECT_EQ(dist(CLU_CORRELATION, {3, 3, 3}, {1, 2, 3}), 1.0) << "a constant profile";
    EXPECT_NEAR(dist(CLU_CORRELATION, {1, 2, 3}, {2, 4, 6}), 0.0, 1e-15);
    EXPECT_EQ(dist(CLU_ANGLE, {0, 0}, {1, 2}), 1.0);
    EXPECT_NEAR(dist(CLU_ANGLE, {1, 0}, {1, 1}), 1 - 1 / std::sqrt(2.0), 1e-15);
    // Gower: a binary variable, a constant one (range 0) and one of range 4.
    const std::vector<double> range = {1, 0, 4};
    const std::vector<unsigned char> flags = {1, 0, 0};
    const double x[] = {1, 7, 2}, z[] = {0, 7, 5};
    EXPECT_DOUBLE_EQ(kmeans_distance(CLU_GOWER, x, z, 3, 0, range, flags), (1 + 0 + 0.75) / 3);
}

TEST(ClusterKmeans, BadMeasureCode)
{
    const double x[] = {1, 2, 3, 4};
    std::vector<double> centres = {1, 4};
    std::vector<int> group;
    for (int code : {0, 25}) {
        kmeans_input in{x, 4, 1, 2, code, 0, false, 10};
        EXPECT_EQ(kmeans_run(&in, &centres, &group), 9389) << code;
    }
}

}  // namespace
