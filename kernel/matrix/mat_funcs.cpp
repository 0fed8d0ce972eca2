// Matrix functions of expressions (I, J, matuniform, invsym, inv, corr, diag,
// vecdiag, cholesky, sweep) and the scalar functions of named matrices
// (trace, det, diag0cnt, matmissing, issymmetric, mreldif, rowsof, colsof,
// rownumb, colnumb, el).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/expr/mathf.h"
#include "kernel/expr/rng.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// Compared with kern_version in mat_fn_mreldif. From 800 on, a pair of elements that compares
// equal is passed over before the missing test; below it, a missing element on either side makes
// the whole result missing.
enum {
    
    VERSION_MRELDIF_SKIP = 800
};


// Smallest relative size of a Cholesky pivot, per column.
constexpr double kCholeskyEps = 1.176836407e-16;

// A qualified name is one namespace letter followed by the matrix name, which is why the code here
// passes q + 1 as the name and kind_of(q) as its kind.
int kind_of(const char* q)
{
    return mat_kind_of_letter(q[0]);
}

// A size argument: 0 and the size, 198 or 908 after the message.
int size_arg(double x, int* out)
{
    if (is_missing(x)) return rc_message(RC_SYNTAX);
    int n = mathf_round_to_int(x);
    if (n < 1) return rc_message(RC_SYNTAX);
    // The upper bound is matsize because that is the row stride of the work areas w. With matsize
    // 400, a size of 400 passes and 401 does not. *out is written only after all the tests, so a
    // caller must look at the return code first.
    if (n > g_set.matsize) return rc_message(RC_MATSIZE);
    *out = n;
    return 0;
}

// Creates rows x cols of the storage under result with the default names
// r1.., c1..; the caller fills the values through h. 0, or 950 after the
// store's report (nothing left of the result).
int create_default_named(const char* result, int storage, int rows, int cols, matrix_handle* h)
{
    const int k = kind_of(result);
    mat_cur_kind = k;
    // The old matrix goes before the new one is created, so a later failure leaves the name
    // without a matrix. Callers therefore check all their arguments first.
    mat_drop_kind(k, result + 1);
    // mat_create and mat_lookup take no kind and work in mat_cur_kind, so it is set again after
    // calls that are given a kind of their own.
    mat_cur_kind = k;
    if (!mat_create(result + 1, rows, cols, storage, h)) return RC_NO_MEMORY;
    int rc = mat_names_default(result + 1, k, MAT_ROWS, rows, "r");
    if (!rc) rc = mat_names_default(result + 1, k, MAT_COLS, cols, "c");
    if (rc) {
        mat_drop_kind(k, result + 1);
        return rc;
    }
    // The handle is taken afresh after both sides have been named, so the caller fills the values
    // through the matrix as it stands now and not through what mat_create returned.
    mat_cur_kind = k;
    mat_lookup(result + 1, h);
    return 0;
}

// Looks up a square symmetric argument: 0, or 111, 503, 505 after the message.
int symmetric_arg(const char* a, matrix_handle* h)
{
    int rc = mat_lookup_report(a, h);
    if (rc) return rc;
    // The shape is tested before symmetry. Packed storage keeps one triangle and is symmetric by
    // construction, so only a full matrix has its values compared; the lookup at the end then
    // refreshes the handle for the caller.
    if (h->rows != h->cols) return rc_message(RC_CONFORM);
    if (h->storage != MAT_PACKED && !mat_is_symmetric(kind_of(a), a + 1)) return rc_message(RC_NOT_SYMMETRIC);
    return mat_lookup_report(a, h);
}

// Writes the matrix as full rows into w with a row stride of matsize, not of its own column count:
// with matsize 400, element (2, 3) lands at 803. The caller must have checked both dimensions
// against matsize first. The offset is formed in 64 bits because matsize squared may exceed an
// int.
void expand(const matrix_handle* h, double* w)
{
    const int ms = g_set.matsize;
    for (int i = 0; i < h->rows; i++)
        for (int j = 0; j < h->cols; j++) w[(int64_t)i * ms + j] = mat_elem_at(h, i, j);
}

