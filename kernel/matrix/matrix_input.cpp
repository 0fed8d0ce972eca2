// Matrices typed as literal lists (the store of matrix input), submatrices by position,
// row and column names used as subscripts, and conversion to full storage.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "kernel/base/alloc.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { LAST_POS = MAT_DIM_MAX };

}  // namespace

mat_work_area::mat_work_area()
{
    int64_t m = g_set.matsize;
    p = (double*)mem_alloc((size_t)(m * m) * sizeof(double));
}

mat_work_area::~mat_work_area()
{
    if (p) mem_free(p);
}

int mat_input_store(const char* name, const double* work, int rows, int cols)
{
    const int m = g_set.matsize;
    mat_drop(name);
    if (!mat_store(name, MAT_FULL, work, m, 0, 0, rows - 1, cols - 1)) return rc_message(RC_NO_MEMORY);
    int rc = mat_names_default(name, NK_MATRIX, MAT_ROWS, rows, "r");
    if (!rc) rc = mat_names_default(name, NK_MATRIX, MAT_COLS, cols, "c");
    if (rc) mat_drop(name);
    return rc;
}

int mat_submatrix(const char* result, const char* source, int r1, int c1, int r2, int c2,
                  double* work)
{
    matrix_handle s;
    if (!mat_lookup_qualified(source, &s)) return mat_not_found_qualified(source);
    if (r1 == LAST_POS) r1 = s.rows;
    if (r2 == LAST_POS) r2 = s.rows;
    if (c1 == LAST_POS) c1 = s.cols;
    if (c2 == LAST_POS) c2 = s.cols;
    if (r1 < 1 || r2 < 1 || c1 < 1 || c2 < 1 || r1 > s.rows || r2 > s.rows || c1 > s.cols ||
        c2 > s.cols || r2 < r1 || c2 < c1)
        return rc_message(RC_CONFORM);
    const int m = g_set.matsize;
    const int nr = r2 - r1 + 1, nc = c2 - c1 + 1;
    if (nr > m || nc > m) return rc_message(RC_MATSIZE);
    for (int i = 0; i < nr; i++)
        for (int j = 0; j < nc; j++) work[(int64_t)i * m + j] = mat_get(&s, r1 - 1 + i, c1 - 1 + j);
    const int sk = mat_kind_of_letter(source[0]), rk = mat_kind_of_letter(result[0]);
    const char* rn = result + 1;
    const char* sn = source + 1;
    const bool same = sk == rk && strcmp(rn, sn) == 0;
    // Names first (they read the source before the result is replaced).
    if (!same) mat_drop_kind(rk, rn);
    const char* scratch = "1<>2";
    int rc = mat_names_copy(sn, sk, MAT_ROWS, r1 - 1, nr, scratch, rk, MAT_ROWS);
    if (!rc) rc = mat_names_copy(sn, sk, MAT_COLS, c1 - 1, nc, scratch, rk, MAT_COLS);
    if (rc) {
        mat_drop_kind(rk, scratch);
        mat_drop_kind(rk, rn);
        return rc;
    }
    mat_cur_kind = rk;
    if (!mat_store(rn, MAT_FULL, work, m, 0, 0, nr - 1, nc - 1)) {
        mat_drop_kind(rk, scratch);
        mat_drop_kind(rk, rn);
        return rc_message(RC_NO_MEMORY);
    }
    mat_names_move(scratch, rk, rn, rk);
    return g_break.pending;
}

int mat_fn_submatrix(const char* result, const char* source, double r1, double r2, double c1,
                     double c2)
{
    int b[4];
    const double lo[2] = {r1, c1}, hi[2] = {r2, c2};
    for (int k = 0; k < 2; k++) {
        if (hi[k] >= MISSING_DOT) {
            b[2 * k + 1] = LAST_POS;
            b[2 * k] = lo[k] >= MISSING_DOT ? 1 : mathf_round_to_int(lo[k]);
        } else {
            if (lo[k] >= MISSING_DOT) return rc_message(RC_CONFORM);
            b[2 * k] = mathf_round_to_int(lo[k]);
            b[2 * k + 1] = mathf_round_to_int(hi[k]);
        }
    }
    mat_work_area w;
    if (!w.p) return rc_message(RC_OS_MEMORY);
    return mat_submatrix(result, source, b[0], b[2], b[1], b[3], w.p);
}

int mat_subscript_index(double* first, int side, const char* text, const char* qname,
                        double* last)
{
    const int vk = mat_kind_of_letter(qname[0]);
    const int s = side == 1 ? MAT_ROWS : MAT_COLS;
    if (mat_names_count(qname + 1, vk, s) < 0) return rc_message(RC_CONFORM);
    int f = 0, l = 0;
    int rc = mat_names_lookup(qname + 1, vk, s, text, &f, &l);
    if (rc) return rc;
    *first = f + 1;
    double end = l + 1;
    if (last) {
        *last = end;
        return 0;
    }
    if (end != *first) return rc_message(RC_SYNTAX);
    return 0;
}

int mat_make_full(const char* name, double* work)
{
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (!mat_lookup(name, &h) || h.rows == 0 || h.cols == 0) return rc_matrix_not_found(name);
    if (h.storage == MAT_FULL) return 0;
    const int m = g_set.matsize;
    if (h.rows > m || h.cols > m) return rc_message(RC_MATSIZE);
    mat_get_work(name, work);
    if (!mat_store(name, MAT_FULL, work, m, 0, 0, h.rows - 1, h.cols - 1)) {
        mat_drop(name);
        return rc_message(RC_NO_MEMORY);
    }
    return 0;
}
