// Matrix store: storage choice, element access, dense copies, reuse, names,
// drops, moves, submatrices and subscripts by name.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/matrix/matrix_store.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

// A matrix goes into the store by name, mat_lookup fills a handle that describes it, and elements
// are then read and written through the handle or copied out densely by name. A handle shows the
// matrix as it was at lookup, so the tests look it up again after storing under the same name.
// Functions that take qualified names read the first letter as the namespace, as in mA, rB and eC.
// The MatSub tests start from a labelled 3 x 3 matrix B and lend a scratch array to the functions
// that need one.
constexpr double kMiss = 0x1p1023;

class MatStore : public MatrixTest {};

TEST_F(MatStore, SparseOnlyWhenStrictlySmaller)
{
    // A dense 3 x 3 block takes 9 * 8 = 72 bytes and each stored nonzero 12. Two nonzeros take 24
    // and go sparse, six take exactly 72 and stay full.
    struct row {
        std::vector<double> v;  // a 3 x 3 block
        int storage;            // storage kind kept
    } cases[] = {
        {{0, 5, 0, 0, 0, 0, 0, 0, -2}, MAT_SPARSE},          // 24 < 72 bytes
        {{1, 2, 3, 4, 5, 6, 0, 0, 0}, MAT_FULL},             // 72 is not below 72
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, MAT_SPARSE},           // nothing stored
        {{0, __builtin_nan(""), 0, 0, 0, 0, 0, 0, 0}, MAT_SPARSE},  // NaN counts as nonzero
    };
    for (const row& c : cases) {
        store("S", 3, 3, c.v, MAT_SPARSE);
        matrix_handle h;
        ASSERT_NE(mat_lookup("S", &h), nullptr);
        EXPECT_EQ(h.storage, c.storage);
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                double want = c.v[(size_t)(i * 3 + j)];
                // NaN never equals itself, so the stored NaN is recognised by comparing the
                // element with itself.
                if (want != want) EXPECT_NE(mat_get(&h, i, j), mat_get(&h, i, j));
                else EXPECT_EQ(mat_get(&h, i, j), want) << i << "," << j;
            }
    }
    matrix_handle h;
    store("S", 3, 3, {0, 5, 0, 0, 0, 0, 0, 0, -2}, MAT_SPARSE);
    mat_lookup("S", &h);
    EXPECT_EQ(h.triples, 2);
    mat_put(&h, 0, 0, 9);  // no effect on sparse storage
    EXPECT_EQ(mat_get(&h, 0, 0), 0);
    // Filled with 7 to show both effects of the copy: zeros inside the block are written out,
    // while cells beyond its 3 columns keep their value. With a stride of 4, element (2, 2) goes
    // to 2*4 + 2 = 10.
    std::vector<double> dense(16, 7);
    ASSERT_EQ(mat_get_dense("S", 4, dense.data()), 0);
    EXPECT_EQ(dense[1], 5);
    EXPECT_EQ(dense[0], 0);
    EXPECT_EQ(dense[2 * 4 + 2], -2);
    EXPECT_EQ(dense[3], 7);  // outside the block: untouched
}

TEST_F(MatStore, PackedSharesMirrorCellsAndExpandsBothTriangles)
{
    // Lower triangle read from a block at (1, 1) of a stride-4 array.
    std::vector<double> a = {0, 0, 0, 0,  0, 1, 9, 9,  0, 2, 3, 9,  0, 4, 5, 6};
    mat_cur_kind = NK_MATRIX;
    // The block starts at a[1*4 + 1]. The 9s lie above its diagonal and must not turn up in P,
    // whose upper triangle mirrors the lower.
    ASSERT_NE(mat_store("P", MAT_PACKED, a.data(), 4, 1, 1, 3, 3), nullptr);
    matrix_handle h;
    mat_lookup("P", &h);
    EXPECT_EQ(h.storage, MAT_PACKED);
    EXPECT_EQ(values("P"), "1 2 4 / 2 3 5 / 4 5 6");
    // (0, 2) and (2, 0) are one cell in packed storage, so a write above the diagonal reads back
    // below it.
    mat_put(&h, 0, 2, 40);
    EXPECT_EQ(mat_get(&h, 2, 0), 40);
    std::vector<double> d(9, -1);
    ASSERT_EQ(mat_get_dense("P", 3, d.data()), 0);
    EXPECT_EQ(d, (std::vector<double>{1, 2, 40, 2, 3, 5, 40, 5, 6}));
    // A packed request for a non-square block stores full.
    ASSERT_NE(mat_store("Q", MAT_PACKED, a.data(), 4, 0, 0, 1, 2), nullptr);
    EXPECT_EQ(storage("Q"), MAT_FULL);
}

