// Matrix operators of expressions run through the matrix command: values,
// storage, missing values, row and column names, conformability, the
// temporaries of a run, and the whole-matrix operations on plain names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

class MatOps : public MatrixTest {
protected:
    // Names of the values, row-name and column-name objects of the user
    // namespace that begin with a digit (the evaluator's temporaries).
    static std::string temporaries()
    {
        std::string s;
        char name[NOBJ_NAME_MAX + 1];
        for (int kind : {NK_MATRIX, NK_MATRIX_ROWS, NK_MATRIX_COLS})
            for (void* p = nobj_next(nullptr, name, kind, nullptr); p; p = nobj_next(p, name, kind, nullptr))
                if (name[0] >= '0' && name[0] <= '9') s += std::string(s.empty() ? "" : " ") + name;
        return s;
    }
    void names(const char* m, int side, std::vector<const char*> terms)
    {
        ASSERT_EQ(mat_names_set(m, NK_MATRIX, side, (int)terms.size(), nullptr, terms.data()), 0);
    }
};

TEST_F(MatOps, OperatorValuesAndStorage)
{
    store("A", 2, 2, {1, 2, 3, 4});
    store("B", 2, 2, {5, 6, 7, 8});
    store("V", 1, 3, {1, 2, 3});
    struct row {
        const char* exp;     // right-hand side
        const char* values;  // expected elements
        int storage;         // expected storage
    };
    const row rows[] = {
        {"A + B", "6 8 / 10 12", MAT_FULL},
        {"A - B", "-4 -4 / -4 -4", MAT_FULL},
        {"-A", "-1 -2 / -3 -4", MAT_FULL},
        {"A * B", "19 22 / 43 50", MAT_FULL},
        {"2 * A", "2 4 / 6 8", MAT_FULL},
        {"A * 2", "2 4 / 6 8", MAT_FULL},
        {"A / 4", "0.25 0.5 / 0.75 1", MAT_FULL},
        {"A'", "1 3 / 2 4", MAT_FULL},
        {"A , B", "1 2 5 6 / 3 4 7 8", MAT_FULL},
        {"A \\ V'' \\ B", "", 0},
        {"A \\ B", "1 2 / 3 4 / 5 6 / 7 8", MAT_FULL},
        {"A # (1 \\ 10)", "1 2 / 10 20 / 3 4 / 30 40", MAT_FULL},
        {"hadamard(A, B)", "5 12 / 21 32", MAT_FULL},
        {"vec(A)", "1 / 3 / 2 / 4", MAT_FULL},
        {"V * V'", "14", MAT_FULL},
        {"(3) * A", "3 6 / 9 12", MAT_FULL},
        {"A * (3)", "3 6 / 9 12", MAT_FULL},
        {"(A + B) * (A - B)", "-56 -56 / -88 -88", MAT_FULL},
        {"I(3) + I(3)", "2 0 0 / 0 2 0 / 0 0 2", MAT_PACKED},
        {"I(2) + (0,1 \\ 1,0)", "1 1 / 1 1", MAT_FULL},
        {"2 * I(2)", "2 0 / 0 2", MAT_PACKED},
        {"I(2)'", "1 0 / 0 1", MAT_PACKED},
        {"hadamard(I(2), J(2,2,3))", "3 0 / 0 3", MAT_PACKED},
        {"(1, 2 \\ 3, 4)", "1 2 / 3 4", MAT_FULL},
        {"1 + I(1)", "2", MAT_FULL},
        {"I(1) + 1", "2", MAT_FULL},
        {"A \\ 9, 9", "1 2 / 3 4 / 9 9", MAT_FULL},
    };
    for (const row& r : rows) {
        int rc = cmd("C = " + std::string(r.exp));
        if (!r.values[0]) {
            EXPECT_EQ(rc, 503) << r.exp;
            continue;
        }
        ASSERT_EQ(rc, 0) << r.exp << ": " << out();
        EXPECT_EQ(values("C"), r.values) << r.exp;
        EXPECT_EQ(storage("C"), r.storage) << r.exp;
        EXPECT_EQ(temporaries(), "") << r.exp;
    }
}

