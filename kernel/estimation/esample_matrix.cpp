// The matrices of the current estimation results that the equation
// references read ("_b", "_bv"), through the matrix store's estimation
// namespace (kind 5).
#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/estimation/esample.h"

namespace {

// Looks a matrix of the estimation results up, the caller's namespace kept.
bool est_lookup(const char* name, matrix_handle* h)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    const bool found = mat_lookup(name, h) != nullptr;
    mat_cur_kind = saved;
    return found;
}

}  // namespace

bool mat_est_dims(const char* name, int* rows, int* cols)
{
    matrix_handle h;
    if (!est_lookup(name, &h)) {
        *rows = *cols = 0;
        return false;
    }
    *rows = h.rows;
    *cols = h.cols;
    return true;
}

double mat_est_value(const char* name, int row, int col)
{
    matrix_handle h;
    if (!est_lookup(name, &h) || row < 0 || col < 0 || row >= h.rows || col >= h.cols) return 0.0;
    return mat_get(&h, row, col);
}