TEST_F(MatStore, SameShapeReusesObjectAndSecondTagSurvivesReplacement)
{
    store("A", 2, 2, {1, 2, 3, 4});
    matrix_handle h;
    mat_lookup("A", &h);
    // tag2 is set by hand to show that it outlives both kinds of replacement. Storing the same
    // shape again overwrites the object in place, so its address stays the same; for the new shape
    // only the size and tag2 are checked.
    nobj_head(h.block)->tag2 = 98;
    matrix_block* before = h.block;
    store("A", 2, 2, {5, 6, 7, 8});
    mat_lookup("A", &h);
    EXPECT_EQ(h.block, before);
    EXPECT_EQ(values("A"), "5 6 / 7 8");
    EXPECT_EQ(nobj_head(h.block)->tag2, 98);
    EXPECT_EQ(nobj_head(h.block)->tag1, MAT_VALUES_TAG);
    store("A", 1, 3, {1, 2, 3});
    mat_lookup("A", &h);
    EXPECT_EQ(h.rows, 1);
    EXPECT_EQ(h.cols, 3);
    EXPECT_EQ(nobj_head(h.block)->tag2, 98);
}

TEST_F(MatStore, AbsentMatrixReadsAsEmptyFull)
{
    matrix_handle h;
    mat_cur_kind = NK_MATRIX;
    // The lookup returns null yet still fills the handle, so h reads as a 0 x 0 full matrix.
    EXPECT_EQ(mat_lookup("nosuch", &h), nullptr);
    EXPECT_EQ(h.rows, 0);
    EXPECT_EQ(h.cols, 0);
    EXPECT_EQ(h.storage, MAT_FULL);
    double untouched = 3;
    // An absent name also gives 0, so the return code does not tell whether anything was copied.
    EXPECT_EQ(mat_get_dense("nosuch", 4, &untouched), 0);
    EXPECT_EQ(untouched, 3);
}

TEST_F(MatStore, DenseCopyRefusesMatrixWiderThanStride)
{
    g_set.matsize = 10;
    std::vector<double> v(11, 1.0);
    store("T", 11, 1, v);
    std::vector<double> work(100, -5);
    // With a stride of 10 the eleventh row would begin at index 10*10 = 100, one past the end of
    // work, so the copy returns 1 and writes nothing.
    EXPECT_EQ(mat_get_work("T", work.data()), 1);
    for (double x : work) ASSERT_EQ(x, -5);
}

// What the expression compiler takes for a matrix name: a valid name of an
// existing user matrix (not an estimation object of the same name).
TEST_F(MatStore, UserMatrixNames)
{
    store("A", 1, 1, {1});
    EXPECT_TRUE(mat_user_exists("A"));
    EXPECT_FALSE(mat_user_exists("B"));
    EXPECT_FALSE(mat_user_exists("a-b"));
    EXPECT_FALSE(mat_user_exists("abcdefghijabcdefghijabcdefghijabc"));
    store("_b", 1, 1, {1}, MAT_FULL, NK_EST_RESULT);
    EXPECT_FALSE(mat_user_exists("_b"));
}

