// Matrix operators of expressions: sums, products, scaling, transpose, joins,
// the Kronecker product, vec(), numbers turned into 1 x 1 matrices, fetching
// estimation matrices, and the copies of values and row and column names
// between qualified names.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {



// The letter in front of a qualified name selects its namespace: in "m<mat1>" it is m, and the
// name proper starts at q + 1.
int kind_of(const char* q)
{
    return mat_kind_of_letter(q[0]);
}

// The rows or columns of a qualified matrix (0 when absent).
int side_length(const char* q, int side)
{
    // Stands in for the label count where mat_names_count is negative. An absent matrix gives 0
    // and so an empty list of labels.
    matrix_handle h;
    if (!mat_lookup_qualified(q, &h)) return 0;
    return side == MAT_ROWS ? h.rows : h.cols;
}

// The nested labels of an outer side over an inner side: for every outer
// label in order, a copy of every inner label whose equation is the outer
// label's text (a placeholder "|" becomes letter + its position).
void nest_labels(const std::vector<std::string>& oeq, const std::vector<std::string>& oterm,
                 char letter, const std::vector<std::string>& iterm,
                 std::vector<std::string>* eqs, std::vector<std::string>* terms)
{
    // The outputs are cleared first, so they must not be the vectors passed as inputs. Outer x, y
    // over inner a, b gives x:a, x:b, y:a, y:b; an outer label with an equation, eq:x, becomes the
    // equation text "eq:x". The inner side's own equations are not carried over.
    eqs->clear();
    terms->clear();
    for (size_t i = 0; i < oterm.size(); i++) {
        std::string text;
        if (oterm[i] == "|") text = letter + std::to_string(i + 1);
        else if (!oeq[i].empty()) text = oeq[i] + ":" + oterm[i];
        else text = oterm[i];
        for (const std::string& t : iterm) {
            eqs->push_back(text);
            terms->push_back(t);
        }
    }
}

// Takes two non-missing values; elementwise tests for missing before the call and passes the
// result through missing_arith after it.
typedef double (*elem_op)(double, double);

double op_sum(double a, double b)
{
    return a + b;
}

double op_product(double a, double b)
{
    return a * b;
}

// The element-wise operations: sum or product with the missing rule.
int elementwise(const char* left, const char* result, const char* right, double* w, elem_op f)
{
    matrix_handle a, b;
    int rc = mat_lookup_report(left, &a);
    if (rc) return rc;
    rc = mat_lookup_report(right, &b);
    if (rc) return rc;
    if (a.rows != b.rows || a.cols != b.cols) return rc_message(RC_CONFORM);
    const int ms = g_set.matsize;
    if (a.rows > ms || a.cols > ms) return rc_message(RC_MATSIZE);
    // Sums and element-wise products of two symmetric matrices are symmetric, so only the lower
    // triangle is computed when both are packed. One full operand makes the result full.
    const bool packed = a.storage == MAT_PACKED && b.storage == MAT_PACKED;
    for (int i = 0; i < a.rows; i++) {
        int last = packed ? i + 1 : a.cols;
        for (int j = 0; j < last; j++) {
            double x = mat_elem_at(&a, i, j), y = mat_elem_at(&b, i, j);
            w[(int64_t)i * ms + j] = is_missing(x) || is_missing(y) ? MISSING_DOT : missing_arith(f(x, y));
        }
    }
    rc = mat_store_qualified(result, packed ? MAT_PACKED : MAT_FULL, w, a.rows, a.cols);
    if (rc) return rc;
    // The names come from the right operand, not the left.
    return mat_copy_stripes(right, result);
}

