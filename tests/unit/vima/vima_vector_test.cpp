// Tests of the vector kernels shared by the statistical built-ins: the column
// maximum of arrays and views, fills, scaled add and copy, the scalar check,
// and the column copied into a member slot with its links and names.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/base/missing.h"
#include "tests/unit/support/data_fixture.h"
#include "vima/builtins/vb_vector.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_lookup.h"
#include "vima/vm/vm_regs.h"

namespace {

class VimaVectorTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 1};
    }
    void TearDown() override
    {
        vm_clear_all_objects();
        g_vm = vm_regs{};
        DataTest::TearDown();
    }
    value_object* reals(int r, int c, std::vector<double> x)
    {
        value_object* v = vm_new_matrix(VM_REAL, r, c);
        for (size_t k = 0; k < x.size(); ++k) vm_reals(v)[k] = x[k];
        return v;
    }
};

TEST_F(VimaVectorTest, ColumnMaximumReadsTheFirstColumnOnly)
{
    // The second column holds the largest number; only the first counts.
    EXPECT_EQ(vb_vec_colmax(reals(3, 2, {1.5, 99, 7.9, 100, -3, 200})), 7.0);
    EXPECT_EQ(vb_vec_colmax(reals(1, 3, {4.7, 9, 9})), 4.0);
    EXPECT_EQ(vb_vec_colmax(reals(2, 1, {-2.5, -7})), -2.0);
    // A missing value compares as large.
    EXPECT_GE(vb_vec_colmax(reals(2, 1, {3, MISSING_DOT})), MISSING_DOT);
    EXPECT_EQ(vb_vec_colmax(reals(0, 1, {})), 0.0);

    ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds_, 4, 1), 0);
    const double x[] = {2, 11.5, 3, 5};
    for (int i = 1; i <= 4; ++i) ds_put_num(x[i - 1], i, ds_, 1);
    value_object* view = vm_new_view(VM_REP_RANGE, 1, VM_REAL, 4);
    auto* n = (int32_t*)view->data;
    n[0] = 1;
    n[1] = 1;
    EXPECT_EQ(vb_vec_colmax(view), 11.0);
}

TEST_F(VimaVectorTest, FillsScaledAddAndCopy)
{
    value_object* v = reals(2, 3, {1, 2, 3, 4, 5, 6});
    vb_vec_fill(v, -0.5);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(vm_reals(v)[k], -0.5);
    std::vector<double> y = {1, 2, 3, 4}, x = {10, 20, 30, 40};
    vb_vec_axpy(y.data(), 3, x.data(), 0.5);
    EXPECT_EQ(y, (std::vector<double>{6, 12, 18, 4}));
    vb_vec_scale_copy(y.data(), 2, x.data(), -2);
    EXPECT_EQ(y, (std::vector<double>{-20, -40, 18, 4}));
    vb_vec_zero(3, y.data());
    EXPECT_EQ(y, (std::vector<double>{0, 0, 0, 4}));
}

TEST_F(VimaVectorTest, ColumnIntoMemberLinksTheNewVectorAndReleasesTheOld)
{
    value_object* slots[2] = {nullptr, nullptr};
    // A temporary: the slot holds the only link.
    ASSERT_EQ(vb_vec_col_into_member(reals(3, 2, {1, 9, 2, 9, 3, 9}), "", slots, 1), 0);
    value_object* first = slots[1];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rows, 3);
    EXPECT_EQ(first->cols, 1);
    EXPECT_EQ(vm_reals(first)[0], 1);
    EXPECT_EQ(vm_reals(first)[2], 3);
    EXPECT_EQ(first->links, 1);
    // A named one at level 0 is an external with its name's link and the slot's.
    ASSERT_EQ(vb_vec_col_into_member(reals(2, 1, {7, 8}), "colv", slots, 1), 0);
    value_object* named = slots[1];
    EXPECT_EQ(vm_find_external("colv"), named);
    EXPECT_EQ(named->level, -1);
    EXPECT_EQ(named->links, 2);
    EXPECT_EQ(vm_reals(named)[1], 8);
    // Replacing the named vector drops the slot's link only: the name keeps it.
    ASSERT_EQ(vb_vec_col_into_member(reals(1, 1, {4}), "", slots, 1), 0);
    EXPECT_EQ(named->links, 1);
    EXPECT_EQ(vm_find_external("colv"), named);
    EXPECT_EQ(slots[0], nullptr);
}

}  // namespace