TEST_F(MatOps, MissingElements)
{
    const double a = missing_ext('a');
    store("M", 2, 2, {1, a, 3, 4});
    store("A", 2, 2, {1, 2, 3, 4});
    ASSERT_EQ(cmd("C = M + A"), 0);
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    mat_lookup("C", &h);
    EXPECT_EQ(mat_get(&h, 0, 1), MISSING_DOT);  // "." whatever code the operand held
    EXPECT_EQ(mat_get(&h, 1, 1), 8);
    ASSERT_EQ(cmd("C = 2 * M"), 0);
    mat_lookup("C", &h);
    EXPECT_EQ(mat_get(&h, 0, 1), a);  // scaling keeps the element's own code
    EXPECT_EQ(mat_get(&h, 1, 0), 6);
    ASSERT_EQ(cmd("C = A * ."), 0);
    mat_lookup("C", &h);
    for (int i = 0; i < 4; i++) EXPECT_EQ(mat_get(&h, i / 2, i % 2), MISSING_DOT) << i;
    ASSERT_EQ(cmd("C = M * A"), 0);  // a missing factor makes the sum "."
    mat_lookup("C", &h);
    EXPECT_EQ(mat_get(&h, 0, 0), MISSING_DOT);
    EXPECT_EQ(mat_get(&h, 1, 0), 15);
    ASSERT_EQ(cmd("C = M # (1, 2)"), 0);  // a missing outer element blanks its block
    mat_lookup("C", &h);
    EXPECT_EQ(mat_get(&h, 0, 2), MISSING_DOT);
    EXPECT_EQ(mat_get(&h, 0, 3), MISSING_DOT);
    EXPECT_EQ(mat_get(&h, 0, 1), 2);

    // Division by 0 or "." fails and leaves the target as it was.
    store("C", 1, 1, {42});
    for (const char* exp : {"C = A / 0", "C = A / .", "C = (A + A) / 0"}) {
        EXPECT_EQ(cmd(exp), 504) << exp;
        EXPECT_EQ(values("C"), "42") << exp;
        EXPECT_EQ(temporaries(), "") << exp;
    }
}

TEST_F(MatOps, NamesTravelWithResults)
{
    store("A", 2, 2, {1, 2, 3, 4});
    names("A", MAT_ROWS, {"a1", "a2"});
    names("A", MAT_COLS, {"x", "y"});
    store("B", 2, 1, {1, 2});
    names("B", MAT_ROWS, {"x", "y"});
    names("B", MAT_COLS, {"k"});
    store("S", 3, 4, std::vector<double>(12, 1.0));
    names("S", MAT_ROWS, {"s1", "s2", "s3"});
    names("S", MAT_COLS, {"t1", "t2", "t3", "t4"});
    struct row {
        const char* exp;   // right-hand side
        const char* rows;  // expected row labels
        const char* cols;  // expected column labels
    };
    const row rows[] = {
        {"(1,2 \\ 3,4) + A", "a1 a2", "x y"},
        {"A + (1,2 \\ 3,4)", "r1 r2", "c1 c2"},
        {"A * B", "a1 a2", "k"},
        {"A'", "x y", "a1 a2"},
        {"-A", "a1 a2", "x y"},
        {"A , B", "a1 a2", "x y k"},
        {"A \\ B'", "a1 a2 k", "x y"},
        {"(2) * S", "s1 s2 s3", "t1 t2 t3 t4"},
        {"(1, 2 \\ 3, 4) # B", "r1:x r1:y r2:x r2:y", "c1:k c2:k"},
        {"A # B", "a1:x a1:y a2:x a2:y", "x:k y:k"},
        {"vec(A)", "x:a1 x:a2 y:a1 y:a2", "c1"},
        {"(1, 2 \\ 3, 4)", "r1 r2", "c1 c2"},
        {"(A, (7 \\ 8))", "a1 a2", "x y c3"},
    };
    for (const row& r : rows) {
        ASSERT_EQ(cmd("C = " + std::string(r.exp)), 0) << r.exp << ": " << out();
        EXPECT_EQ(labels("C", MAT_ROWS), r.rows) << r.exp;
        EXPECT_EQ(labels("C", MAT_COLS), r.cols) << r.exp;
    }
}