// Joins: cols set for ",", else "\".
int join(const char* result, const char* left, const char* right, double* w, bool cols)
{
    matrix_handle a, b;
    bool la = mat_lookup_qualified(left, &a) && a.rows > 0 && a.cols > 0;
    bool lb = mat_lookup_qualified(right, &b) && b.rows > 0 && b.cols > 0;
    // An absent or empty operand is not an error as long as the other one exists: the result is
    // then a plain copy of that one. This lets a matrix be built up by joins from a name that does
    // not exist yet. If both are absent the message names the right one.
    if (!la && !lb) return mat_not_found_qualified(right);
    if (!lb) return mat_copy_qualified(result, left, 1);
    if (!la) return mat_copy_qualified(result, right, 1);
    // Both handles stay valid: nothing is stored before the values are read.
    mat_lookup_qualified(left, &a);
    const int ms = g_set.matsize;
    int rows, ncols;
    if (cols) {
        if (a.rows != b.rows) return rc_message(RC_CONFORM);
        rows = a.rows;
        ncols = a.cols + b.cols;
    } else {
        if (a.cols != b.cols) return rc_message(RC_CONFORM);
        rows = a.rows + b.rows;
        ncols = a.cols;
    }
    if (rows > ms || ncols > ms) return rc_message(RC_MATSIZE);
    for (int i = 0; i < a.rows; i++)
        for (int j = 0; j < a.cols; j++) w[(int64_t)i * ms + j] = mat_elem_at(&a, i, j);
    // Where the right operand starts in w: beside the left one for ",", below it for "\". Joining
    // 2 x 3 with 2 x 2 by columns puts the second block at column 3 of a 2 x 5 result.
    const int r0 = cols ? 0 : a.rows, c0 = cols ? a.cols : 0;
    for (int i = 0; i < b.rows; i++)
        for (int j = 0; j < b.cols; j++) w[(int64_t)(r0 + i) * ms + c0 + j] = mat_elem_at(&b, i, j);
    // The joined side: the left operand's labels, then the right's.
    const int side = cols ? MAT_COLS : MAT_ROWS;
    const int other = cols ? MAT_ROWS : MAT_COLS;
    // All labels are read before the store because the result may be either operand. The side that
    // does not grow keeps the left operand's labels, and the right's are dropped without a
    // comparison.
    std::vector<std::string> e1, t1, e2, t2, ko_eq, ko_term;
    mat_side_labels(left, side, cols ? a.cols : a.rows, &e1, &t1);
    mat_side_labels(right, side, cols ? b.cols : b.rows, &e2, &t2);
    mat_side_labels(left, other, cols ? a.rows : a.cols, &ko_eq, &ko_term);
    e1.insert(e1.end(), e2.begin(), e2.end());
    t1.insert(t1.end(), t2.begin(), t2.end());
    int rc = mat_store_qualified(result, MAT_FULL, w, rows, ncols);
    if (rc) return rc;
    rc = mat_side_write(result, side, e1, t1);
    if (rc) return rc;
    return mat_side_write(result, other, ko_eq, ko_term);
}

}  // namespace

// ---- shared helpers ----

int mat_lookup_report(const char* q, matrix_handle* h)
{
    // A matrix with no rows or columns is reported as not found, so after a return of 0 the
    // callers can count on at least one element.
    if (!mat_lookup_qualified(q, h) || h->rows == 0 || h->cols == 0) return mat_not_found_qualified(q);
    return 0;
}

// Compares kinds and not letters, so two letters that map to one kind name the same matrix. The
// operators use this to see when the result is its own operand.
bool mat_same_qualified(const char* a, const char* b)
{
    return kind_of(a) == kind_of(b) && strcmp(a + 1, b + 1) == 0;
}

void mat_side_labels(const char* q, int side, int n, std::vector<std::string>* eqs,
                     std::vector<std::string>* terms)
{
    const int k = kind_of(q);
    // Negative when there are no names to count. Positions from there on get r1, r2.. or c1, c2..,
    // so the caller always receives exactly n labels. A stored equation "_" comes back as an empty
    // string.
    const int have = mat_names_count(q + 1, k, side);
    eqs->assign((size_t)(n > 0 ? n : 0), std::string());
    terms->assign((size_t)(n > 0 ? n : 0), std::string());
    char buf[MAT_LABEL_MAX + 1];
    for (int i = 0; i < n; i++) {
        if (i < have) {
            mat_names_text(q + 1, k, side, i, 0, buf, sizeof buf);
            (*terms)[i] = buf;
            mat_names_text(q + 1, k, side, i, 1, buf, sizeof buf);
            (*eqs)[i] = strcmp(buf, "_") == 0 ? "" : buf;
        } else {
            (*terms)[i] = (side == MAT_ROWS ? "r" : "c") + std::to_string(i + 1);
        }
    }
}

int mat_side_write(const char* q, int side, const std::vector<std::string>& eqs,
                   const std::vector<std::string>& terms)
{
    const int k = kind_of(q);
    const int n = (int)terms.size();
    // These arrays point into the caller's strings, which must stay unchanged until mat_names_set
    // returns. eqs must be at least as long as terms, whose length sets the count.
    std::vector<const char*> e(n), t(n);
    for (int i = 0; i < n; i++) {
        e[i] = eqs[i].c_str();
        t[i] = terms[i].c_str();
    }
    int rc = mat_names_set(q + 1, k, side, n, e.data(), t.data());
    // On failure the whole matrix is dropped, values included, so that none is left with one side
    // named and the other not. A caller has nothing to clean up but must stop using the name.
    if (rc) mat_drop_kind(k, q + 1);
    return rc;
}

