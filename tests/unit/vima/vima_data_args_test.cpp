// Tests of the index arguments shared by Vima's cell and view built-ins:
// observation ranges, real variable lists and selections.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/base/missing.h"
#include "tests/unit/support/data_fixture.h"
#include "vima/builtins/vb_data.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

namespace {

class VimaDataArgsTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        vm_clear_all_objects();
        g_vm = vm_regs{};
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
    // x (1, ., 3) and y (10, 20, 30), both double.
    void make_data_xy()
    {
        ASSERT_EQ(ds_add_var(ds_, "x", ST_DOUBLE, nullptr), 0);
        ASSERT_EQ(ds_add_var(ds_, "y", ST_DOUBLE, nullptr), 0);
        ASSERT_EQ(ds_add_obs(ds_, 3, 1), 0);
        for (int i = 1; i <= 3; ++i) {
            ds_put_num(i == 2 ? MISSING_DOT : i, i, ds_, 1);
            ds_put_num(10.0 * i, i, ds_, 2);
        }
    }
};

// One row of an observation argument over N = 6: the range, or 3300.
TEST_F(VimaDataArgsTest, ObservationRowsFollowTheirRules)
{
    struct row_case {
        std::vector<double> row;  // one or two elements
        int rc;
        int64_t first, last;
    };
    const double m = MISSING_DOT;
    const row_case cases[] = {
        {{m}, 0, 1, 6},          // all observations
        {{2.9}, 0, 2, 2},        // truncated
        {{0.5}, 3300, 0, 0},
        {{7}, 3300, 0, 0},
        {{2, 4}, 0, 2, 4},
        {{3, 2}, 0, 3, 2},       // an empty range
        {{7, 6}, 0, 7, 6},       // empty, starting past the end
        {{4, 2}, 3300, 0, 0},
        {{m, 6}, 0, 6, 6},       // a missing first element is the last observation
        {{m, 5}, 0, 6, 5},
        {{m, 4}, 3300, 0, 0},
        {{1, m}, 0, 1, 6},
        {{0, 3}, 3300, 0, 0},
        {{1, 7}, 3300, 0, 0},
    };
    for (const row_case& c : cases) {
        g_vm.error = 0;
        value_object* i = reals(1, (int)c.row.size(), c.row);
        int64_t first = 0, last = 0;
        EXPECT_EQ(vb_obs_range(i, 0, 6, &first, &last), c.rc) << c.row[0];
        if (c.rc) {
            EXPECT_EQ(g_vm.error, c.rc);
            continue;
        }
        EXPECT_EQ(first, c.first) << c.row[0];
        EXPECT_EQ(last, c.last) << c.row[0];
    }
}

TEST_F(VimaDataArgsTest, VariableListsAndSelections)
{
    make_data_xy();
    std::vector<int> vars;
    EXPECT_EQ(vb_real_vars(reals(1, 1, {MISSING_DOT}), &vars), 0);
    EXPECT_EQ(vars, (std::vector<int>{1, 2}));
    EXPECT_EQ(vb_real_vars(reals(1, 2, {2, 1.7}), &vars), 0);
    EXPECT_EQ(vars, (std::vector<int>{2, 1}));
    EXPECT_EQ(vb_real_vars(reals(1, 1, {2.5}), &vars), 3300);  // compared before truncation
    g_vm.error = 0;
    int sel = 99;
    EXPECT_EQ(vb_select_arg(nullptr, 1, &sel), 0);
    EXPECT_EQ(sel, VB_SEL_NONE);
    EXPECT_EQ(vb_select_arg(reals(1, 1, {0}), 1, &sel), 0);
    EXPECT_EQ(sel, VB_SEL_COMPLETE);
    EXPECT_EQ(vb_select_arg(reals(1, 1, {0}), 0, &sel), 3300);  // stores take no complete cases
    g_vm.error = 0;
    EXPECT_EQ(vb_select_arg(reals(1, 1, {1.5}), 0, &sel), 0);
    EXPECT_EQ(sel, 1);
    // Complete cases drop observation 2; the selection variable y keeps all.
    std::vector<int> both{1, 2};
    EXPECT_FALSE(vb_obs_kept(2, VB_SEL_COMPLETE, both, 0));
    EXPECT_TRUE(vb_obs_kept(3, VB_SEL_COMPLETE, both, 0));
    EXPECT_TRUE(vb_obs_kept(2, 2, both, 0));
    EXPECT_EQ(vb_count_kept(reals(1, 1, {MISSING_DOT}), VB_SEL_COMPLETE, both, 0), 2);
    // The selection variable x: a missing value counts as nonzero.
    EXPECT_EQ(vb_count_kept(reals(1, 1, {MISSING_DOT}), 1, both, 0), 3);
}

}  // namespace