TEST_F(MatOps, ConformabilityAndAbsentOperands)
{
    store("A", 2, 2, {1, 2, 3, 4});
    store("R", 1, 3, {1, 2, 3});
    store("E", 0, 0, {});
    for (const char* exp : {"A + R", "R * A", "(1,2) \\ (3,4,5)", "(1,2) , (3 \\ 4)",
                            "hadamard(A, R)", "A * R"}) {
        take();
        EXPECT_EQ(cmd("C = " + std::string(exp)), 503) << exp;
        EXPECT_EQ(out(), "conformability error") << exp;
        EXPECT_EQ(values("C"), "absent") << exp;
        EXPECT_EQ(temporaries(), "") << exp;
    }
    // Joining with an empty matrix copies the other operand; two empty ones
    // report the right operand.
    ASSERT_EQ(cmd("C = A , E"), 0);
    EXPECT_EQ(values("C"), "1 2 / 3 4");
    ASSERT_EQ(cmd("C = E \\ R"), 0);
    EXPECT_EQ(values("C"), "1 2 3");
    store("F", 0, 0, {});
    take();
    EXPECT_EQ(cmd("C = E , F"), 111);
    EXPECT_EQ(out(), "matrix F not found");
    EXPECT_EQ(cmd("C = A + E"), 111);
    EXPECT_EQ(temporaries(), "");
    // 908: a result larger than matsize.
    g_set.matsize = 10;
    store("W", 1, 6, std::vector<double>(6, 1.0));
    EXPECT_EQ(cmd("C = W , W"), 908);
    EXPECT_EQ(cmd("C = W # W"), 908);
    EXPECT_EQ(cmd("C = vec((W \\ W))"), 908);
    EXPECT_EQ(cmd("C = W , (1,2,3,4)"), 0);
}

TEST_F(MatOps, TemporariesAreReusedAndDropped)
{
    store("A", 2, 2, {1, 2, 3, 4});
    store("B", 2, 2, {5, 6, 7, 8});
    // A user-matrix copy makes no temporary; a sum exactly one, which becomes C.
    ASSERT_EQ(cmd("C = A"), 0);
    EXPECT_EQ(values("C"), "1 2 / 3 4");
    EXPECT_EQ(values("A"), "1 2 / 3 4");
    ASSERT_EQ(cmd("C = A + B"), 0);
    EXPECT_EQ(temporaries(), "");
    ASSERT_EQ(cmd("C = (A + B) * (A - B) + I(2)"), 0);
    EXPECT_EQ(values("C"), "-55 -56 / -88 -87");
    EXPECT_EQ(temporaries(), "");
    // A failing step drops every temporary made before it.
    EXPECT_EQ(cmd("C = (A + B) * (A - B) * (1,2,3)"), 503);
    EXPECT_EQ(temporaries(), "");
    EXPECT_EQ(values("C"), "-55 -56 / -88 -87");
    // Operands are never changed.
    EXPECT_EQ(values("A"), "1 2 / 3 4");
    EXPECT_EQ(values("B"), "5 6 / 7 8");
    // A scalar function of a matrix expression drops its temporary.
    ASSERT_EQ(cmd("t = trace(A + B)"), 0);
    EXPECT_EQ(values("t"), "18");
    EXPECT_EQ(temporaries(), "");
}

