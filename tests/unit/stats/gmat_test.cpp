/*
 * Exercises matrix products, Kronecker products, quadratic forms and in-place updates on small
 * matrices whose results can be worked by hand. Matrices are created by name in the matrix store,
 * and the operations reach them through handles looked up from those names. Results go into
 * matrices the caller has already created, so their shape and storage matter: wrong shapes must
 * give an error code and a message, and packed storage keeps one value for each symmetric pair.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/matrix/matrix_store.h"
#include "stats/var/gmat.h"
#include "tests/unit/support/capture.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

class GmatTest : public MatrixTest {
protected:
    // A full matrix of the values (row-major) under its own name.
    matrix_handle make(const char* name, int r, int c, std::vector<double> v = {}, int storage = MAT_FULL)
    {
        matrix_handle h;
        EXPECT_NE(mat_create(name, r, c, storage, &h), nullptr);
        // Values go in row by row, so v needs r * c of them unless it is empty, which means zeros.
        // In packed storage (i, j) and (j, i) share a cell, and the one written later stays.
        for (int i = 0; i < r; i++)
            for (int j = 0; j < c; j++) mat_put(&h, i, j, v.empty() ? 0 : v[(size_t)(i * c + j)]);
        return h;
    }
    matrix_handle get(const char* name)
    {
        matrix_handle h;
        mat_lookup(name, &h);
        return h;
    }
};

TEST_F(GmatTest, ProductsAndKronecker)
{
    make("A", 2, 3, {1, 2, 3, 4, 5, 6});
    make("B", 3, 2, {1, 0, 0, 1, 1, 1});
    make("O", 2, 2);
    make("K", 4, 6);
    make("W", 3, 3, {2, 0, 0, 0, 1, 0, 0, 0, 3});
    make("WK", 3, 2);
    matrix_handle A = get("A"), B = get("B"), O = get("O"), K = get("K"), W = get("W"), WK = get("WK");
    ASSERT_EQ(gmat_mul(&A, &B, &O), 0);
    // Row 1 of A times column 1 of B is 1 * 1 + 2 * 0 + 3 * 1 = 4.
    EXPECT_EQ(mat_get(&O, 0, 0), 4);
    EXPECT_EQ(mat_get(&O, 1, 1), 11);
    // A W A' with W = diag(2, 1, 3).
    ASSERT_EQ(gmat_quadform(&A, &W, &A, &O, &WK), 0);
    EXPECT_EQ(mat_get(&O, 0, 1), 2 * 4 + 2 * 5 + 3 * 3 * 6);
    make("C", 2, 2, {1, 2, 3, 4});
    matrix_handle C = get("C");
    // Looked up again, so that no handle used below is older than the creation of C.
    K = get("K");
    A = get("A");
    ASSERT_EQ(gmat_kron(&C, &A, &K), 0);
    // A is 2x3, so K(3, 5) lies in block (1, 1) at position (1, 2), giving C(1, 1) * A(1, 2). K(1,
    // 4) lies in block (0, 1) at (1, 1).
    EXPECT_EQ(mat_get(&K, 3, 5), 4 * 6);
    EXPECT_EQ(mat_get(&K, 1, 4), 2 * 5);
}

TEST_F(GmatTest, DimensionMessagesName)
{
    struct Case {
        const char* what;
        std::function<int()> op;
        int rc;
        const char* first_line;
    };
    make("a3", 1, 3, {1, 2, 3});
    make("b4", 1, 4, {1, 2, 3, 4});
    make("M", 2, 3);
    // The Kronecker product of a3 (1x3) and M (2x3) is 2x9. K has the right rows but the wrong
    // columns; KK has both wrong.
    make("K", 2, 5);
    make("KK", 3, 5);
    make("V", 3, 1);
    // Each lambda looks its matrices up when it runs. Row 0 counts as out of range for
    // gmat_row_inner, although mat_get takes 0 as the first row.
    const std::vector<Case> cases = {
        {"inner of unequal lengths", [&] { matrix_handle a = get("a3"), b = get("b4"); double r; return gmat_inner(&r, &a, &b); },
         503, "the two vectors do not have the same length"},
        {"kron, columns wrong only", [&] { matrix_handle a = get("a3"), m = get("M"), k = get("K"); return gmat_kron(&a, &m, &k); },
         503, "space for kroneker product improperly allocated"},
        {"kron, both wrong", [&] { matrix_handle a = get("a3"), m = get("M"), k = get("KK"); return gmat_kron(&a, &m, &k); },
         503, "space for kroneker product improperly allocated:  expected"},
        {"row 0", [&] { matrix_handle m = get("M"), v = get("V"); double r; return gmat_row_inner(0, &m, &v, &r); },
         503, "the row specified in the inner product is out of range"},
        {"row beyond B", [&] { matrix_handle m = get("M"), o = get("V"); return gmat_row_mul(3, &o, &m, &m); },
         503, "the row specified in the matrix product is out of range"},
        {"sum of unequal sizes", [&] { matrix_handle m = get("M"), k = get("K"); return gmat_add_to(&m, &k); },
         503, "second matrix"},
        {"not conformable", [&] { matrix_handle m = get("M"), o = get("V"); return gmat_mul(&m, &m, &o); },
         503, "matrices not conformable, matrix product cannot be computed"},
    };
    for (const Case& c : cases) {
        capture_output cap;
        EXPECT_EQ(c.op(), c.rc) << c.what;
        const std::string out = cap.text();
        EXPECT_NE(out.find(c.first_line), std::string::npos) << c.what << ": " << out;
    }
    capture_output cap;
    EXPECT_EQ(gmat_not_gmat("(internal _varfstd error) matrix OMh"), 498);
    EXPECT_EQ(cap.text(), "(internal _varfstd error) matrix OMh is not a GMAT\n");
}

TEST_F(GmatTest, PackedOutputKeepsTheLaterTriangle)
{
    make("A", 2, 2, {1, 2, 3, 4});
    make("I", 2, 2, {1, 0, 0, 1});
    make("B", 2, 2, {0, 1, 1, 0});
    make("P", 2, 2, {}, MAT_PACKED);
    make("WK", 2, 2);
    matrix_handle A = get("A"), I = get("I"), B = get("B"), P = get("P"), WK = get("WK");
    // A I B' = [[2, 1], [4, 3]]: (1, 0) is written after (0, 1) and wins.
    ASSERT_EQ(gmat_quadform(&A, &I, &B, &P, &WK), 0);
    // Full storage would give 1 here; 4 shows that the pair shares one cell.
    EXPECT_EQ(mat_get(&P, 0, 1), 4);
    EXPECT_EQ(mat_get(&P, 1, 0), 4);
    EXPECT_EQ(mat_get(&P, 1, 1), 3);
}

}  // namespace

namespace {

TEST_F(GmatTest, InPlaceUpdatesOfPackedStorageCountOnce)
{
    make("P", 2, 2, {1, 2, 2, 3}, MAT_PACKED);
    make("B", 2, 2, {1, 1, 1, 1});
    matrix_handle P = get("P"), B = get("B");
    // Visiting both (0, 1) and (1, 0) would add to the shared cell twice, giving 4 instead of 2 +
    // 1 = 3. The scaling below has the same hazard: 12 instead of 6.
    ASSERT_EQ(gmat_add_to(&P, &B), 0);
    EXPECT_EQ(mat_get(&P, 1, 0), 3);
    gmat_scale_by(2, &P);
    EXPECT_EQ(mat_get(&P, 0, 1), 6);
    EXPECT_EQ(mat_get(&P, 1, 1), 8);
}

}  // namespace
