// Inverse of a general square matrix by Crout LU decomposition with implicit
// (scaled) partial pivoting, then one forward and back substitution per unit
// vector. A singular matrix is an error (504), never nudged by a tiny pivot.
// Both passes look for Break once per column.
#include "kernel/matrix/linalg.h"

#include <cmath>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

int mat_lu_decompose(double* a, int n, int stride, int* pivots, double* scale, int* parity)
{
    auto at = [a, stride](int i, int j) -> double& { return a[(size_t)i * stride + j]; };
    int sign = 1;
    for (int i = 0; i < n; i++) {
        double big = 0;
        for (int k = 0; k < n; k++) {
            const double v = std::fabs(at(i, k));
            if (v > big) big = v;
        }
        if (big == 0) return 504;
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < n; j++) {
        if (int b = poll_step()) return b;
        for (int i = 0; i < j; i++) {
            double sum = at(i, j);
            for (int k = 0; k < i; k++) sum -= at(i, k) * at(k, j);
            at(i, j) = sum;
        }
        // Rows j..n-1: finish the column and choose the pivot by its scaled
        // size; on ties the later row wins.
        double best = 0;
        int r = j;
        for (int i = j; i < n; i++) {
            double sum = at(i, j);
            for (int k = 0; k < j; k++) sum -= at(i, k) * at(k, j);
            at(i, j) = sum;
            const double v = scale[i] * std::fabs(sum);
            if (v >= best) {
                best = v;
                r = i;
            }
        }
        if (r != j) {
            for (int k = 0; k < n; k++) {
                const double t = at(r, k);
                at(r, k) = at(j, k);
                at(j, k) = t;
            }
            sign = -sign;
            scale[r] = scale[j];
        }
        pivots[j] = r;
        if (at(j, j) == 0) return 504;
        if (j != n - 1)
            for (int i = j + 1; i < n; i++) at(i, j) /= at(j, j);
    }
    if (parity) *parity = sign;
    return 0;
}

void mat_lu_solve(const double* a, int n, int stride, const int* pivots, double* b)
{
    auto at = [a, stride](int i, int j) { return a[(size_t)i * stride + j]; };
    // Forward substitution with the row exchanges, starting the sums at the
    // first nonzero element of b.
    int first = -1;
    for (int i = 0; i < n; i++) {
        const int p = pivots[i];
        double sum = b[p];
        b[p] = b[i];
        if (first >= 0) {
            for (int j = first; j < i; j++) sum -= at(i, j) * b[j];
        } else if (sum != 0) {
            first = i;
        }
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; i--) {
        double sum = b[i];
        for (int j = i + 1; j < n; j++) sum -= at(i, j) * b[j];
        b[i] = sum / at(i, i);
    }
}

int mat_inv_lu(int target_kind, const char* source, int source_kind, double* work)
{
    const int ms = g_set.matsize;
    mat_cur_kind = source_kind;
    matrix_handle hs;
    mat_lookup(source, &hs);
    const int n = hs.rows;
    if (hs.cols != n) return rc_message(503);
    if (mat_get_dense(source, ms, work)) return rc_message(908);
    int* pivots = (int*)mem_alloc(sizeof(int) * (size_t)ms);
    double* vec = (double*)mem_alloc(sizeof(double) * (size_t)ms);
    if (!pivots || !vec) {
        mem_free(pivots);
        mem_free(vec);
        return rc_message(909);
    }
    int rc = mat_lu_decompose(work, n, ms, pivots, vec, nullptr);
    if (!rc) {
        mat_cur_kind = target_kind;
        matrix_handle ht;
        mat_lookup("1<>2", &ht);
        if (!ht.block || ht.rows != n || ht.cols != n) {
            rc = rc_matrix_not_found("1<>2");
        } else {
            // One solve per column of the identity, written in the target's
            // own storage (packed: the later of (i, j) and (j, i) wins).
            for (int j = 0; j < n; j++) {
                if ((rc = poll_step())) break;
                for (int i = 0; i < n; i++) vec[i] = i == j ? 1.0 : 0.0;
                mat_lu_solve(work, n, ms, pivots, vec);
                for (int i = 0; i < n; i++) mat_put(&ht, i, j, vec[i]);
            }
        }
    } else if (rc != g_break.pending) {
        rc = rc_message(rc);
    }
    mem_free(pivots);
    mem_free(vec);
    return rc;
}
