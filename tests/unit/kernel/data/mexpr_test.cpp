// Matrix pieces of expressions as the compiler and the evaluator handle them:
// the join operators inside a function's own brackets, matrix expressions as
// arguments of the functions that return numbers, row and column names as
// subscripts, and the naming by position of numbers turned into matrices.
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/commands.h"
#include "kernel/expr/expr.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_store.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

class MatrixExpr : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        store("A", 2, 2, {1, 2, 3, 4});
        store("B", 2, 2, {5, 6, 7, 8});
        const char* rows[] = {"y", "z"};
        const char* cols[] = {"u", "v"};
        mat_names_set("A", NK_MATRIX, MAT_ROWS, 2, nullptr, rows);
        mat_names_set("A", NK_MATRIX, MAT_COLS, 2, nullptr, cols);
        take();
    }
    // The value of a scalar expression as `display` compiles it ("rc=N" on failure).
    static std::string scalar(const char* text)
    {
        char out[256];
        int rc = expr_eval_text(text, out, sizeof out, nullptr);
        return rc ? "rc=" + std::to_string(rc) : std::string(out);
    }
    // Names of the user-namespace objects that are evaluator temporaries.
    static std::string temporaries()
    {
        std::string s;
        char name[NOBJ_NAME_MAX + 1];
        for (int kind : {NK_MATRIX, NK_MATRIX_ROWS, NK_MATRIX_COLS})
            for (void* p = nobj_next(nullptr, name, kind, nullptr); p;
                 p = nobj_next(p, name, kind, nullptr))
                if (name[0] >= '0' && name[0] <= '9') s += std::string(s.empty() ? "" : " ") + name;
        return s;
    }
};

TEST_F(MatrixExpr, JoinsInsideTheBracketsOfAOneArgumentFunction)
{
    struct row {
        const char* define;  // the matrix command's arguments
        int rc;              // expected return code
        const char* values;  // expected elements when it succeeds
    };
    const row rows[] = {
        {"V = vec(B \\ B)", 0, "5 / 7 / 5 / 7 / 6 / 8 / 6 / 8"},
        {"V = vec((B \\ B))", 0, "5 / 7 / 5 / 7 / 6 / 8 / 6 / 8"},
        {"V = diag(1, 2)", 198, ""},
        {"V = vec(B, B)", 198, ""},
        {"V = diag((1, 2))", 0, "1 0 / 0 2"},
        {"V = vecdiag(B' \\ B')", 503, ""},
        {"V = I(2) + inv(B \\ B)", 503, ""},
        {"V = hadamard(B \\ B, (1, 2 \\ 3, 4) \\ B)", 0, "5 12 / 21 32 / 25 36 / 49 64"},
    };
    for (const row& r : rows) {
        mat_drop("V");
        EXPECT_EQ(cmd(r.define), r.rc) << r.define;
        if (r.rc == 0) {
            EXPECT_EQ(values("V"), r.values) << r.define;
        }
        EXPECT_EQ(temporaries(), "") << r.define;
    }
    // The joined operand of a one-argument function names its result as the
    // join does: vec() names each element column:row.
    ASSERT_EQ(cmd("V = vec(A \\ A)"), 0);
    EXPECT_EQ(labels("V", MAT_ROWS), "u:y u:z u:y u:z v:y v:z v:y v:z");
}

TEST_F(MatrixExpr, MatrixArgumentsOfFunctionsThatReturnNumbers)
{
    struct row {
        const char* exp;   // scalar expression
        const char* want;  // its value or "rc=N"
    };
    const row rows[] = {
        {"trace(A + B)", "18"},
        {"trace(A - B)", "-8"},
        {"det(2 * I(2))", "4"},
        {"det(B - A)", "0"},
        {"trace(inv(A))", "-2.5"},
        {"trace(A')", "5"},
        {"rowsof(A \\ B)", "4"},
        {"colsof(A , B)", "rc=198"},
        {"colsof((A , B , A))", "6"},
        {"issymmetric(A * A')", "1"},
        {"diag0cnt(A - A)", "2"},
        {"matmissing(A / 0)", "."},
        {"mreldif(A + B, B + A)", "0"},
        {"trace(A \\ B)", "."},
        {"trace(A * (1, 2, 3))", "."},
        {"trace(A, B)", "rc=198"},
        {"trace(nosuch + A)", "rc=111"},
        {"1 + trace(2 * A) * 2", "21"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(scalar(r.exp), r.want) << r.exp;
        EXPECT_EQ(temporaries(), "") << r.exp;
    }
    // Outside a function's argument a matrix result is still refused.
    EXPECT_EQ(scalar("A + B"), "rc=509");
    EXPECT_EQ(scalar("inv(A)"), "rc=133");
}

TEST_F(MatrixExpr, ScalarFunctionsOfMatrixExpressionsRunPerObservation)
{
    add_obs(3);
    ASSERT_EQ(run(ds_cmd_generate, "t = trace(A + B) + _n"), 0);
    EXPECT_EQ(num("t", 1), 19);
    EXPECT_EQ(num("t", 3), 21);
    EXPECT_EQ(temporaries(), "");
}

TEST_F(MatrixExpr, RowAndColumnNamesAsSubscripts)
{
    // A name subscript gives a position range, so it makes a submatrix and
    // needs a matrix expression; the element by names goes through el().
    EXPECT_EQ(scalar("A[\"y\", \"u\"]"), "rc=509");
    EXPECT_EQ(scalar("el(A, rownumb(A, \"z\"), colnumb(A, \"v\"))"), "4");
    EXPECT_EQ(scalar("A[2, 1]"), "3");
    ASSERT_EQ(cmd("C = A[\"z\", \"u\"]"), 0);
    EXPECT_EQ(values("C"), "3");
    EXPECT_EQ(labels("C", MAT_ROWS), "z");
    EXPECT_EQ(labels("C", MAT_COLS), "u");
    ASSERT_EQ(cmd("C = A[\"y\"..\"z\", 2]"), 0);
    EXPECT_EQ(values("C"), "2 / 4");
    EXPECT_EQ(cmd("C = A[\"nosuch\", 1]"), 111);
    EXPECT_EQ(temporaries(), "");
}

TEST_F(MatrixExpr, NumbersTurnedIntoMatricesAreNamedByPosition)
{
    ASSERT_EQ(cmd("D = (1, 2 \\ 3, 4)"), 0);
    EXPECT_EQ(labels("D", MAT_ROWS), "r1 r2");
    EXPECT_EQ(labels("D", MAT_COLS), "c1 c2");
    // Next to a named matrix only the numbers' own rows and columns get
    // names by position; the named ones keep theirs.
    ASSERT_EQ(cmd("D = (A , (9 \\ 9)) \\ (7, 7, 7)"), 0);
    EXPECT_EQ(values("D"), "1 2 9 / 3 4 9 / 7 7 7");
    EXPECT_EQ(labels("D", MAT_COLS), "u v c3");
    EXPECT_EQ(labels("D", MAT_ROWS), "y z r3");
    // A run that fails leaves the target as it was.
    EXPECT_EQ(cmd("D = (1, 2 \\ 3)"), 503);
    EXPECT_EQ(values("D"), "1 2 9 / 3 4 9 / 7 7 7");
    EXPECT_EQ(temporaries(), "");
}

}  // namespace