TEST_F(MatStore, NameRule)
{
    struct row {
        const char* name;
        int rc;
    } cases[] = {
        {"a23456789012345678901234567890123", 198},  // 33 characters
        {"1a", 198},
        {"a.b", 198},
        {"_ok", 0},
        {"a2345678901234567890123456789012", 0},  // 32 characters
    };
    // With a null handle only the spelling is judged: _ok passes though no such matrix is stored.
    // Given a handle, as below, the call also looks the name up.
    for (const row& c : cases) EXPECT_EQ(mat_name_check(c.name, nullptr), c.rc) << c.name;
    take();
    matrix_handle h;
    EXPECT_EQ(mat_name_check("absent", &h), 111);
    EXPECT_EQ(out(), "matrix absent not found");
}

TEST_F(MatStore, DropTakesNamesAndSameNamedScalarOfItsNamespaceOnly)
{
    store("A", 1, 1, {1});
    ASSERT_EQ(mat_names_default("A", NK_MATRIX, MAT_ROWS, 1, "r"), 0);
    ASSERT_NE(nobj_create("A", NK_SCALAR, 0, 8), nullptr);
    ASSERT_NE(nobj_create("A", NK_R_SCALAR, 0, 8), nullptr);
    mat_drop("A");
    EXPECT_EQ(nobj_find_quiet("A", NK_MATRIX), nullptr);
    EXPECT_EQ(nobj_find_quiet("A", NK_MATRIX_ROWS), nullptr);
    EXPECT_EQ(nobj_find_quiet("A", NK_SCALAR), nullptr);
    EXPECT_NE(nobj_find_quiet("A", NK_R_SCALAR), nullptr);
    store("A", 1, 1, {1}, MAT_FULL, NK_R_MATRIX);
    // The NK_R_SCALAR object left over from the first drop goes now, with the matrix of its own
    // namespace.
    mat_drop_kind(NK_R_MATRIX, "A");
    EXPECT_EQ(nobj_find_quiet("A", NK_R_MATRIX), nullptr);
    EXPECT_EQ(nobj_find_quiet("A", NK_R_SCALAR), nullptr);
}

TEST_F(MatStore, MoveAndCopyBetweenNamespacesCarryNames)
{
    store("A", 1, 2, {1, 2});
    const char* eqs[] = {"e1", "e2"};
    const char* terms[] = {"x", "L.y"};
    ASSERT_EQ(mat_names_set("A", NK_MATRIX, MAT_COLS, 2, eqs, terms), 0);
    // A last argument of 1 keeps the source, so A is still there for the second call, whose 0
    // removes it together with its names.
    ASSERT_EQ(mat_move_qualified("mA", "rB", 1), 0);
    EXPECT_EQ(values("A"), "1 2");
    EXPECT_EQ(values("B", NK_R_MATRIX), "1 2");
    EXPECT_EQ(labels("B", MAT_COLS, NK_R_MATRIX), "e1:x e2:L.y");
    ASSERT_EQ(mat_move_qualified("mA", "eC", 0), 0);
    EXPECT_EQ(values("A"), "absent");
    EXPECT_EQ(labels("A", MAT_COLS), "-");
    EXPECT_EQ(labels("C", MAT_COLS, NK_E_MATRIX), "e1:x e2:L.y");
    char op[MAT_LABEL_MAX + 1], nm[MAT_LABEL_MAX + 1];
    // The index counts from 0, so 1 is the label e2:L.y, split into operator and name.
    ASSERT_TRUE(mat_names_get("C", NK_E_MATRIX, MAT_COLS, 1, nullptr, op, nm));
    EXPECT_STREQ(op, "L");
    EXPECT_STREQ(nm, "y");
    take();
    EXPECT_EQ(mat_move_qualified("mnone", "mD", 0), 111);
    EXPECT_EQ(out(), "matrix none not found");
}

