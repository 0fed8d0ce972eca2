// Matrix functions of expressions (inv, invsym, cholesky, corr, sweep, I, J,
// matuniform, diag, vecdiag) and the scalar functions of named matrices,
// run through the matrix command; figures from mat_ops_table.py.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/expr/rng.h"
#include "kernel/base/missing.h"
#include "kernel/base/version.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

// Matrices are n x n and compact. The chol and corr members are read only if spd is set. The pivot
// of sweep2 counts from 1, so it is the second diagonal element.
struct ref_case {
    const char* name;            // case name
    int n;                       // order
    bool spd;                    // symmetric positive definite
    std::vector<double> a;       // the matrix, row by row
    std::vector<double> inv;     // its inverse
    double det;                  // its determinant
    std::vector<double> chol;    // lower Cholesky factor (spd only)
    std::vector<double> corr;    // correlation matrix (spd only)
    std::vector<double> sweep2;  // swept on pivot 2
};

// The table is included between the braces, so it may contain only initializers in the member
// order of ref_case.
const ref_case kCases[] = {
#include "tests/unit/kernel/matrix/mat_ops_table.inc"
};

class MatFuncs : public MatrixTest {
protected:
    // Defines the user matrix name from a case's values.
    void put(const char* name, const ref_case& c)
    {
        store(name, c.n, c.n, c.a);
    }
    // Compares every element of a user matrix with the reference figures.
    void expect_near(const char* name, const std::vector<double>& want, const std::string& what)
    {
        mat_cur_kind = NK_MATRIX;
        matrix_handle h;
        // A failed ASSERT leaves this helper but not the test that called it, so the remaining
        // cases still run.
        ASSERT_NE(mat_lookup(name, &h), nullptr) << what;
        ASSERT_EQ((size_t)h.rows * h.cols, want.size()) << what;
        for (int i = 0; i < h.rows; i++)
            for (int j = 0; j < h.cols; j++) {
                double w = want[(size_t)i * h.cols + j];
                // The tolerance is absolute for small figures and relative for large ones: 1e-12
                // for an expected 0.01, 2e-10 for an expected 200.
                EXPECT_NEAR(mat_get(&h, i, j), w, 1e-12 * std::max(1.0, std::fabs(w)))
                    << what << " (" << i << "," << j << ")";
            }
    }
    // A scalar expression evaluated by the matrix command into the 1 x 1 matrix "s".
    double scalar(const std::string& exp)
    {
        int rc = cmd("s = " + exp);
        // A failed command yields -1e300, which differs from the expected figures and from the
        // missing value, so the comparison fails instead of reading an old "s" from an earlier
        // call.
        if (rc) return -1e300;
        mat_cur_kind = NK_MATRIX;
        matrix_handle h;
        mat_lookup("s", &h);
        return mat_get(&h, 0, 0);
    }
};

TEST_F(MatFuncs, InversesFactorsAndSweepsMatchReference)
{
    for (const ref_case& c : kCases) {
        put("A", c);
        ASSERT_EQ(cmd("X = inv(A)"), 0) << c.name;
        expect_near("X", c.inv, std::string("inv ") + c.name);
        EXPECT_EQ(storage("X"), MAT_FULL);
        EXPECT_NEAR(scalar("det(A)"), c.det, 1e-12 * std::fabs(c.det)) << c.name;
        // The pivot number is rounded: 1.6 selects pivot 2, whereas cutting off the fraction would
        // select pivot 1.
        ASSERT_EQ(cmd("X = sweep(A, 1.6)"), 0) << c.name;
        expect_near("X", c.sweep2, std::string("sweep ") + c.name);
        if (!c.spd) {
            // Code 505 means not symmetric, so a table row without spd must hold a matrix that is
            // not symmetric, not merely one that is indefinite.
            EXPECT_EQ(cmd("X = invsym(A)"), 505) << c.name;
            continue;
        }
        ASSERT_EQ(cmd("X = invsym(A)"), 0) << c.name;
        expect_near("X", c.inv, std::string("invsym ") + c.name);
        EXPECT_EQ(storage("X"), MAT_PACKED);
        ASSERT_EQ(cmd("X = cholesky(A)"), 0) << c.name;
        expect_near("X", c.chol, std::string("cholesky ") + c.name);
        EXPECT_EQ(storage("X"), MAT_FULL);
        ASSERT_EQ(cmd("X = corr(A)"), 0) << c.name;
        expect_near("X", c.corr, std::string("corr ") + c.name);
        EXPECT_EQ(storage("X"), MAT_PACKED);
        // The same on a temporary operand, which the function overwrites.
        ASSERT_EQ(cmd("X = inv(A + J(rowsof(A), rowsof(A), 0))"), 0) << c.name;
        expect_near("X", c.inv, std::string("inv of temporary ") + c.name);
    }
}

