// Estimable-function helpers: the product of two stored matrices into a work
// array and the snapping of near-integer entries.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/estimation/estfun.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/settings/settings.h"

namespace {

TEST(EstFun, SnapsOnlyEntriesWithinARelativeTenMillionthOfAnInteger)
{
    const int ms = g_set.matsize;
    std::vector<double> W((size_t)ms * ms, 0.0);
    // The distance is judged relative to the value: 12345.0001 is off by about 8e-9 of its size
    // and snaps, while 12.0001 is off by about 8e-6 and stays. Entries of 32000 and 40000 in size
    // stay as they are, however close to an integer.
    struct { double in, out; } cases[] = {
        {0.99999999, 1},    {0.9999, 0.9999},    {-2.00000001, -2}, {32000.0000001, 32000.0000001},
        {-40000.00000001, -40000.00000001}, {0, 0}, {1e-9, 0}, {12.0001, 12.0001}, {12345.0001, 12345},
        {12345.00001, 12345},
    };
    const int n = (int)(sizeof cases / sizeof cases[0]);
    for (int i = 0; i < n; i++) W[(size_t)i] = cases[i].in;  // row 0
    ASSERT_EQ(est_snap_integers(W.data(), n - 1), 0);
    for (int i = 0; i < n; i++) EXPECT_EQ(W[(size_t)i], cases[i].out) << cases[i].in;
    // Rows and columns 0..n inclusive: the entry at n + 1 is not visited.
    W[1] = 0.99999999;
    W[2] = 0.99999999;
    ASSERT_EQ(est_snap_integers(W.data(), 1), 0);
    EXPECT_EQ(W[1], 1.0);
    EXPECT_EQ(W[2], 0.99999999);
}

TEST(EstFun, ProductOfStoredMatricesSkipsZeroElements)
{
    const int saved = mat_cur_kind;
    // Storing and looking up by name both work on the current kind, a global, so it is set first
    // and put back at the end.
    mat_cur_kind = NK_EST_RESULT;
    const double a[] = {1, 0, 2, 0, 1, 0, 0, 0, 3};
    const double b[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_NE(mat_store("estfunA", MAT_FULL, a, 3, 0, 0, 2, 2), nullptr);
    ASSERT_NE(mat_store("estfunB", MAT_FULL, b, 3, 0, 0, 2, 2), nullptr);
    matrix_handle A, B;
    ASSERT_NE(mat_lookup("estfunA", &A), nullptr);
    ASSERT_NE(mat_lookup("estfunB", &B), nullptr);
    const int ms = g_set.matsize;
    // The fill of -1 makes untouched entries visible. The product is written with a row stride of
    // matsize, not 3.
    std::vector<double> W((size_t)ms * ms, -1.0);
    ASSERT_EQ(est_matmul(W.data(), &A, &B, 3), 0);
    // Row 0 of a is 1 0 2, so the first entry is 1*1 + 2*7 = 15.
    const double want[3][3] = {{15, 18, 21}, {4, 5, 6}, {21, 24, 27}};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_EQ(W[(size_t)i * ms + j], want[i][j]);
    EXPECT_EQ(W[3], -1.0);  // beyond k in the row: untouched
    mat_drop_kind(NK_EST_RESULT, "estfunA");
    mat_drop_kind(NK_EST_RESULT, "estfunB");
    mat_cur_kind = saved;
}

}  // namespace