// Looks a qualified name up for a scalar function, keeping the current
// namespace: true when the matrix exists and is not empty.
bool quiet_lookup(const char* q, matrix_handle* h)
{
    const int saved = mat_cur_kind;
    bool ok = mat_lookup_qualified(q, h) && h->rows > 0 && h->cols > 0;
    // Restored on failure too, so a scalar function inside an expression does not switch the
    // namespace under the matrix operation around it. The handle means something only when the
    // result is true.
    mat_cur_kind = saved;
    return ok;
}

// A label text among a side's labels without any message: "x", "eq:x",
// "[eq]x", "eq:" or a bare equation name. The 0-based position, or -1.
int quiet_label_search(const char* q, int side, const char* text)
{
    const int k = kind_of(q);
    const int n = mat_names_count(q + 1, k, side);
    if (n < 0) return -1;
    std::vector<std::string> eqs, terms;
    mat_side_labels(q, side, n, &eqs, &terms);
    std::string eq, term;
    bool has_eq = false;
    const char* colon = strchr(text, ':');
    // The bracket form is tried before the colon, so "[a:b]x" gives equation "a:b" and term "x"
    // instead of being split at the colon.
    if (text[0] == '[' && strchr(text, ']')) {
        const char* close = strchr(text, ']');
        eq.assign(text + 1, close);
        term = close + 1;
        has_eq = true;
    } else if (colon) {
        eq.assign(text, colon);
        term = colon + 1;
        has_eq = true;
    } else {
        term = text;
    }
    // mat_side_labels returns the equation "_" as an empty string, so the typed "_" is cleared to
    // compare equal with it; the probe below puts it back for mat_names_find.
    if (eq == "_") eq.clear();
    if (!term.empty()) {
        // Matched as a stripe element (2.b#1.a names 1.a#2.b); a text that
        // reads as no element is compared as it stands.
        const std::string probe = has_eq ? (eq.empty() ? "_" : eq) + ":" + term : term;
        const int found = mat_names_find(q + 1, k, side, probe.c_str(), true);
        if (found >= 0) return found;
        for (int i = 0; i < n; i++)
            if (terms[i] == term && (!has_eq || eqs[i] == eq)) return i;
    }
    // Falls back to equation names when the text had no equation part or nothing after it: "eq1:"
    // and an unmatched "eq1" both give the first position whose equation is eq1. An unmatched
    // "eq1:x" does not fall back and gives -1.
    const std::string want = has_eq ? eq : term;
    if ((!has_eq || term.empty()) && !want.empty())
        for (int i = 0; i < n; i++)
            if (eqs[i] == want) return i;
    return -1;
}

}  // namespace

// ---- matrix-valued functions ----

int mat_fn_identity(const char* result, double x)
{
    int n = 0;
    int rc = size_arg(x, &n);
    if (rc) return rc;
    matrix_handle h;
    rc = create_default_named(result, MAT_PACKED, n, n, &h);
    if (rc) return rc;
    // Packed storage takes only the lower triangle, so j stops at i: for n = 3 six elements are
    // written, not nine.
    for (int i = 0; i < n; i++)
        for (int j = 0; j <= i; j++) mat_put(&h, i, j, i == j ? 1.0 : 0.0);
    return 0;
}

int mat_fn_constant(const char* result, double r, double c, double z)
{
    int rows = 0, cols = 0;
    int rc = size_arg(r, &rows);
    if (!rc) rc = size_arg(c, &cols);
    if (rc) return rc;
    matrix_handle h;
    // Both sizes have been checked by now, so a bad column count leaves an existing result in
    // place. A square constant matrix is symmetric and can be packed; the loop bound below follows
    // the storage, and a 2 x 3 result gets all six elements written.
    rc = create_default_named(result, rows == cols ? MAT_PACKED : MAT_FULL, rows, cols, &h);
    if (rc) return rc;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < (h.storage == MAT_PACKED ? i + 1 : cols); j++) mat_put(&h, i, j, z);
    return 0;
}

int mat_fn_uniform(const char* result, double r, double c)
{
    int rows = 0, cols = 0;
    int rc = size_arg(r, &rows);
    if (!rc) rc = size_arg(c, &cols);
    if (rc) return rc;
    matrix_handle h;
    rc = create_default_named(result, MAT_FULL, rows, cols, &h);
    // The draws start only once the result exists, so a bad size or a failed creation uses up no
    // random numbers. They are taken row by row, and changing that order would give a different
    // matrix from the same generator state. The stride is cols because the values go straight into
    // the store.
    if (rc) return rc;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) h.values[(int64_t)i * cols + j] = rng_uniform();
    return 0;
}