int mat_store_qualified(const char* q, int storage, const double* w, int rows, int cols)
{
    const int k = kind_of(q);
    // Stores the block from (0, 0) to (rows - 1, cols - 1) of w, read with row stride matsize, and
    // leaves the namespace switched to that of q. It sets no names: callers follow it with
    // mat_side_write or one of the name copies. A failed store leaves no matrix under q.
    mat_cur_kind = k;
    if (!mat_store(q + 1, storage, w, g_set.matsize, 0, 0, rows - 1, cols - 1)) {
        mat_drop_kind(k, q + 1);
        return RC_NO_MEMORY;
    }
    return 0;
}

// ---- copies of names ----

int mat_copy_stripe_side(int dest_side, const char* source, const char* destination,
                         int source_side)
{
    // The side arguments are 1 for rows and anything else for columns, and are turned into
    // MAT_ROWS and MAT_COLS below. Copying a side onto itself is left out.
    if (dest_side == source_side && mat_same_qualified(source, destination)) return 0;
    const int ss = source_side == 1 ? MAT_ROWS : MAT_COLS;
    const int ds = dest_side == 1 ? MAT_ROWS : MAT_COLS;
    int n = mat_names_count(source + 1, kind_of(source), ss);
    if (n < 0) n = side_length(source, ss);
    std::vector<std::string> e, t;
    mat_side_labels(source, ss, n, &e, &t);
    return mat_side_write(destination, ds, e, t);
}

int mat_copy_stripes(const char* source, const char* destination)
{
    if (mat_same_qualified(source, destination)) return 0;
    int rc = mat_copy_stripe_side(1, source, destination, 1);
    if (!rc) rc = mat_copy_stripe_side(2, source, destination, 2);
    return rc;
}

int mat_copy_stripes_swapped(const char* source, const char* destination)
{
    // Both sides are read before either is written, so a matrix may be its
    // own destination.
    std::vector<std::string> re, rt, ce, ct;
    // The destination has the transposed shape, so its row count must match the source's column
    // count: a 2 x 3 source hands three column labels to the rows of a 3 x 2 destination.
    int nr = mat_names_count(source + 1, kind_of(source), MAT_ROWS);
    int nc = mat_names_count(source + 1, kind_of(source), MAT_COLS);
    if (nr < 0) nr = side_length(source, MAT_ROWS);
    if (nc < 0) nc = side_length(source, MAT_COLS);
    mat_side_labels(source, MAT_ROWS, nr, &re, &rt);
    mat_side_labels(source, MAT_COLS, nc, &ce, &ct);
    int rc = mat_side_write(destination, MAT_ROWS, ce, ct);
    if (!rc) rc = mat_side_write(destination, MAT_COLS, re, rt);
    return rc;
}

// ---- whole matrices between names ----

int mat_copy_qualified(const char* destination, const char* source, int drop)
{
    // The store's copy always replaces the destination (values, names and
    // same-named scalar), which is what every caller asks for.
    (void)drop;
    // A copy onto itself must stop here, before the move replaces the destination.
    if (mat_same_qualified(source, destination)) return 0;
    return mat_move_qualified(source, destination, 1);
}

// ---- operators ----

int mat_from_scalar(const char* result, int placeholder, int drop, double x)
{
    const int k = kind_of(result);
    const char* name = result + 1;
    mat_cur_kind = k;
    if (drop) mat_drop_kind(k, name);
    mat_cur_kind = k;
    matrix_handle h;
    if (!mat_create(name, 1, 1, MAT_FULL, &h)) return RC_NO_MEMORY;
    h.values[0] = x;
    // The label "|" marks a side whose name is not settled yet. nest_labels turns it into a letter
    // and position in products, and mat_resolve_placeholders replaces those still left in a
    // result.
    if (placeholder) {
        const std::vector<std::string> e(1), t(1, "|");
        int rc = mat_side_write(result, MAT_ROWS, e, t);
        if (!rc) rc = mat_side_write(result, MAT_COLS, e, t);
        return rc;
    }
    int rc = mat_names_default(name, k, MAT_ROWS, 1, "r");
    if (!rc) rc = mat_names_default(name, k, MAT_COLS, 1, "c");
    if (rc) mat_drop_kind(k, name);
    return rc;
}

