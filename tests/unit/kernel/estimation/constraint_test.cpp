// The constraint store and the constraint matrix "Cns": a list of numbered
// constraints or a user matrix becomes "Cns"; a list that fails leaves "Cns"
// as it was, and each constraint's rows enter whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/estimation/constraint.h"
#include "kernel/estimation/hyp.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/results.h"
#include "tests/unit/kernel/estimation/est_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

class ConstraintTest : public EstCmdTest {
protected:
    void SetUp() override
    {
        EstCmdTest::SetUp();
        cns_drop(0);
        mat("b = (1, 2, 3)", "x1 x2 _cons");
        ASSERT_EQ(ereturn("post b, depname(y)"), 0) << out();
        code_ = est_kind_code;
    }
    void TearDown() override
    {
        cns_drop(0);
        EstCmdTest::TearDown();
    }
    // "Cns" row by row, empty when it does not exist.
    std::vector<double> cns()
    {
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        matrix_handle h;
        std::vector<double> v;
        if (mat_lookup("Cns", &h)) {
            v.resize((size_t)h.rows * (size_t)h.cols);
            mat_to_array(&h, v.data());
        }
        mat_cur_kind = saved;
        return v;
    }
    int code_ = 0;
};

TEST_F(ConstraintTest, StoreDefinesRedefinesAndDrops)
{
    EXPECT_EQ(cns_text(4), nullptr);
    ASSERT_EQ(cns_define(4, "x1 = x2"), 0);
    EXPECT_STREQ(cns_text(4), "x1 = x2");
    ASSERT_EQ(cns_define(4, "x1 = 1"), 0);
    EXPECT_STREQ(cns_text(4), "x1 = 1");
    ASSERT_EQ(cns_define(4, ""), 0);  // an empty text drops it
    EXPECT_EQ(cns_text(4), nullptr);
    ASSERT_EQ(cns_define(1, "x1 = 1"), 0);
    ASSERT_EQ(cns_define(1999, "x2 = 1"), 0);
    cns_drop(0);
    EXPECT_EQ(cns_text(1), nullptr);
    EXPECT_EQ(cns_text(1999), nullptr);
}

TEST_F(ConstraintTest, ListBuildsRowsInOrderSkippingUndefined)
{
    ASSERT_EQ(cns_define(1, "x1 = x2"), 0);
    ASSERT_EQ(cns_define(3, "x2 = 0.5"), 0);
    ASSERT_EQ(cns_apply_list("3 2 1", code_), 0) << out();
    const std::vector<double> want = {0, 1, 0, 0.5, 1, -1, 0, 0};
    EXPECT_EQ(cns(), want);
    // The estimation-kind code in force is the caller's again.
    EXPECT_EQ(est_kind_code, code_);
}

TEST_F(ConstraintTest, FailingListLeavesCnsAsBefore)
{
    ASSERT_EQ(cns_define(1, "x1 = x2"), 0);
    ASSERT_EQ(cns_define(2, "x2 = 0.5"), 0);
    ASSERT_EQ(cns_define(3, "x1 x2 nosuch"), 0);  // a list whose last name is unknown
    // No "Cns" before: none after.
    EXPECT_EQ(cns_apply_list("1 2 3", code_), 111);
    out();
    EXPECT_TRUE(cns().empty());
    // Rows already there stay exactly as they were.
    ASSERT_EQ(cns_apply_list("2", code_), 0);
    const std::vector<double> before = cns();
    EXPECT_EQ(cns_apply_list("1 3", code_), 111);
    out();
    EXPECT_EQ(cns(), before);
    // One constraint alone: whole or nothing.
    EXPECT_EQ(cns_add_one("x1 x2 nosuch"), 111);
    out();
    EXPECT_EQ(cns(), before);
    EXPECT_EQ(cns_add_one("[x1"), 198);
    out();
    EXPECT_EQ(cns(), before);
}

TEST_F(ConstraintTest, NothingDefinedIsNotFound)
{
    EXPECT_EQ(cns_apply_list("7 8", code_), 111);
    EXPECT_EQ(out(), "constraint Cns not found");
    EXPECT_EQ(cns_apply_list("   ", code_), 0);
    EXPECT_TRUE(cns().empty());
}

TEST_F(ConstraintTest, UserMatrixReplacesOrAppends)
{
    mat("C = (1, 0, 0, 2)");
    ASSERT_EQ(cns_apply_list("C", code_), 0) << out();
    EXPECT_EQ(cns(), (std::vector<double>{1, 0, 0, 2}));
    mat("D = (0, 1, 0, 3)");
    ASSERT_EQ(cns_install_matrix("D", 1), 0);
    EXPECT_EQ(cns(), (std::vector<double>{1, 0, 0, 2, 0, 1, 0, 3}));
    // A matrix of the wrong width changes nothing.
    mat("E = (1, 2)");
    EXPECT_EQ(cns_apply_list("E", code_), 503);
    out();
    EXPECT_EQ(cns(), (std::vector<double>{1, 0, 0, 2, 0, 1, 0, 3}));
}

TEST_F(ConstraintTest, RequestNeedsResultsThatTakeConstraints)
{
    hyp_request req{};
    ASSERT_EQ(cns_request_init(&req), 0);
    EXPECT_STREQ(req.name, "Cns");
    EXPECT_EQ(req.k, 3);
    EXPECT_EQ(req.total, 3);
    EXPECT_EQ(req.accumulate, 1);
    est_clear_all(0);
    EXPECT_EQ(cns_request_init(&req), 9501);
    EXPECT_EQ(out(), "");
}

TEST_F(ConstraintTest, ListingIntoResults)
{
    ASSERT_EQ(cns_define(1, "x1 = x2"), 0);
    ASSERT_EQ(cns_apply_list("1", code_), 0);
    char flag = 0;
    ASSERT_EQ(cns_build_for_kind(code_, &flag), 0);
    double k = -1;
    ASSERT_TRUE(r_scalar_value("k", &k));
    EXPECT_EQ(k, 1);
    ASSERT_NE(r_macro_text("cns1"), nullptr);
    EXPECT_STREQ(r_macro_text("cns1"), "x1 - x2 = 0");
    est_clear_all(0);
    ASSERT_EQ(cns_build_for_kind(code_, &flag), 0);
    ASSERT_TRUE(r_scalar_value("k", &k));
    EXPECT_EQ(k, 0);
}

}  // namespace
