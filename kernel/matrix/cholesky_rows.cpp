// The Cholesky factor of a symmetric matrix stored by rows, by the blocked
// algorithm of the reference numerical library's DPOTRF called with UPLO 'U'
// on the same storage: read column by column, the array is A', its upper
// triangle is A's lower one, and the factor U left there is L read by rows.
// Every element is formed by the same operations in the same order as in
// that routine and the reference BLAS beneath it (a sum of products from 0
// subtracted from the element for the updates, a running difference divided
// by the pivot for the triangular solves, the square root of the pivot), so
// the factor, and the partial factor left at a pivot that is not positive,
// agree to the last bit; only the work is arranged by rows, several sums at
// a time.
//
// In the comments, E(r, c) is element (r, c) as the library sees it, which
// is element (c, r) of the rows: column c of the library is row c here.
#include <cmath>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/base/vec4.h"
#include "kernel/matrix/linalg.h"

namespace {

enum {
    CHOL_BLOCK = 64,       // the library's block size for this factorisation
    CHOL_SOLVE_COLS = 8,   // right-hand sides solved together
    CHOL_UPDATE_ROWS = 256 // trailing rows updated between two polls (at least CHOL_BLOCK)
};

struct chol_array {
    double* x;   // the rows
    int64_t ld;  // row stride
    // E(r, c): element (r, c) as the library sees it.
    double& e(int r, int c) const { return x[(int64_t)c * ld + r]; }
    // Column c of the library from row r on: row c here, from column r.
    double* col(int r, int c) const { return x + (int64_t)c * ld + r; }
};

int chol_poll()
{
    gui_poll();
    return g_break.pending;
}

// The sum of a[l] b[l] for l < k, from 0.
double chol_dot(const double* a, const double* b, int k)
{
    double t = 0;
    for (int l = 0; l < k; l++) t += a[l] * b[l];
    return t;
}

// The triangular solve with the transpose of the m x m upper factor at
// (o, o) for the right-hand sides E(o .. o + m - 1, c) of columns c0 .. c0 +
// nc - 1: for each element from the top, its value less the products with
// the elements solved before it, one at a time, then divided by the pivot.
// Eight columns are solved together, a lane each.
__attribute__((target_clones("avx2", "default"))) void chol_solve(const chol_array& A, int o,
                                                                 int m, int c0, int nc,
                                                                 double* pack)
{
    for (int j0 = 0; j0 < nc; j0 += CHOL_SOLVE_COLS) {
        const int jn = nc - j0 < CHOL_SOLVE_COLS ? nc - j0 : CHOL_SOLVE_COLS;
        for (int i = 0; i < m; i++)
            for (int j = 0; j < CHOL_SOLVE_COLS; j++)
                pack[CHOL_SOLVE_COLS * i + j] = j < jn ? A.e(o + i, c0 + j0 + j) : 0.0;
        for (int i = 0; i < m; i++) {
            const double* u = A.col(o, o + i);  // E(o + k, o + i), k < i
            vec4d t0 = vec4_load(pack + CHOL_SOLVE_COLS * i);
            vec4d t1 = vec4_load(pack + CHOL_SOLVE_COLS * i + 4);
            for (int k = 0; k < i; k++) {
                const vec4d uk = vec4_splat(u[k]);
                t0 = t0 - uk * vec4_load(pack + CHOL_SOLVE_COLS * k);
                t1 = t1 - uk * vec4_load(pack + CHOL_SOLVE_COLS * k + 4);
            }
            const vec4d d = vec4_splat(u[i]);
            vec4_store(pack + CHOL_SOLVE_COLS * i, t0 / d);
            vec4_store(pack + CHOL_SOLVE_COLS * i + 4, t1 / d);
        }
        for (int i = 0; i < m; i++)
            for (int j = 0; j < jn; j++) A.e(o + i, c0 + j0 + j) = pack[CHOL_SOLVE_COLS * i + j];
    }
}

// The unblocked factorisation of the n x n block at (o, o), recursive on
// halves as the library's own: the leading half, the solve for the block
// beside it, the update of the trailing half by that block's products, the
// trailing half. 0, or the order of the first leading minor that is not
// positive definite (a pivot not above 0, or not a number).
int chol_unblocked(const chol_array& A, int o, int n, double* pack)
{
    if (n == 1) {
        double& p = A.e(o, o);
        if (!(p > 0)) return 1;
        p = std::sqrt(p);
        return 0;
    }
    const int n1 = n / 2, n2 = n - n1;
    int info = chol_unblocked(A, o, n1, pack);
    if (info) return info;
    chol_solve(A, o, n1, o + n1, n2, pack);
    for (int j = 0; j < n2; j++)
        for (int i = 0; i <= j; i++) {
            double& c = A.e(o + n1 + i, o + n1 + j);
            c = c - chol_dot(A.col(o, o + n1 + i), A.col(o, o + n1 + j), n1);
        }
    info = chol_unblocked(A, o + n1, n2, pack);
    return info ? info + n1 : 0;
}

}  // namespace

int mat_cholesky_rows(double* x, int n, int64_t ld, int* info)
{
    *info = 0;
    if (n <= 0) return 0;
    const chol_array A{x, ld};
    // The right-hand sides being solved (4 KB): small factorisations, which
    // kernels run once per observation, take no heap memory.
    double pack[CHOL_SOLVE_COLS * CHOL_BLOCK];
    if (n <= CHOL_BLOCK) {
        *info = chol_unblocked(A, 0, n, pack);
        return 0;
    }
    int rc = 0;
    // The products of one update: CHOL_BLOCK rows by at most CHOL_UPDATE_ROWS.
    double* prod = (double*)mem_alloc(sizeof(double) * CHOL_BLOCK * CHOL_UPDATE_ROWS);
    if (!prod) return RC_OS_MEMORY;
    for (int j = 0; j < n && !rc; j += CHOL_BLOCK) {
        if ((rc = chol_poll())) break;
        const int jb = n - j < CHOL_BLOCK ? n - j : CHOL_BLOCK;
        // The diagonal block less the products of the columns above it.
        if (j > 0) {
            if ((rc = mat_row_products(A.col(0, j), ld, jb, A.col(0, j), ld, jb, j, prod, jb)))
                break;
            for (int c = 0; c < jb; c++)
                for (int r = 0; r <= c; r++) {
                    double& e = A.e(j + r, j + c);
                    e = e - prod[(int64_t)r * jb + c];
                }
        }
        const int fail = chol_unblocked(A, j, jb, pack);
        if (fail) {
            *info = fail + j;
            break;
        }
        const int nt = n - j - jb;
        if (nt <= 0) continue;
        // The block row beside it less the products of the columns above
        // both, then the solve with the block's factor.
        for (int t0 = 0; t0 < nt && j > 0; t0 += CHOL_UPDATE_ROWS) {
            const int tn = nt - t0 < CHOL_UPDATE_ROWS ? nt - t0 : CHOL_UPDATE_ROWS;
            if (t0 > 0 && (rc = chol_poll())) break;
            const int c0 = j + jb + t0;
            if ((rc = mat_row_products(A.col(0, j), ld, jb, A.col(0, c0), ld, tn, j, prod, tn)))
                break;
            for (int c = 0; c < tn; c++) {
                double* e = A.col(j, c0 + c);
                for (int r = 0; r < jb; r++) e[r] = e[r] - prod[(int64_t)r * tn + c];
            }
        }
        if (rc) break;
        chol_solve(A, j, jb, j + jb, nt, pack);
    }
    mem_free(prod);
    return rc;
}