// The result is the second argument here and in mat_hadamard, whereas mat_multiply and the joins
// take it first.
int mat_add(const char* left, const char* result, const char* right, double* work)
{
    return elementwise(left, result, right, work, op_sum);
}

int mat_hadamard(const char* left, const char* result, const char* right, double* work)
{
    return elementwise(left, result, right, work, op_product);
}

int mat_scale(const char* result, const char* operand, double* w, double x)
{
    matrix_handle h;
    int rc = mat_lookup_report(operand, &h);
    if (rc) return rc;
    const int ms = g_set.matsize;
    if (h.rows > ms || h.cols > ms) return rc_message(RC_MATSIZE);
    const bool packed = h.storage == MAT_PACKED;
    const bool all_missing = is_missing(x);
    for (int i = 0; i < h.rows; i++) {
        int last = packed ? i + 1 : h.cols;
        for (int j = 0; j < last; j++) {
            double v = mat_elem_at(&h, i, j);
            // A missing factor turns every element into ".", but a missing element under a numeric
            // factor keeps its own missing value. This differs from elementwise, where any missing
            // operand gives ".".
            w[(int64_t)i * ms + j] = all_missing ? MISSING_DOT : is_missing(v) ? v : missing_arith(v * x);
        }
    }
    // Copied out of the handle before the store, which may replace the operand itself when the
    // result has the same name.
    const int storage = h.storage, rows = h.rows, cols = h.cols;
    rc = mat_store_qualified(result, storage, w, rows, cols);
    if (rc) return rc;
    return mat_copy_stripes(operand, result);
}

namespace {

// Fits poll_step to the callback of mat_product_rows: true asks it to stop. The row number is not
// used.
bool poll_row(int64_t) { return poll_step() != 0; }

// The operand's elements row by row with the row stride *ld: the stored
// values of a full matrix, else a copy in *copy (909 when it cannot be had).
int dense_rows(const matrix_handle* h, std::vector<double>* copy, const double** rows, int64_t* ld)
{
    *ld = h->cols;
    // A full matrix is used where it lies, so *rows points into the store and holds only while
    // that matrix is not replaced; product_into writes to nothing but w. A packed one is spread
    // out into *copy, which must outlive *rows.
    if (h->storage == MAT_FULL) {
        *rows = h->values;
        return 0;
    }
    try {
        copy->resize((size_t)h->rows * (size_t)h->cols);
    } catch (const std::bad_alloc&) {
        return rc_message(RC_OS_MEMORY);
    }
    for (int i = 0; i < h->rows; i++)
        for (int j = 0; j < h->cols; j++) (*copy)[(size_t)i * h->cols + j] = mat_elem_at(h, i, j);
    *rows = copy->data();
    return 0;
}

// a b into the work area w (row stride ms), a's columns being b's rows: each
// element the sum over k of a(i, k) b(k, j) from k = 0 up, "." when one of
// its factors is missing (a row of a or a column of b holds one) or the sum
// leaves the numbers' range. 0, 909, or the Break code (w is then partly
// written, nothing stored).
int product_into(const matrix_handle* a, const matrix_handle* b, double* w, int ms)
{
    const int n = a->rows, m = b->cols, inner = a->cols;
    std::vector<double> acopy, bcopy;
    const double *ar = nullptr, *br = nullptr;
    int64_t lda = 0, ldb = 0;
    int rc = dense_rows(a, &acopy, &ar, &lda);
    if (!rc) rc = dense_rows(b, &bcopy, &br, &ldb);
    if (rc) return rc;
    // Element (i, j) uses all of row i of a and all of column j of b, so one flag for each row and
    // each column decides whether it is missing. This takes one pass over each operand in place of
    // a test inside the innermost loop.
    std::vector<unsigned char> row_missing((size_t)n), col_missing((size_t)m);
    for (int i = 0; i < n; i++)
        for (int k = 0; k < inner && !row_missing[(size_t)i]; k++)
            row_missing[(size_t)i] = is_missing(ar[(int64_t)i * lda + k]);
    for (int k = 0; k < inner; k++)
        for (int j = 0; j < m; j++)
            if (is_missing(br[(int64_t)k * ldb + j])) col_missing[(size_t)j] = 1;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < m; j++) w[(int64_t)i * ms + j] = 0;
    // A false return means the callback stopped the work, so the pending Break code is handed up
    // and the caller stores nothing.
    if (!mat_product_rows(ar, lda, br, ldb, w, ms, n, inner, m, row_missing.data(), poll_row))
        return g_break.pending;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < m; j++) {
            double& e = w[(int64_t)i * ms + j];
            e = row_missing[(size_t)i] || col_missing[(size_t)j] ? MISSING_DOT : missing_arith(e);
        }
    // A last look for Break, so that one arriving during the final pass still prevents the store.
    return poll_step();
}

}  // namespace

