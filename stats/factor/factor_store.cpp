// Stores and reads of the factor analysis's named matrices.
#include "stats/factor/factor_store.h"

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"

namespace {

// Switches to the estimation internals for one scope: the results belong to
// the factor analysis, beside its "factor" and "Nam" records, so that user
// matrices of the same names neither replace nor remove them.
struct factor_namespace {
    int saved = mat_cur_kind;
    factor_namespace() { mat_cur_kind = NK_EST_RESULT; }
    ~factor_namespace() { mat_cur_kind = saved; }
};

}  // namespace

int fac_store_matrix(const char* name, const double* a, int stride, int rows, int cols)
{
    factor_namespace ns;
    // A matrix of that name goes first, with its row and column names.
    mat_drop_kind(NK_EST_RESULT, name);
    if (rows <= 0 || cols <= 0) return 0;
    return mat_store(name, MAT_FULL, a, stride, 0, 0, rows - 1, cols - 1) ? 0 : RC_NO_MEMORY;
}

int fac_store_row(const char* name, const double* v, int n)
{
    return fac_store_matrix(name, v, n, 1, n);
}

int fac_read_matrix(const char* name, double* a, int stride, int rows, int cols, int* r, int* c)
{
    factor_namespace ns;
    matrix_handle h;
    if (!mat_lookup(name, &h) || h.rows > rows || h.cols > cols) return RC_NO_MEMORY;
    for (int i = 0; i < h.rows; i++)
        for (int j = 0; j < h.cols; j++) a[(long)i * stride + j] = mat_get(&h, i, j);
    if (r) *r = h.rows;
    if (c) *c = h.cols;
    return 0;
}