TEST_F(MatFuncs, FunctionErrorsAndMessages)
{
    store("A", 2, 3, {1, 2, 3, 4, 5, 6});
    store("NS", 2, 2, {1, 1, 1.5, 1});
    store("Z", 2, 2, {1, 2, 0, 0});
    store("ZP", 2, 2, {0, 1, 1, 0});
    store("M", 2, 2, {1, MISSING_DOT, MISSING_DOT, 1});
    store("T", 2, 2, {4, 1, 1, 3});
    struct row {
        const char* exp;  // right-hand side
        int rc;           // expected code
        const char* msg;  // expected printed text
    };
    // Sizes are rounded before they are tested, so I(0.4) asks for order 0 and is refused. An
    // empty msg means that the text is not checked. The inverse of a matrix with a zero row gives
    // the missing-values code, as a singular matrix does.
    const row rows[] = {
        {"I(0.4)", 198, "invalid syntax"},
        {"I(.)", 198, "invalid syntax"},
        {"J(2, 0, 1)", 198, "invalid syntax"},
        {"I(401)", 908, ""},
        {"matuniform(401, 1)", 908, ""},
        {"inv(A)", 503, "conformability error"},
        {"invsym(NS)", 505, "matrix not symmetric"},
        {"inv(Z)", 504, "matrix has missing values"},
        {"inv(M)", 504, "inv(): matrix has missing values"},
        {"invsym(M)", 504, "invsym(): matrix has missing values"},
        {"cholesky((1,2 \\ 2,1))", 506, "matrix not positive definite"},
        {"corr((0,0 \\ 0,1))", 504, "corr(): matrix has zero or negative values on diagonal"},
        {"sweep(T, 0)", 503, "conformability error"},
        {"sweep(T, 3)", 503, "conformability error"},
        {"sweep(T, .)", 503, "conformability error"},
        {"sweep(ZP, 1)", 508, "sweep(): matrix has zero values on diagonal"},
        {"diag(T)", 503, "conformability error"},
        {"vecdiag(A)", 503, "conformability error"},
        {"inv(nosuch)", 111, ""},
    };
    for (const row& r : rows) {
        // Discards whatever was printed before, so the text examined below comes from this
        // expression alone.
        take();
        EXPECT_EQ(cmd("X = " + std::string(r.exp)), r.rc) << r.exp;
        std::string printed = out();
        if (r.msg[0]) {
            EXPECT_NE(printed.find(r.msg), std::string::npos) << r.exp << ": " << printed;
        }
        // X is never created by these rows, so a failing function must not leave even a partial
        // result behind.
        EXPECT_EQ(values("X"), "absent") << r.exp;
    }
}