int mat_multiply(const char* result, const char* left, const char* right, double* w)
{
    matrix_handle a, b;
    int rc = mat_lookup_report(left, &a);
    if (rc) return rc;
    rc = mat_lookup_report(right, &b);
    if (rc) return rc;
    mat_lookup_qualified(left, &a);
    // Scaling by a 1 x 1 operand is tried only when the inner sizes differ. A 1 x 1 times a 3 x 3
    // is scaled and keeps the storage of the 3 x 3, while a 1 x 1 times a 1 x 3 conforms and goes
    // through the ordinary product.
    if (a.cols != b.rows) {
        if (a.rows == 1 && a.cols == 1) return mat_scale(result, right, w, mat_elem_at(&a, 0, 0));
        if (b.rows == 1 && b.cols == 1) return mat_scale(result, left, w, mat_elem_at(&b, 0, 0));
        return rc_message(RC_CONFORM);
    }
    const int ms = g_set.matsize;
    // The inner size is not tested because w receives only the result, of a.rows by b.cols.
    if (a.rows > ms || b.cols > ms) return rc_message(RC_MATSIZE);
    const int n = a.rows, m = b.cols;
    rc = product_into(&a, &b, w, ms);
    if (rc) return rc;
    rc = mat_store_qualified(result, MAT_FULL, w, n, m);
    if (!rc) rc = mat_copy_stripe_side(1, left, result, 1);
    if (!rc) rc = mat_copy_stripe_side(2, right, result, 2);
    return rc;
}

int mat_transpose(const char* result, const char* operand, double* w)
{
    matrix_handle h;
    int rc = mat_lookup_report(operand, &h);
    if (rc) return rc;
    // A packed matrix equals its own transpose, so in place only the names change sides and the
    // storage stays packed. With any other result name it goes through w and is stored full.
    if (h.storage == MAT_PACKED && mat_same_qualified(result, operand))
        return mat_copy_stripes_swapped(operand, operand);
    const int ms = g_set.matsize;
    if (h.rows > ms || h.cols > ms) return rc_message(RC_MATSIZE);
    for (int i = 0; i < h.rows; i++)
        for (int j = 0; j < h.cols; j++) w[(int64_t)j * ms + i] = mat_elem_at(&h, i, j);
    // From here rows and cols describe the result, so the operand's row labels are counted by cols
    // and its column labels by rows. Both sets are read before the store because the result may be
    // the operand.
    const int rows = h.cols, cols = h.rows;
    std::vector<std::string> re, rt, ce, ct;
    mat_side_labels(operand, MAT_ROWS, cols, &re, &rt);
    mat_side_labels(operand, MAT_COLS, rows, &ce, &ct);
    rc = mat_store_qualified(result, MAT_FULL, w, rows, cols);
    if (!rc) rc = mat_side_write(result, MAT_ROWS, ce, ct);
    if (!rc) rc = mat_side_write(result, MAT_COLS, re, rt);
    return rc;
}

int mat_join_cols(const char* result, const char* left, const char* right, double* work)
{
    return join(result, left, right, work, true);
}

int mat_join_rows(const char* result, const char* left, const char* right, double* work)
{
    return join(result, left, right, work, false);
}

