// The exact enumeration engine and its feasibility bounds: option
// conversions, the memory limit, merging of vectors equal within eps,
// overflow and underflow checks, Break, and the bounds' edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "stats/exact/exact_bounds.h"
#include "stats/exact/exact_enum.h"
#include "tests/unit/support/capture.h"

namespace {

// One problem held in vectors; run() gives the engine's code.
struct exact_case {
    std::vector<double> y, w, x, e, g;
    std::vector<int> cond;
    int k = 1;
    int poisson = 0, condcons = 0;
    uint64_t memory = EXACT_MEMORY_DEFAULT;
    exact_result r{};
    std::string text;

    int run()
    {
        if (w.empty()) w.assign(y.size(), 1.0);
        exact_problem p{};
        p.n = (int64_t)y.size();
        p.k = k;
        p.first_obs = 1;
        p.y = y.data();
        p.w = w.data();
        p.x = x.data();
        p.exposure = e.empty() ? nullptr : e.data();
        p.group = g.empty() ? nullptr : g.data();
        p.poisson = poisson;
        p.condcons = condcons;
        p.condcols = cond.data();
        p.ncond = (int)cond.size();
        p.eps = std::sqrt(2.220446049250313e-16);
        p.hash_entry = 1;
        p.blocksize = EXACT_BLOCKSIZE_DEFAULT;
        p.memory_limit = memory;
        p.log = 0;
        capture_output cap;
        const int rc = exact_enumerate_run(&p, &r);
        text = cap.text();
        return rc;
    }
};

TEST(ExactOptions, MemoryIsTakenAsAWholeByteCount)
{
    const uint64_t d = EXACT_MEMORY_DEFAULT;
    struct row {
        double value;
        uint64_t want;
    } rows[] = {
        {1000, d},                            // smaller: the default stays
        {20000000.7, 20000000},               // cut to an integer
        {8e9, 8000000000ull},                 // above 32 bits, whole
        {8589934592.0, 8589934592ull},        // 2^33: its low 32 bits are 0
        {4294968296.0, 4294968296ull},        // 2^32 + 1000
        {-5, d},
        {0, d},
        {MISSING_DOT, d},
    };
    for (const row& r : rows) EXPECT_EQ(exact_memory_option(d, r.value), r.want) << r.value;
}

TEST(ExactOptions, HashSizeEntries)
{
    const int cases[][2] = {{0, 1}, {1, 1}, {5, 5}, {75, 75}, {76, 76}, {100, 76}, {-3, 76}};
    for (const auto& c : cases) EXPECT_EQ(exact_hash_entry(c[0]), c[1]) << c[0];
    EXPECT_EQ(exact_table_size(1), 5003);
    EXPECT_EQ(exact_table_size(5), 9001);
    EXPECT_EQ(exact_table_size(76), 60000011);
}

TEST(ExactEnum, VectorsEqualWithinEpsMerge)
{
    // Subset sums of 0.1, 0.2 and 0.3: 0.1 + 0.2 and 0.3 differ in the last
    // bit and are one vector of frequency 2.
    exact_case c;
    c.y = {1, 0, 1};
    c.x = {0.1, 0.2, 0.3};
    ASSERT_EQ(c.run(), 0) << c.text;
    EXPECT_EQ(c.r.E, 7);
    int merged = 0;
    for (int64_t i = 0; i < c.r.E; i++)
        if (std::fabs(c.r.vec[(size_t)i] - 0.3) < 1e-12) {
            EXPECT_EQ(c.r.freq[(size_t)i], 2);
            merged++;
        }
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(c.r.n_obs, 1);  // T = 0.4
}

TEST(ExactEnum, ASumThatCancelsWithinEpsIsExactlyZero)
{
    exact_case c;
    c.y = {0, 0, 0};
    c.x = {0.1, 0.2, -0.3};
    ASSERT_EQ(c.run(), 0) << c.text;
    EXPECT_EQ(c.r.E, 7);
    int zeros = 0;
    for (int64_t i = 0; i < c.r.E; i++)
        if (c.r.vec[(size_t)i] == 0.0) {
            EXPECT_EQ(c.r.freq[(size_t)i], 2);
            zeros++;
        }
    EXPECT_EQ(zeros, 1);
    EXPECT_EQ(c.r.n_obs, 2);
}

TEST(ExactEnum, MemoryLimitStopsWithItsMessage)
{
    // 2^18 distinct sums need more than 10 MB of nodes.
    exact_case c;
    for (int i = 0; i < 18; i++) {
        c.y.push_back(i % 2);
        c.x.push_back(std::ldexp(1.0, i));
    }
    EXPECT_EQ(c.run(), 499);
    EXPECT_NE(c.text.find("exceeded memory limit of"), std::string::npos) << c.text;
    EXPECT_NE(c.text.find("10.0M bytes"), std::string::npos) << c.text;
    c.memory = exact_memory_option(EXACT_MEMORY_DEFAULT, 8589934592.0);
    ASSERT_EQ(c.run(), 0) << c.text;
    EXPECT_EQ(c.r.E, 262144);
}

TEST(ExactEnum, ATableOfMoreThan8192BlocksIsRefusedBelowTheMemoryLimit)
{
    // One node per block: 2^14 distinct sums need 16384 blocks in one table.
    std::vector<double> y(14, 0.0), w(14, 1.0), x;
    for (int i = 0; i < 14; i++) x.push_back(std::ldexp(1.0, i));
    exact_problem p{};
    p.n = 14;
    p.k = 1;
    p.first_obs = 1;
    p.y = y.data();
    p.w = w.data();
    p.x = x.data();
    p.eps = 1e-8;
    p.hash_entry = 1;
    p.blocksize = 1;
    p.memory_limit = UINT64_MAX;
    exact_result r{};
    capture_output cap;
    EXPECT_EQ(exact_enumerate_run(&p, &r), EXACT_RC_BLOCK_LIMIT);
    p.n = 13;  // 8192 nodes fit
    EXPECT_EQ(exact_enumerate_run(&p, &r), 0);
    EXPECT_EQ(r.E, 8192);
}

TEST(ExactEnum, PoissonRelativeWeightChecks)
{
    struct row {
        double exposure;
        const char* message;
    } rows[] = {
        {1e300, "relative weights overflowed"},
        {1e-300, "relative weights underflowed"},
    };
    for (const row& r : rows) {
        exact_case c;
        c.poisson = 1;
        c.condcons = 1;
        c.y = {2, 1};
        c.x = {1, 2};
        c.e = {r.exposure, r.exposure};
        EXPECT_EQ(c.run(), 459) << r.exposure;
        EXPECT_NE(c.text.find(r.message), std::string::npos) << c.text;
    }
}

TEST(ExactEnum, PoissonWithTooManyEvents)
{
    exact_case c;
    c.poisson = 1;
    c.condcons = 1;
    c.y = {150, 60};
    c.x = {1, 2};
    EXPECT_EQ(c.run(), 459);
    EXPECT_NE(c.text.find("too large for an exact Poisson model"), std::string::npos) << c.text;
}

TEST(ExactEnum, MissingValuesAreRefused)
{
    struct row {
        int which;  // 0 y, 1 w, 2 x, 3 group
        const char* message;
    } rows[] = {{0, "depvar has missing values"},
                {1, "weights has missing values"},
                {2, "data has missing values"},
                {3, "group() has missing values"}};
    for (const row& r : rows) {
        exact_case c;
        c.y = {1, 0};
        c.w = {1, 1};
        c.x = {1, 2};
        c.g = {1, 1};
        (r.which == 0 ? c.y : r.which == 1 ? c.w : r.which == 2 ? c.x : c.g)[1] = MISSING_DOT;
        EXPECT_EQ(c.run(), 416) << r.message;
        EXPECT_NE(c.text.find(r.message), std::string::npos) << c.text;
    }
}

TEST(ExactEnum, BreakStopsTheRun)
{
    exact_case c;
    c.y = {1, 0, 1, 0};
    c.x = {1, 2, 3, 4};
    exact_problem p{};
    p.n = 4;
    p.k = 1;
    p.first_obs = 1;
    p.y = c.y.data();
    p.w = c.y.data();  // weights 1, 0, 1, 0
    p.x = c.x.data();
    p.eps = 1e-8;
    p.hash_entry = 1;
    p.blocksize = EXACT_BLOCKSIZE_DEFAULT;
    p.memory_limit = EXACT_MEMORY_DEFAULT;
    capture_output cap;
    g_break.pending = 1;
    exact_result r{};
    EXPECT_EQ(exact_enumerate_run(&p, &r), 1);
    g_break.pending = 0;
    EXPECT_EQ(exact_enumerate_run(&p, &r), 0);
    EXPECT_EQ(r.E, 4);  // subset sums of 1 and 3: the others weigh 0
}

TEST(ExactBounds, BinaryClassificationAndCategory)
{
    const double eps = 1e-8;
    struct row {
        std::vector<double> values;
        int binary;
    } rows[] = {
        {{0, 1, 1, 0}, 1},
        {{0, 1, 2}, 0},
        {{0, 0.9999999999, 1e-10}, 1},
        {{0.5}, 0},
    };
    for (const row& r : rows) {
        exact_cond c;
        const int col = 0;
        ASSERT_EQ(exact_cond_init(&c, &col, 1, 1, 0, 0, eps), 0);
        for (double v : r.values) exact_cond_data_update(&c, &v, 1);
        EXPECT_EQ(c.comp[0].binary, r.binary);
    }
    EXPECT_EQ(exact_binary_category(0.9999999999, eps), 1);
    EXPECT_EQ(exact_binary_category(1e-10, eps), 0);
    EXPECT_EQ(exact_binary_category(1, eps), 1);
}

TEST(ExactBounds, AClosedGroupAdmitsOnlyItsTotal)
{
    exact_cond c;
    ASSERT_EQ(exact_cond_init(&c, nullptr, 0, 1, 0, 1, 1e-8), 0);
    c.sy = 2;
    c.gsy = 2;
    c.gn = 3;
    double t = 0;
    c.gw = 3;  // every observation of the group processed
    EXPECT_FALSE(exact_feasible(1, 1, &c, &t));
    EXPECT_TRUE(exact_feasible(2, 2, &c, &t));
    EXPECT_FALSE(exact_feasible(3, 3, &c, &t));
    c.gw = 2;  // one observation left: one event may still come
    EXPECT_TRUE(exact_feasible(1, 1, &c, &t));
    EXPECT_FALSE(exact_feasible(0, 0, &c, &t));
    // Without conditioning every partial vector is feasible.
    exact_cond none;
    ASSERT_EQ(exact_cond_init(&none, nullptr, 0, 1, 0, 0, 1e-8), 0);
    t = 1e6;
    EXPECT_TRUE(exact_feasible(0, 0, &none, &t));
}

}  // namespace