TEST_F(MatFuncs, ConstructorsSizesStorageAndNames)
{
    // A half is rounded up, so 2.5 gives order 3.
    ASSERT_EQ(cmd("X = I(2.5)"), 0);
    EXPECT_EQ(values("X"), "1 0 0 / 0 1 0 / 0 0 1");
    EXPECT_EQ(storage("X"), MAT_PACKED);
    EXPECT_EQ(labels("X", MAT_ROWS), "r1 r2 r3");
    // A square constant matrix is symmetric and stored packed, while the 2 x 3 one below needs
    // full storage.
    ASSERT_EQ(cmd("X = J(3,3,0)"), 0);
    EXPECT_EQ(storage("X"), MAT_PACKED);
    ASSERT_EQ(cmd("X = J(2,3,.b)"), 0);
    EXPECT_EQ(storage("X"), MAT_FULL);
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    mat_lookup("X", &h);
    EXPECT_EQ(mat_get(&h, 1, 2), missing_ext('b'));
    EXPECT_EQ(labels("X", MAT_COLS), "c1 c2 c3");

    // matuniform draws row by row from the seeded stream.
    rng_set_seed(12345);
    std::vector<double> draws;
    for (int i = 0; i < 4; i++) draws.push_back(rng_uniform());
    // Setting the same seed again rewinds the stream, so the function must reproduce the recorded
    // draws exactly, element i landing in row i / 2 and column i % 2.
    rng_set_seed(12345);
    ASSERT_EQ(cmd("U = matuniform(2,2)"), 0);
    mat_cur_kind = NK_MATRIX;
    mat_lookup("U", &h);
    EXPECT_EQ(h.storage, MAT_FULL);
    for (int i = 0; i < 4; i++) EXPECT_EQ(mat_get(&h, i / 2, i % 2), draws[i]) << i;
}

TEST_F(MatFuncs, NamesOfFunctionResults)
{
    store("S", 2, 2, {4, 2, 2, 3});
    const char* rn[] = {"a", "b"};
    const char* cn[] = {"x", "y"};
    const char* eq[] = {"e1", "e2"};
    // Rows and columns get different names, and only the rows have equations, so any exchange of
    // the two sides is visible in the results.
    ASSERT_EQ(mat_names_set("S", NK_MATRIX, MAT_ROWS, 2, eq, rn), 0);
    ASSERT_EQ(mat_names_set("S", NK_MATRIX, MAT_COLS, 2, nullptr, cn), 0);
    ASSERT_EQ(cmd("X = invsym(S)"), 0);
    // An inverse maps the column space back to the row space, so its rows take the column names
    // and its columns the row names. The Cholesky factor keeps both sides.
    EXPECT_EQ(labels("X", MAT_ROWS), "x y");
    EXPECT_EQ(labels("X", MAT_COLS), "e1:a e2:b");
    ASSERT_EQ(cmd("X = inv(S)"), 0);
    EXPECT_EQ(labels("X", MAT_ROWS), "x y");
    EXPECT_EQ(labels("X", MAT_COLS), "e1:a e2:b");
    ASSERT_EQ(cmd("X = cholesky(S)"), 0);
    EXPECT_EQ(labels("X", MAT_ROWS), "e1:a e2:b");
    EXPECT_EQ(labels("X", MAT_COLS), "x y");
    ASSERT_EQ(cmd("X = sweep(S, 2)"), 0);
    // Sweeping on pivot 2 exchanges the row and column name of that pivot alone: e2:b moves to the
    // columns and y to the rows, while the first names stay.
    EXPECT_EQ(labels("X", MAT_ROWS), "e1:a y");
    EXPECT_EQ(labels("X", MAT_COLS), "x e2:b");
    ASSERT_EQ(cmd("X = vecdiag(S)"), 0);
    EXPECT_EQ(values("X"), "4 3");
    EXPECT_EQ(labels("X", MAT_ROWS), "r1");
    EXPECT_EQ(labels("X", MAT_COLS), "x y");
    ASSERT_EQ(cmd("X = diag(vecdiag(S))"), 0);
    EXPECT_EQ(values("X"), "4 0 / 0 3");
    EXPECT_EQ(storage("X"), MAT_PACKED);
    EXPECT_EQ(labels("X", MAT_ROWS), "x y");
    EXPECT_EQ(labels("X", MAT_COLS), "x y");
    // A 1 x 1 argument counts as a row vector: its column name on both sides.
    store("one", 1, 1, {5});
    // The count is 1, so only "x" is taken from the array; the row keeps its default name, which
    // must not appear in the result.
    ASSERT_EQ(mat_names_set("one", NK_MATRIX, MAT_COLS, 1, nullptr, cn), 0);
    ASSERT_EQ(cmd("X = diag(one)"), 0);
    EXPECT_EQ(labels("X", MAT_ROWS), "x");
    EXPECT_EQ(labels("X", MAT_COLS), "x");
}

