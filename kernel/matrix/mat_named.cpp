// Whole-matrix operations on plain names of the current matrix namespace:
// products and scalings, identity blocks, diagonal matrices, sweep inverses,
// element-wise functions, copies between kinds, blocks, traces and the row
// orthonormalisation. They set no row or column names and treat missing
// values as plain numbers; callers set the namespace first.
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


// A matsize x matsize work area from the allocator; freed with the object.
struct owned_work {
    double* w = nullptr;  // the work area, or null
    ~owned_work()
    {
        if (w) mem_free(w);
    }
    bool get()
    {
        size_t n = (size_t)g_set.matsize;
        w = (double*)mem_alloc(n * n * sizeof(double));
        return w != nullptr;
    }
};

// Element (i, j) of op(X): X, or X' when transposed.
double op_get(const matrix_handle* h, bool transposed, int i, int j)
{
    return transposed ? mat_get(h, j, i) : mat_get(h, i, j);
}

}  // namespace

int mat_product(const char* result, const char* a, const char* b, int flags)
{
    owned_work ow;
    if (!ow.get()) return rc_message(RC_OS_MEMORY);
    return mat_multiply_named(flags, a, result, b, ow.w);
}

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

int mat_diag_named(const char* result, const char* v)
{
    matrix_handle h;
    if (!mat_lookup(v, &h)) return rc_matrix_not_found(v);
    if (h.rows != 1 && h.cols != 1) return rc_message(RC_CONFORM);
    const int64_t n = h.rows == 1 ? h.cols : h.rows;
    if (n > g_set.matsize) return rc_message(RC_MATSIZE);
    std::vector<double> d((size_t)n);
    for (int i = 0; i < n; i++) d[i] = h.rows == 1 ? mat_get(&h, 0, i) : mat_get(&h, i, 0);
    matrix_handle r;
    if (!mat_create(result, (int)n, (int)n, MAT_PACKED, &r)) return RC_NO_MEMORY;
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) mat_put(&r, i, j, i == j ? d[i] : 0.0);
    return g_break.pending;
}

int mat_invsym_named(const char* result, const char* source)
{
    matrix_handle h;
    if (!mat_lookup(source, &h)) return rc_matrix_not_found(source);
    const int n = h.rows;
    owned_work ow;
    if (!ow.get()) return rc_message(RC_OS_MEMORY);
    if (mat_get_work(source, ow.w)) return rc_message(RC_MATSIZE);
    int rc = mat_invsym_sweep(ow.w, 0, n - 1, nullptr, -1);
    if (rc) return rc;
    if (!mat_store(result, MAT_FULL, ow.w, g_set.matsize, 0, 0, n - 1, n - 1)) return RC_NO_MEMORY;
    return g_break.pending;
}

int mat_apply_fn(const char* source, const char* result, double (*f)(double))
{
    matrix_handle s, r;
    if (!mat_lookup(source, &s)) return rc_matrix_not_found(source);
    const int rows = s.rows, cols = s.cols;
    const bool same = strcmp(source, result) == 0;
    if (!same && !mat_create(result, rows, cols, MAT_FULL, &r)) return RC_NO_MEMORY;
    mat_lookup(source, &s);
    mat_lookup(result, &r);
    for (int i = 0; i < rows && !g_break.pending; i++) {
        int last = r.storage == MAT_PACKED ? i + 1 : cols;
        for (int j = 0; j < last; j++) mat_put(&r, i, j, f(mat_get(&s, i, j)));
        poll_step();
    }
    return g_break.pending;
}

int mat_subtract_ab()
{
    matrix_handle a, b;
    if (!mat_lookup("A", &a)) return rc_matrix_not_found("A");
    if (!mat_lookup("B", &b)) return rc_matrix_not_found("B");
    if (a.rows != b.rows || a.cols != b.cols) return rc_message(RC_CONFORM);
    for (int i = 0; i < a.rows; i++) {
        int last = a.storage == MAT_PACKED ? i + 1 : a.cols;
        for (int j = 0; j < last; j++) mat_put(&a, i, j, mat_get(&a, i, j) - mat_get(&b, i, j));
    }
    return g_break.pending;
}