int mat_kronecker(const char* result, const char* left, const char* right, double* w)
{
    matrix_handle a, b;
    int rc = mat_lookup_report(left, &a);
    if (rc) return rc;
    rc = mat_lookup_report(right, &b);
    if (rc) return rc;
    mat_lookup_qualified(left, &a);
    const int ms = g_set.matsize;
    // The products are formed in 64 bits, so two large operands cannot overflow an int and slip
    // under the matsize test.
    const int64_t rows = (int64_t)a.rows * b.rows, cols = (int64_t)a.cols * b.cols;
    if (rows > ms || cols > ms) return rc_message(RC_MATSIZE);
    for (int p = 0; p < a.rows; p++)
        for (int q = 0; q < a.cols; q++) {
            double x = mat_elem_at(&a, p, q);
            for (int i = 0; i < b.rows; i++)
                for (int j = 0; j < b.cols; j++) {
                    double y = mat_elem_at(&b, i, j);
                    // Block (p, q) starts at row p * b.rows and column q * b.cols: with a 3 x 3
                    // right operand, p = 1 and i = 2 give row 5. The nested labels below run in
                    // the same order, outer label first, so names and values stay aligned.
                    w[(int64_t)(p * b.rows + i) * ms + q * b.cols + j] =
                        is_missing(x) || is_missing(y) ? MISSING_DOT : missing_arith(x * y);
                }
        }
    std::vector<std::string> aeq, aterm, beq, bterm, re, rt, ce, ct;
    mat_side_labels(left, MAT_ROWS, a.rows, &aeq, &aterm);
    mat_side_labels(right, MAT_ROWS, b.rows, &beq, &bterm);
    nest_labels(aeq, aterm, 'r', bterm, &re, &rt);
    mat_side_labels(left, MAT_COLS, a.cols, &aeq, &aterm);
    mat_side_labels(right, MAT_COLS, b.cols, &beq, &bterm);
    nest_labels(aeq, aterm, 'c', bterm, &ce, &ct);
    rc = mat_store_qualified(result, MAT_FULL, w, (int)rows, (int)cols);
    if (!rc) rc = mat_side_write(result, MAT_ROWS, re, rt);
    if (!rc) rc = mat_side_write(result, MAT_COLS, ce, ct);
    return rc;
}

int mat_vec(const char* result, const char* operand, double* w)
{
    matrix_handle h;
    int rc = mat_lookup_report(operand, &h);
    if (rc) return rc;
    const int ms = g_set.matsize;
    const int64_t count = (int64_t)h.rows * h.cols;
    if (count > ms) return rc_message(RC_MATSIZE);
    for (int k = 0; k < h.cols; k++)
        for (int i = 0; i < h.rows; i++) w[(int64_t)(k * h.rows + i) * ms] = mat_elem_at(&h, i, k);
    std::vector<std::string> ceq, cterm, req, rterm, e, t;
    mat_side_labels(operand, MAT_COLS, h.cols, &ceq, &cterm);
    mat_side_labels(operand, MAT_ROWS, h.rows, &req, &rterm);
    nest_labels(ceq, cterm, 'c', rterm, &e, &t);
    rc = mat_store_qualified(result, MAT_FULL, w, (int)count, 1);
    if (!rc) rc = mat_side_write(result, MAT_ROWS, e, t);
    if (!rc) rc = mat_side_write(result, MAT_COLS, std::vector<std::string>(1), std::vector<std::string>(1, "c1"));
    return rc;
}

int mat_fetch_estimation(const char* result, const char* operand)
{
    static const char kMat1[] = "<mat1>";
    int rc = mat_materialise_est(operand + 1);
    if (rc) {
        mat_drop_kind(NK_MATRIX, kMat1);
        return rc;
    }
    // A return of 0 from mat_materialise_est is not enough: the matrix must exist and have names
    // on both sides. Otherwise the remains are dropped and the message names the operand the user
    // asked for, not the internal name.
    if (!nobj_find_quiet(kMat1, NK_MATRIX) || mat_names_count(kMat1, NK_MATRIX, MAT_ROWS) < 0 ||
        mat_names_count(kMat1, NK_MATRIX, MAT_COLS) < 0) {
        mat_drop_kind(NK_MATRIX, kMat1);
        return mat_not_found_qualified(operand);
    }
    // "m<mat1>" is the qualified spelling of kMat1, so the two strings have to be kept in step.
    return mat_move_qualified("m<mat1>", result, 0);
}

int mat_resolve_placeholders(const char* result)
{
    const int k = kind_of(result);
    for (int side : {MAT_ROWS, MAT_COLS}) {
        int n = mat_names_count(result + 1, k, side);
        if (n <= 0) continue;
        std::vector<std::string> e, t;
        mat_side_labels(result, side, n, &e, &t);
        bool changed = false;
        for (int i = 0; i < n; i++)
            if (t[i] == "|") {
                // The number is the position on the side, not a count of placeholders: row labels
                // |, x, | become r1, x, r3. Equations stay as they are.
                t[i] = (side == MAT_ROWS ? "r" : "c") + std::to_string(i + 1);
                changed = true;
            }
        // A side without placeholders is not rewritten. When a rewrite fails, mat_side_write has
        // already dropped the result.
        if (!changed) continue;
        int rc = mat_side_write(result, side, e, t);
        if (rc) return rc;
    }
    return 0;
}