TEST_F(MatStore, CheckMissingScansTriangleWhenAsked)
{
    store("M", 2, 2, {1, kMiss, 3, 4});
    matrix_handle h;
    mat_lookup("M", &h);
    take();
    // The missing value is at (0, 1), above the diagonal. With 1 only the lower triangle is
    // scanned and it goes unnoticed; with 0 the whole matrix is scanned.
    EXPECT_EQ(mat_check_missing(&h, 1, nullptr), 0);
    EXPECT_EQ(mat_check_missing(&h, 0, "matrix symeigen"), 504);
    EXPECT_EQ(out(), "matrix symeigen: matrix has missing values");
}

class MatSub : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        store("B", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        // Row name x occurs under both a and b, so it needs its equation to be unique, as in b:x.
        const char* eqs[] = {"a", "a", "b"};
        const char* rows[] = {"x", "y", "x"};
        ASSERT_EQ(mat_names_set("B", NK_MATRIX, MAT_ROWS, 3, eqs, rows), 0);
        ASSERT_EQ(mat_names_default("B", NK_MATRIX, MAT_COLS, 3, "c"), 0);
        work_.assign((size_t)g_set.matsize * g_set.matsize, 0);
    }
    std::vector<double> work_;
};

TEST_F(MatSub, BoundsAndNames)
{
    // Bounds are first row, first column, last row, last column, counted from 1. A last row of
    // 32767 runs to the end of the matrix, but 4, just past the end, is refused, as are 0 and a
    // last bound below the first.
    struct row {
        int r1, c1, r2, c2;
        int rc;
        const char* values;
    } cases[] = {
        {2, 1, 32767, 2, 0, "4 5 / 7 8"},
        {1, 3, 1, 3, 0, "3"},
        {0, 1, 1, 1, 503, nullptr},
        {1, 1, 4, 1, 503, nullptr},
        {3, 1, 2, 1, 503, nullptr},
        {1, 2, 1, 1, 503, nullptr},
    };
    for (const row& c : cases) {
        int rc = mat_submatrix("mC", "mB", c.r1, c.c1, c.r2, c.c2, work_.data());
        EXPECT_EQ(rc, c.rc) << c.r1 << " " << c.c1 << " " << c.r2 << " " << c.c2;
        if (!rc) {
            EXPECT_EQ(values("C"), c.values);
        }
    }
    ASSERT_EQ(mat_submatrix("mC", "mB", 2, 2, 3, 3, work_.data()), 0);
    EXPECT_EQ(labels("C", MAT_ROWS), "a:y b:x");
    EXPECT_EQ(labels("C", MAT_COLS), "c2 c3");
    // In place: the source is the result.
    ASSERT_EQ(mat_submatrix("mB", "mB", 3, 1, 3, 3, work_.data()), 0);
    EXPECT_EQ(values("B"), "7 8 9");
    EXPECT_EQ(labels("B", MAT_ROWS), "b:x");
}

TEST_F(MatSub, ExpressionBoundsWithMissing)
{
    // The order here is both rows, then both columns, unlike mat_submatrix. A missing upper bound
    // means the last row. A missing lower bound is refused beside a known upper one, though a pair
    // of missing bounds takes everything. 1.4, 1.6 and 2.5 become 1, 2 and 3, so the last case is
    // rows 1 to 2 of column 3.
    struct row {
        double r1, r2, c1, c2;
        int rc;
        const char* values;
    } cases[] = {
        {2, kMiss, 1, 1, 0, "4 / 7"},
        {kMiss, 3, 1, 1, 503, nullptr},
        {kMiss, kMiss, kMiss, kMiss, 0, "1 2 3 / 4 5 6 / 7 8 9"},
        {1.4, 1.6, 2.5, 3, 0, "3 / 6"},  // rounded to the nearest, halves up
    };
    for (const row& c : cases) {
        int rc = mat_fn_submatrix("mC", "mB", c.r1, c.r2, c.c1, c.c2);
        EXPECT_EQ(rc, c.rc);
        if (!rc) {
            EXPECT_EQ(values("C"), c.values);
        }
    }
}

