// The block kernels of the sample reader: each sum must be bit for bit what
// a loop over the rows one at a time gives (the compensated kernel against
// comp_add's magnitude-ordered error term), with zero values, rows whose
// leading value is 0, tails shorter than a vector and runs longer than one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "kernel/estimation/sample_rows.h"

namespace {

// The row-at-a-time compensated addition the kernel must reproduce.
void comp_add(double& s, double& e, double t)
{
    const double n = s + t;
    if (std::fabs(s) >= std::fabs(t)) e += (s - n) + t;
    else e += (t - n) + s;
    s = n;
}

struct block {
    size_t st;              // row stride
    int n;                  // rows
    std::vector<double> v;  // rows, padded
    std::vector<double> w;  // one factor per row
};

// Rows of mixed magnitudes (1e-8 to 1e8, both signs) with about a fifth of
// the values exactly 0.
block make_block(int n, int cols, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> mag(-8, 8), zero(0, 4);
    block b{(size_t)cols, n, std::vector<double>((size_t)n * cols + SROWS_PAD, 0.0), {}};
    for (int r = 0; r < n; r++) {
        for (int c = 0; c < cols; c++)
            b.v[(size_t)r * cols + c] = zero(gen) == 0 ? 0.0 : u(gen) * std::pow(10.0, mag(gen));
        b.w.push_back(zero(gen) == 0 ? 0.0 : 1 + std::fabs(u(gen)) * 3);
    }
    return b;
}

bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct range_case {
    int cols;  // row width
    int i;     // leading column
    int lo;    // first summed column
    int hi;    // last summed column
};

const range_case kRanges[] = {
    {1, 0, 0, 0},    // one column
    {9, 0, 0, 8},    // a full vector and one lane more
    {9, 5, 1, 5},    // a tail of five lanes
    {20, 19, 0, 19}, // three vectors, the last partly used
    {20, 3, 3, 3},   // a single lane
};

TEST(SampleRowsTest, CompensatedProductsMatchRowByRowSums)
{
    for (const range_case& rc : kRanges) {
        const block b = make_block(333, rc.cols, 7u + rc.cols + rc.i);
        const int width = rc.hi - rc.lo + 1;
        // Start from nonzero sums so the kernel's loading of them counts.
        std::vector<double> s(width, 0.5), e(width, 1e-17), rs(s), re(e);
        srows_products(b.v.data(), b.st, b.n, b.w.data(), rc.i, rc.lo, rc.hi, s.data(), e.data());
        for (int r = 0; r < b.n; r++) {
            const double* row = b.v.data() + (size_t)r * b.st;
            if (row[rc.i] == 0) continue;
            const double a = b.w[(size_t)r] * row[rc.i];
            for (int l = rc.lo; l <= rc.hi; l++)
                if (row[l] != 0) comp_add(rs[(size_t)(l - rc.lo)], re[(size_t)(l - rc.lo)], a * row[l]);
        }
        for (int l = 0; l < width; l++) {
            EXPECT_TRUE(same_bits(s[(size_t)l], rs[(size_t)l])) << "cols " << rc.cols << " lane " << l;
            EXPECT_TRUE(same_bits(e[(size_t)l], re[(size_t)l])) << "cols " << rc.cols << " lane " << l;
        }
    }
}

TEST(SampleRowsTest, PlainProductsMatchRowByRowSums)
{
    for (const range_case& rc : kRanges) {
        const block b = make_block(257, rc.cols, 99u + rc.cols + rc.hi);
        const int width = rc.hi - rc.lo + 1;
        std::vector<double> s(width, -2.0), rs(s);
        srows_products_plain(b.v.data(), b.st, b.n, b.w.data(), rc.i, rc.lo, rc.hi, s.data());
        for (int r = 0; r < b.n; r++) {
            const double* row = b.v.data() + (size_t)r * b.st;
            const double a = b.w[(size_t)r] * row[rc.i];
            for (int l = rc.lo; l <= rc.hi; l++) rs[(size_t)(l - rc.lo)] += a * row[l];
        }
        for (int l = 0; l < width; l++)
            EXPECT_TRUE(same_bits(s[(size_t)l], rs[(size_t)l])) << "cols " << rc.cols << " lane " << l;
    }
}

TEST(SampleRowsTest, NoRowsLeaveTheSumsAlone)
{
    const block b = make_block(0, 4, 1);
    std::vector<double> s{1, 2, 3, 4}, e{0, 0, 0, 1e-20};
    srows_products(b.v.data(), b.st, 0, b.w.data(), 0, 0, 3, s.data(), e.data());
    srows_products_plain(b.v.data(), b.st, 0, b.w.data(), 0, 0, 3, s.data());
    EXPECT_EQ(s, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(e, (std::vector<double>{0, 0, 0, 1e-20}));
}

// Rows for the triangle: mixed magnitudes as make_block, optionally without
// zeros (every row then takes the unmasked path), with a constant column 0,
// a column of -0 and +0, and products that overflow or fall to subnormals.
block make_awkward_block(int n, int cols, unsigned seed, bool zeros)
{
    block b = make_block(n, cols, seed);
    std::mt19937_64 gen(seed * 31u + 5u);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int r = 0; r < n; r++) {
        double* row = b.v.data() + (size_t)r * b.st;
        for (int c = 0; c < cols; c++) {
            if (!zeros && row[c] == 0) row[c] = 0.75 + c;
            const int k = pick(gen);
            if (k == 0 && cols > 2 && c == cols - 1) row[c] = 1e200;     // squares overflow
            if (k == 1 && cols > 3 && c == 2) row[c] = -3e-160;         // products underflow
            if (k == 2 && zeros && cols > 1 && c == 1) row[c] = -0.0;
        }
        if (cols > 1) row[0] = 1.0;
        if (!zeros && b.w[(size_t)r] == 0) b.w[(size_t)r] = 2;
    }
    return b;
}

struct tri_case {
    int cols;   // row width
    int lo;     // first column
    int hi;     // last column
    int n;      // rows
    bool zeros; // rows with zero values (the masked path)
};

// The triangle gives, bit for bit, the sums and error terms of
// srows_products run one leading column at a time: packed lanes, several
// batches of vectors, rows wider than the packing (the per-column path),
// one row, and row counts that are no multiple of anything.
TEST(SampleRowsTest, TriangleMatchesProductsOneLeadingColumnAtATime)
{
    const tri_case cases[] = {
        {1, 0, 0, 5, true},     {9, 0, 8, 1, true},      {9, 0, 8, 2047, false},
        {10, 1, 9, 333, true},  {10, 1, 9, 333, false},  {5, 2, 4, 17, true},
        {16, 0, 15, 129, true}, {16, 0, 15, 129, false}, {8, 0, 7, 64, true},
        {13, 3, 12, 250, false}, {20, 0, 19, 77, true},
    };
    for (const tri_case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "cols " << tc.cols << " lo " << tc.lo << " hi " << tc.hi
                                        << " n " << tc.n << " zeros " << tc.zeros);
        const block b = make_awkward_block(tc.n, tc.cols, 11u * tc.cols + tc.lo + tc.n, tc.zeros);
        const size_t stride = (size_t)tc.cols + 3;
        // Nonzero starting sums, as from earlier blocks.
        std::vector<double> s(stride * tc.cols, 0.5), e(stride * tc.cols, 1e-17);
        for (size_t q = 0; q < s.size(); q++) s[q] = 0.5 + (double)q;
        std::vector<double> rs(s), re(e);
        srows_products_tri(b.v.data(), b.st, b.n, b.w.data(), tc.lo, tc.hi, s.data(), e.data(), stride);
        for (int i = tc.lo; i <= tc.hi; i++)
            srows_products(b.v.data(), b.st, b.n, b.w.data(), i, tc.lo, i, rs.data() + (size_t)i * stride + tc.lo,
                           re.data() + (size_t)i * stride + tc.lo);
        for (size_t q = 0; q < s.size(); q++) {
            ASSERT_TRUE(same_bits(s[q], rs[q])) << "element " << q / stride << "," << q % stride;
            ASSERT_TRUE(same_bits(e[q], re[q])) << "element " << q / stride << "," << q % stride;
        }
        // Shared out in parts, every element is added once, by one part.
        for (int parts : {2, 3}) {
            std::vector<double> ps(rs.size()), pe(re.size());
            for (size_t q = 0; q < ps.size(); q++) ps[q] = 0.5 + (double)q;
            std::fill(pe.begin(), pe.end(), 1e-17);
            for (int part = 0; part < parts; part++)
                srows_products_tri_part(b.v.data(), b.st, b.n, b.w.data(), tc.lo, tc.hi, ps.data(), pe.data(),
                                        stride, part, parts);
            for (size_t q = 0; q < ps.size(); q++) {
                ASSERT_TRUE(same_bits(ps[q], rs[q])) << parts << " parts, element " << q;
                ASSERT_TRUE(same_bits(pe[q], re[q])) << parts << " parts, element " << q;
            }
        }
    }
}

