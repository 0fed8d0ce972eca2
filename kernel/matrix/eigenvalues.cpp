// The eigenvalues, possibly complex, of a general square matrix through the
// linear-algebra library's general eigenvalue routine (eigenvalues only)
// and the printer of its diagnostic texts. The library's argument-error
// routine is the program's own (kernel/matrix/lapack_frame.cpp).
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/lapack_frame.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

// The library routine (Fortran convention, hidden string lengths).
extern "C" void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a,
                       const int* lda, double* wr, double* wi, double* vl, const int* ldvl,
                       double* vr, const int* ldvr, double* work, const int* lwork, int* info,
                       size_t jobvl_len, size_t jobvr_len);

namespace {

enum { LWORK_FACTOR = 5 };

const char kWork[] = "<mat1>";
const char kCopy[] = "<mat2>";

void print_error_line(const char* text)
{
    const uint8_t saved = out_msg_class;
    out_print_error(text);
    out_newline();
    out_msg_class = saved;
}

void drop_all(const char* re, const char* im)
{
    mat_drop(kWork);
    mat_drop(kCopy);
    if (re) mat_drop(re);
    if (im) mat_drop(im);
}

// The scratch matrices and the two results. A is copied into "<mat2>" (values
// and column names) before re and im are made, so that re or im may name A.
// *results_made is set once re and im have been replaced.
int make_matrices(const char* a, const char* re, const char* im, int n, bool* results_made)
{
    matrix_handle ha, hw, hc, hr, hi;
    int rc = mat_post_default_names(&hw, kWork, MAT_FULL, LWORK_FACTOR, n);
    if (!rc) rc = mat_post_default_names(&hc, kCopy, MAT_FULL, n, n);
    if (rc) return rc;
    mat_lookup(a, &ha);
    mat_lookup(kCopy, &hc);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) hc.values[(size_t)i * n + j] = mat_get(&ha, i, j);
    const int k = mat_cur_kind;
    if ((rc = mat_names_copy(a, k, MAT_COLS, 0, -1, kCopy, k, MAT_COLS))) return rc;
    *results_made = true;
    if ((rc = mat_post_default_names(&hr, re, MAT_FULL, 1, n))) return rc;
    if ((rc = mat_post_default_names(&hi, im, MAT_FULL, 1, n))) return rc;
    const char* real_name[] = {"real"};
    const char* complex_name[] = {"complex"};
    if ((rc = mat_names_copy(kCopy, k, MAT_COLS, 0, -1, re, k, MAT_COLS)) ||
        (rc = mat_names_copy(kCopy, k, MAT_COLS, 0, -1, im, k, MAT_COLS)) ||
        (rc = mat_names_set(re, k, MAT_ROWS, 1, nullptr, real_name)) ||
        (rc = mat_names_set(im, k, MAT_ROWS, 1, nullptr, complex_name)))
        return rc;
    return 0;
}

}  // namespace

int mat_eigenvalues_named(const char* aname, const char* re, const char* im)
{
    matrix_handle h;
    mat_lookup(aname, &h);
    int rc;
    if (h.rows != h.cols) return rc_message(RC_CONFORM);
    if ((rc = mat_check_missing(&h, 0, "eigenvalues"))) return rc;
    const int n = h.rows;

    bool results_made = false;
    if ((rc = make_matrices(aname, re, im, n, &results_made))) {
        // What was made goes; matrices the user had under re and im stay
        // unless they had already been replaced.
        drop_all(results_made ? re : nullptr, results_made ? im : nullptr);
        return rc;
    }
    matrix_handle hw, hc, hr, hi;
    mat_lookup(kWork, &hw);
    mat_lookup(kCopy, &hc);
    mat_lookup(re, &hr);
    mat_lookup(im, &hi);
    int info = 0;
    const int lda = n > 1 ? n : 1, one = 1, lwork = LWORK_FACTOR * n;
    double unused = 0;
    // Armed, so that Ctrl+C leaves the call (the library cannot poll).
    int jumped = 0;
    LAPACK_CALL(jumped, 0,
               dgeev_("N", "N", &n, hc.values, &lda, hr.values, hi.values, &unused, &one, &unused,
                      &one, hw.values, &lwork, &info, 1, 1));
    mat_drop(kWork);
    mat_drop(kCopy);
    if (jumped || g_break.pending) {
        drop_all(re, im);
        return jumped ? jumped : g_break.pending;
    }
    if (info > 0) {
        print_error_line("error in eigenvalue computation");
        return RC_INTERNAL_EIGEN;
    }
    if (info < 0) {
        print_error_line("error in calling eigenvalue routine");
        return RC_INTERNAL_EIGEN;
    }
    gui_poll();
    if (!g_break.pending) return 0;
    drop_all(re, im);
    return g_break.pending;
}