int mat_fn_invsym(const char* result, const char* a, double* w)
{
    matrix_handle h;
    int rc = symmetric_arg(a, &h);
    if (rc) return rc;
    const int n = h.rows;
    if (n > g_set.matsize) return rc_message(RC_MATSIZE);
    expand(&h, w);
    rc = mat_check_missing(&h, 1, "invsym()");
    if (rc) return rc;
    rc = mat_invsym(w, 0, n - 1, -1);
    if (rc) return rc;
    // The old result is dropped only when it is a different matrix from a, since the labels of a
    // are still read at the end. The rows of the inverse take the column names of a and its
    // columns the row names.
    if (!mat_same_qualified(result, a)) mat_drop_kind(kind_of(result), result + 1);
    rc = mat_store_qualified(result, MAT_PACKED, w, n, n);
    if (rc) return rc;
    return mat_copy_stripes_swapped(a, result);
}

int mat_fn_inv(const char* result, const char* a, double* w)
{
    static const char kScratch[] = "1<>2";
    matrix_handle h;
    int rc = mat_lookup_report(a, &h);
    if (rc) return rc;
    if (h.rows != h.cols) return rc_message(RC_CONFORM);
    rc = mat_check_missing(&h, 0, "inv()");
    if (rc) return rc;
    const int n = h.rows;
    if (n > g_set.matsize) return rc_message(RC_MATSIZE);
    const int rk = kind_of(result);
    mat_cur_kind = rk;
    matrix_handle s;
    // The inverse is built under a scratch name in the result's namespace. mat_inv_lu finds it
    // there by the same name and requires it to be n x n, so it must be created first and the two
    // spellings must agree.
    if (!mat_create(kScratch, n, n, MAT_FULL, &s)) return RC_NO_MEMORY;
    rc = mat_inv_lu(rk, a + 1, kind_of(a), w);
    if (rc) {
        mat_drop_kind(rk, kScratch);
        return rc;
    }
    // Reached only after a complete inversion; until then the old result is untouched and a
    // failure removes just the scratch matrix. Freeing the old one clears the name for the rename.
    nobj_free(nobj_find_quiet(result + 1, rk));
    mat_cur_kind = rk;
    mat_rename(kScratch, result + 1);
    return mat_copy_stripes_swapped(a, result);
}

int mat_fn_corr(const char* result, const char* a, double* w)
{
    matrix_handle h;
    int rc = symmetric_arg(a, &h);
    if (rc) return rc;
    const int n = h.rows, ms = g_set.matsize;
    if (n > ms) return rc_message(RC_MATSIZE);
    expand(&h, w);
    rc = mat_check_missing(&h, 1, "corr()");
    if (rc) return rc;
    for (int j = 0; j < n; j++) {
        double d = w[(int64_t)j * ms + j];
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // values. It also keeps the square root and the divisions below away from a zero divisor.
        if (!(d > 0)) {
            out_print_error("corr(): matrix has zero or negative values on diagonal");
            out_newline();
            return RC_MATRIX_MISSING;
        }
        double sj = std::sqrt(d);
        w[(int64_t)j * ms + j] = sj;
        // The diagonal already holds the square roots for columns before j, while the upper
        // triangle still holds the input, so each value is read at (i, j) and its quotient written
        // at (j, i). Variances 4 and 9 with covariance 3 give 3 / (3 * 2) = 0.5. The ones can go
        // on the diagonal only after the whole pass.
        for (int i = 0; i < j; i++) {
            double si = w[(int64_t)i * ms + i];
            w[(int64_t)j * ms + i] = w[(int64_t)i * ms + j] / (sj * si);
        }
    }
    for (int j = 0; j < n; j++) w[(int64_t)j * ms + j] = 1.0;
    rc = mat_store_qualified(result, MAT_PACKED, w, n, n);
    if (rc) return rc;
    return mat_copy_stripes(a, result);
}