// Rows read in place from records give, bit for bit, the triangle of the
// same rows laid out [1, x1 .. xk] with weights 1: values k of 1 to 15 (one
// register and two, the constant's lane in each), zeros, -0, overflowing and
// underflowing products, records wider than the values with them at an
// offset, and the work shared out in parts.
TEST(SampleRowsTest, TriangleFromRecordsMatchesLaidOutRows)
{
    if (!srows_products_tri_records_ok(8)) GTEST_SKIP() << "no packed vectors on this processor";
    for (int k : {1, 3, 7, 8, 9, 12, 15})
        for (bool zeros : {true, false}) {
            SCOPED_TRACE(testing::Message() << "k " << k << " zeros " << zeros);
            const int n = 700;
            block b = make_awkward_block(n, k + 1, 7u * k + (zeros ? 1 : 0), zeros);
            std::fill(b.w.begin(), b.w.end(), 1.0);
            for (int r = 0; r < n; r++) b.v[(size_t)r * b.st] = 1.0;
            // Records of 16 + 8 k bytes, the values at their end: a read past
            // the values of the last record leaves the store.
            const size_t off = 16, width = off + 8 * (size_t)k;
            std::vector<uint8_t> store(width * (size_t)n);
            std::vector<const uint8_t*> recs;
            for (int r = 0; r < n; r++) {
                recs.push_back(store.data() + (size_t)r * width);
                std::memset(store.data() + (size_t)r * width, 0x7f, width);
                std::memcpy(store.data() + (size_t)r * width + off, b.v.data() + (size_t)r * b.st + 1, 8 * (size_t)k);
            }
            const size_t stride = (size_t)k + 4;
            for (int parts : {1, 2}) {
                std::vector<double> s(stride * (k + 1)), e(s.size(), 1e-17);
                for (size_t q = 0; q < s.size(); q++) s[q] = 0.25 + (double)q;
                std::vector<double> rs(s), re(e);
                for (int part = 0; part < parts; part++) {
                    srows_products_tri_records(recs.data(), off, k, n, s.data(), e.data(), stride, part, parts);
                    srows_products_tri_part(b.v.data(), b.st, n, b.w.data(), 0, k, rs.data(), re.data(), stride,
                                            part, parts);
                }
                for (size_t q = 0; q < s.size(); q++) {
                    ASSERT_TRUE(same_bits(s[q], rs[q])) << parts << " parts, element " << q / stride << "," << q % stride;
                    ASSERT_TRUE(same_bits(e[q], re[q])) << parts << " parts, element " << q / stride << "," << q % stride;
                }
            }
        }
}

}  // namespace
