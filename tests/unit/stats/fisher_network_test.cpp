// Fisher's exact test by the network algorithm: p-values against R's
// fisher.test (fisher_network_table.inc) and against complete enumeration,
// the path bounds against brute force over every completion, the stage
// log, and the refusals (149, 910, 1400, 2001).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "kernel/system/results.h"
#include "stats/exact/fisher.h"
#include "stats/exact/fisher_network.h"
#include "stats/exact/fisher_paths.h"
#include "tests/unit/support/capture.h"

namespace {

#include "tests/unit/stats/fisher_network_table.inc"

std::vector<int> layout(int r, int c, const int* cells, bool transpose)
{
    std::vector<int> t((size_t)(FISHER_MAX_DIM + 1) * FISHER_STRIDE, 0);
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++) {
            const int v = cells[i * c + j];
            if (transpose) t[(size_t)j * FISHER_STRIDE + i] = v;
            else t[(size_t)i * FISHER_STRIDE + j] = v;
        }
    return t;
}

int network_p(int r, int c, const int* cells, bool transpose, double* p, int exact_mult = 1)
{
    std::vector<int> t = layout(r, c, cells, transpose);
    capture_output cap;
    return fisher_check_dim(transpose ? c : r, t.data(), transpose ? r : c, exact_mult, 1, p);
}

TEST(FisherNetwork, PValuesMatchTheReferenceInBothOrientations)
{
    for (const fisher_net_row& row : kFisherNetRows) {
        for (bool tr : {false, true}) {
            double p = -1;
            ASSERT_EQ(network_p(row.r, row.c, row.cells, tr, &p), 0) << row.r << "x" << row.c;
            EXPECT_NEAR(p, row.p, 1e-10 * row.p + 1e-15) << row.r << "x" << row.c << (tr ? " transposed" : "");
        }
    }
}

// 59 rows of one observation each (column totals 18, 27, 14): every table
// with these margins is as probable as the observed one, so p is exactly 1,
// though the sum of the probabilities comes to 1 + 1.7e-14.
TEST(FisherNetwork, PValueOfEquallyProbableTablesIsOne)
{
    std::vector<int> cells;
    for (int i = 0; i < 59; i++) {
        const int col = i < 18 ? 0 : i < 45 ? 1 : 2;
        for (int j = 0; j < 3; j++) cells.push_back(j == col);
    }
    for (bool tr : {false, true}) {
        double p = -1;
        ASSERT_EQ(network_p(59, 3, cells.data(), tr, &p), 0);
        EXPECT_EQ(p, 1.0) << (tr ? "transposed" : "");
        EXPECT_EQ(res_legacy[8], 1.0);  // the stored result too
    }
}

// Many small random tables: the network result equals complete enumeration.
TEST(FisherNetwork, AgreesWithCompleteEnumeration)
{
    std::mt19937 gen(7);
    int checked = 0;
    for (int k = 0; k < 300; k++) {
        const int r = 2 + (int)(gen() % 3), c = 2 + (int)(gen() % 4);
        const int n = 4 + (int)(gen() % 18);
        std::vector<int> cells((size_t)r * c, 0);
        for (int m = 0; m < n; m++) cells[gen() % cells.size()] += 1 + (int)(gen() % 2) * (m % 3 == 0);
        std::vector<int> t = layout(r, c, cells.data(), false);
        bool empty = false;
        for (int i = 0; i < r; i++) {
            int s = 0;
            for (int j = 0; j < c; j++) s += cells[(size_t)i * c + j];
            empty |= s == 0;
        }
        for (int j = 0; j < c; j++) {
            int s = 0;
            for (int i = 0; i < r; i++) s += cells[(size_t)i * c + j];
            empty |= s == 0;
        }
        fisher_result full;
        {
            capture_output cap;
            ASSERT_EQ(fisher_exact(t.data(), r, c, &full), 0);
        }
        double p = -1;
        const int rc = network_p(r, c, cells.data(), false, &p);
        if (empty) {
            EXPECT_EQ(rc, 2001);
            continue;
        }
        ASSERT_EQ(rc, 0);
        EXPECT_NEAR(p, full.p_exact, 1e-10 * full.p_exact + 1e-15) << "case " << k;
        checked++;
    }
    EXPECT_GT(checked, 200);
}

// Z over every completion of (u, cols), by brute force.
void completions(const std::vector<int>& u, const std::vector<int>& cols, const fisher_logfact& lf,
                 double* zmin, double* zmax)
{
    const int r = (int)u.size(), w = (int)cols.size();
    double G = 0;
    for (int v : cols) G += lf.at(v);
    *zmin = 1e300;
    *zmax = -1e300;
    std::vector<int> rowleft = u;
    std::function<void(int, int, int, double)> go = [&](int j, int i, int left, double val) {
        if (j == w) {
            *zmin = std::min(*zmin, G + val);
            *zmax = std::max(*zmax, G + val);
            return;
        }
        if (i == r - 1) {
            if (left > rowleft[(size_t)i]) return;
            rowleft[(size_t)i] -= left;
            go(j + 1, 0, j + 1 < w ? cols[(size_t)j + 1] : 0, val - lf.at(left));
            rowleft[(size_t)i] += left;
            return;
        }
        for (int v = 0; v <= std::min(left, rowleft[(size_t)i]); v++) {
            rowleft[(size_t)i] -= v;
            go(j, i + 1, left - v, val - lf.at(v));
            rowleft[(size_t)i] += v;
        }
    };
    go(0, 0, cols[0], 0);
}