int mat_fn_diag(const char* result, const char* v, double* w)
{
    matrix_handle h;
    int rc = mat_lookup_report(v, &h);
    if (rc) return rc;
    int n, side;
    // A 1 x 1 matrix counts as a row vector and so passes on its column name.
    if (h.rows == 1) {
        n = h.cols;
        side = MAT_COLS;
    } else if (h.cols == 1) {
        n = h.rows;
        side = MAT_ROWS;
    } else {
        return rc_message(RC_CONFORM);
    }
    const int ms = g_set.matsize;
    if (n > ms) return rc_message(RC_MATSIZE);
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < i; j++) w[(int64_t)i * ms + j] = 0.0;
        w[(int64_t)i * ms + i] = side == MAT_COLS ? mat_elem_at(&h, 0, i) : mat_elem_at(&h, i, 0);
    }
    // The labels are read before the store so that the result may be v itself. Only the lower
    // triangle of w was filled, which is all that packed storage needs.
    std::vector<std::string> e, t;
    mat_side_labels(v, side, n, &e, &t);
    rc = mat_store_qualified(result, MAT_PACKED, w, n, n);
    if (!rc) rc = mat_side_write(result, MAT_ROWS, e, t);
    if (!rc) rc = mat_side_write(result, MAT_COLS, e, t);
    return rc;
}

int mat_fn_vecdiag(const char* result, const char* a, double* w)
{
    matrix_handle h;
    int rc = mat_lookup_report(a, &h);
    if (rc) return rc;
    if (h.rows != h.cols) return rc_message(RC_CONFORM);
    const int n = h.rows;
    if (n > g_set.matsize) return rc_message(RC_MATSIZE);
    // The diagonal is gathered in the first row of w, which is then stored as a 1 x n matrix. The
    // column labels are fetched before that store, in case the result replaces a.
    for (int j = 0; j < n; j++) w[j] = mat_elem_at(&h, j, j);
    std::vector<std::string> e, t;
    mat_side_labels(a, MAT_COLS, n, &e, &t);
    rc = mat_store_qualified(result, MAT_FULL, w, 1, n);
    if (!rc) rc = mat_side_write(result, MAT_COLS, e, t);
    if (!rc) rc = mat_side_write(result, MAT_ROWS, std::vector<std::string>(1), std::vector<std::string>(1, "r1"));
    return rc;
}

int mat_fn_cholesky(const char* result, const char* a, double* w)
{
    matrix_handle h;
    int rc = symmetric_arg(a, &h);
    if (rc) return rc;
    rc = mat_check_missing(&h, 1, "cholesky()");
    if (rc) return rc;
    const int n = h.rows, ms = g_set.matsize;
    if (n > ms) return rc_message(RC_MATSIZE);
    // The factor is stored full, so the upper triangle must be real zeros and not leftovers in w.
    // The input is read through h to the end, which holds because nothing is stored before the
    // loop is done; Break or a failed pivot thus leaves the result alone.
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) w[(int64_t)i * ms + j] = 0.0;
    for (int j = 0; j < n; j++) {
        if (int b = poll_step()) return b;
        // i starts at j so that the diagonal element exists before the rows below divide by it.
        // For rows (4, 2) and (2, 5) the factor is 2, then 2 / 2 = 1, then sqrt(5 - 1) = 2.
        for (int i = j; i < n; i++) {
            double s = 0;
            for (int k = 0; k < j; k++) s += w[(int64_t)i * ms + k] * w[(int64_t)j * ms + k];
            double t = mat_elem_at(&h, i, j) - s;
            if (i == j) {
                // A pivot must exceed a rounding allowance that grows with the column and scales
                // with the original diagonal element, so a matrix that is singular up to rounding
                // is refused. The negated form also refuses a NaN.
                if (!(t > (j + 1) * kCholeskyEps * mat_elem_at(&h, j, j))) return rc_message(RC_NOT_POSDEF);
                w[(int64_t)j * ms + j] = std::sqrt(t);
            } else {
                w[(int64_t)i * ms + j] = t / w[(int64_t)j * ms + j];
            }
        }
    }
    rc = mat_store_qualified(result, MAT_FULL, w, n, n);
    if (rc) return rc;
    return mat_copy_stripes(a, result);
}

