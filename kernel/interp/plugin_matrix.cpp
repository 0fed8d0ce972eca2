// The matrix slots of the plugin callback table. Plugins reach the user
// matrices: each entry makes the user namespace current before it looks a
// name up. Full and packed symmetric matrices are read and written element by
// element; sparse ones only as a whole (fetch) or not at all.
#include <vector>

#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/plugin_int.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"

namespace {


// Looks a user matrix up; false when the name is invalid (rc 198) or absent (rc 111).
bool find_user(const char* name, matrix_handle* h, int* rc)
{
    if (name_check(name, 0)) {
        *rc = RC_SYNTAX;
        return false;
    }
    mat_cur_kind = NK_MATRIX;
    if (!mat_lookup(name, h)) {
        *rc = RC_NOT_FOUND;
        return false;
    }
    *rc = 0;
    return true;
}

bool dense(const matrix_handle& h)
{
    return h.storage == MAT_FULL || h.storage == MAT_PACKED;
}

bool inside(const matrix_handle& h, int row, int col)
{
    return row >= 0 && col >= 0 && row < h.rows && col < h.cols;
}

// The checks of the 1-based element entries: 0, or the entry's code.
int checked(const char* name, int row, int col, matrix_handle* h)
{
    int rc;
    if (!find_user(name, h, &rc)) return rc;
    if (!dense(*h)) return RC_OUT_OF_RANGE;
    if (!inside(*h, row - 1, col - 1)) return RC_CONFORM;
    return 0;
}

int cb_matrix_store(const char* name, int storage, double* a, int stride, int r1, int r2, int c1,
                    int c2)
{
    if (name_check(name, 0)) return RC_SYNTAX;
    if (storage != 0 && storage != 1) return RC_INTERNAL_STORAGE;
    const int rows = r2 - r1 + 1, cols = c2 - c1 + 1;
    if (rows < 1 || cols < 1 || (storage == 1 && rows != cols)) return RC_INTERNAL;
    matrix_handle h;
    if (mat_post_default_names(&h, name, storage == 0 ? MAT_FULL : MAT_PACKED, rows, cols))
        return RC_INTERNAL;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++)
            if (storage == 0 || j <= i) mat_put(&h, i, j, a[(size_t)(r1 + i) * stride + c1 + j]);
    return 0;
}

int cb_matrix_fetch(const char* name, int n, double* a)
{
    matrix_handle h;
    int rc;
    if (!find_user(name, &h, &rc)) return rc == RC_SYNTAX ? rc : RC_INTERNAL;
    return mat_get_dense(name, n, a) ? RC_INTERNAL : 0;
}

void cb_matrix_describe(const char* name, int* out)
{
    out[0] = out[1] = out[2] = out[3] = 0;
    matrix_handle h;
    int rc;
    if (!find_user(name, &h, &rc)) return;
    out[0] = h.storage == MAT_FULL ? 0 : h.storage == MAT_PACKED ? 1 : -1;
    out[1] = h.block ? h.block->triples : 0;
    out[2] = h.rows;
    out[3] = h.cols;
}

int cb_element0(const char* name, int row, int col, double* out)
{
    matrix_handle h;
    int rc;
    if (!find_user(name, &h, &rc)) return rc == RC_SYNTAX ? rc : RC_INTERNAL;
    if (!dense(h)) return RC_INTERNAL;
    if (inside(h, row, col)) *out = mat_get(&h, row, col);
    return 0;
}

int cb_element(const char* name, int row, int col, double* out)
{
    matrix_handle h;
    const int rc = checked(name, row, col, &h);
    if (!rc) *out = mat_get(&h, row - 1, col - 1);
    return rc;
}

int cb_element_store(const char* name, int row, int col, double x)
{
    matrix_handle h;
    const int rc = checked(name, row, col, &h);
    if (!rc) mat_put(&h, row - 1, col - 1, x);
    return rc;
}

// The unchecked forms still refuse to read or write outside the matrix.
int cb_element_unchecked(const char* name, int row, int col, double* out)
{
    matrix_handle h;
    if (!checked(name, row, col, &h)) *out = mat_get(&h, row - 1, col - 1);
    return 0;
}

int cb_element_store_unchecked(const char* name, int row, int col, double x)
{
    matrix_handle h;
    if (!checked(name, row, col, &h)) mat_put(&h, row - 1, col - 1, x);
    return 0;
}

int cb_columns(const char* name)
{
    matrix_handle h;
    int rc;
    return find_user(name, &h, &rc) && dense(h) ? h.cols : 0;
}

int cb_rows(const char* name)
{
    matrix_handle h;
    int rc;
    return find_user(name, &h, &rc) && dense(h) ? h.rows : 0;
}

}  // namespace

void plugin_fill_matrix_callbacks(orvex_plugin_table* t)
{
    t->matrix_store = cb_matrix_store;
    t->matrix_fetch = cb_matrix_fetch;
    t->matrix_describe = cb_matrix_describe;
    t->element0 = cb_element0;
    t->element = cb_element;
    t->element_store = cb_element_store;
    t->element_unchecked = cb_element_unchecked;
    t->element_store_unchecked = cb_element_store_unchecked;
    t->columns = cb_columns;
    t->rows = cb_rows;
}
