// The symmetry test, the eigen-decomposition of a named matrix and the
// symeigen subcommand of matrix (matrix symeigen X v = A).
#include <cmath>
#include <cstring>

#include "gui/shell/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings.h"

namespace {


const char kMat1[] = "<mat1>";
const char kMat2[] = "<mat2>";

// The scale of a diagonal element in the symmetry test: |d|, or 1 when missing.
double sym_diag_scale(double d)
{
    return d >= MISSING_DOT ? 1.0 : std::fabs(d);
}

// Whether elements a = A(i, j) and b = A(j, i) pass, given the diagonal scales.
bool sym_pair_ok(double a, double b, double di, double dj)
{
    if (a == b) return true;
    if (a >= MISSING_DOT || b >= MISSING_DOT) return false;
    const double diff = a - b;
    if (diff * diff <= 1e-16 * di * dj) return true;
    if (di != 0 && dj != 0) return false;
    return std::fabs(diff) <= 1e-8 * std::fabs(a) + 1e-8;
}

// Reads a result name (name rule and reserved words): 0 or 198 after its message.
int read_result_name(tok_state* ts, char* dest)
{
    int rc = mat_parse_name(ts, dest, nullptr);
    if (!rc) rc = name_check_reserved(dest);
    return rc;
}

int expect_equals(tok_state* ts)
{
    return strcmp(tok_next(ts, TOK_SEP_CMD), "=") == 0 ? 0 : rc_message(RC_SYNTAX);
}

// Copies every element of a user matrix into a new full matrix (names not copied).
int copy_values(const char* source, const char* result)
{
    matrix_handle hs, hr;
    mat_lookup(source, &hs);
    if (!mat_create(result, hs.rows, hs.cols, MAT_FULL, &hr)) return RC_NO_MEMORY;
    mat_lookup(source, &hs);
    for (int i = 0; i < hs.rows; i++)
        for (int j = 0; j < hs.cols; j++) hr.values[(size_t)i * hs.cols + j] = mat_get(&hs, i, j);
    return g_break.pending;
}

}  // namespace

bool mat_is_symmetric_array(const double* a, int n)
{
    for (int i = 0; i < n; i++) {
        const double di = sym_diag_scale(a[(size_t)i * n + i]);
        for (int j = 0; j < i; j++)
            if (!sym_pair_ok(a[(size_t)i * n + j], a[(size_t)j * n + i], di,
                             sym_diag_scale(a[(size_t)j * n + j])))
                return false;
    }
    return true;
}

bool mat_is_symmetric(int kind, const char* name)
{
    mat_cur_kind = kind;
    matrix_handle h;
    mat_lookup(name, &h);
    if (!h.block) return true;
    if (h.storage == MAT_PACKED) return true;
    if (h.rows != h.cols) return false;
    for (int i = 0; i < h.rows; i++) {
        const double di = sym_diag_scale(mat_get(&h, i, i));
        for (int j = 0; j < i; j++)
            if (!sym_pair_ok(mat_get(&h, i, j), mat_get(&h, j, i), di,
                             sym_diag_scale(mat_get(&h, j, j))))
                return false;
    }
    return true;
}

int mat_symeigen_named(const char* name, const char* eigen_name)
{
    const int ms = g_set.matsize;
    matrix_handle h;
    mat_lookup(name, &h);
    const int n = h.rows;
    if (n > ms || h.cols > ms) return rc_message(RC_MATSIZE);
    double* work = (double*)mem_alloc(sizeof(double) * ((size_t)ms * ms + (size_t)ms));
    if (!work) return rc_message(RC_OS_MEMORY);
    double* values = work + (size_t)ms * ms;
    int rc = 0;
    if (mat_get_work(name, work)) {
        rc = rc_message(RC_MATSIZE);
    } else if (mat_symeigen(work, n, values)) {
        rc = RC_INTERNAL_EIGEN_FAILED;
    } else if (!mat_store_part(name, MAT_FULL, work, 0, 0, n - 1, n - 1) ||
               !mat_store_full(eigen_name, values, 1, n)) {
        rc = RC_NO_MEMORY;
    }
    mem_free(work);
    return rc ? rc : g_break.pending;
}

int matrix_symeigen(tok_state* ts)
{
    char xname[TOK_MAX + 1], vname[TOK_MAX + 1], aname[TOK_MAX + 1];
    int rc = read_result_name(ts, xname);
    if (!rc) rc = read_result_name(ts, vname);
    if (!rc) rc = expect_equals(ts);
    if (rc) return rc;
    gui_poll();
    if (g_break.pending) return g_break.pending;
    matrix_handle h;
    if ((rc = mat_parse_name(ts, aname, &h))) return rc;
    if (tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);

    const int user = mat_cur_kind;
    if (!mat_is_symmetric(user, aname)) return rc_message(RC_NOT_SYMMETRIC);
    mat_lookup(aname, &h);
    if ((rc = mat_check_missing(&h, 1, "matrix symeigen"))) return rc;
    const int n = h.rows;

    if ((rc = copy_values(aname, kMat1))) return rc;
    if ((rc = mat_symeigen_named(kMat1, kMat2))) return rc;
    if (mat_names_copy(aname, user, MAT_ROWS, 0, -1, kMat1, user, MAT_ROWS) ||
        mat_names_default(kMat1, user, MAT_COLS, n, "e") ||
        mat_names_default(kMat2, user, MAT_ROWS, 1, "r") ||
        mat_names_default(kMat2, user, MAT_COLS, n, "e"))
        return RC_NO_MEMORY;
    mat_replace(xname, kMat1);
    mat_replace(vname, kMat2);
    return 0;
}