TEST_F(MatFuncs, ScalarFunctionsOfNamedMatrices)
{
    const double dot = MISSING_DOT;
    store("R", 2, 3, {1, 2, 3, 4, 5, 6});
    store("Q", 3, 3, {1, 2, 3, 2, 4, 6, 0, 1, 0});  // singular
    store("D", 2, 2, {0, 1, dot, 0});
    store("P", 2, 2, {2, 1, 1, 2}, MAT_PACKED);
    store("F", 2, 2, {1, 2, 2.5, 1});
    struct row {
        const char* exp;  // scalar expression
        double want;      // its value
    };
    // el() cuts off fractions, so 1.9 means row 1, and an index out of range gives missing. The
    // largest term of mreldif(F, P) is |2.5 - 1| / (1 + 1) = 0.75. D has its missing value off the
    // diagonal, so the trace is 0 but the determinant is missing.
    const row rows[] = {
        {"trace(R)", dot},      {"det(R)", dot},        {"diag0cnt(R)", dot},
        {"issym(R)", 0},
        {"det(Q)", 0},          {"det(D)", dot},        {"diag0cnt(D)", 2},
        {"trace(D)", 0},        {"matmissing(D)", 1},   {"matmissing(P)", 0},
        {"issym(P)", 1},        {"issym(F)", 0},        {"det(P)", 3},
        {"trace(P)", 4},        {"rowsof(R)", 2},       {"colsof(R)", 3},
        {"el(R, 1.9, 2)", 2},  {"el(R, 0, 1)", dot},
        {"el(R, 2, 3.99)", 6},  {"el(R, 3, 1)", dot},   {"el(R, ., 1)", dot},
        {"R[2,3]", 6},          {"mreldif(F, P)", 0.75},
        {"mreldif(R, P)", dot}, {"mreldif(D, D)", 0},
    };
    for (const row& r : rows) EXPECT_EQ(scalar(r.exp), r.want) << r.exp;

    // Before version 8 a pair of equal missing values makes mreldif missing.
    kern_version = 700;
    // The comparison is made inside the expression, so a correct answer is 1 and cannot be
    // confused with the code for a failed command.
    EXPECT_EQ(scalar("(mreldif(D, D) == .)"), 1);

    const char* rn[] = {"x", "y"};
    const char* eq[] = {"eq1", "eq1"};
    // Moves the version past 8 again, so the lookups below do not run under the old rules.
    kern_version = 1210;
    ASSERT_EQ(mat_names_set("R", NK_MATRIX, MAT_ROWS, 2, eq, rn), 0);
    ASSERT_EQ(mat_names_default("R", NK_MATRIX, MAT_COLS, 3, "c"), 0);
    EXPECT_EQ(scalar("rownumb(R, \"y\")"), 2);
    EXPECT_EQ(scalar("rownumb(R, \"eq1:x\")"), 1);
    // An equation without a name finds the first row of that equation.
    EXPECT_EQ(scalar("rownumb(R, \"eq1:\")"), 1);
    EXPECT_EQ(scalar("rownumb(R, \"z\")"), dot);
    EXPECT_EQ(scalar("colnumb(R, \"c3\")"), 3);
    EXPECT_EQ(scalar("colnumb(F, \"c1\")"), dot);  // F has no column names
    take();
    EXPECT_EQ(scalar("rownumb(R, \"nothere\")"), dot);
    EXPECT_EQ(out(), "");  // never a message
}

}  // namespace
