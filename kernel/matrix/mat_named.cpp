// Whole-matrix operations on plain names of the current matrix namespace:
// products and scalings, identity blocks and blocks. They set no row or
// column names and treat missing values as plain numbers; callers set the
// namespace first.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// Element (i, j) of op(X): X, or X' when transposed.
double op_get(const matrix_handle* h, bool transposed, int i, int j)
{
    return transposed ? mat_get(h, j, i) : mat_get(h, i, j);
}

}  // namespace

int mat_multiply_named(int flags, const char* a, const char* result, const char* b, double* w)
{
    matrix_handle ha, hb;
    mat_lookup(a, &ha);
    mat_lookup(b, &hb);
    const bool ta = (flags & 2) != 0, tb = (flags & 1) != 0;
    const int mode = flags / 4;
    int R = ta ? ha.cols : ha.rows;
    const int K = ta ? ha.rows : ha.cols;
    const int K2 = tb ? hb.cols : hb.rows;
    int C = tb ? hb.rows : hb.cols;
    if (mode == 1) C = K;
    if (mode == 2) R = K2;
    const int ms = g_set.matsize;
    if (R > ms || C > ms) return rc_message(RC_MATSIZE);
    const int inner = K < K2 ? K : K2;
    for (int i = 0; i < R && !g_break.pending; i++) {
        for (int j = 0; j < C; j++) {
            double x;
            switch (mode) {
            case 0:
                x = 0;
                for (int k = 0; k < inner; k++) x += op_get(&ha, ta, i, k) * op_get(&hb, tb, k, j);
                break;
            case 1: x = op_get(&ha, ta, i, j) * mat_get(&hb, 0, j); break;
            case 2: x = mat_get(&ha, 0, i) * op_get(&hb, tb, i, j); break;
            default: x = mat_get(&hb, 0, i) * op_get(&ha, ta, i, j) * mat_get(&hb, 0, j); break;
            }
            w[(int64_t)i * ms + j] = x;
        }
        poll_step();
    }
    if (g_break.pending) return g_break.pending;
    if (R > 0 && C > 0 && !mat_store(result, MAT_FULL, w, ms, 0, 0, R - 1, C - 1)) return RC_NO_MEMORY;
    return g_break.pending;
}

int mat_set_identity(double x, matrix_handle* h, int n)
{
    for (int i = 0; i < n; i++) {
        if (h->storage == MAT_FULL) {
            for (int j = 0; j < n; j++) h->values[(int64_t)i * h->cols + j] = i == j ? x : 0.0;
        } else {
            for (int j = 0; j <= i; j++) mat_put(h, i, j, i == j ? x : 0.0);
        }
    }
    return g_break.pending;
}

int mat_store_block(const char* source, double* work, int c0, const char* result, int rows, int cols)
{
    if (mat_get_work(source, work)) return rc_message(RC_MATSIZE);
    if (!mat_store(result, MAT_FULL, work, g_set.matsize, 0, c0, rows - 1, c0 + cols - 1))
        return RC_NO_MEMORY;
    return g_break.pending;
}