int mat_fn_sweep(const char* result, const char* a, double k, double* w)
{
    matrix_handle h;
    int rc = mat_lookup_report(a, &h);
    if (rc) return rc;
    const int n = h.rows, ms = g_set.matsize;
    if (h.rows != h.cols || is_missing(k)) return rc_message(RC_CONFORM);
    const int p = mathf_round_to_int(k);
    if (p < 1 || p > n) return rc_message(RC_CONFORM);
    if (n > ms) return rc_message(RC_MATSIZE);
    expand(&h, w);
    rc = mat_check_missing(&h, 0, "sweep()");
    if (rc) return rc;
    const int q = p - 1;
    const double piv = w[(int64_t)q * ms + q];
    if (piv == 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("sweep(): ");
        return rc_message(RC_ZERO_DIAGONAL);
    }
    // The pivot row and column are copied because the loop overwrites w in place and later
    // elements still need the old values. Sweeping rows (2, 4) and (6, 20) on 1 gives (0.5, 2) and
    // (-3, 20 - 6 * 4 / 2 = 8).
    std::vector<double> row(n), col(n);
    for (int j = 0; j < n; j++) row[j] = w[(int64_t)q * ms + j];
    for (int i = 0; i < n; i++) col[i] = w[(int64_t)i * ms + q];
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            double& x = w[(int64_t)i * ms + j];
            if (i == q && j == q) x = 1 / piv;
            else if (i == q) x = row[j] / piv;
            else if (j == q) x = -col[i] / piv;
            else x = x - col[i] * row[j] / piv;
        }
    // Names: the pivot's row takes the pivot column's name and the other way round.
    std::vector<std::string> re, rt, ce, ct;
    mat_side_labels(a, MAT_ROWS, n, &re, &rt);
    mat_side_labels(a, MAT_COLS, n, &ce, &ct);
    std::swap(re[q], ce[q]);
    std::swap(rt[q], ct[q]);
    rc = mat_store_qualified(result, MAT_FULL, w, n, n);
    if (!rc) rc = mat_side_write(result, MAT_ROWS, re, rt);
    if (!rc) rc = mat_side_write(result, MAT_COLS, ce, ct);
    return rc;
}

// ---- scalar functions of named matrices ----

double mat_fn_trace(const char* q)
{
    matrix_handle h;
    if (!quiet_lookup(q, &h) || h.rows != h.cols) return MISSING_DOT;
    double s = 0;
    for (int i = 0; i < h.rows; i++) {
        double d = mat_elem_at(&h, i, i);
        // Missing diagonal elements are left out of the sum and do not make the trace missing.
        if (!is_missing(d)) s += d;
    }
    return s;
}

double mat_fn_det(const char* q)
{
    matrix_handle h;
    if (!quiet_lookup(q, &h) || h.rows != h.cols) return MISSING_DOT;
    const int n = h.rows;
    const bool packed = h.storage == MAT_PACKED;
    // Elimination destroys its input, so it runs on a private copy with row stride n, not matsize.
    std::vector<double> a((size_t)n * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            double x = mat_elem_at(&h, i, j);
            // In a packed matrix an element above the diagonal mirrors one that is tested in a
            // later row, so the lower triangle is enough.
            if (is_missing(x) && (!packed || j <= i)) return MISSING_DOT;
            a[(size_t)i * n + j] = x;
        }
    double sign = 1, det = 1;
    for (int c = 0; c < n; c++) {
        // Break leaves "."; the expression's caller reports it.
        if (poll_step()) return MISSING_DOT;
        int best = c;
        // Takes the largest element on or below the diagonal, the upper row on a tie. If even that
        // one is zero, the determinant is exactly 0. For rows (0, 2) and (3, 4) the rows are
        // exchanged, the pivots are 3 and 2, and the result is -6.
        for (int r = c + 1; r < n; r++)
            if (std::fabs(a[(size_t)r * n + c]) > std::fabs(a[(size_t)best * n + c])) best = r;
        if (best != c) {
            for (int j = 0; j < n; j++) std::swap(a[(size_t)best * n + j], a[(size_t)c * n + j]);
            sign = -sign;
        }
        double piv = a[(size_t)c * n + c];
        if (piv == 0) return 0.0;
        det *= piv;
        for (int r = c + 1; r < n; r++) {
            double f = a[(size_t)r * n + c] / piv;
            if (f == 0) continue;
            for (int j = c; j < n; j++) a[(size_t)r * n + j] -= f * a[(size_t)c * n + j];
        }
    }
    return sign * det;
}