TEST_F(MatSub, SubscriptByName)
{
    double f = 0, l = 0;
    // The second argument is 1 for rows and 2 for columns. An equation alone gives its whole
    // range, here rows 1 to 2.
    ASSERT_EQ(mat_subscript_index(&f, 1, "a:", "mB", &l), 0);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(l, 2);
    ASSERT_EQ(mat_subscript_index(&f, 1, "b:x", "mB", &l), 0);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(l, 3);
    // With a null last pointer the subscript must come down to a single row or column; [a]y is
    // another way to write a:y.
    ASSERT_EQ(mat_subscript_index(&f, 1, "[a]y", "mB", nullptr), 0);
    EXPECT_EQ(f, 2);
    ASSERT_EQ(mat_subscript_index(&f, 2, "c3", "mB", nullptr), 0);
    EXPECT_EQ(f, 3);
    take();
    EXPECT_EQ(mat_subscript_index(&f, 1, "a", "mB", nullptr), 198);  // an equation where one row is needed
    EXPECT_EQ(mat_subscript_index(&f, 1, "zz", "mB", nullptr), 111);
    mat_names_drop("B", NK_MATRIX, MAT_COLS);
    EXPECT_EQ(mat_subscript_index(&f, 2, "c1", "mB", nullptr), 503);  // no column names
}

TEST_F(MatSub, EquationSubscriptsCompareNamesAsTheStripeDoes)
{
    // Equation names read as element bodies: d.y names D.y, corr(x,y) and
    // cov(y,x) name cov(x,y); a name that reads as another body does not.
    store("G", 1, 5, {1, 2, 3, 4, 5});
    const char* eqs[] = {"D.y", "D.y", "eq2", "cov(x,y)", "cov(x,y)"};
    const char* cols[] = {"x", "z", "w", "a", "b"};
    ASSERT_EQ(mat_names_set("G", NK_MATRIX, MAT_COLS, 5, eqs, cols), 0);
    // Columns 1 and 2 belong to D.y, 3 to eq2, 4 and 5 to cov(x,y). A name after the colon narrows
    // the range to one column, so corr(x,y):b is 5. Plain equation names keep their case: EQ2 does
    // not find eq2.
    struct row {
        const char* text;
        int rc;
        double first, last;
    } cases[] = {
        {"d.y:", 0, 1, 2},        {"D.y:", 0, 1, 2},        {"[d.y]", 0, 1, 2},
        {"d.y", 0, 1, 2},         {"d.y:z", 0, 2, 2},       {"eq2:", 0, 3, 3},
        {"corr(x,y):", 0, 4, 5},  {"cov(y,x):", 0, 4, 5},   {"corr(x,y):b", 0, 5, 5},
        {"L.y:", 111, 0, 0},      {"EQ2:", 111, 0, 0},      {"var(x):", 111, 0, 0},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.text);
        double f = 0, l = 0;
        EXPECT_EQ(mat_subscript_index(&f, 2, c.text, "mG", &l), c.rc);
        take();
        if (c.rc) continue;
        EXPECT_EQ(f, c.first);
        EXPECT_EQ(l, c.last);
    }
}

TEST_F(MatSub, MakeFullKeepsNames)
{
    // The identity is symmetric, so packing it loses nothing and the full copy must show the same
    // values.
    store("I", 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, MAT_PACKED);
    ASSERT_EQ(mat_names_default("I", NK_MATRIX, MAT_ROWS, 3, "r"), 0);
    ASSERT_EQ(storage("I"), MAT_PACKED);
    ASSERT_EQ(mat_make_full("I", work_.data()), 0);
    EXPECT_EQ(storage("I"), MAT_FULL);
    EXPECT_EQ(values("I"), "1 0 0 / 0 1 0 / 0 0 1");
    EXPECT_EQ(labels("I", MAT_ROWS), "r1 r2 r3");
}

}  // namespace