TEST(FisherPaths, BoundsHoldAndExactSearchesReachTheExtremes)
{
    fisher_logfact lf;
    lf.fill(200);
    std::mt19937 gen(11);
    int exact_lp = 0;
    for (int k = 0; k < 400; k++) {
        const int r = 2 + (int)(gen() % 4), w = 2 + (int)(gen() % 3);
        std::vector<int> cols((size_t)w);
        for (int& v : cols) v = 1 + (int)(gen() % 6);
        std::sort(cols.begin(), cols.end());
        int total = 0;
        for (int v : cols) total += v;
        std::vector<int> u((size_t)r, 0);
        for (int m = 0; m < total; m++) u[gen() % u.size()]++;
        std::sort(u.begin(), u.end());
        double G = 0;
        for (int v : cols) G += lf.at(v);
        double zmin, zmax;
        completions(u, cols, lf, &zmin, &zmax);
        int rc = 0;
        const double lp = fisher_longest_path(u.data(), G, r, cols.data(), w, lf, &rc);
        const double sp = fisher_shortest_path(u.data(), G, r, cols.data(), w, lf, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_GE(lp, zmax - 1e-9) << "case " << k;
        EXPECT_LE(sp, zmin + 1e-9) << "case " << k;
        if (cols.front() != cols.back() && std::fabs(lp - zmax) < 1e-9) exact_lp++;
        // The relaxations are bounds too.
        EXPECT_GE(fisher_lp_approx(u.data(), r, cols.data(), w, lf), zmax - 1e-9);
        EXPECT_LE(fisher_sp_approx(u.data(), r, cols.data(), w, lf, &rc), zmin + 1e-9);
    }
    // Unequal later columns on few cells are searched exactly.
    EXPECT_GT(exact_lp, 250);
}

TEST(FisherPaths, EqualColumnsUseTheRelaxations)
{
    fisher_logfact lf;
    lf.fill(50);
    const int u[] = {1, 4, 7}, cols[] = {4, 4, 4};
    const double G = 3 * lf.at(4);
    int rc = 0;
    EXPECT_EQ(fisher_longest_path(u, G, 3, cols, 3, lf, &rc), fisher_lp_approx(u, 3, cols, 3, lf));
    EXPECT_EQ(fisher_shortest_path(u, G, 3, cols, 3, lf, &rc), fisher_sp_approx(u, 3, cols, 3, lf, &rc));
}

TEST(FisherNetwork, PrintsTheStageLog)
{
    const int cells[] = {3, 0, 2, 1, 4, 1, 0, 2, 5};
    std::vector<int> t = layout(3, 3, cells, false);
    capture_output cap;
    double p;
    ASSERT_EQ(fisher_check_dim(3, t.data(), 3, 1, 0, &p), 0);
    const std::string out = cap.text();
    EXPECT_EQ(out.rfind("\nEnumerating sample-space combinations:\nstage 3:  enumerations = 1\nstage 2:  enumerations = ", 0), 0)
        << out;
    EXPECT_NE(out.find("\nstage 1:  enumerations = "), std::string::npos) << out;
    EXPECT_EQ(res_legacy[8], p);
}

TEST(FisherNetwork, Refusals)
{
    double p = -1;
    {
        std::vector<int> t((size_t)(FISHER_MAX_DIM + 2) * FISHER_STRIDE, 1);
        capture_output cap;
        EXPECT_EQ(fisher_check_dim(2, t.data(), 81, 1, 1, &p), 149);
        EXPECT_NE(cap.text().find("exceeded the maximum dimension, 80, for Fisher's exact test"), std::string::npos);
    }
    {
        // An empty column: 2001 without a message.
        const int cells[] = {1, 0, 2, 3, 0, 1};
        std::vector<int> t = layout(2, 3, cells, false);
        capture_output cap;
        EXPECT_EQ(fisher_check_dim(2, t.data(), 3, 1, 1, &p), 2001);
        EXPECT_EQ(cap.text(), "");
    }
    {
        // Eleven rows whose totals need more than 32 bits in one key word.
        std::vector<int> cells(11 * 11, 0);
        for (int i = 0; i < 11; i++) cells[(size_t)i * 11 + i] = 150;
        std::vector<int> t = layout(11, 11, cells.data(), false);
        capture_output cap;
        EXPECT_EQ(fisher_check_dim(11, t.data(), 11, 1, 1, &p), 1400);
        EXPECT_NE(cap.text().find("integer overflow due to large row margin frequencies"), std::string::npos);
    }
    EXPECT_EQ(p, -1);
}

TEST(FisherNetwork, WorkSpaceLimitOfExact)
{
    // A sparse 8 x 12 table has more past paths in a stage than ten blocks
    // hold.
    std::mt19937 gen(3);
    std::vector<int> cells(8 * 12, 0);
    for (int m = 0; m < 140; m++) cells[gen() % cells.size()]++;
    std::vector<int> t = layout(8, 12, cells.data(), false);
    capture_output cap;
    double p = -1;
    EXPECT_EQ(fisher_check_dim(8, t.data(), 12, 1, 1, &p), 910);
    EXPECT_EQ(cap.text(),
              "exceeded memory limits using exact(1); try again with larger #; see help tabulate for details\n");
    EXPECT_EQ(p, -1);
}

}  // namespace