int mat_copy_kind(int source_kind, const char* source, const char* result, int result_kind,
                  int diagonal_only)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = source_kind;
    matrix_handle s;
    if (!mat_lookup(source, &s)) {
        mat_cur_kind = saved;
        return rc_matrix_not_found(source);
    }
    mat_cur_kind = result_kind;
    matrix_handle r;
    if (!mat_create(result, s.rows, s.cols, MAT_FULL, &r)) {
        mat_cur_kind = saved;
        return RC_NO_MEMORY;
    }
    mat_cur_kind = source_kind;
    mat_lookup(source, &s);
    for (int i = 0; i < s.rows; i++)
        for (int j = 0; j < s.cols; j++)
            r.values[(int64_t)i * s.cols + j] = !diagonal_only || i == j ? mat_get(&s, i, j) : 0.0;
    mat_cur_kind = saved;
    return g_break.pending;
}

int mat_store_block(const char* source, double* work, int c0, const char* result, int rows, int cols)
{
    if (mat_get_work(source, work)) return rc_message(RC_MATSIZE);
    if (!mat_store(result, MAT_FULL, work, g_set.matsize, 0, c0, rows - 1, c0 + cols - 1))
        return RC_NO_MEMORY;
    return g_break.pending;
}

int mat_take_sL(int rows, int cols, const char* source)
{
    owned_work ow;
    if (!ow.get()) return rc_message(RC_OS_MEMORY);
    return mat_store_block(source, ow.w, 0, "sL", rows, cols);
}

double mat_trace_kind(int kind, const char* name)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = kind;
    matrix_handle h;
    bool found = mat_lookup(name, &h) != nullptr;
    mat_cur_kind = saved;
    if (!found) return 0.0;
    double s = 0;
    for (int i = 0; i < h.rows && i < h.cols; i++) {
        double d = mat_get(&h, i, i);
        if (d >= MISSING_DOT) return MISSING_DOT;
        s += d;
    }
    return s;
}

double mat_element(const char* name, int col, int row)
{
    matrix_handle h;
    if (!mat_lookup(name, &h) || row < 0 || col < 0 || row >= h.rows || col >= h.cols) return MISSING_DOT;
    return mat_get(&h, row, col);
}

int mat_orthonormalize_rows(const char* a, const char* b)
{
    matrix_handle ha, hb;
    if (!mat_lookup(a, &ha) || !mat_lookup(b, &hb)) return RC_INTERNAL;
    mat_lookup(a, &ha);
    if (ha.rows != hb.rows) return RC_INTERNAL;
    const int n = ha.rows;
    for (int i = 0; i < n; i++) {
        double s = 0;
        for (int j = 0; j < ha.cols; j++) {
            double x = mat_get(&ha, i, j);
            s += x * x;
        }
        if (s == 0) return i + 2;
        const double d = s < 0 ? MISSING_DOT : std::sqrt(s);
        for (int j = 0; j < ha.cols; j++) mat_put(&ha, i, j, mat_get(&ha, i, j) / d);
        for (int j = 0; j < hb.cols; j++) mat_put(&hb, i, j, mat_get(&hb, i, j) / d);
        for (int k = i + 1; k < n; k++) {
            double p = 0;
            for (int j = 0; j < ha.cols; j++) p += mat_get(&ha, k, j) * mat_get(&ha, i, j);
            for (int j = 0; j < ha.cols; j++) mat_put(&ha, k, j, mat_get(&ha, k, j) - p * mat_get(&ha, i, j));
            for (int j = 0; j < hb.cols; j++) mat_put(&hb, k, j, mat_get(&hb, k, j) - p * mat_get(&hb, i, j));
        }
    }
    return 0;
}
