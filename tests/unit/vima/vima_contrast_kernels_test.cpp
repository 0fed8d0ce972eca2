// The contrast kernels with the omit masks and weights that contrastmat()
// does not pass: row counts, omitted rows, unusable weights and the
// messages of refused contrasts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/vb_contrast.h"

namespace {

class ContrastKernelTest : public VimaMachineFixture {
protected:
    // The matrix as rows of doubles; the value is released.
    static std::vector<std::vector<double>> rows_of(value_object* v)
    {
        // The elements are copied out before the release, so the result stays valid after the
        // matrix is gone. The caller's pointer must not be used again until a kernel has set it
        // anew.
        std::vector<std::vector<double>> m(v->rows, std::vector<double>(v->cols));
        for (int i = 0; i < v->rows; ++i)
            for (int j = 0; j < v->cols; ++j) m[i][j] = vm_reals(v)[(int64_t)i * v->cols + j];
        vm_release(v);
        return m;
    }
};

using Rows = std::vector<std::vector<double>>;

TEST_F(ContrastKernelTest, RowTotalCountsOmittedLevelsAndBase)
{
    // The count is n less the omitted levels, less one more for the base when drop_one is set and
    // the base is not omitted itself. With the second level omitted, base 0 leaves 4 - 1 - 1 = 2
    // rows, but base 1 leaves 3 because that level is taken off only once. A base of -1 means no
    // base, so nothing extra is dropped.
    const uint8_t none[4] = {0, 0, 0, 0}, second[4] = {0, 1, 0, 0}, base_too[4] = {1, 1, 0, 0};
    struct Case {
        int n, drop_one;
        const uint8_t* omit;
        int base, want;
    } cases[] = {
        {4, 1, nullptr, 0, 3}, {4, 0, nullptr, -1, 4}, {4, 1, none, 0, 3},
        {4, 1, second, 0, 2},  {4, 1, second, 1, 3},   {4, 1, base_too, 0, 2},
        {4, 1, none, -1, 4},   {4, 0, second, 2, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contrast_row_total(c.n, c.drop_one, c.omit, c.base), c.want)
            << "n " << c.n << " drop " << c.drop_one << " base " << c.base;
    EXPECT_EQ(take(), "");
}

TEST_F(ContrastKernelTest, RefusalsPrintTheirMessages)
{
    // The row count and the error share one return value, so refusals come back as negative codes;
    // the matrix builders below return their codes as positive numbers.
    EXPECT_EQ(contrast_row_total(1, 1, nullptr, 0), -322);
    EXPECT_EQ(take(), "invalid contrast;|factor with only one level not allowed");
    // With three levels the valid base indexes are 0 to 2, plus -1 for none, so 3 and -2 are the
    // nearest values outside the range.
    EXPECT_EQ(contrast_row_total(3, 1, nullptr, 3), -9999);
    EXPECT_EQ(take(), "internal coding error: base index too big");
    EXPECT_EQ(contrast_row_total(3, 1, nullptr, -2), -9999);
    EXPECT_EQ(take(), "internal coding error: base < -1");
    value_object* out = nullptr;
    EXPECT_EQ(contrast_reverse_adjacent(&out, 0, nullptr, nullptr), 9999);
    EXPECT_EQ(take(), "internal coding error: base index too big");
    EXPECT_EQ(contrast_adjacent(&out, -1, nullptr, nullptr), 9999);
    EXPECT_EQ(take(), "internal coding error: invalid dimension");
    const uint8_t all[2] = {1, 1};
    // Omitting both levels leaves no row to build, which is an error rather than an empty matrix,
    // and out stays null.
    EXPECT_EQ(contrast_identity(&out, 2, all, -1), 322);
    EXPECT_EQ(out, nullptr);
    take();
}

TEST_F(ContrastKernelTest, OmittedLevelsLoseTheirRowsOnly)
{
    // Omitting a level removes its row but keeps its column and its part in the other rows. In the
    // adjacent contrasts {1, -1, 0} still compares with the omitted second level, while that
    // level's own row {0, 1, -1} is gone.
    const uint8_t second[3] = {0, 1, 0};
    value_object* out = nullptr;
    ASSERT_EQ(contrast_identity(&out, 3, second, -1), 0);
    EXPECT_EQ(rows_of(out), (Rows{{1, 0, 0}, {0, 0, 1}}));
    ASSERT_EQ(contrast_adjacent(&out, 3, second, nullptr), 0);
    EXPECT_EQ(rows_of(out), (Rows{{1, -1, 0}}));
    ASSERT_EQ(contrast_reverse_adjacent(&out, 3, second, nullptr), 0);
    EXPECT_EQ(rows_of(out), (Rows{{0, -1, 1}}));
    ASSERT_EQ(contrast_helmert(&out, 3, second, nullptr, nullptr), 0);
    EXPECT_EQ(rows_of(out), (Rows{{1, -0.5, -0.5}}));
    ASSERT_EQ(contrast_reference(&out, 3, second, nullptr, 0), 0);
    EXPECT_EQ(rows_of(out), (Rows{{-1, 0, 1}}));
    ASSERT_EQ(contrast_grand_mean(&out, 3, second, nullptr, nullptr, -1), 0);
    Rows g = rows_of(out);
    ASSERT_EQ(g.size(), 2u);
    // The mean is still taken over all three levels, so the diagonal is 1 - 1/3 = 2/3; a mean over
    // the two remaining levels would give 1/2.
    EXPECT_DOUBLE_EQ(g[0][0], 2.0 / 3);
    EXPECT_DOUBLE_EQ(g[1][2], 2.0 / 3);
    // The polynomial rows of the levels that are not omitted keep their degree.
    const uint8_t first[3] = {1, 0, 0};
    ASSERT_EQ(contrast_polynomial(&out, 3, nullptr, first, nullptr, nullptr), 0);
    Rows p = rows_of(out);
    ASSERT_EQ(p.size(), 1u);
    // This is -sqrt(2)/3, the middle element of the quadratic row. The linear row would have 0
    // there, so the first flag has removed degree 1 and left degree 2 unchanged.
    EXPECT_NEAR(p[0][1], -0.47140452079103173, 1e-15);
    EXPECT_EQ(take(), "");
}

TEST_F(ContrastKernelTest, UnusableWeightsGiveMissingContrasts)
{
    // Weights are unusable when they are all zero or when one of them is missing; a level count of
    // 0 is unusable as well. A null pointer means that no weights were given and is accepted.
    const double zero[3] = {0, 0, 0}, dot[3] = {1, MISSING_DOT, 1};
    EXPECT_TRUE(contrast_weights_unusable(3, zero));
    EXPECT_TRUE(contrast_weights_unusable(3, dot));
    EXPECT_TRUE(contrast_weights_unusable(0, dot));
    EXPECT_FALSE(contrast_weights_unusable(3, nullptr));
    value_object* out = nullptr;
    // Unusable weights are not an error for these kernels: they return 0 and a matrix filled with
    // missing values, so a caller checking only the return code will not notice them.
    for (int kind = 0; kind < 4; ++kind) {
        int rc = kind == 0   ? contrast_grand_mean(&out, 3, nullptr, zero, nullptr, -1)
                 : kind == 1 ? contrast_helmert(&out, 3, nullptr, dot, nullptr)
                 : kind == 2 ? contrast_reverse_helmert(&out, 3, nullptr, zero, nullptr)
                             : contrast_polynomial_qw(&out, 3, nullptr, dot, nullptr);
        ASSERT_EQ(rc, 0) << kind;
        for (const auto& row : rows_of(out))
            for (double x : row) EXPECT_EQ(x, MISSING_DOT) << kind;
    }
}

}  // namespace