// Products, scalings, traces, diagonals and sweep inverses of named
// matrices, as the matrix command reaches them.
TEST_F(MatOps, NamedProductsAndScalings)
{
    store("A", 3, 2, {1, 2, 3, 4, 5, 6});
    store("B", 3, 4, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1});
    ASSERT_EQ(cmd("R = A' * B"), 0);
    EXPECT_EQ(values("R"), "1 3 5 9 / 2 4 6 12");
    store("J", 2, 2, {1, 1, 1, 1});
    store("v", 1, 2, {2, 3});
    ASSERT_EQ(cmd("R = J * diag(v)"), 0);  // column scaling
    EXPECT_EQ(values("R"), "2 3 / 2 3");
    ASSERT_EQ(cmd("R = diag(v) * J * diag(v)"), 0);
    EXPECT_EQ(values("R"), "4 6 / 6 9");
    ASSERT_EQ(cmd("R = diag(v) * J"), 0);  // row scaling
    EXPECT_EQ(values("R"), "2 2 / 3 3");

    store("I3", 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, MAT_PACKED);
    ASSERT_EQ(cmd("t = trace(I3)"), 0);
    EXPECT_EQ(values("t"), "3");

    store("S", 2, 2, {1, 2, 3, 4});
    EXPECT_EQ(cmd("D = diag(S)"), 503);
    store("v", 1, 3, {1, 2, 3});
    ASSERT_EQ(cmd("D = diag(v)"), 0);
    EXPECT_EQ(values("D"), "1 0 0 / 0 2 0 / 0 0 3");

    store("S", 2, 2, {4, 2, 2, 3});
    ASSERT_EQ(cmd("Si = invsym(S)"), 0);
    EXPECT_EQ(values("Si"), "0.375 -0.25 / -0.25 0.5");
    ASSERT_EQ(cmd("Sd = diag(vecdiag(S))"), 0);
    EXPECT_EQ(values("Sd"), "4 0 / 0 3");
    store("A", 2, 2, {5, 5, 5, 5});
    store("B", 2, 2, {1, 2, 3, 4});
    ASSERT_EQ(cmd("A = A - B"), 0);
    EXPECT_EQ(values("A"), "4 3 / 2 1");
    ASSERT_EQ(cmd("e = A[2, 1]"), 0);
    EXPECT_EQ(values("e"), "2");
}

}  // namespace

namespace {

TEST_F(MatOps, EstimationMatricesAreFetchedWithTheirNames)
{
    store("_b", 1, 3, {0.5, 1, 2}, MAT_FULL, NK_EST_RESULT);
    store("VCE", 3, 3, {1, 0, 0, 0, 2, 0, 0, 0, 3}, MAT_PACKED, NK_EST_RESULT);
    const char* eqs[] = {"eq1", "eq1", "eq2"};
    const char* terms[] = {"x", "_cons", "_cons"};
    ASSERT_EQ(mat_names_set("colnames", NK_EST_RESULT, MAT_COLS, 3, eqs, terms), 0);
    mat_cur_kind = NK_MATRIX;
    est_kind_code = 19;  // results posted by ereturn post, with equations
    ASSERT_EQ(cmd("X = e(b) * e(V)"), 0) << out();
    EXPECT_EQ(values("X"), "0.5 2 6");
    EXPECT_EQ(labels("X", MAT_COLS), "eq1:x eq1:_cons eq2:_cons");
    ASSERT_EQ(cmd("X = e(b)"), 0);
    EXPECT_EQ(values("X"), "0.5 1 2");
    EXPECT_EQ(labels("X", MAT_COLS), "eq1:x eq1:_cons eq2:_cons");
    // The estimation results themselves are untouched; no scratch matrix is left.
    EXPECT_EQ(values("_b", NK_EST_RESULT), "0.5 1 2");
    EXPECT_EQ(values("<mat1>"), "absent");
    EXPECT_EQ(temporaries(), "");
}

}  // namespace
