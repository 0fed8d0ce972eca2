// matrix cat: joining user matrices by name side by side and one below
// another, transposed operands, the labels carried along, and the refusals
// that leave the target as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/scalars.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

class MatCat : public MatrixTest {
protected:
    // A rows x cols matrix with row labels and column labels (null: none).
    void named(const char* name, int rows, int cols, const std::vector<double>& v,
               std::vector<const char*> row_terms, std::vector<const char*> col_terms,
               std::vector<const char*> col_eqs = {})
    {
        store(name, rows, cols, v);
        ASSERT_EQ(mat_names_set(name, NK_MATRIX, MAT_ROWS, rows, nullptr, row_terms.data()), 0);
        ASSERT_EQ(mat_names_set(name, NK_MATRIX, MAT_COLS, cols, col_eqs.empty() ? nullptr : col_eqs.data(),
                                col_terms.data()),
                  0);
    }
    // A 2 x 2 A, a 2 x 1 B, a 1 x 3 C and a 1 x 1 D, each with its own labels.
    void SetUp() override
    {
        MatrixTest::SetUp();
        named("A", 2, 2, {1, 2, 3, 4}, {"a1", "a2"}, {"x", "y"});
        named("B", 2, 1, {5, 6}, {"b1", "b2"}, {"z"});
        named("C", 1, 3, {7, 8, 9}, {"c1"}, {"u", "v", "w"});
        named("D", 1, 1, {10}, {"d1"}, {"t"});
    }
    struct shape {
        std::string values;  // "a b / c d"
        std::string rows;    // row labels
        std::string cols;    // column labels
    };
    shape result(const char* name)
    {
        return {values(name), labels(name, MAT_ROWS), labels(name, MAT_COLS)};
    }
};

TEST_F(MatCat, JoinsBlocksWithTheirLabels)
{
    struct row {
        const char* line;
        const char* values;
        const char* rows;
        const char* cols;
    } cases[] = {
        {"cat R = A , B \\ C", "1 2 5 / 3 4 6 / 7 8 9", "a1 a2 c1", "x y z"},
        {"cat R = A B", "1 2 5 / 3 4 6", "a1 a2", "x y z"},
        {"cat R = A \\ D , D", "1 2 / 3 4 / 10 10", "a1 a2 d1", "x y"},
        {"cat R = A \\ C' , C'", "1 2 / 3 4 / 7 7 / 8 8 / 9 9", "a1 a2 u v w", "x y"},
        {"cat R = A'", "1 3 / 2 4", "x y", "a1 a2"},
        {"cat R = C \\ A B", "7 8 9 / 1 2 5 / 3 4 6", "c1 a1 a2", "u v w"},
        {"cat R = A , B \\ A , B", "1 2 5 / 3 4 6 / 1 2 5 / 3 4 6", "a1 a2 a1 a2", "x y z"},
    };
    for (const row& c : cases) {
        ASSERT_EQ(cmd(c.line), 0) << c.line;
        const shape s = result("R");
        EXPECT_EQ(s.values, c.values) << c.line;
        EXPECT_EQ(s.rows, c.rows) << c.line;
        EXPECT_EQ(s.cols, c.cols) << c.line;
        EXPECT_EQ(storage("R"), MAT_FULL) << c.line;
    }
    EXPECT_EQ(values("<mat1>"), "absent");
}

TEST_F(MatCat, EquationsAndStoragesCarryOver)
{
    named("E", 1, 2, {1, 2}, {"r"}, {"x", "_cons"}, {"eq1", "eq1"});
    store("P", 2, 2, {1, 2, 2, 3}, MAT_PACKED);
    store("S", 2, 2, {0, 4, 0, 0}, MAT_SPARSE);
    ASSERT_EQ(cmd("cat R = E \\ P"), 0);
    EXPECT_EQ(values("R"), "1 2 / 1 2 / 2 3");
    EXPECT_EQ(labels("R", MAT_COLS), "eq1:x eq1:_cons");
    EXPECT_EQ(labels("R", MAT_ROWS), "r r1 r2");
    ASSERT_EQ(cmd("cat R = S' , P"), 0);
    EXPECT_EQ(values("R"), "0 0 1 2 / 4 0 2 3");
    EXPECT_EQ(labels("R", MAT_COLS), "r1 r2 c1 c2");
}

TEST_F(MatCat, TargetMayBeAnOperandAndReplacesAScalar)
{
    ASSERT_EQ(cmd("cat A = A , A"), 0);
    EXPECT_EQ(values("A"), "1 2 1 2 / 3 4 3 4");
    EXPECT_EQ(labels("A", MAT_COLS), "x y x y");
    ASSERT_EQ(res_scalar_set("K", 3), 0);
    ASSERT_EQ(cmd("cat K = D"), 0);
    bool is_string = false;
    EXPECT_FALSE(res_scalar_exists("K", &is_string));
    EXPECT_EQ(values("K"), "10");
}

TEST_F(MatCat, RefusalsLeaveTheTargetAlone)
{
    struct row {
        const char* line;
        int rc;
        const char* message;  // null: not checked
    } cases[] = {
        {"cat D A", 198, nullptr},
        {"cat D =", 198, nullptr},
        {"cat D = A ,", 198, nullptr},
        {"cat D = A , \\ B", 198, nullptr},
        {"cat D = A , 1x", 198, "1x invalid name"},
        {"cat D = A , Z", 111, "matrix Z not found"},
        {"cat _b = A", 198, "_b invalid name (reserved word)"},
        {"cat 1D = A", 198, "1D invalid name"},
        {"cat D = A , C", 503, "conformability error"},
        {"cat D = A \\ A , B", 503, nullptr},      // B beside two complete blocks of four rows
        {"cat D = A \\ B", 503, nullptr},          // the new block would be narrower, then left open
        {"cat D = A \\ C", 503, nullptr},          // wider than the blocks above
        {"cat D = A \\ D , B", 503, nullptr},      // B has two rows, the open block one
        {"cat D = A \\ D , C", 503, nullptr},      // C overfills the open block
        {"cat D = A \\ D \\ D", 503, nullptr},     // a new block below an open one
        {"cat D = B , A \\ D", 503, nullptr},      // the last block stays open
    };
    for (const row& c : cases) {
        take();
        EXPECT_EQ(cmd(c.line), c.rc) << c.line;
        const std::string printed = out();
        if (c.message) {
            EXPECT_EQ(printed, c.message) << c.line;
        }
        EXPECT_EQ(values("D"), "10") << c.line;
        EXPECT_EQ(labels("D", MAT_ROWS), "d1") << c.line;
    }
}

TEST_F(MatCat, MatsizeBoundsTheResult)
{
    g_set.matsize = 10;
    store("W", 6, 6, std::vector<double>(36, 1.0));
    store("T", 11, 1, std::vector<double>(11, 2.0));
    EXPECT_EQ(cmd("cat R = W \\ W"), 908);
    EXPECT_EQ(cmd("cat R = W , W"), 908);
    EXPECT_EQ(cmd("cat R = T"), 908);
    EXPECT_EQ(cmd("cat R = T'"), 908);
    EXPECT_EQ(values("R"), "absent");
    ASSERT_EQ(cmd("cat R = W , W'"), 908);
    store("V", 4, 6, std::vector<double>(24, 3.0));
    ASSERT_EQ(cmd("cat R = W \\ V"), 0);
    EXPECT_EQ(values("R").substr(0, 11), "1 1 1 1 1 1");
}

}  // namespace