double mat_fn_diag0cnt(const char* q)
{
    matrix_handle h;
    if (!quiet_lookup(q, &h) || h.rows != h.cols) return MISSING_DOT;
    int count = 0;
    for (int i = 0; i < h.rows; i++)
        if (mat_elem_at(&h, i, i) == 0) count++;
    return count;
}

double mat_fn_matmissing(const char* q)
{
    matrix_handle h;
    if (!quiet_lookup(q, &h)) return MISSING_DOT;
    for (int i = 0; i < h.rows; i++)
        for (int j = 0; j < h.cols; j++)
            if (is_missing(mat_elem_at(&h, i, j))) return 1.0;
    return 0.0;
}

double mat_fn_issymmetric(const char* q)
{
    matrix_handle h;
    if (!quiet_lookup(q, &h)) return MISSING_DOT;
    // Packed storage answers without a look at the values. For a full matrix the comparison is
    // exact, so a difference in the last bit gives 0.
    if (h.storage == MAT_PACKED) return 1.0;
    if (h.rows != h.cols) return 0.0;
    for (int i = 0; i < h.rows; i++)
        for (int j = 0; j < i; j++)
            if (!(mat_elem_at(&h, i, j) == mat_elem_at(&h, j, i))) return 0.0;
    return 1.0;
}

double mat_fn_mreldif(const char* qa, const char* qb)
{
    matrix_handle a, b;
    if (!quiet_lookup(qa, &a) || !quiet_lookup(qb, &b)) return MISSING_DOT;
    quiet_lookup(qa, &a);
    if (a.rows != b.rows || a.cols != b.cols) return MISSING_DOT;
    const bool skip_equal = kern_version >= VERSION_MRELDIF_SKIP;
    double worst = 0;
    for (int i = 0; i < a.rows; i++)
        for (int j = 0; j < a.cols; j++) {
            double x = mat_elem_at(&a, i, j), y = mat_elem_at(&b, i, j);
            if (skip_equal && x == y) continue;
            if (is_missing(x) || is_missing(y)) return MISSING_DOT;
            // The scale comes from the second matrix alone, so the order of the arguments matters:
            // 3 against 1 gives 2 / 2 = 1, while 1 against 3 gives 2 / 4 = 0.5.
            double d = std::fabs(x - y) / (std::fabs(y) + 1);
            if (d > worst) worst = d;
        }
    return worst;
}

double mat_fn_dim(const char* q, int side)
{
    matrix_handle h;
    const int saved = mat_cur_kind;
    // Does not go through quiet_lookup because a matrix that exists with no rows or columns must
    // report 0 here, not missing.
    bool found = mat_lookup_qualified(q, &h) != nullptr;
    mat_cur_kind = saved;
    if (!found) return MISSING_DOT;
    return side == 1 ? h.rows : h.cols;
}

double mat_fn_stripe_index(const char* q, int side, const char* text)
{
    // quiet_label_search does not restore the namespace itself, so it is done here. Its 0-based
    // position becomes 1-based, and -1 becomes missing.
    const int saved = mat_cur_kind;
    int i = quiet_label_search(q, side == 1 ? MAT_ROWS : MAT_COLS, text);
    mat_cur_kind = saved;
    return i < 0 ? MISSING_DOT : i + 1;
}

double mat_fn_el(const char* q, double i, double j)
{
    matrix_handle h;
    if (!quiet_lookup(q, &h)) return MISSING_DOT;
    if (is_missing(i) || is_missing(j)) return MISSING_DOT;
    // Subscripts are rounded down, so 2.9 reads row 2 and 0.5 is out of range. The range is tested
    // on the doubles, before the casts, because converting a value too large for an int is
    // undefined.
    double r = std::floor(i), c = std::floor(j);
    if (r < 1 || r > h.rows || c < 1 || c > h.cols) return MISSING_DOT;
    return mat_elem_at(&h, (int)r - 1, (int)c - 1);
}
